// The run-plot window's handlers: the field, query and record lists, the graph types, the
// axis lists and the menus.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Prompts.h"
#include "plots/FrmRunPlot.h"
#include "plots/GraphTypes.h"
#include "plots/PlotErrors.h"

namespace {

// While a query and its turn of the event loop run, nothing that acts on the record list
// may be used: a click that waited would plot the old selection on the new records. The
// controls get back the state they had.
class QueryGuard {
 public:
  QueryGuard(FrmRunPlot& w, bool& busy) : busy_(busy) {
    busy_ = true;
    for (const char* name : {"Command2", "lstFieldSelect", "lstRecordSelect", "cmbGraph", "cmbQuery", "lstLegend",
                             "lstLegendExt", "lstXAxis", "lstYAxis"})
      keep(w.ctl<QWidget>(name));
    for (const char* name : {"mnuDatabase", "mnuHelp"}) {
      QAction* a = w.menu(name);
      actions_.push_back({a, a->isEnabled()});
      a->setEnabled(false);
    }
  }
  ~QueryGuard() {
    for (auto& [w, enabled] : widgets_)
      if (w) w->setEnabled(enabled);
    for (auto& [a, enabled] : actions_)
      if (a) a->setEnabled(enabled);
    busy_ = false;
  }
  QueryGuard(const QueryGuard&) = delete;
  QueryGuard& operator=(const QueryGuard&) = delete;

 private:
  void keep(QWidget* w) {
    widgets_.push_back({w, w->isEnabledTo(w->parentWidget())});
    w->setEnabled(false);
  }
  bool& busy_;
  std::vector<std::pair<QPointer<QWidget>, bool>> widgets_;
  std::vector<std::pair<QPointer<QAction>, bool>> actions_;
};

// A step of the graph set-up: a failure shows its number's text and the set-up goes on.
void SetupStep(const std::function<void()>& statement) {
  try {
    statement();
  } catch (const rt::RuntimeError& e) {
    plots::report_setup_error(e.number());
  } catch (const std::exception&) {
    plots::report_setup_error(51);
  }
}

}  // namespace

void FrmRunPlot::showRecordList() {
  lstRecordSelect()->show();
  ctl<QWidget>("lblRecordSelect")->show();
}

void FrmRunPlot::hideGraphChoice() {
  ctl<QWidget>("lblGraphSelect")->hide();
  cmbGraph()->hide();
  Command2()->setEnabled(false);
}

void FrmRunPlot::fillRecordList() {
  QuietStep([this] {
    ui::InitGuard quiet(*this);
    lstRecordSelect()->clear();
  });
  QuietStep([this] { fillRecordLabels(state_.record_label_field); });
}

void FrmRunPlot::lstFieldSelect_Click() {
  QuietStep([this] { const QListWidgetItem* item = lstFieldSelect()->currentItem();
    const QVariant field = item->data(Qt::UserRole);
    state_.record_label_field = field.isValid() ? field.toString() : item->text(); });
  QuietStep([this] {
    cmbQuery()->show();
    {
      ui::InitGuard quiet(*this);
      lstRecordSelect()->clear();
    }
    showRecordList();
    hideGraphChoice();
  });
  QuietStep([this] { fillRecordLabels(state_.record_label_field); });
}

// The query box's text as record source; Database > Refresh runs exactly this.
void FrmRunPlot::runQuery(const QString& text) {
  {
    QueryGuard busy(*this, querying_);
    QuietStep([&] { openStoredQuery(text); });
    QuietStep([&] { lblTitle1()->setText(text); });
    QuietStep([] { clk::DoEvents(); });
  }
  fillRecordList();
  QuietStep([this] {
    showRecordList();
    hideGraphChoice();
  });
}

void FrmRunPlot::cmbQuery_Click() {
  const QString text = cmbQuery()->currentText();
  runQuery(text);
  // The next choice of this query runs it again.
  ui::InitGuard quiet(*this);
  cmbQuery()->setCurrentIndex(-1);
  cmbQuery()->lineEdit()->setText(text);
}

void FrmRunPlot::mnuRefreshDatabase_Click() { runQuery(cmbQuery()->currentText()); }

void FrmRunPlot::lstRecordSelect_Click() {
  ctl<QWidget>("lblGraphSelect")->show();
  cmbGraph()->show();
}

void FrmRunPlot::Form_Activate() {
  if (querying_) return;
  const QStringList before = plots::RecordKeys(state_.DataTitle);
  QuietStep([this] { state_.DataTitle.refresh(gDatabasePath); });
  requeried();
  // "~Today" is newest first: a measurement stored since shifts every record by one, so a
  // list that no longer matches its records is built again.
  if (plots::RecordKeys(state_.DataTitle) == before || lstRecordSelect()->isHidden()) return;
  fillRecordList();
  QuietStep([this] {
    showRecordList();
    hideGraphChoice();
  });
}

void FrmRunPlot::rebuildList(QListWidget* list, const QStringList& entries, bool keepSelection) {
  const int before = list->currentRow();
  {
    ui::InitGuard quiet(*this);
    list->clear();
    list->addItems(entries);
    list->setCurrentRow(keepSelection ? plots::KeptPosition(before, list->count()) : -1);
  }
}

