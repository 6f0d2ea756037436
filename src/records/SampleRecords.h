#pragma once
// The records of a run's start: one "Samples" row describing the sample as the sample frame
// defines it, one "Experiments" row pointing to it, and the stored query "~Last Experiment"
// on the new experiment, all three stored in one transaction.
#include <QString>
#include <QVariant>

namespace records {

// A name of the sample frame's name lists as it is stored: leading blanks removed, its
// first 24 characters, a single blank when nothing is left.
QString CleanName(const QString& text);

// The weight percent of the dispersed phases from the content boxes. w2 and w3 are the
// boxes' texts by the leading-number rule.
struct WeightPercentInput {
  bool phase2Shown = false;  // Weight_P_2 visible
  bool phase3Shown = false;  // Weight_P_3 visible
  QString weightP2;          // text of Weight_P_2
  QString weightP3;          // text of Weight_P_3
  QString total;             // text of txtWeightFractionTotal
};
struct WeightPercent {
  double wtf = 0;
  bool writeExtra = false;  // "wtf extra" is written
  double wtfExtra = 0;
  QString totalText;  // new text of txtWeightFractionTotal; empty: left alone
  float w2 = 0, w3 = 0;
  bool reread = false;  // w2 and w3 were read again from the boxes
};
WeightPercent SampleWeightPercent(const WeightPercentInput& in);

// SampleTitle from the sample frame, as the run start sets it before its checks.
void SetSampleTitle();

// Appends the sample and the experiment rows and replaces "~Last Experiment", then sets the
// run values from the sample frame. A failure to store any of the three rolls all of them
// back, is reported (".cmdRun_click"; a full disk or a locked file in one message worded for
// the operator) and gives false: the run must not start. A key second that a stored sample
// or experiment holds is waited out, so two runs started within one second both stand.
bool WriteSampleAndExperimentRecords();

}  // namespace records
