#pragma once
// The point window: shows the main values of pc, lets the operator edit six of them,
// computes the point's timing, and measures the point (Start: the timing, the panel of the
// signal-processor window applied to the board, then "Collect point").
#include "platform/Form.h"

class frmPoint : public ui::Form {
  Q_OBJECT
 public:
  frmPoint();

  // The timing of pc, then the boxes, then (with "&Message Boxes") the debug box. A failure
  // passes to the caller with the fields computed before it kept.
  void ComputeParameters();
  void ShowParameters();

  void cmdCompute_Click();
  void mnuRComputeParam_Click();

  // The start sequence. A failure ends it at its step and passes to the presser; the Start
  // button then keeps its caption "Wait!" until a later point completes. A press while a
  // point is in progress (from a window served during its waits) is ignored.
  void StartPoint();
  void SetPointHardware();
  void AccumulatePulses();
  void cmdStart_Click() { StartPoint(); }
  void mnuRStart_Click() { StartPoint(); }
  void mnuRSetHardware_Click() { SetPointHardware(); }
  void mnuRAccumPulses_Click() { AccumulatePulses(); }
  void txtPC_KeyPress(int index, int& KeyAscii);

 protected:
  void Form_Load() override;

 private:
  bool pointInProgress_ = false;
};
