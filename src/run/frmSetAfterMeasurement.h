#pragma once
// What the experiment loop does once a repetition has been measured: one branch (the
// porous-body evaluation, the real-time analysis or the data-view refresh).
#include <QString>
#include <cstdint>
#include <optional>

class AnalysedPointWindow;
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

struct RepetitionConditions {
  double temp = 0;
  double pH = 0;
};

// The Data View as the after-measurement refresh drives it: shown, its query run anew over
// the period chosen, its query frame and grid sized. The main layer implements it over the
// window, which loads hidden the first time it is asked for.
class DataView {
 public:
  virtual ~DataView() = default;
  // Shows the window, neither minimised nor maximised.
  virtual void ShowRestored() = 0;
  virtual void FillQueryBoxes() = 0;
  virtual void cmdClear_Click() = 0;
  virtual void cmdGo_Click() = 0;
  // The query frame: hidden or not; shown or hidden with its menu item's tick, the grid's
  // top put at `gridTop` twips.
  virtual bool QueryHidden() = 0;
  virtual void ShowQuery(bool shown, int gridTop) = 0;
  // Chooses entry `index` of the period list.
  virtual void ChoosePeriod(int index) = 0;
  // Minimised or not; the window's height and the grid's top (twips); the grid's height set.
  virtual bool Minimized() = 0;
  virtual int WindowHeight() = 0;
  virtual int GridTop() = 0;
  virtual void SetGridHeight(int twips) = 0;
};

// The monitoring window as the run drives it.
class Monitoring {
 public:
  virtual ~Monitoring() = default;
  // Re-queries the monitored records; the window loads, hidden, when it is not loaded.
  virtual void Requery() = 0;
  // Moves the attenuation chart's points one place towards the first once it holds 300 or more.
  virtual void RollOverAttenuation() = 0;
};

// What the branches reach beyond the run, installed once at start-up; a branch skips the
// steps of a window that is not there.
class AfterMeasurementWindows {
 public:
  virtual ~AfterMeasurementWindows() = default;
  // The porous-body evaluation of the record just written (or, with false, of none).
  virtual void porousEvaluation(bool recordWritten) = 0;
  // The titration window in slot 4 of the run's controllers, or nullptr.
  virtual AnalysedPointWindow* titration() = 0;
  // The repetition's averaged temperature (degrees C) and pH, for the result message; nothing
  // when they are not available.
  virtual std::optional<RepetitionConditions> conditions() = 0;
  // The remote-control window's SendMessage (the window adds the line end); nothing without it.
  virtual void sendRemoteMessage(QString& message) = 0;
  // The data-view window (loaded, hidden, when asked for), or nullptr.
  virtual DataView* dataView() = 0;
  // The monitoring window, or nullptr.
  virtual Monitoring* monitoring() = 0;
};

// Nothing beyond the run: no window, no evaluation, no conditions.
class NullAfterMeasurementWindows : public AfterMeasurementWindows {
 public:
  void porousEvaluation(bool) override {}
  AnalysedPointWindow* titration() override { return nullptr; }
  std::optional<RepetitionConditions> conditions() override { return std::nullopt; }
  void sendRemoteMessage(QString&) override {}
  DataView* dataView() override { return nullptr; }
  Monitoring* monitoring() override { return nullptr; }
};

// The run's own: the records' porous evaluation, the titration controller in slot 4 and the
// protocol's measurement conditions; none of the windows above the run, which the main
// layer adds over it.
class RunAfterMeasurementWindows : public NullAfterMeasurementWindows {
 public:
  void porousEvaluation(bool recordWritten) override;
  AnalysedPointWindow* titration() override;
  std::optional<RepetitionConditions> conditions() override;
};

// The set the branches reach; nullptr puts the stand-in back. Returns the one replaced
// (nullptr for the stand-in).
AfterMeasurementWindows* InstallAfterMeasurementWindows(AfterMeasurementWindows* windows);
// The installed set, or the stand-in.
AfterMeasurementWindows& InstalledAfterMeasurementWindows();

// The end of every repetition, whichever way it ends: the monitoring window's records read
// anew (its statistic boxes stay as they are).
void RequeryMonitoring();

// The data grid's height kept from one repetition to the next of one experiment loop; the
// loop forgets it when it starts.
void ForgetDataViewHeight();

void ResetAfterMeasurementState();

}  // namespace run
