/*
 * Drives the run-plot window: it loads a query's records, fills the choice lists from them, and on
 * PLOT passes the form to the plot command. Form_Load starts with one stored query and falls back
 * to another; the data view can then replace the records with takeRecordSource, label them with
 * fillRecordLabels, choose entries and press the button. The records live in state_.DataTitle,
 * which the grid and the labels share, so each change of that source is followed by requeried().
 * panel() gives the plotting procedures a snapshot of the controls.
 */
#include "plots/FrmRunPlot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/DataAccess.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Events.h"
#include "plots/GraphTypes.h"
#include "plots/PlotCommand.h"
#include "plots/RunPlotGrid.h"

namespace {

const QString kName = QStringLiteral("FrmRunPlot");

// A static inside the function is built at first use, so a command can be installed at any moment
// of start-up. Until then it is empty, which Command2_Click takes as a sign to run PLOT.
plots::PlotCommand& InstalledCommand() {
  static plots::PlotCommand command;
  return command;
}

}  // namespace

namespace plots {

// Replaces the command for all windows of this class; an empty one brings PLOT back.
void SetPlotCommand(PlotCommand command) { InstalledCommand() = std::move(command); }

QString CutTailsText() {
  return QStringLiteral(
      "Sometimes PSD plot with this program has either very lomg tails if distribution is very wide. In the opposite "
      "extreme of the very narrow PSD program sometimes fails to plot a smooth PSD. It happens because of the wrong "
      "truncation (cutting) PSD tails. It is impossible to set up a one cutting treshold for both extremely wide and "
      "extremely narrow PSD. User has an option to change this treshold manualy. It is setup in the box which is "
      "placed on the left hand side from the label {cut tails} on the right bottom corner of the form");
}

}  // namespace plots

FrmRunPlot::FrmRunPlot() : Form(kName) { buildControls(); }

FrmRunPlot::~FrmRunPlot() = default;

QListWidget* FrmRunPlot::lstFieldSelect() const { return ctl<QListWidget>("lstFieldSelect"); }
QListWidget* FrmRunPlot::lstRecordSelect() const { return ctl<QListWidget>("lstRecordSelect"); }
QListWidget* FrmRunPlot::lstLegend() const { return ctl<QListWidget>("lstLegend"); }
QListWidget* FrmRunPlot::lstLegendExt() const { return ctl<QListWidget>("lstLegendExt"); }
QListWidget* FrmRunPlot::lstXAxis() const { return ctl<QListWidget>("lstXAxis"); }
QListWidget* FrmRunPlot::lstYAxis() const { return ctl<QListWidget>("lstYAxis"); }
QComboBox* FrmRunPlot::cmbGraph() const { return ctl<QComboBox>("cmbGraph"); }
QComboBox* FrmRunPlot::cmbQuery() const { return ctl<QComboBox>("cmbQuery"); }
QPushButton* FrmRunPlot::Command2() const { return ctl<QPushButton>("Command2"); }
QCheckBox* FrmRunPlot::chkCurve(int k) const { return ctl<QCheckBox>("chkCurve", k); }
QRadioButton* FrmRunPlot::chkOption(int k) const { return ctl<QRadioButton>("chkOption", k); }
QLineEdit* FrmRunPlot::txtTitle2() const { return ctl<QLineEdit>("txtTitle2"); }
QLabel* FrmRunPlot::lblTitle1() const { return ctl<QLabel>("lblTitle1"); }
QLabel* FrmRunPlot::lblRecordProperty() const { return ctl<QLabel>("lblRecordProperty"); }
QTableView* FrmRunPlot::Grid1() const { return ctl<QTableView>("Grid1"); }

// A list can have a current row that is not selected, so both are asked. The null string tells
// callers that nothing is chosen.
QString FrmRunPlot::selectedText(QListWidget* list) const {
  const QListWidgetItem* item = list->currentRow() >= 0 ? list->item(list->currentRow()) : nullptr;
  return item && item->isSelected() ? item->text() : QString();
}

