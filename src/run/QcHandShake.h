#pragma once
// The quality-control worksheet as the experiment loop reaches it: it sits above the run, so
// its layer installs this face. In quality-control mode the loop hands each repetition's
// record over and waits for the release (or Stop); every repetition's end is told to the
// worksheet, whatever the mode.
namespace run {

class QcWorksheet {
 public:
  virtual ~QcWorksheet() = default;
  // The record is written: the worksheet on screen, waiting for its report.
  virtual void handOver() = 0;
  // The report has released the run.
  virtual bool released() const = 0;
  // The repetition is over, on whatever path; nothing when the worksheet is not loaded.
  virtual void repetitionEnded() = 0;
};

// The installed face, or nullptr; installing nullptr takes it away.
inline QcWorksheet*& QcWorksheetFace() {
  static QcWorksheet* face = nullptr;
  return face;
}

}  // namespace run
