/*
 * Shows the record of a continuous test on two charts that share one place in the window: levels
 * against attenuator number, or one page of them against point number. The record is kept in the
 * points of graUtility itself. CmdCompute_Click copies them out, has BuildContinuousPage cut the
 * page chosen by the scroll bar, and fills graTime with it. Choosing the time axis or moving the
 * scroll bar runs that computation.
 */
#include "sp/diagnostics/frmGraph.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "platform/Chart.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "sp/diagnostics/ContinuousPage.h"

namespace {

const QString kName = QStringLiteral("frmGraph");
// The point flag for a point without a value; when the record is read back, any flag other than 0
// counts as such.
constexpr int kNoValue = 1;

// The chart area and the controls below it, in twips.
constexpr int kChartLeft = 120, kChartTop = 120, kChartWidth = 9360, kChartHeight = 5040;

// The page's own message boxes: the drive and path faults by name, any other by number.
void ShowComputeError(const std::exception& error) {
  // An exception that is no RuntimeError carries no number and is shown under that of an invalid
  // call.
  const auto* runtime = dynamic_cast<const rt::RuntimeError*>(&error);
  const int number = runtime ? runtime->number() : int(rt::ErrInvalidCall);
  QString text;
  if (number == 68) text = QStringLiteral("Error 68: Drive not available");
  else if (number == rt::ErrPathNotFound) text = QStringLiteral("Error 76: Path not Found ");
  else text = QStringLiteral("Error ") + QString::number(number) + QStringLiteral(" occurred");
  prompts::MsgBox(text, prompts::OKOnly);
}

}  // namespace

frmGraph::frmGraph() : Form(kName) {
  using ui::Kind;
  setCaption("Continuous test data");
  // A fixed single border and no control box: the window has no close button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  build({
      {Kind::OptionButton, "optXaxis", "vs Atten#", 120, 5280, 1215, 255, 0},
      {Kind::OptionButton, "optXaxis", "vs Time", 1440, 5280, 1095, 255, 1},
      {Kind::Label, "Label2", "Time Scroll", 2640, 5295, 1005, 225},
      {Kind::HScrollBar, "HScroll1", "", 3720, 5280, 3015, 255},
      {Kind::CommandButton, "cmdCompute", "Compute", 6840, 5250, 975, 315},
      {Kind::Label, "Label3", "Points", 120, 5700, 615, 225},
      {Kind::Label, "lbl", "0", 780, 5700, 735, 225, 2},
      {Kind::Label, "lbl", "", 1620, 5700, 2535, 225, 4},
      {Kind::Label, "Label1", "Resolution", 4260, 5700, 915, 225},
      {Kind::DropDownList, "cmbResolution", "", 5220, 5640, 1035, 315},
      {Kind::Label, "lbl", "rf", 6420, 5700, 255, 225, 5},
      {Kind::TextBox, "Text1", "S/N", 6720, 5640, 615, 285, 0},
      {Kind::Label, "lbl", "If", 7440, 5700, 255, 225, 6},
      {Kind::TextBox, "Text1", "S/N", 7740, 5640, 615, 285, 1},
      {Kind::Label, "lbl", "sys", 8460, 5700, 315, 225, 7},
      {Kind::TextBox, "Text1", "S/N", 8820, 5640, 615, 285, 2},
  });
  graUtility_ = new ui::Chart(client());
  adopt("graUtility", graUtility_);
  graTime_ = new ui::Chart(client());
  adopt("graTime", graTime_);
  for (ui::Chart* chart : {graUtility_, graTime_}) {
    // Both charts get the same rectangle, so just one of them may be visible at a time.
    ui::setTwipsGeometry(chart, kChartLeft, kChartTop, kChartWidth, kChartHeight);
    chart->setGraphType(6);  // the levels as points
    chart->setSquareMarkers(true);
    chart->setLeftTitle(QStringLiteral("Signal level, dbm"));
  }
  graUtility_->setBottomTitle(QStringLiteral("Digital Attenuation #"));
  graUtility_->setNumSets(1);
  graUtility_->setNumPoints(1);
  graTime_->setBottomTitle(QStringLiteral("Point #"));
  // One step of the scroll bar is one page, counted from 0.
  HScroll1()->setRange(0, kContinuousPages - 1);
  cmdCompute()->hide();
  setTwipsGeometry(0, 0, 9720, 6510);
  // Fixes the size just set, so it has to follow the geometry.
  setFixedSize(size());

  ui::onClick(this, "optXaxis", [this](int i) { optXaxis_Click(i); });
  ui::onChange(HScroll1(), [this] { HScroll1_Change(); });
  ui::onClick(cmdCompute(), [this] { CmdCompute_Click(); });
}

