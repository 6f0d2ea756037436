#pragma once
// The constants editor "Calibration constants": every shown constant with its value, limits
// and error mark; one constant edited at a time within its limits, selected ones reset to
// their defaults, the window printed, all saved to IC and "IC.dat". Every load checks all
// shown constants and tells the operator when one is outside its limits.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "platform/Array.h"
#include "platform/Form.h"

class frmCalibration : public ui::Form {
  Q_OBJECT
 public:
  frmCalibration();

  QListWidget* List1() const { return ctl<QListWidget>("List1"); }
  QListWidget* List2() const { return ctl<QListWidget>("List2"); }
  QLineEdit* Text1() const { return ctl<QLineEdit>("Text1"); }
  QPushButton* cmdSave() const { return ctl<QPushButton>("cmdSave"); }
  QPushButton* cmdCancel() const { return ctl<QPushButton>("cmdCancel"); }
  QPushButton* cmdDefault() const { return ctl<QPushButton>("cmdDefault"); }
  QPushButton* cmdPrint() const { return ctl<QPushButton>("cmdPrint"); }
  QPushButton* cmdDisplay() const { return ctl<QPushButton>("cmdDisplay"); }
  QCheckBox* chkICErrors() const { return ctl<QCheckBox>("chkICErrors"); }

  float workValue(int k) const { return ICWork(k); }

  // A hand-over that finds the editor loaded: the constants whose IC changed since this
  // editor took its copy come into the working values, the list is rebuilt and checked, and
  // Save is enabled; the editor stays open for the operator's Save.
  void TakeChangedConstants();

  void cmdDisplay_Click();
  void List1_Click();
  void Text1_LostFocus();
  void cmdDefault_Click();
  void cmdPrint_Click();
  void cmdSave_Click();
  void cmdCancel_Click();

  // Prints an image of a window; raises when it cannot. Installed where printing is built;
  // without it Print tells the operator that nothing was printed.
  static void SetWindowPrinter(std::function<void(QWidget&)> printer);

 protected:
  void Form_Load() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int currentIndex() const;
  void selectOnly(int row);
  // Widens the lists, and the window with them, until every row stands whole.
  void fitListsToRows();

  rt::Array<float> ICWork, ICMin, ICMax, ICDefault;
  // IC as this editor copied it, so that a later hand-over can tell what changed since.
  rt::Array<float> ICAtLoad;
  std::vector<QString> ICName;
  int LastListIndex = 0;
  bool EditAccepted = true;
  // The times the edit box took the focus since load; the first is the window's opening focus.
  int Text1Entries = 0;
};
