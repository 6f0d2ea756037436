#pragma once
// "Burette Control": the one window of the two burettes. Per burette (control arrays,
// index 0 burette 1 on the right, index 1 burette 2 on the left) the reagent's type and
// name, the operation buttons with their labels, the syringe gauge and the dose box; the
// Test menu with its response panes, and the serial link that every operation sends by.
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "platform/Form.h"
#include "titration/burettes/BuretteLink.h"
#include "titration/burettes/DispensePlan.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
namespace serial {
class SerialPort;
}

class FrmBurettes : public ui::Form, private BuretteLinkHost {
  Q_OBJECT
 public:
  FrmBurettes();
  ~FrmBurettes() override;

  // The link (the window's procedures of the same names).
  QString PC_Pump_Com(QString& command) { return link_->PC_Pump_Com(command); }
  QString PC_Pump_Input() { return link_->PC_Pump_Input(); }
  QString Check_For_Errors(const QString& reply) { return BuretteProtocol::ErrorText(reply); }
  void Print_Cmd(const QString& label, const QString& unused, int address) { link_->Print_Cmd(label, unused, address); }
  void Print_Resp(const QString& text, const QString& errorText, int address) {
    link_->Print_Resp(text, errorText, address);
  }
  void Timer1_Timer() { link_->Timer1_Timer(); }
  BuretteLink& link() { return *link_; }
  serial::SerialPort& Comm2() { return *port_; }

  void configureForm();

  // The five operations of each burette (index 0 burette 1, 1 burette 2). An operation
  // books the syringe's new position only when the burette took its command.
  void cmdTerminate_Click(int index);
  void CmdFlush_Click(int index);
  void cmdFill_Click(int index);
  void cmdEmpty_Click(int index);
  void cmdDispense_Click(int index);
  // Sets the members below for the burette.
  void setBuretteParameters(int index);
  void UpdateSyringeGauge(int index);
  // Whether the burette took the dose the last Dispense sent it (false before any).
  bool lastDispenseOk(int index) const { return dispenseOk_[size_t(index == 1)]; }

  // setBuretteParameters' members, for the burette it was last run for. Each operation
  // sends the bodies it computed itself: one run inside another's wait changes only these.
  QString SyringeSteps = QStringLiteral("24000");
  double StartSpeed = 300;
  double BurstSpeed = 650;
  QString AirSteps, RinseSteps, FillSpeed, EmptySpeed, FillDelay, DoseSpeedLimit;
  QString InitBody, EmptyBody, FillBody, FlushBody;

  // Handlers.
  void Command1_Click();
  void cmbType_Click(int index);
  void CmbReagent_Click(int index);
  void CmbReagent_KeyDown(int index, int keyCode);
  void CmbReagent_LostFocus(int index);
  void CmbDispenseVolume_LostFocus(int index);
  void lblDispense_MouseUp(int index, int button);
  void mnuMaxDoseRate_Click(int index) { (void)index; }
  void mnuTShowBuretResponse_Click();
  void mnuTClearBuretResponse_Click();
  void mnuTShowMessageBoxes_Click();
  void mnuTShowSyringePosition_Click();
  void mnuTBuret_Click();
  void mnuTQueryStatus_Click();
  void mnuTQuerySupplyVoltage_Click();
  void mnuTQuerySyringePos_Click();
  void mnuTQueryValvePosition_Click();

  QComboBox* CmbType(int i) const;
  QComboBox* CmbReagent(int i) const;
  QComboBox* CmbDispenseVolume(int i) const;
  QLabel* lblViscosity(int i) const;

  bool Loading = false;
  std::array<float, 2> ReagentViscosity{3, 3};

  // The reagent types in list order, and the entries each offers.
  static const QStringList& ReagentTypes();
  static QStringList ReagentsOf(const QString& type);
  // The blank-enclosed unit a typed name of `type` must hold ("" when none is required);
  // empty list for a type that requires nothing.
  static QStringList RequiredUnits(const QString& type);
  static const QStringList& DoseVolumes();

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  bool responseShown() const override;
  void appendCommand(const QString& text) override;
  void appendResponse(int address, const QString& text) override;
  void showResponse() override;
  void endProgram() override;

  burettes::BuretteParameters parameters(int index);
  // Sends one operation's body to the burette and echoes an error; true when the burette
  // took it ("No Errors").
  bool sendOperation(int index, const QString& body, const QString& label, bool echoRawReply,
                     const QString& decodeSubtask = QString());
  void setOperationColours(int index, int op);
  double position(int index) const;
  void setPosition(int index, const QString& text);

  void setHeight(int twips);
  void moveFocus(QWidget* to);
  void query(const QString& query, const QString& label, int kind);
  bool serviceUser() const;
  void openPort();

  std::unique_ptr<serial::SerialPort> port_;
  std::unique_ptr<BuretteLink> link_;
  std::array<bool, 2> dispenseOk_{false, false};
};

// How the program ends when the operator stops it from the burette link; the program's layer,
// above, installs it.
class BuretteProgramEnd {
 public:
  virtual ~BuretteProgramEnd() = default;
  virtual void endProgram() = 0;
};

// No program above the window: the process exits at once with status 1.
class NullBuretteProgramEnd final : public BuretteProgramEnd {
 public:
  void endProgram() override;
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
BuretteProgramEnd* InstallBuretteProgramEnd(BuretteProgramEnd* end);

// View > "&Burette Control": shows the window in its normal state and configures it, or
// hides it.
void ShowBuretteWindowFromMenu(bool marked);
// Shows the window in its normal state, modeless.
void ShowBuretteWindow();
// Installs it as the window the experiment design opens.
void WireBuretteWindow();
// The run's lock of both frames, and their release at its end: each frame comes back only
// for a burette whose status is not negative. Nothing when the window is not loaded.
void LockBuretteFrames(bool locked);
// The Test menu by the logged-in user's rights, when the window is loaded.
void ConfigureBuretteWindow();

// Presses a burette's Initialize or Flush as another window does: the window is loaded
// (hidden) first; a disabled button ignores the press. Index 0 burette 1, 1 burette 2.
void PressBuretteInitialize(int index);
void PressBuretteFlush(int index);
// The start-up's mark of a present burette: its frame enabled and shown, or disabled and
// hidden. Loads the window.
void SetBuretteFramePresent(int index, bool present);
// Whether the last dose the burette's Dispense sent was taken; false when the window is not
// loaded.
bool LastBuretteDispenseOk(int index);
// The reagent name burette 0 or 1 holds, as its reagent box shows it (loads the window).
QString InstalledReagent(int index);
