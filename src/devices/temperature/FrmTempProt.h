#pragma once
// The temperature protocol editor ("Temperature Protocol"): the operator chooses the type,
// the temperatures, the set points and sweeps, and the controller's tolerance and drift;
// the schedule is previewed as a graph, and OK writes the protocol text into slot 5.
#include <QList>
#include <QString>

#include "platform/Form.h"

class QComboBox;
class QChartView;

class FrmTempProt : public ui::Form {
  Q_OBJECT
 public:
  FrmTempProt();

  // Set by a change of the minimum, maximum, points or sweeps text; never cleared while the
  // window is open.
  bool ValuesChanged = false;

  void cmbType_Click();
  void CalcTargetPoints();
  void MakeGraph();
  void cmdOK_Click();
  void LostFocusCheck(const QString& box);

  QComboBox* box(const QString& name) const;
  // The schedule the graph shows (deg C, in visiting order) and its point-axis label step.
  QList<double> graphValues() const { return graphValues_; }
  int graphLabelInterval() const { return labelInterval_; }

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  void PointClicked();
  QChartView* chart_ = nullptr;
  QList<double> graphValues_;
  int labelInterval_ = 1;
};

// Re-enables the experiment-design frame and, outside demo mode, the Run button.
void GiveBackExperimentDesign();

// A stored protocol put into slot 5 and shown in the editor (the data view's hand-over);
// one the controller would refuse is refused with its message, and slot 5 keeps its text.
bool HandOverTemperatureProtocol(const QString& protocol);
