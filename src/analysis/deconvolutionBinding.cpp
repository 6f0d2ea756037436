// The Analysis window's data binding and the engine's host calls: the panel mirrored on the
// widgets, the bound controls refreshed on each move and carried back into the record.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <utility>

#include "analysis/deconvolution.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/DataAccess.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"

std::vector<std::pair<QString, int>> deconvolutionMirrored(const analysis::AnalysisPanel& panel);

namespace {

using analysis::ControlKind;
using analysis::PanelControl;

const char* const kMirroredMenus[] = {"mnufile",         "mnuView",          "mnuRecalculate",     "mnuReport",
                                      "mnulognormalonly", "mnubimodalonly",   "mnulognormalbimodal", "mnuSoundSpeedFrm",
                                      "mnuAdvansedCVI",  "mnuAutoPrint",     "mnuMessages",        "mnuSaveAs",
                                      "mnuFOpenLastAttFile", "mnuFOpenLastPSDfile", "mnuFSaveAttPSD"};

const char* const kSetupBoxes[] = {"txtLogSize", "txtLogDev", "txtFmin", "txtFmax", "txtDmin", "txtDmax"};

QColor ColourOf(uint32_t bbggrr) { return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF)); }

bool IsSystemColour(uint32_t c) { return (c & 0x80000000u) != 0; }

// The sheet of each colour is made once: the mirror asks for it at every turn of a search.
const QString& SheetOf(uint32_t colour) {
  static QHash<uint32_t, QString> sheets;
  auto it = sheets.constFind(colour);
  if (it == sheets.cend())
    it = sheets.insert(colour, IsSystemColour(colour) ? QString()
                                                      : QStringLiteral("color: %1;").arg(ColourOf(colour).name()));
  return *it;
}

