#pragma once
// The titration controller "Titration Control": controller slot 4 of a run. It loads the
// titration protocol of its slot and reports its set point and last point to the run. Only
// the protocol "None" is run here: the controller then has nothing to do, so it reports its
// set point and its last point at once; any other protocol reports ChkAbort.
#include <QString>

#include "platform/Form.h"
#include "titration/ExperimentController.h"

class QLabel;
class QLineEdit;
class QListWidget;

class FrmTitContr : public ui::Form, public ExperimentController {
  Q_OBJECT
 public:
  FrmTitContr();
  ui::Form& controllerWindow() override { return *this; }

  void CmdLoadProtocol_Click();
  void CmdReset_Click();
  void CmdCompute_Click();
  void CmdNextPt_Click();

  QLineEdit* txtTitMode() const;
  QLineEdit* txtPtsLeft() const;
  QLineEdit* txtReagentVolume() const;
  QLineEdit* txtPointNum() const;
  QLineEdit* TxtReagentA() const;
  QLineEdit* txtReagentB() const;
  QLabel* lblSample() const;
  QListWidget* lstData() const;

  // The isoelectric point is not computed: both stay as they are and the result is 0.
  int ComputeIsoelectricPoint(double& pH, double& meq);
  // Copies of the titration files for the spreadsheet folder: not part of this program yet.
  void WriteTitrationDetails() {}

  // The control steps since the protocol was loaded (the run's tests count them).
  int computeCount = 0;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  bool noTitration() const;
};

// True when a titration protocol means no titration: it contains "None" in any case.
bool IsNoTitrationProtocol(const QString& protocol);