void FrmRunPlot::rebuildLegendList(QListWidget* list, const QStringList& fieldNames) {
  rebuildList(list, fieldNames, true);
  showFieldNames(list, 1);
}

// The items keep the field they name for the script and the data, and show it without its table.
void FrmRunPlot::showFieldNames(QListWidget* list, int from) {
  ui::InitGuard quiet(*this);
  for (int i = from; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    const QString field = item->text();
    item->setData(Qt::UserRole, field);
    item->setText(plots::ShownFieldName(field));
    item->setToolTip(field);
  }
}

void FrmRunPlot::setTitle(const QString& title) { txtTitle2()->setText(title); }

void FrmRunPlot::cmbGraph_Click() {
  const int type = cmbGraph()->currentIndex();
  if (type < 0 || type >= plots::kGraphTypeCount) return;
  const plots::GraphSetup& g = plots::SetupOf(plots::GraphType(type));
  const auto fields = [this] {
    // A record source never opened has no fields to list.
    if (state_.DataTitle.fieldCount() == 0) rt::Raise(rt::ErrObjectVariable, "Object variable not set");
    return state_.DataTitle.fieldNames();
  };
  SetupStep([this] {
    Command2()->setEnabled(true);
    setWindowSize(plots::graph_width, ui::twipsGeometry(this).height());
    ctl<QWidget>("frmCurve")->show();
    ctl<QWidget>("frmLegend")->show();
  });
  SetupStep([this] {
    for (int k = 0; k < 8; ++k) chkCurve(k)->setChecked(false);
  });
  SetupStep([&] {
    const QStringList entries = plots::LegendEntries(fields());
    rebuildLegendList(lstLegend(), entries);
    rebuildLegendList(lstLegendExt(), entries);
  });
  SetupStep([&] {
    for (int k = 0; k < plots::kCurveCount; ++k) {
      const plots::CurveSetup& c = g.curve[size_t(k)];
      if (c.caption) chkCurve(k)->setText(*c.caption);
      if (c.ticked) chkCurve(k)->setChecked(*c.ticked);
      if (c.shown) chkCurve(k)->setVisible(*c.shown);
    }
    auto* curves = ctl<QWidget>("frmCurve");
    curves->setVisible(g.curveFrameShown);
    if (g.curveFrameHeight) ui::setTwipsHeight(curves, g.curveFrameHeight);
    auto* options = ctl<QGroupBox>("frmOption");
    options->setVisible(g.optionFrameShown);
    if (g.optionFrameShown) options->setTitle(g.optionFrameCaption);
    if (g.optionFrameHeight) ui::setTwipsHeight(options, g.optionFrameHeight);
    if (g.optionCaptions)
      for (int k = 0; k < plots::kOptionCount; ++k) chkOption(k)->setText((*g.optionCaptions)[size_t(k)]);
    ctl<QWidget>("frmLegend")->setVisible(g.legendShown);
    ctl<QWidget>("fraExpertOptions")->setVisible(g.expertShown);
    if (g.expertShown)
      for (const char* name : {"chkHistogram", "txtNopoints", "lblnumpoints", "chkBin"}) ctl<QWidget>(name)->show();
    auto* xLabel = ctl<QLabel>("Label3");
    xLabel->setVisible(g.xAxisShown);
    lstXAxis()->setVisible(g.xAxisShown);
    if (g.xAxisShown) xLabel->setText(g.xAxisCaption);
    ctl<QWidget>("Label4")->setVisible(g.yAxisShown);
    lstYAxis()->setVisible(g.yAxisShown);
  });
  SetupStep([&] {
    if (!g.rebuildXAxis) return;
    rebuildList(lstXAxis(), plots::AxisEntries(fields()), false);
    showFieldNames(lstXAxis(), 0);
  });
  SetupStep([&] {
    if (!g.rebuildYAxis) return;
    rebuildList(lstYAxis(), plots::AxisEntries(fields()), false);
    showFieldNames(lstYAxis(), 0);
  });
  SetupStep([&] {
    if (g.title) {
      setTitle(*g.title);
      return;
    }
    setTitle({});
    selectEntry(List::XAxis, 0);
    if (g.yAxisShown) selectEntry(List::YAxis, 0);
  });
  // Choosing this type again sets it up again; PLOT goes by the text, which stays.
  ui::InitGuard quiet(*this);
  const QString text = cmbGraph()->currentText();
  cmbGraph()->setCurrentIndex(-1);
  cmbGraph()->lineEdit()->setText(text);
}

void FrmRunPlot::lstXAxis_Click() {
  if (const auto title = plots::TitleOnXAxis(cmbGraph()->currentText(), selectedField(lstXAxis()), selectedField(lstYAxis())))
    setTitle(*title);
}

void FrmRunPlot::lstYAxis_Click() { setTitle(plots::TitleOnYAxis(selectedField(lstXAxis()), selectedField(lstYAxis()))); }

void FrmRunPlot::mnuViewDatabase_Click() {
  QAction* item = menu("mnuViewDatabase");
  const bool show = !item->isChecked();
  item->setChecked(show);
  setWindowSize(plots::graph_width, show ? plots::database_view_height : plots::normal_height);
  Grid1()->setVisible(show);
  if (show) Grid1()->resizeColumnsToContents();
}

void FrmRunPlot::mnuCutTails_Click() { prompts::MsgBox(plots::CutTailsText(), prompts::OKOnly); }