QString FrmRunPlot::selectedField(QListWidget* list) const {
  const QString text = selectedText(list);
  // Returning here also protects the next line, which needs a valid current row.
  if (text.isNull()) return text;
  const QVariant field = list->item(list->currentRow())->data(Qt::UserRole);
  return field.isValid() ? field.toString() : text;
}

plots::RunPlotPanel FrmRunPlot::panel() const {
  plots::RunPlotPanel p;
  QListWidget* records = lstRecordSelect();
  // One flag for each row, in list order, so a flag's index is the record's row.
  for (int i = 0; i < records->count(); ++i) p.recordSelected.push_back(records->item(i)->isSelected());
  p.graphText = cmbGraph()->currentText();
  for (int k = 0; k < plots::kCurveCount; ++k) p.curveTicked[size_t(k)] = chkCurve(k)->isChecked();
  for (int k = 0; k < plots::kOptionCount; ++k)
    if (chkOption(k)->isChecked()) p.option = k;
  // Gives -1 when the current row is not selected, where currentRow() alone would still name it.
  const auto position = [this](QListWidget* list) { return selectedText(list).isNull() ? -1 : list->currentRow(); };
  p.legend = position(lstLegend());
  p.legendExt = position(lstLegendExt());
  p.legendText = selectedField(lstLegend());
  p.legendExtText = selectedField(lstLegendExt());
  p.xAxisText = selectedField(lstXAxis());
  p.yAxisText = selectedField(lstYAxis());
  p.title = txtTitle2()->text();
  p.subtitle = lblTitle1()->text();
  p.cutTail = ctl<QLineEdit>("txtCutTail")->text();
  p.binWidth = ctl<QLineEdit>("txtNopoints")->text();
  p.histogram = ctl<QCheckBox>("chkHistogram")->isChecked();
  p.perBin = ctl<QCheckBox>("chkBin")->isChecked();
  p.curveName = ctl<QCheckBox>("chkCurveName")->isChecked();
  p.cumulativeTable = ctl<QCheckBox>("chkTable")->isChecked();
  p.logXAxis = ctl<QRadioButton>("optLog")->isChecked();
  p.best = ctl<QCheckBox>("chkBest")->isChecked();
  p.run = ctl<QLineEdit>("txtRun")->text();
  return p;
}

void FrmRunPlot::setWindowSize(int widthTwips, int heightTwips) {
  // The window's size is locked by equal minimum and maximum sizes, so both limits are lifted
  // before the new size is set and put back after it. The left and top edges are kept.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QRect g = ui::twipsGeometry(this);
  ui::setTwipsGeometry(this, g.left(), g.top(), widthTwips, heightTwips);
  // The border is fixed: only the program changes the size.
  setFixedSize(size());
}

void FrmRunPlot::openStoredQuery(const QString& name) {
  QString stored;
  QString sql;
  {
    // Names are compared without regard to case, but the query is opened under its stored
    // spelling. The block ends the read-only connection before DataTitle runs its own query.
    db::Connection c(gDatabasePath, db::Connection::ReadOnly);
    for (const QString& q : dbaccess::StoredQueryNames(c))
      if (q.compare(name, Qt::CaseInsensitive) == 0) {
        stored = q;
        break;
      }
    if (!stored.isEmpty()) sql = dbaccess::RecordSourceSql(c, stored);
  }
  if (stored.isEmpty()) {
    // A typed text is never run as SQL: the data view's selection comes only by its call.
    state_.DataTitle.clear();
    state_.DataTitle.setQuery({});
    // The grid has to learn of the emptied source before the raise leaves this method.
    requeried();
    rt::Raise(rt::ErrDatabase, "The record source " + name + " is no stored query");
  }
  state_.DataTitle.setQuery(sql);
  // A failed refresh may have changed the records as well, so the grid is told in both cases and
  // the error then goes on to the caller.
  try {
    state_.DataTitle.refresh(gDatabasePath);
  } catch (...) {
    requeried();
    throw;
  }
  requeried();
}