void ShowColour(QWidget* w, uint32_t colour) {
  const QString& sheet = SheetOf(colour);
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

const char* const kShownBack = "backColor";

// A run hands the window over to the operator at most this often in real time, or sooner
// when input or a timer waits: a hand-over mirrors the panel and lets the window repaint.
constexpr qint64 kHandOverEveryMs = 50;

bool SameShown(const PanelControl& a, const PanelControl& b) {
  return a.visible == b.visible && a.enabled == b.enabled && a.ticked == b.ticked && a.foreColor == b.foreColor &&
         a.backColor == b.backColor && a.left == b.left && a.top == b.top && a.width == b.width &&
         a.height == b.height && a.text == b.text;
}

// A key field of the run tables, which a bound box never rewrites: the record stays linked.
bool IsKeyField(const QString& column) {
  for (const char* key : {"System ID", "Experiment Date", "Measurement Date", "Sample Date"})
    if (column.compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The value a bound text stores in its field: Null for nothing, a number or a date by the
// field's kind, otherwise the text; a text the field cannot take is refused.
QVariant StoredValue(const dbschema::Field& f, const QString& text) {
  if (text.isEmpty()) return {};
  switch (f.kind) {
    case dbschema::Kind::Single:
    case dbschema::Kind::Double:
    case dbschema::Kind::Integer:
      return rt::CDblText(text);
    case dbschema::Kind::YesNo: {
      if (text.compare("True", Qt::CaseInsensitive) == 0) return 1;
      if (text.compare("False", Qt::CaseInsensitive) == 0) return 0;
      return rt::CDblText(text) != 0 ? 1 : 0;
    }
    case dbschema::Kind::Date: {
      const QDateTime d = rt::ParseDate(text);
      if (!d.isValid()) rt::Raise(rt::ErrTypeMismatch, "Type mismatch: " + text + " is not a date");
      return db::DateText(d);
    }
    default:
      return text;
  }
}

struct Target {
  const dbschema::Table* table = nullptr;
  const dbschema::Field* field = nullptr;
};

// The table a field of the record source belongs to: "Samples.Sample Date" by its prefix,
// a plain name by the first of Measurements, Samples, Experiments that has it.
Target TargetOf(const QString& name) {
  const dbschema::Table* tables[] = {&dbschema::MeasurementsTable(), &dbschema::SamplesTable(),
                                     &dbschema::ExperimentsTable()};
  const qsizetype dot = name.indexOf('.');
  if (dot > 0) {
    const QString prefix = name.left(dot), column = name.mid(dot + 1);
    for (const dbschema::Table* t : tables)
      if (t->name.compare(prefix, Qt::CaseInsensitive) == 0)
        if (const dbschema::Field* f = t->field(column)) return {t, f};
  }
  for (const dbschema::Table* t : tables)
    if (const dbschema::Field* f = t->field(name)) return {t, f};
  return {};
}

}  // namespace

// A control's back colour; a system colour gives it its container's again.
// The colour each widget shows is kept beside the widget as well: reading a dynamic
// property searches the class's properties by name first, and the mirror asks every
// control at every hand-over.
void deconvolutionShowBackColour(QWidget* w, uint32_t colour) {
  struct Shown {
    QPointer<QWidget> widget;
    uint32_t colour = 0;
  };
  static QHash<const QWidget*, Shown> shownBack;
  const auto it = shownBack.constFind(w);
  const bool known = it != shownBack.cend() && it->widget == w;
  if (known ? it->colour == colour : IsSystemColour(colour)) return;
  shownBack.insert(w, {w, colour});
  w->setProperty(kShownBack, QVariant::fromValue(colour));
  if (IsSystemColour(colour)) {
    w->setPalette(QPalette());
    w->setAutoFillBackground(false);
    return;
  }
  QPalette p = w->palette();
  p.setColor(qobject_cast<QLineEdit*>(w) ? QPalette::Base : QPalette::Window, ColourOf(colour));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// ---- The panel and the widgets ----

const std::vector<deconvolution::Mirror>& deconvolution::mirrored() {
  // The table and the panel's controls are fixed once the window is built; the searches
  // mirror at every turn they hand over, so the widgets are looked up once.
  // A widget not built yet is looked for again at the next mirror. The panel's controls are
  // made with the window and never replaced, so their places hold while it is loaded.
  if (!mirroredWhole_) {
    mirrored_.clear();
    handedOverKnown_ = false;
    mirroredWhole_ = true;
    for (const auto& [name, index] : deconvolutionMirrored(panel_)) {
      auto* w = qobject_cast<QWidget*>(has(name, index) ? object(name, index) : findChild<QWidget*>(name));
      mirroredWhole_ = mirroredWhole_ && w;
      mirrored_.push_back({name, index, w, &panel_.ctl(name, index), qobject_cast<QLineEdit*>(w),
                           qobject_cast<QLabel*>(w), qobject_cast<QCheckBox*>(w), qobject_cast<QRadioButton*>(w)});
    }
  }
  return mirrored_;
}

void deconvolution::panelFromControls() {
  for (const Mirror& m : mirrored()) {
    QWidget* w = m.widget;
    if (!w) continue;
    const QString& name = m.name;
    const int index = m.index;
    PanelControl& c = *m.control;
    c.visible = !w->isHidden();
    c.enabled = w->parentWidget() ? w->isEnabledTo(w->parentWidget()) : w->isEnabled();
    const QRect g = ui::twipsGeometry(w);
    c.left = g.left();
    c.top = g.top();
    c.width = g.width();
    c.height = g.height();
    if (QLineEdit* box = m.box) {
      if (c.text != box->text()) panel_.setText(name, box->text(), index);
    } else if (QLabel* label = m.label) {
      if (c.text != label->text()) panel_.setText(name, label->text(), index);
    } else if (QCheckBox* check = m.check) {
      c.ticked = check->checkState() != Qt::Unchecked;
    } else if (QRadioButton* option = m.option) {
      c.ticked = option->isChecked();
    }
  }
  for (const char* name : kMirroredMenus) {
    if (!panel_.has(name)) continue;
    QAction* a = menu(name);
    PanelControl& c = panel_.ctl(name);
    c.ticked = a->isChecked();
    // A hidden item reads as disabled; its own enabled state is the one it shows again with.
    if (a->isVisible()) c.enabled = a->isEnabled();
    c.visible = a->isVisible();
  }
  PanelControl& window = panel_.ctl("deconvolution");
  const QRect g = ui::twipsGeometry(this);
  window.left = g.left();
  window.top = g.top();
  window.width = g.width();
  window.height = g.height();
}

void deconvolution::controlsFromPanel(bool changedOnly) {
  ui::InitGuard guard(*this);
  changedOnly = changedOnly && handedOverKnown_;
  for (const Mirror& m : mirrored()) {
    QWidget* w = m.widget;
    if (!w) continue;
    const PanelControl& c = *m.control;
    if (changedOnly && SameShown(c, m.handedOver)) continue;
    if (w->isHidden() == c.visible) w->setVisible(c.visible);
    const bool enabled = w->parentWidget() ? w->isEnabledTo(w->parentWidget()) : w->isEnabled();
    if (enabled != c.enabled) w->setEnabled(c.enabled);
    if (c.width > 0 && c.height > 0 && ui::twipsGeometry(w) != QRect(c.left, c.top, c.width, c.height))
      ui::setTwipsGeometry(w, c.left, c.top, c.width, c.height);
    // The engine colours frames and results by the distribution it shows.
    deconvolutionShowBackColour(w, c.backColor);
    if (QLineEdit* box = m.box) {
      if (box->text() != c.text) box->setText(c.text);
      ShowColour(w, c.foreColor);
    } else if (QLabel* label = m.label) {
      if (label->text() != c.text) label->setText(c.text);
      ShowColour(w, c.foreColor);
    } else if (QCheckBox* check = m.check) {
      if ((check->checkState() != Qt::Unchecked) != c.ticked) check->setChecked(c.ticked);
    } else if (QRadioButton* option = m.option) {
      if (option->isChecked() != c.ticked) option->setChecked(c.ticked);
    } else if (m.name == QLatin1String("frmRheology")) {
      auto* frame = qobject_cast<QGroupBox*>(w);
      // The rheology fit gives its Newtonian verdict in the frame's caption.
      if (frame && frame->title() != c.text) frame->setTitle(c.text);
    }
  }
  for (const char* name : kMirroredMenus) {
    if (!panel_.has(name)) continue;
    QAction* a = menu(name);
    const PanelControl& c = panel_.ctl(name);
    if (a->isCheckable() && a->isChecked() != c.ticked) a->setChecked(c.ticked);
    if (a->isEnabled() != c.enabled) a->setEnabled(c.enabled);
    if (a->isVisible() != c.visible) a->setVisible(c.visible);
  }
  const PanelControl& window = panel_.ctl("deconvolution");
  const QRect g = ui::twipsGeometry(this);
  if (window.width > 0 && window.width != g.width()) ui::setTwipsWidth(this, window.width);
}

// ---- The binding ----

QVariant deconvolution::field(const QString& name) {
  return writtenOver(name, Data1.field(name));  // raises without a current record or field
}

QVariant deconvolution::walkField(const QString& name, int column) {
  return column < 0 ? field(name) : writtenOver(name, Data1.field(column));
}

QVariant deconvolution::writtenOver(const QString& name, const QVariant& stored) const {
  auto row = written_.constFind(position_);
  if (row != written_.constEnd())
    for (auto it = row->cbegin(); it != row->cend(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
  return stored;
}

void deconvolution::moved() {
  panel_.refreshBound([this](const QString& name) -> QVariant {
    try {
      return field(name);
    } catch (const std::exception&) {
      return {};
    }
  });
  // Every label's change event, the flags read once for all of them.
  if (!Data1.eof()) read_point_flags();
  for (int k = 0; k <= 17; ++k)
    QuietStep([&] { panel_.setForeColor("attenuation", state_.PointFlag[size_t(k + 1)] < 0 ? 0x00FF00 : 0x000000, k); });
  if (!engine_->running()) controlsFromPanel();
}

void deconvolution::setField(const QString& name, const QString& text) { unboundChanges_.emplace_back(name, text); }

void deconvolution::writeBack() {
  std::vector<std::pair<QString, QString>> changes = panel_.takeChanged();
  changes.insert(changes.end(), unboundChanges_.begin(), unboundChanges_.end());
  unboundChanges_.clear();
  if (changes.empty() || Data1.eof() || Data1.bof()) return;
  try {
    struct Update {
      const dbschema::Table* table;
      QStringList columns;
      QVariantList values;
    };
    std::vector<Update> updates;
    QVariantMap stored;
    for (const auto& [name, text] : changes) {
      const Target t = TargetOf(name);
      if (!t.table) rt::Raise(db::ErrItemNotFound, "Item not found in this collection: " + name);
      if (IsKeyField(t.field->name)) continue;
      const QVariant value = StoredValue(*t.field, text);
      auto u = std::find_if(updates.begin(), updates.end(), [&](const Update& x) { return x.table == t.table; });
      if (u == updates.end()) u = updates.insert(updates.end(), Update{t.table, {}, {}});
      u->columns << db::Quote(t.field->name) + " = ?";
      u->values << value;
      stored.insert(name, value);
    }
    // The row's keys as the record source names them: a join prefixes the shared names.
    auto key = [&](const QString& table, const QString& column) {
      for (const QString& name : {table + "." + column, column})
        if (Data1.current().indexOf(name) >= 0) return Data1.field(name);
      rt::Raise(db::ErrItemNotFound, "The record source has no key field " + column);
    };
    db::Connection& c = db::KeptConnection(gDatabasePath);
    db::Transaction tx(c);
    for (Update& u : updates) {
      QStringList where;
      for (const QString& k : u.table->primaryKey) {
        where << db::Quote(k) + " = ?";
        const QString prefix = u.table == &dbschema::MeasurementsTable() ? QStringLiteral("measurements") : u.table->name;
        u.values << key(prefix, k);
      }
      QSqlQuery q = c.exec("UPDATE " + db::Quote(u.table->name) + " SET " + u.columns.join(", ") + " WHERE " +
                               where.join(" AND "),
                           u.values);
      if (q.numRowsAffected() != 1)
        rt::Raise(rt::ErrDatabase, "The record of " + recordName() + " is no longer in the " + u.table->name + " table");
    }
    tx.commit();
    QVariantMap& row = written_[position_];
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) row.insert(it.key(), it.value());
  } catch (const rt::RuntimeError& e) {
    // Nothing was stored; the edits stay pending for the error handler to judge.
    for (const auto& [name, index] : deconvolutionMirrored(panel_)) {
      PanelControl& ctl = panel_.ctl(name, index);
      for (const auto& change : changes)
        if (!ctl.field.isEmpty() && ctl.field == change.first) ctl.changed = true;
    }
    Data1_Error(int(e.number()), e.description());
  }
}

void deconvolution::Data1_Error(int dataErr, const QString& description) {
  (void)dataErr;
  if (inError_) return;
  inError_ = true;
  bool idle = true;
  QuietStep([&] { idle = panel_.ctl("CommandPSD").enabled; });
  if (idle) {
    for (const char* name : {"grpPSD", "grpAttenuation", "frmUserDefinedOutput", "frmRheology"})
      QuietStep([&] { panel_.setVisible(name, false); });
    for (const char* name : {"mnuSaveAs", "mnuFOpenLastAttFile"}) QuietStep([&] { panel_.setEnabled(name, false); });
  }
  QuietStep([&] {
    const bool keep = panel_.ctl("txtLogSize").changed;
    for (const char* box : kSetupBoxes) panel_.ctl(box).changed = keep;
    if (!keep) panel_.setForeColor("txtFmax", analysis::kRed);
  });
  if (!engine_->running()) QuietStep([&] { controlsFromPanel(); });
  inError_ = false;
  // The data control's own message.
  prompts::MsgBox(description, prompts::OKOnly, "Analysis");
}

void deconvolution::Edit() {
  if (Data1.eof() || Data1.bof()) rt::Raise(db::ErrNoCurrentRecord, "No current record.");
}

void deconvolution::Update() {
  Edit();
  if (!engine_->running()) panelFromControls();
  writeBack();
}

void deconvolution::MoveNext() {
  if (!engine_->running()) panelFromControls();
  writeBack();
  if (!Data1.eof()) {
    Data1.moveNext();
    ++position_;
  }
  moved();
}

void deconvolution::MoveFirst() {
  if (!engine_->running()) panelFromControls();
  writeBack();
  Data1.moveFirst();
  position_ = 0;
  moved();
}

bool deconvolution::AtEnd() { return Data1.eof(); }

// ---- Materials ----

std::optional<QSqlRecord> deconvolution::material(const QString& name) {
  return dbaccess::MaterialByName(db::KeptConnection(gDatabasePath), name);
}

void deconvolution::writeMaterial(const QString& name, const QVariantMap& fields) {
  db::Connection& c = db::KeptConnection(gDatabasePath);
  const QStringList known = c.fieldNames(dbschema::kMaterials);
  QStringList sets;
  QVariantList values;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
    if (!known.contains(it.key(), Qt::CaseInsensitive))
      rt::Raise(db::ErrItemNotFound, "Item not found in this collection: " + it.key());
    sets << db::Quote(it.key()) + " = ?";
    values << it.value();
  }
  values << name;
  db::Transaction tx(c);
  QSqlQuery q = c.exec("UPDATE \"Materials\" SET " + sets.join(", ") +
                           " WHERE rowid = (SELECT rowid FROM \"Materials\" WHERE \"Name\" = ? ORDER BY rowid LIMIT 1)",
                       values);
  if (q.numRowsAffected() != 1) rt::Raise(db::ErrNoCurrentRecord, "No current record.");
  tx.commit();
}

// ---- The window around a run ----

bool deconvolution::eventsWaitingNow() {
  // Each question polls the window system, and the searches turn thousands of times a
  // second: it is asked at most once a millisecond, far sooner than anyone can tell.
  constexpr qint64 kAskEveryNs = 1'000'000;
  if (eventsAskedAt_.isValid() && eventsAskedAt_.nsecsElapsed() < kAskEveryNs) return false;
  eventsAskedAt_.start();
  return clk::EventsWaiting();
}

void deconvolution::DoEvents() {
  // The virtual clock of the tests turns at every hand-over, as the program's own waits do.
  if (engine_->running() && !clk::VirtualTime() && handedOverAt_.isValid() &&
      !handedOverAt_.hasExpired(kHandOverEveryMs) && !eventsWaitingNow())
    return;
  ++handOvers_;
  controlsFromPanel(engine_->running());
  clk::DoEvents();
  panelFromControls();
  if (engine_->running()) {
    for (Mirror& m : mirrored_) m.handedOver = *m.control;
    handedOverKnown_ = true;
    handedOverAt_.start();
  }
}

void deconvolution::SleepMs(qint64 programMs) { clk::SleepMs(programMs); }

void deconvolution::setMousePointer(int pointer) {
  if (pointer == 11) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++cursorDepth_;
  } else {
    for (; cursorDepth_ > 0; --cursorDepth_) QApplication::restoreOverrideCursor();
  }
}

void deconvolution::setWindowNormal() {
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
}

void deconvolution::setChartData(const QString& chart, const std::vector<analysis::ChartSet>& sets) {
  auto* c = findChild<ui::Chart*>(chart);
  if (!c) rt::Raise(rt::ErrObjectVariable, chart + " is not a chart of the window");
  size_t points = 0;
  for (const auto& s : sets) points = std::max(points, s.y.size());
  c->setAutoInc(0);
  c->setNumSets(int(sets.size()));
  c->setNumPoints(int(points));
  for (size_t s = 0; s < sets.size(); ++s)
    for (size_t p = 0; p < sets[s].y.size(); ++p) {
      c->setThisSet(int(s) + 1);
      c->setThisPoint(int(p) + 1);
      if (p < sets[s].x.size()) c->setXPosData(sets[s].x[p]);
      c->setGraphData(sets[s].y[p]);
    }
  for (size_t s = 0; s < sets.size(); ++s)
    if (!sets[s].legend.isEmpty()) {
      c->setThisSet(int(s) + 1);
      c->setLegendText(sets[s].legend);
    }
  // The rheology fit and the intrinsic attenuation give their measured values first, their
  // fits after them: the measured ones lie on top.
  if (chart == QLatin1String("grpAttenuation")) c->setTopSet(1);
  c->draw();
}

void deconvolution::setChartAxisTitle(const QString& chart, const QString& title) {
  auto* c = findChild<ui::Chart*>(chart);
  if (!c) rt::Raise(rt::ErrObjectVariable, chart + " is not a chart of the window");
  c->setLeftTitle(title);
}

namespace {
DataViewSearcher*& Searcher() {
  static DataViewSearcher* searcher = nullptr;
  return searcher;
}
}  // namespace

DataViewSearcher* deconvolution::InstallDataViewSearcher(DataViewSearcher* searcher) {
  return std::exchange(Searcher(), searcher);
}

void deconvolution::DataViewSearch() {
  static NullDataViewSearcher none;
  (Searcher() ? *Searcher() : none).searchAgain();
}
