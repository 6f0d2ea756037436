// The layout check finds what an operator cannot read: a value wider than its box.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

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