void FrmRunPlot::requeried() {
  gridModel_->requeried();
  // isHidden() asks whether the grid itself was hidden, not whether the window is on screen, so
  // the columns can be sized before the window is shown.
  if (!Grid1()->isHidden()) Grid1()->resizeColumnsToContents();
}

// The load is cut into separate quiet steps so that a failure in one, such as a missing table,
// still lets the later ones run. Their order matters: the records must be opened before the field
// list is filled from them.
void FrmRunPlot::Form_Load() {
  state_ = plots::RunPlotState();
  requeried();
  using plots::start_width, plots::normal_height;
  QuietStep([this] {
    ctl<QWidget>("frmOption")->hide();
    ctl<QWidget>("fraExpertOptions")->hide();
    Grid1()->verticalHeader()->hide();
  });
  QuietStep([this] {
    state_.DataTitle.setConnect(QStringLiteral("Access 2000;"));
    state_.DataMaterials.setConnect(QStringLiteral("Access 2000;"));
    state_.DataMaterials.setQuery(QStringLiteral("SELECT * FROM \"Materials\" ORDER BY rowid"));
    state_.DataMaterials.refresh(gDatabasePath);
  });
  QuietStep([this] {
    setCaption(QStringLiteral("ZQ Graphics"));
    ui::setTwipsGeometry(this, kDesignLeft, kDesignTop, start_width, normal_height);
    setWindowSize(start_width, normal_height);
  });
  QuietStep([this] {
    // The guard marks a change made by the program rather than the operator. selectEntry goes
    // without it, because there the handling of a click is wanted.
    ui::InitGuard quiet(*this);
    cmbGraph()->addItems(plots::GraphNames());
  });
  QuietStep([this] {
    ui::InitGuard quiet(*this);
    for (QListWidget* list : {lstLegend(), lstLegendExt()}) {
      list->addItem(QStringLiteral("none"));
      list->setCurrentRow(0);
    }
  });
  QuietStep([this] {
    // What depends on later choices starts hidden, and with Command2 disabled pressPlot has no
    // effect yet.
    for (const char* name :
         {"frmCurve", "frmTitle", "frmLegend", "cmbQuery", "lstRecordSelect", "lblRecordSelect", "lblGraphSelect", "cmbGraph"})
      ctl<QWidget>(name)->hide();
    Command2()->setEnabled(false);
  });
  QuietStep([this] {
    // `today` is false when the query is missing or fails. That, or a query that opens with 0
    // records, leads to the demo query; a single record is enough to stay. The box is given the
    // name first, so it shows the query that was tried last.
    const bool today = QuietStep([this] {
      cmbQuery()->lineEdit()->setText(dbschema::kTodayQuery);
      openStoredQuery(dbschema::kTodayQuery);
    });
    if (!today || state_.DataTitle.recordCount() < 1) {
      cmbQuery()->lineEdit()->setText(dbschema::kDemoQuery);
      openStoredQuery(dbschema::kDemoQuery);
    }
  });
  QuietStep([this] { state_.DataTitle.moveFirst(); });
  QuietStep([this] {
    QStringList names;
    {
      db::Connection c(gDatabasePath, db::Connection::ReadOnly);
      names = dbaccess::StoredQueryNames(c);
    }
    names.sort(Qt::CaseInsensitive);
    ui::InitGuard quiet(*this);
    // Filling the combo box makes its first entry current and so overwrites the text, and index -1
    // clears it. The name of the opened query is therefore saved before and written back after.
    const QString text = cmbQuery()->currentText();
    cmbQuery()->addItems(names);
    cmbQuery()->setCurrentIndex(-1);
    cmbQuery()->lineEdit()->setText(text);
  });
  QuietStep([this] {
    ui::InitGuard quiet(*this);
    // The first field is left out of the choice: fields A, B, C offer B and C.
    lstFieldSelect()->addItems(state_.DataTitle.fieldNames().mid(1));
    showFieldNames(lstFieldSelect(), 0);
  });
}