QRadioButton* frmGraph::optXaxis(int index) const { return ctl<QRadioButton>("optXaxis", index); }
QScrollBar* frmGraph::HScroll1() const { return ctl<QScrollBar>("HScroll1"); }
QPushButton* frmGraph::cmdCompute() const { return ctl<QPushButton>("cmdCompute"); }
QLabel* frmGraph::lbl(int index) const { return ctl<QLabel>("lbl", index); }
bool frmGraph::vsTime() const { return optXaxis(1)->isChecked(); }

void frmGraph::Form_Load() {
  graUtility_->show();
  graTime_->hide();
  HScroll1()->hide();
  ctl<QLabel>("Label2")->hide();
  auto* resolution = ctl<QComboBox>("cmbResolution");
  resolution->addItems({"10 db", "6 db", "3 db", "1 db", "0.5 db", "0.2 db", "0.1 db", "0.01 db", "0.001 db"});
  // Entry 4 is "0.5 db".
  resolution->setCurrentIndex(4);
  optXaxis(0)->setChecked(true);
  HScroll1()->setValue(0);
}

// An empty record is one point flagged as having no value, not a count of zero. The set and point
// must be chosen before the flag, since the flag goes to the current point.
void frmGraph::ResetRecord() {
  graUtility_->setNumSets(1);
  graUtility_->setNumPoints(1);
  graUtility_->setThisSet(1);
  graUtility_->setThisPoint(1);
  graUtility_->setPointFlag(kNoValue);
  graUtility_->setDrawMode(3);
}

void frmGraph::optXaxis_Click(int index) {
  const bool time = index == 1;
  // The page is computed before graTime is shown, so the view opens on the present record. The
  // attenuator view needs no such step, as graUtility is the record.
  if (time) CmdCompute_Click();
  graUtility_->setVisible(!time);
  graTime_->setVisible(time);
  HScroll1()->setVisible(time);
  ctl<QLabel>("Label2")->setVisible(time);
}

void frmGraph::HScroll1_Change() { CmdCompute_Click(); }

// Rebuilds graTime from the record. Each block has its own error box, so a failure in one does not
// keep the later ones from running.
void frmGraph::CmdCompute_Click() {
  auto attempt = [](const std::function<void()>& statement) {
    try {
      statement();
    } catch (const std::exception& e) {
      ShowComputeError(e);
    }
  };
  ContinuousPage page;
  attempt([&] {
    // Points are addressed by setThisPoint below, so the chart must not move on by itself.
    graTime_->setAutoInc(0);
    graTime_->setNumSets(kContinuousPageSets);
    graTime_->DataReset();
    for (int k = 1; k <= kContinuousPageSets; ++k) {
      graTime_->setThisSet(k);
      graTime_->setLegendText(rt::CStr(k));
    }
    const int count = graUtility_->NumPoints();
    // The chart counts its points from 1 and the vector from 0, hence the shift by one in the
    // loop.
    std::vector<RecordPoint> record(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
      record[size_t(i - 1)] = {graUtility_->pointX(1, i), graUtility_->pointValue(1, i),
                               graUtility_->pointFlag(1, i) != 0};
    page = BuildContinuousPage(record, count, HScroll1()->value());
  });
  // A page beyond the end of the record shows only the message; no points or axis limits are set.
  if (page.noMoreData()) {
    attempt([&] { lbl(4)->setText(kNoMoreData); });
    return;
  }
  attempt([&] {
    graTime_->setNumPoints(int(page.set.size()));
    for (size_t p = 0; p < page.set.size(); ++p) {
      // A point number exists in every set, but the point belongs to only one. If page.set[0] is
      // 2, set 2 gets x and value at point 1, and the other sets get the no-value flag there.
      for (int k = 1; k <= kContinuousPageSets; ++k) {
        graTime_->setThisSet(k);
        graTime_->setThisPoint(int(p) + 1);
        if (page.set[p] == k) {
          graTime_->setXPosData(page.x[p]);
          graTime_->setGraphData(page.value[p]);
        } else {
          graTime_->setPointFlag(kNoValue);
        }
      }
    }
    graTime_->setXAxisMin(page.axisMin);
    graTime_->setXAxisMax(page.axisMax);
    graTime_->setXTicks(4);
  });
  attempt([&] { graTime_->setDrawMode(3); });
  // Removes the message that an earlier page beyond the record may have left.
  attempt([&] { lbl(4)->setText(QString()); });
}
