// The layout check finds what an operator cannot read: a value wider than its box.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <functional>

#include "platform/Form.h"
#include "support/LayoutCheck.h"

using ui::ControlSpec;
using ui::Kind;

namespace {

class PlantedWindow : public ui::Form {
 public:
  PlantedWindow() : ui::Form("frmPlanted") {
    build({{Kind::TextBox, "txtMedian", "", 120, 120, 900, 300},
           {Kind::DropDownList, "cmbState", "", 120, 600, 900, 300},
           {Kind::ListBox, "lstDates", "", 120, 1100, 900, 900}});
    setTwipsGeometry(0, 0, 4000, 3000);
  }
};

}  // namespace

TEST(LayoutCheckTest, ValueWiderThanItsBoxIsAFaultAndAFittingOneIsNot) {
  PlantedWindow w;
  w.show();
  w.ctl<QLineEdit>("txtMedian")->setText("0.3002");
  w.ctl<QComboBox>("cmbState")->addItems({"Solid"});
  w.ctl<QComboBox>("cmbState")->setCurrentIndex(0);
  // A list that can scroll sideways shows all of a long line; one that cannot, cuts it.
  w.ctl<QListWidget>("lstDates")->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  w.ctl<QListWidget>("lstDates")->addItem("12/16/26");
  EXPECT_TRUE(layoutcheck::faults(w).isEmpty()) << layoutcheck::faults(w).join("\n").toStdString();

  struct Case {
    const char* control;
    std::function<void()> plant;
  };
  const std::vector<Case> cases = {
      {"txtMedian", [&] { w.ctl<QLineEdit>("txtMedian")->setText("0.300212345678"); }},
      {"cmbState", [&] { w.ctl<QComboBox>("cmbState")->setItemText(0, "Solid and liquid phases"); }},
      {"lstDates", [&] { w.ctl<QListWidget>("lstDates")->addItem("12/16/2026 13:45:12 Silica in water"); }},
  };
  // Each planted value adds its own fault and the earlier ones stay.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].control);
    cases[i].plant();
    const QStringList f = layoutcheck::faults(w);
    ASSERT_EQ(f.size(), qsizetype(i + 1)) << f.join("\n").toStdString();
    EXPECT_EQ(f.filter(QString("%1 cuts its value").arg(cases[i].control)).size(), 1) << f.join("\n").toStdString();
  }
}

namespace {

// A frame whose title line runs through its first row, a page that scrolls, and the window
// placed on the screen.
class FramedWindow : public ui::Form {
 public:
  FramedWindow() : ui::Form("frmFramed") {
    build({{Kind::Frame, "fraSample", "Sample", 120, 120, 3000, 1200},
           {Kind::Label, "lblName", "Name", 120, 300, 1200, 255, -1, "fraSample"},
           {Kind::TextBox, "txtName", "", 1400, 300, 1200, 300, -1, "fraSample"}});
    setTwipsGeometry(0, 0, 4000, 3000);
  }
};

}  // namespace

TEST(LayoutCheckTest, AFrameLineThroughARowAndAWindowOffTheScreenAreFaults) {
  FramedWindow w;
  w.show();
  w.move(w.screen()->availableGeometry().topLeft() + QPoint(20, 20));
  EXPECT_TRUE(layoutcheck::faults(w).isEmpty()) << layoutcheck::faults(w).join("\n").toStdString();
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* fault;
  };
  const Case cases[] = {
      {"the title's line through the row", [&] { ui::setTwipsTop(w.ctl<QWidget>("lblName"), 0); },
       "the frame's line runs through lblName"},
      {"the frame's left line through a box", [&] { ui::setTwipsLeft(w.ctl<QWidget>("txtName"), -60); },
       "the frame's line runs through txtName"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    cases[i].plant();
    const QStringList f = layoutcheck::faults(w);
    EXPECT_EQ(f.filter(cases[i].fault).size(), 1) << f.join("\n").toStdString();
  }
  // The program's windows move themselves in; a bare one shows what the check finds.
  QWidget bare;
  bare.setObjectName("bare");
  bare.resize(200, 100);
  bare.show();
  bare.move(bare.x(), bare.screen()->availableGeometry().bottom() - 20);
  EXPECT_TRUE(layoutcheck::offScreen(bare).startsWith("bare stands outside the screen"));
  bare.move(0, 0);
  EXPECT_EQ(layoutcheck::offScreen(bare), "");
}

TEST(LayoutCheckTest, APageThatScrollsIsCheckedWhole) {
  ui::Form w("frmScrolled");
  auto* area = new QScrollArea(w.client());
  area->setObjectName("scrPage");
  area->setGeometry(0, 0, 200, 100);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->resize(180, 400);
  auto* a = new QLineEdit(page);
  a->setObjectName("txtLow");
  a->setGeometry(10, 300, 60, 24);  // below the view: reached by scrolling, still checked
  area->setWidget(page);
  w.resize(220, 140);
  w.show();
  EXPECT_TRUE(layoutcheck::faults(w).isEmpty()) << layoutcheck::faults(w).join("\n").toStdString();
  a->setText("0.123456789012");
  EXPECT_EQ(layoutcheck::faults(w).filter("txtLow cuts its value").size(), 1);
  a->clear();
  page->resize(400, 400);
  EXPECT_EQ(layoutcheck::faults(w).filter("cannot scroll sideways").size(), 1) << layoutcheck::faults(w).join("\n").toStdString();
}