void FrmRunPlot::changeEvent(QEvent* event) {
  Form::changeEvent(event);
  // Qt sends this event both when the window gains and when it loses activation; only the gain
  // counts. Before the load has finished there is no record source to query again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isLoaded())
    ui::runHandler(this, [this] { Form_Activate(); });
}

// ---- The data view's hand-over ----

void FrmRunPlot::showAt(int leftTwips, int topTwips) {
  show();
  // Only the position changes: width and height are read back after show() and passed on as they
  // are.
  const QRect g = ui::twipsGeometry(this);
  ui::setTwipsGeometry(this, leftTwips, topTwips, g.width(), g.height());
}

bool FrmRunPlot::selectEntry(List list, int index) {
  QListWidget* box = nullptr;
  switch (list) {
    case List::Field: box = lstFieldSelect(); break;
    case List::Record: box = lstRecordSelect(); break;
    case List::Legend: box = lstLegend(); break;
    case List::LegendExt: box = lstLegendExt(); break;
    case List::XAxis: box = lstXAxis(); break;
    case List::YAxis: box = lstYAxis(); break;
    case List::Graph:
      // The graph choice is a combo box, not a list, so it is handled and returned here; `box` is
      // set for every other case.
      if (index < 0 || index >= cmbGraph()->count()) return false;
      cmbGraph()->setCurrentIndex(index);
      return true;
  }
  if (index < 0 || index >= box->count()) return false;
  // Records are added to the selection one call at a time, while the other lists move their single
  // current row.
  if (list == List::Record)
    box->item(index)->setSelected(true);
  else
    box->setCurrentRow(index);
  return true;
}

bool FrmRunPlot::takeRecordSource(const QString& sql, const QVariantList& params) {
  state_.DataTitle.setQuery(sql, params);
  // A failing query becomes the false result instead of an error, and the grid is refreshed either
  // way.
  const bool ok = QuietStep([this] { state_.DataTitle.refresh(gDatabasePath); });
  requeried();
  return ok;
}

void FrmRunPlot::setQueryText(const QString& text) { cmbQuery()->lineEdit()->setText(text); }

void FrmRunPlot::setSubtitle(const QString& text) { lblTitle1()->setText(text); }

void FrmRunPlot::fillRecordLabels(const QString& field) {
  {
    ui::InitGuard quiet(*this);
    // Cleared outside the quiet step below, so no label of the former records remains if adding
    // the new ones fails.
    lstRecordSelect()->clear();
  }
  lblRecordProperty()->setProperty("DataField", field);
  QListWidget* list = lstRecordSelect();
  QuietStep([&] {
    ui::InitGuard quiet(*this);
    plots::AddRecordLabels(state_.DataTitle, field, [list](const QString& label) { list->addItem(label); });
  });
}

void FrmRunPlot::setCurveTicked(int k, bool ticked) { chkCurve(k)->setChecked(ticked); }

void FrmRunPlot::pressPlot() { ui::press(Command2()); }

// Takes the flags from a fresh panel(), so the count follows the list as it stands now.
void FrmRunPlot::count_selected_records() { plots::count_selected_records(state_, panel().recordSelected); }

void FrmRunPlot::Command2_Click() {
  // Reset before the command runs, or an Abort from an earlier plot would close the window after
  // this one. The window is unloaded only once the command has returned, since the command works
  // on this form until then.
  state_.abort.requested = false;
  if (const plots::PlotCommand& command = InstalledCommand())
    command(*this);
  else
    plots::PLOT(*this);
  // An Abort ends the plot and the window, never the program: a run may be under way.
  if (state_.abort.requested) unload();
}
