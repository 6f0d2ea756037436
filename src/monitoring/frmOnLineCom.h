#pragma once
// The remote-control window: it owns the serial port to the process computer, shows the last
// line received and the last message sent, and sends a text of the operator's choice. The
// link works while the window is loaded, shown or hidden; the first data line of a run loads
// it hidden. The port is looked at on every turn of the event loop (and by the window's
// timer when the loop is idle), so no line waits for a notifier.
#include <memory>

#include "monitoring/RemoteControlProtocol.h"
#include "platform/Form.h"
#include "platform/SerialPort.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// The program's preset sample file: the main window's set-up, checked as the main window's
// loader and the titration protocol reader check it.
std::unique_ptr<remote::SampleSetup> ProgramSampleSetup();

class frmOnLineCom : public ui::Form, private remote::LinkWindow, private remote::MainButtons {
  Q_OBJECT
 public:
  frmOnLineCom();
  ~frmOnLineCom() override;

  // Opens the port of gRS232ComPort, or reopens it when the number changed.
  void SetupCommunication();
  void ProcessCommand(const QString& line);
  void BuildSendMessage(const QString& text);
  // A data line, sent unchanged; failures raise to the caller.
  void SendMessage(const QString& text);

  void cmdSend_Click();
  void MSComm1_OnComm();
  void mnuFSaveReceivedMsgs_Click();
  void mnuFSaveSendMsgs_Click();
  void mnuVFile_Click(int index);
  void mnuOComPort_Click(int index);

  QComboBox* cmbSendMsg() const;
  QPushButton* cmdSend() const;
  QPlainTextEdit* txtReceive() const;
  QPlainTextEdit* txtTransmit() const;
  serial::SerialPort& MSComm1() { return port_; }
  const remote::RemoteLink& link() const { return *link_; }

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void showReceived(const QString& line) override;
  void showTransmitted(const QString& text) override;
  bool logReplies() const override;
  remote::ButtonState runButton() const override;
  remote::ButtonState pauseButton() const override;
  void pressRun() override;
  void pressPause() override;

  // Characters waiting at the open port: MSComm1_OnComm runs once, from the event loop.
  void look();
  void closePort();

  serial::SerialPort port_;
  std::unique_ptr<remote::SampleSetup> setup_;
  std::unique_ptr<remote::RemoteLink> link_;
  int hook_ = 0;
  bool posted_ = false;
};
