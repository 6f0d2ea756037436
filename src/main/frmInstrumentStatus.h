#pragma once
// The instrument status window: one row per component with its status, three
// miscellaneous settings, and the hidden Update button through which every window
// publishes a change of gComponentStatus to the settings store.
#include "platform/Form.h"

class InstrumentStatusWindow;

class frmInstrumentStatus : public ui::Form {
  Q_OBJECT
 public:
  frmInstrumentStatus();

  // Writes the rows, the miscellaneous boxes and the revisions to the settings store and
  // copies the rows into gComponentStatus.
  void UpdateRegistry();

  // Presses cmdUpdate; loads the window hidden when it is not loaded.
  static void PressUpdate();
  // Calibration > "&Instrument Status": shown modally, returns when it is closed.
  static void showFromMenu();
  // Start-up settings stage: loaded minimised, UpdateRegistry, unloaded.
  static void RunUpdateRegistryOnce();
  // Start-up self-test: shown modeless, without Edit, Cancel and Save.
  static void ShowDuringSelfTest();

  // True from a choice in a row (or a click into a miscellaneous box) until the next Update.
  bool statusChanged() const { return StatusChanged; }

  void cmdEdit_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void cmdUpdate_Click();
  void cmbStatus_Click(int index);
  void txtMisc_Click(int index);

 protected:
  void Form_Load() override;

 private:
  void colourRow(int row);
  int rowPosition(int row) const;
  void setRowCode(int row, int code);

  bool StatusChanged = false;
};

// The window as the layers below press its Update (PressUpdate), for the wiring to install.
InstrumentStatusWindow& TheInstrumentStatusWindow();
