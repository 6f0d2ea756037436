// The Analysis window's load, record lists and handlers.
#include "analysis/deconvolution.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "analysis/AnalysisState.h"
#include "analysis/results/AnalysisProtocol.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/LogFiles.h"
#include "core/MainFace.h"
#include "db/DataAccess.h"
#include "db/Database.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"

namespace {

constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlack = 0x000000;

// The protocol read from and set on the widgets themselves, so that a box set from code
// runs its click handler as the operator's click would, and a greyed box keeps its state.
class WidgetProtocolControls : public analysis::ProtocolControls {
 public:
  explicit WidgetProtocolControls(ui::Form& w) : w_(w) {}
  bool optionSelected(const QString& name, int index) override {
    return w_.ctl<QRadioButton>(name, index)->isChecked();
  }
  void selectOption(const QString& name, int index, bool selected) override {
    QRadioButton* b = w_.ctl<QRadioButton>(name, index);
    if (selected || !b->isChecked()) {
      b->setChecked(selected);
      return;
    }
    // Unselected from code, the group is left with no choice until the next is selected.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
  QString text(const QString& name, int index) override { return w_.ctl<QLineEdit>(name, index)->text(); }
  void setText(const QString& name, int index, const QString& text) override {
    w_.ctl<QLineEdit>(name, index)->setText(text);
  }
  int checkValue(const QString& name, int index) override {
    switch (w_.ctl<QCheckBox>(name, index)->checkState()) {
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return 2;
      default: return 0;
    }
  }
  void setCheckValue(const QString& name, int index, int value) override {
    w_.ctl<QCheckBox>(name, index)->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
  }
  bool menuTicked(const QString& name) override { return w_.menu(name)->isChecked(); }
  void setMenuTicked(const QString& name, bool ticked) override { w_.menu(name)->setChecked(ticked); }

 private:
  ui::Form& w_;
};

}  // namespace

deconvolution::deconvolution() : Form("deconvolution") {
  setWindowTitle("Analysis");
  setWindowFlag(Qt::FramelessWindowHint);
  buildControls();
  ui::setTwipsGeometry(this, 570, 165, 16515, 10515);
  engine_ = std::make_unique<analysis::AnalysisEngine>(*this);
  panelFromControls();
  panel_.takeChanged();
  // "size 1" and its row are designed in black, not in the window-text colour.
  for (int k = 0; k <= 5; ++k) panel_.setForeColor("lblBilbl", 0x000000, k);
  wireHandlers();
  wireLayoutHandlers();
}

deconvolution::~deconvolution() {
  while (QApplication::overrideCursor() && cursorDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    --cursorDepth_;
  }
}

void deconvolution::wireHandlers() {
  ui::onClick(list("lstMeasDate"), [this] { lstMeasDate_Click(); });
  ui::onClick(list("lstSampleID"), [this] { lstSampleID_Click(); });
  ui::onClick(list("lstRecordSelect"), [this] { lstRecordSelect_Click(); });
  ui::onClick(list("lstFieldSelect"), [this] { lstFieldSelect_Click(); });
  ui::onClick(ctl<QComboBox>("cmbQuery"), [this] { cmbQuery_Click(); });
  ui::onClick(ctl<QPushButton>("CommandPSD"), [this] { CommandPSD_Click(); });
  ui::onClick(ctl<QPushButton>("cmdSaveVFR"), [this] { cmdSaveVFR_Click(); });
  ui::onClick(ctl<QPushButton>("cmdOverlay"), [this] { cmdOverlay_Click(); });
  ui::onClick(menu("mnuSaveReportSetup"), [this] { mnuSaveReportSetup_Click(); });
  for (int index : {0, 2, 3, 4})
    ui::onClick(ctl<QPushButton>("cmbSaveIntrinsicAttenuation", index),
                [this, index] { cmbSaveIntrinsicAttenuation_Click(index); });
  // A record list one entry high shows the record on show: scrolling it (its arrows, the
  // wheel) chooses the entry it scrolls to, as a click on it would.
  for (const char* name : {"lstMeasDate", "lstSampleID"}) {
    QListWidget* l = list(name);
    QObject::connect(l->verticalScrollBar(), &QScrollBar::valueChanged, l, [this, name, l] {
      if (ui::twipsGeometry(l).height() >= 500) return;  // opened by a right press: a look only
      const int top = l->indexAt(QPoint(1, 1)).row();
      if (top >= 0 && top != l->currentRow()) selectIndex(name, top);
    });
  }
  // A right press shows more entries of a record list; the next choice shrinks it again.
  for (const char* name : {"lstMeasDate", "lstSampleID"}) {
    QListWidget* l = list(name);
    ui::onMouseDown(l, [l](int button, int, float, float) {
      if (button != 2) return;
      ui::setTwipsTop(l, 0);
      ui::setTwipsHeight(l, 1000);
      l->raise();
    });
  }
}

QListWidget* deconvolution::list(const char* name) const { return ctl<QListWidget>(name); }

bool deconvolution::busy() const { return walking_ || overlaying_ || engine_->running(); }

void deconvolution::selectIndex(const char* listName, int index) {
  QListWidget* l = list(listName);
  if (index < 0 || index >= l->count()) return;
  l->setCurrentRow(index);
}

void deconvolution::scrollToTop(const char* listName) {
  QListWidget* l = list(listName);
  if (QListWidgetItem* item = l->currentItem()) l->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

QString deconvolution::recordName() const {
  try {
    return analysis::AnalysisPanel::FieldText(Data1.field("Measurement Date"));
  } catch (const std::exception&) {
    return QStringLiteral("(no record)");
  }
}

// ---- Load ----

void deconvolution::Form_Load() {
  const QString me = objectName();
  auto step = [&](const std::function<void()>& statement) { Step(me, ".load", statement); };
  step([&] {
    gSubtask = "Looking for dbase at start of deconvolution";
    ui::setTwipsTop(this, 360);
  });
  step([&] { SetDatabase(); });
  step([&] {
    ui::InitGuard g(*this);
    QComboBox* q = ctl<QComboBox>("cmbQuery");
    q->clear();
    q->addItems(dbaccess::StoredQueryNames(db::KeptConnection(gDatabasePath)));
  });
  step([&] { setRecordSource("~Today"); });
  bool empty = true;
  QuietStep([&] { empty = Data1.recordCount() == 0; });
  if (empty) step([&] { setRecordSource("~DemoQuery"); });
  // The record source's fields come before the first analysis, so that the first record is
  // analysed under its own protocol and keeps its own setup values.
  step([&] { readRecordSourceFields(); });
  // The window's size and the graphs' places come before the first analysis too, which lays
  // the window out for its record and shows the graphs that record has.
  step([&] {
    ui::setTwipsWidth(this, 10900);
    ui::setTwipsHeight(this, 12000);
    panel_.ctl("deconvolution").width = 10900;
    panel_.ctl("deconvolution").height = 12000;
  });
  step([&] {
    auto* psd = findChild<QWidget*>("grpPSD");
    auto* attenuation = findChild<QWidget*>("grpAttenuation");
    ui::setTwipsGeometry(psd, 45, 3870, 5880, 6315);
    ui::setTwipsGeometry(attenuation, 5940, 3870, 4890, 6315);
    psd->hide();
    attenuation->hide();
  });
  step([&] { select_record_list_boxes(); });
  step([&] { read_point_flags(); });
  for (int i = 1; i <= 17; ++i)
    step([&] { panel_.setForeColor("attenuation", state_.PointFlag[size_t(i)] < 0 ? kGreen : kBlack, i - 1); });
  step([&] { controlsFromPanel(); });
  step([&] {
    ctl<QLabel>("lblGeneralInfo", 0)
        ->setText(QStringLiteral("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
  });
  step([&] {
    ctl<QLabel>("lblGeneralInfo", 1)->setText(SystemSerial());
  });
  step([&] {
    menu("mnuSaveAs")->setEnabled(false);
    menu("mnuFOpenLastAttFile")->setEnabled(false);
  });
  step([&] { AnalysisProtocolLoad(); });
  step([&] { refillCumulatives(); });
  step([&] {
    auto* title = ctl<QLineEdit>("txtTitleNew");
    if (gModelCode == "W0") {
      title->setText("Ravello Electroacoustic Porosimeter");
      ctl<QWidget>("Picture1")->hide();
    } else {
      title->setText("Corvath - " + gModelTitle);
    }
  });
  step([&] {
    const bool rheology = gComponentStatus[size_t(ComponentIndex::RheologyOption)] == 1;
    ctl<QWidget>("chkNewtonianTest")->setEnabled(rheology);
    ctl<QWidget>("chkRheologyUnits")->setEnabled(rheology);
    ctl<QWidget>("cmbSaveIntrinsicAttenuation", 4)->setEnabled(rheology);
  });
}

void deconvolution::Form_Unload(bool&) {
  // Closing the record set writes the pending edits back, as leaving the record does.
  QuietStep([&] {
    if (!engine_->running()) panelFromControls();
    writeBack();
  });
}

void deconvolution::SetDatabase() {
  Data1.setConnect("Access 2000;");
  materialSource_ = "Materials";
  // The database must be there: the kept connection opens an existing file only.
  db::KeptConnection(gDatabasePath);
}

namespace {

// The text of a box, label, button or list of the window.
QString TextOf(ui::Form& f, const QString& name, int index = -1) {
  QWidget* w = f.ctl<QWidget>(name, index);
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* list = qobject_cast<QComboBox*>(w)) return list->currentText();
  rt::Raise(rt::ErrInvalidProperty, name + " has no text");
}
void SetTextOf(ui::Form& f, const QString& name, const QString& text) {
  QWidget* w = f.ctl<QWidget>(name);
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->setText(text);
  if (auto* label = qobject_cast<QLabel*>(w)) return label->setText(text);
  if (auto* list = qobject_cast<QComboBox*>(w)) return list->setCurrentText(text);
  rt::Raise(rt::ErrInvalidProperty, name + " has no text");
}
float Single(ui::Form& f, const QString& name, int index = -1) { return float(rt::Val(TextOf(f, name, index))); }

}  // namespace

void deconvolution::PlaceForRun(bool alwaysShown) {
  if (alwaysShown) setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  if (windowState() & Qt::WindowMinimized) return;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const int screenTwips = s ? ui::toTwips(s->geometry().width()) : 0;
  constexpr int kWidth = 11000;
  ui::setTwipsGeometry(this, screenTwips - kWidth - 2100, 0, kWidth, ui::twipsGeometry(this).height());
}

void deconvolution::SetStartSizes(const QString& meanSize, const QString& stDev) {
  SetTextOf(*this, "txtLogSize", meanSize);
  SetTextOf(*this, "txtSizeZeta", meanSize);
  SetTextOf(*this, "txtLogDev", stDev);
  SetTextOf(*this, "txtStDevZeta", stDev);
}

void deconvolution::SetSizeBounds(const QString& dmin, const QString& dmax) {
  SetTextOf(*this, "txtDmin", dmin);
  SetTextOf(*this, "txtDmax", dmax);
}

void deconvolution::Recalculate() { ctl<QPushButton>("CommandPSD")->click(); }

AnalysisResults deconvolution::ShownResults() {
  AnalysisResults r;
  const struct {
    float* value;
    const char* control;
  } reads[] = {{&r.CVI, "lblCVI"},         {&r.median, "txtLogSize"}, {&r.stdev, "txtLogDev"},
               {&r.phase, "lblPhaseCorr"}, {&r.zeta, "lblZeta"},      {&r.cond, "txtConductivity"},
               {&r.pH, "lblPH"},           {&r.speed, "lblSSpeedExp"}, {&r.weightFraction, "lblWeightFraction"},
               {&r.mean, "lblMean"}};
  for (const auto& read : reads) *read.value = Single(*this, read.control);
  for (int i = 0; i < int(r.cumDecades.size()); ++i) r.cumDecades[size_t(i)] = Single(*this, "txtCumDecades", i);
  for (int i = 0; i < int(r.attenuation.size()); ++i) r.attenuation[size_t(i)] = Single(*this, "attenuation", i);
  return r;
}

void deconvolution::setRecordSource(const QString& source) {
  if (!engine_->running()) panelFromControls();
  writeBack();
  source_ = source;
  sourceValues_.clear();
  {
    // The combo shows the source it lists; a SELECT of another window shows none.
    ui::InitGuard g(*this);
    QComboBox* q = ctl<QComboBox>("cmbQuery");
    q->setCurrentIndex(q->findText(source.trimmed(), Qt::MatchFixedString));
  }
  refreshData1();
  moved();
}

void deconvolution::setRecordSource(const dbaccess::RecordSource& source) {
  if (!engine_->running()) panelFromControls();
  writeBack();
  source_ = source.sql;
  sourceValues_ = source.values;
  {
    ui::InitGuard g(*this);
    QComboBox* q = ctl<QComboBox>("cmbQuery");
    const QString mine = QStringLiteral("My data selection");
    if (q->findText(mine) < 0) q->addItem(mine);
    q->setCurrentIndex(q->findText(mine));
  }
  // The record lists walk the dates (twice) and the samples down every row next: the fields
  // read in one go, with the rows themselves where the refresh can, not a field at a time.
  // A read that fails here is left to the walks.
  const QStringList walked = {QStringLiteral("Measurement Date"), panel_.ctl("lblRecordProperty").field,
                              panel_.ctl("lblSelectSampleID").field};
  Data1.readAheadAtRefresh(walked);
  refreshData1();
  try {
    Data1.readAhead({Data1.fieldIndex(walked[0]), Data1.fieldIndex(walked[1]), Data1.fieldIndex(walked[2])});
  } catch (const std::exception&) {
  }
  // The fields as the refresh just found them: the query run again for its fields alone would
  // put every row in order once more.
  listRecordSourceFields(Data1.fieldNames());
  moved();
}

void deconvolution::refreshData1() {
  written_.clear();
  position_ = 0;
  db::Connection& c = db::KeptConnection(gDatabasePath);
  Data1.setQuery(dbaccess::RecordSourceSql(c, source_), sourceValues_);
  Data1.refresh(gDatabasePath);
  state_.ProtocolFieldPresent = Data1.recordCount() > 0 && Data1.current().indexOf("AnalysisProtocol") >= 0 ? 1 : 0;
}

void deconvolution::readRecordSourceFields() {
  clearRecordSourceFields();
  db::Connection& c = db::KeptConnection(gDatabasePath);
  QSqlQuery q = c.exec(dbaccess::RecordSourceSql(c, source_) + (source_.startsWith("SELECT", Qt::CaseInsensitive) ? "" : " LIMIT 0"),
                       sourceValues_);
  const QSqlRecord r = q.record();
  QStringList names;
  for (int i = 0; i < r.count(); ++i) names << r.fieldName(i);
  listRecordSourceFields(names);
}

void deconvolution::clearRecordSourceFields() {
  state_.ProtocolFieldPresent = 0;
  ui::InitGuard g(*this);
  list("lstFieldSelect")->clear();
}

void deconvolution::listRecordSourceFields(const QStringList& names) {
  clearRecordSourceFields();
  const QStringList listed = names.mid(1);
  if (listed.contains(QStringLiteral("AnalysisProtocol"))) state_.ProtocolFieldPresent = 1;
  list("lstFieldSelect")->addItems(listed);
}

// ---- Record lists ----

void deconvolution::select_record_list_boxes() {
  QuietStep([&] {
    list("lstMeasDate")->clear();
    list("lstSampleID")->clear();
  });
  bool empty = true;
  QuietStep([&] { empty = Data1.recordCount() == 0; });
  if (empty) return;
  QuietStep([&] {
    if (!engine_->running()) panelFromControls();
    writeBack();
    const QString dateField = panel_.ctl("lblRecordProperty").field;
    const QString sampleField = panel_.ctl("lblSelectSampleID").field;
    // A label bound to a field the record source lacks shows nothing.
    const auto shown = [this](const QString& name, int column) {
      try {
        return analysis::AnalysisPanel::FieldText(walkField(name, column));
      } catch (const std::exception&) {
        return QString();
      }
    };
    const int dateColumn = Data1.fieldIndex(dateField), sampleColumn = Data1.fieldIndex(sampleField);
    QStringList dates, samples;
    Data1.moveFirst();
    for (int k = 0; !Data1.eof(); ++k) {
      dates << shown(dateField, dateColumn);
      samples << shown(sampleField, sampleColumn);
      position_ = k + 1;
      Data1.moveNext();
    }
    list("lstMeasDate")->addItems(dates);
    list("lstSampleID")->addItems(samples);
    Data1.moveFirst();
    position_ = 0;
    moved();
  });
  QuietStep([&] { selectIndex("lstMeasDate", 0); });
  QuietStep([&] { selectIndex("lstSampleID", 0); });
}

void deconvolution::seek(int index) {
  if (!engine_->running()) panelFromControls();
  writeBack();
  Data1.moveFirst();
  position_ = 0;
  while (position_ != index && !Data1.eof()) {
    Data1.moveNext();
    ++position_;
  }
  moved();
}

void deconvolution::lstMeasDate_Click() {
  // A second choice while a walk or a run works would land one record's results in another.
  if (busy()) {
    ui::InitGuard g(*this);
    list("lstMeasDate")->setCurrentRow(std::min(position_, list("lstMeasDate")->count() - 1));
    return;
  }
  QListWidget* dates = list("lstMeasDate");
  refusedProtocolLogged_.clear();
  walking_ = true;
  QuietStep([&] { seek(dates->currentRow()); });
  walking_ = false;
  QuietStep([&] { selectIndex("lstSampleID", dates->currentRow()); });
  QuietStep([&] { AnalysisProtocolLoad(); });
  QuietStep([&] {
    ui::setTwipsHeight(dates, 225);
    ui::setTwipsTop(dates, 240);
  });
  QuietStep([&] { a_main_program(); });
  QuietStep([&] { selectIndex("lstSampleID", dates->currentRow()); });
  QuietStep([&] { scrollToTop("lstMeasDate"); });
}

void deconvolution::lstSampleID_Click() {
  QListWidget* samples = list("lstSampleID");
  if (busy()) {
    ui::InitGuard g(*this);
    samples->setCurrentRow(list("lstMeasDate")->currentRow());
    return;
  }
  walking_ = true;
  QuietStep([&] { seek(list("lstMeasDate")->currentRow()); });
  walking_ = false;
  QuietStep([&] { AnalysisProtocolLoad(); });
  QuietStep([&] { refillCumulatives(); });
  QuietStep([&] {
    ui::setTwipsHeight(samples, 225);
    ui::setTwipsTop(samples, 585);
  });
  QuietStep([&] { selectIndex("lstMeasDate", samples->currentRow()); });
  QuietStep([&] { scrollToTop("lstSampleID"); });
}

void deconvolution::lstRecordSelect_Click() {
  if (busy()) return;
  QListWidget* records = list("lstRecordSelect");
  walking_ = true;
  QuietStep([&] { seek(records->currentRow()); });
  walking_ = false;
  QuietStep([&] { selectIndex("lstMeasDate", records->currentRow()); });
}

void deconvolution::lstFieldSelect_Click() {
  if (busy()) return;
  QuietStep([&] {
    for (const char* name : {"lstRecordSelect", "lstMeasDate", "lstSampleID"}) list(name)->clear();
  });
  QuietStep([&] { panel_.bind("lblRecordProperty", -1, "Measurement Date"); });
  QuietStep([&] {
    if (!engine_->running()) panelFromControls();
    writeBack();
    const QString date = QStringLiteral("Measurement Date");
    const int dateColumn = Data1.fieldIndex(date);
    QStringList dates;
    Data1.moveFirst();
    for (int k = 0; !Data1.eof(); ++k) {
      position_ = k;
      dates << analysis::AnalysisPanel::FieldText(walkField(date, dateColumn));
      Data1.moveNext();
    }
    position_ = Data1.recordCount();
    for (const char* name : {"lstRecordSelect", "lstMeasDate", "lstSampleID"}) list(name)->addItems(dates);
    moved();
  });
  for (const char* name : {"lstRecordSelect", "lstMeasDate", "lstSampleID"}) QuietStep([&] { selectIndex(name, 0); });
}

void deconvolution::cmbQuery_Click() {
  if (busy()) return;
  QuietStep([&] { setRecordSource(ctl<QComboBox>("cmbQuery")->currentText()); });
  QuietStep([] { clk::DoEvents(); });
  QuietStep([] { clk::DoEvents(); });
  QuietStep([&] { select_record_list_boxes(); });
}

void deconvolution::CommandPSD_Click() {
  // The overlay moves the record set between its turns of the event loop.
  if (overlaying_) return;
  a_main_program();
}

void deconvolution::cmbSaveIntrinsicAttenuation_Click(int index) {
  if (engine_->running()) return;
  Step(objectName(), "cmbSaveIntrinsicAttenuation_Click", [&] {
    panelFromControls();
    engine_->cmbSaveIntrinsicAttenuation_Click(index);
    controlsFromPanel();
  });
}

bool deconvolution::boxesHoldNumbers() {
  WidgetProtocolControls controls(*this);
  const QString problem = analysis::ProtocolBoxProblem(controls);
  if (problem.isEmpty()) return true;
  prompts::MsgBox(problem, prompts::OKOnly | prompts::Exclamation, "Analysis");
  return false;
}

void deconvolution::a_main_program() {
  ++analysesStarted_;
  if (engine_->running()) return;
  // A box that holds no number stops the analysis before anything is read or stored.
  if (!boxesHoldNumbers()) return;
  analysed_.push_back(position_);
  panelFromControls();
  noteReportBefore();
  // The window was just read: the run's first hand-over comes after a turn's time.
  handedOverKnown_ = false;
  handedOverAt_.start();
  engine_->a_main_program();
  noteReportAfter();
  controlsFromPanel();
}

// ---- Protocol ----

void deconvolution::AnalysisProtocolLoad() {
  if (!engine_->running()) panelFromControls();
  const QString builtIn = DefaultAnalysisString.isEmpty() ? kBuiltInAnalysisString : DefaultAnalysisString;
  QString text = builtIn;
  // Without a current record (an empty record source) there is no stored protocol to read.
  if (state_.ProtocolFieldPresent == 1 && !Data1.eof()) text = analysis::StoredProtocolText(field("AnalysisProtocol"), builtIn);
  QString why;
  std::optional<analysis::ProtocolValues> values = analysis::ParseAnalysisProtocol(text, &why);
  if (!values) {
    // Unattended real-time analysis sees no box: the log names the record, once for each
    // choice of it, and the status bar tells the operator which protocol was used.
    const QString record = recordName();
    const QString refused = record + QLatin1Char('\n') + text;
    if (refused != refusedProtocolLogged_) {
      refusedProtocolLogged_ = refused;
      AppendErrorLogLine("Analysis protocol of the record of " + record + " not used (" + why +
                         "); the built-in protocol was loaded");
      SetMainStatusText("The analysis protocol stored with the record of " + record +
                        " failed its checks: the built-in protocol was used");
    }
    text = builtIn;
    values = analysis::ParseAnalysisProtocol(builtIn);
  }
  state_.CurrentAnalysisString = text;
  if (!values) return;
  if (engine_->running()) {
    analysis::PanelProtocolControls controls(panel_);
    analysis::ApplyAnalysisProtocol(*values, controls);
    return;
  }
  WidgetProtocolControls controls(*this);
  analysis::ApplyAnalysisProtocol(*values, controls);
  panelFromControls();
}

void deconvolution::refillCumulatives() {
  if (engine_->running() || !panel_.visible("frmUserDefinedOutput")) return;
  if (!panel_.ticked("mnulognormalonly") && !panel_.ticked("mnubimodalonly")) return;
  calculation_cumulatives();
}

void deconvolution::AnalysisProtocolSave() {
  // While a run works the panel holds the controls' state; otherwise the widgets do.
  if (engine_->running()) {
    analysis::PanelProtocolControls controls(panel_);
    state_.CurrentAnalysisString = analysis::AnalysisProtocolText(controls);
    return;
  }
  WidgetProtocolControls controls(*this);
  state_.CurrentAnalysisString = analysis::AnalysisProtocolText(controls);
}

void deconvolution::mnuSaveReportSetup_Click() {
  if (!boxesHoldNumbers()) return;
  AnalysisProtocolSave();
  MyAnalysisString = state_.CurrentAnalysisString;
}

// ---- Point flags ----

void deconvolution::read_point_flags() {
  for (int i = 1; i <= 21; ++i) {
    // A field that cannot be read leaves the point in, never another record's flag.
    state_.PointFlag[size_t(i)] = 0;
    QuietStep([&] {
      const QVariant v = field(QStringLiteral("N%1").arg(i));
      if (!v.isValid() || v.isNull()) return;
      bool ok = false;
      const float f = v.toFloat(&ok);
      if (ok) state_.PointFlag[size_t(i)] = f;
    });
  }
}

void deconvolution::attenuation_Change(int index) {
  if (!Data1.eof()) read_point_flags();
  panel_.setForeColor("attenuation", state_.PointFlag[size_t(index + 1)] < 0 ? kGreen : kBlack, index);
}

// ---- Installation ----

void InstallAnalysisWindow() {
  SetAnalysisWindowSource([]() -> AnalysisWindow* {
    deconvolution& w = ui::Forms::get<deconvolution>();
    w.show();
    return &w;
  });
}
