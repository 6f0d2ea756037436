#pragma once
// The measurement setup editor. It works on its own copy of the protocol, mEdit, built at
// each load from m and the main window's choice of measured properties; OK makes mEdit the
// protocol in force, Cancel drops it. Other windows rebuild m without showing the editor
// by loading it and pressing OK (CommitMeasurementSelection).
#include <QColor>
#include <functional>

#include "platform/Form.h"
#include "state/protocol/GridRecord.h"

class QComboBox;
class QGroupBox;
class QListWidget;
class QRadioButton;

// The marks of the editor (RGB).
namespace setupcolour {
inline const QColor LightGreen(192, 255, 192);
inline const QColor LightYellow(255, 255, 192);
inline const QColor MidGreen(128, 255, 128);
// The system window background of options that are not selected.
QColor WindowBackground();
}  // namespace setupcolour

class FrmMeasProt : public ui::Form {
  Q_OBJECT
 public:
  FrmMeasProt();

  // The working copy. It outlives the window: an unload keeps it, the next load rebuilds
  // its header and active grids.
  static MeasurementProtocol mEdit;
  // False while the window loads (the load's own mode selection fills only undefined
  // grids), true afterwards (a selection refills every grid).
  bool IgnoreSetup = false;

  void OK_Click();
  void Cancel_Click();
  void OptSetupMode_Click(int index);
  void OptSetupMode_DblClick(int index);
  void cmbDataPlace_Click();
  void LstTxtFileFormat_Click();
  void FraSetup_MouseUp(int button, int shift, float x, float y);
  void cmbParam_Click();
  void cmbValue_Click(int index);
  void cmbValue_LostFocus(int index);
  void mnuFileSAveUser_Click(int index);

  QComboBox* cmbValue(int row) const;
  QRadioButton* OptSetupMode(int mode) const;
  QComboBox* cmbParam() const;
  QComboBox* cmbDataPlace() const;
  QListWidget* LstTxtFileFormat() const;
  QGroupBox* FraSetup() const;

  // A control's background mark.
  static QColor backColor(const QWidget* w);
  static void setBackColor(QWidget* w, const QColor& colour);

  // Runs `fn` once, when the window next unloads (its OK, its Cancel or its close).
  void whenUnloaded(std::function<void()> fn) { unloaded_ = std::move(fn); }

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void RowsToGrid();
  void BuildRows();
  void MatchGrids();
  void ApplyUserPreset(int index);
  int selectedModeFromTag() const;
  bool runIsMeasuring() const;
  std::function<void()> unloaded_;
};

// Shows the editor modally (the menu item "Setup Parameters", the automatic start).
void ShowSetupEditorModal();

// Loads the editor unseen when it is not loaded and presses its OK: m is rebuilt from the
// main window's ticked properties (or the open editor's mEdit is committed).
void CommitMeasurementSelection();

