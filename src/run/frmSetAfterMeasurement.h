#pragma once
// What the experiment loop does once a repetition has been measured: one branch (the
// porous-body evaluation, the real-time analysis or the data-view refresh).
#include <QString>
#include <cstdint>
#include <functional>

class ExperimentController;
namespace ui {
class Form;
}

// The number of records the monitoring charts average (1, 4, 8, 16); the analysis branch
// raises it to 1 in on-line measurement.
extern int16_t OnlineSmoothing;

namespace run {

// Called by the experiment loop after each repetition's record write. recordWritten: the
// writer stored this repetition's record; the branches act only on such a record.
void AfterMeasurement(bool recordWritten);

// The branches one by one, as AfterMeasurement chooses them.
void AnalysisBranch(bool recordWritten);
void DataViewBranch();

// The experiment loop's and its branches' answer to a titration data file held open elsewhere.
inline const QString kTitDataLocked =
    QStringLiteral("Can not access file 'TitData.csv'. It is open in Excel. Close file and click OK");

// The panel-1 text of an analysis branch that found no analysis window, and of one that
// had no new record to analyse.
inline const QString kNoAnalysisWindow = QStringLiteral(" No analysis made: the analysis window is not available");
inline const QString kNoNewRecord = QStringLiteral(" No analysis made: this measurement was not stored");

// The data-view window as the refresh drives it: its controls by name on its form (fraQuery,
// cmbQuery(1), MSHFlexGrid2; the menu item mnuVQueryDef) and its public procedures.
class DataView {
 public:
  virtual ~DataView() = default;
  virtual ui::Form& dataViewForm() = 0;
  virtual void FillQueryBoxes() = 0;
  virtual void cmdClear_Click() = 0;
  virtual void cmdGo_Click() = 0;
};

// The windows the branches reach, each installed by its own layer when the program has it;
// a branch skips the steps of a window it is not given.

// The porous-body evaluation of the record just written (or, with false, of none).
void SetPorousEvaluation(std::function<void(bool recordWritten)> evaluation);
// The controller in slot 4 of the run's controllers (the titration controller), or nullptr.
void SetTitrationControllerSource(std::function<ExperimentController*()> source);
// The remote-control window's SendMessage (the window adds the line end).
void SetRemoteMessageSink(std::function<void(QString& message)> send);
// The monitoring window's attenuation chart rolled over by one set when it holds 300 or more.
void SetOnlineChartRollOver(std::function<void()> rollOver);
// The repetition's averaged temperature (degrees C) and pH, for the result message.
struct RepetitionConditions {
  double temp = 0;
  double pH = 0;
};
void SetRepetitionConditionsSource(std::function<RepetitionConditions()> source);
// The data-view window (loaded, hidden, when asked for), or nullptr.
void SetDataViewSource(std::function<DataView*()> source);

// The data grid's height kept from one repetition to the next of one experiment loop; the
// loop forgets it when it starts.
void ForgetDataViewHeight();

void ResetAfterMeasurementState();

}  // namespace run
