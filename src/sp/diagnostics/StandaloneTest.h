#pragma once
// Test > "Signal Processor Standalone Test": with the test connector on the card in place of
// the sensor cable, an ordinary CVI run is prepared and started; the item's tick records that
// the set-up was made, and the next click only takes it off.
class frmSignalProcessor;

namespace sp {

// The grid raw-data window as the test reaches it; it sits above the signal processor, so
// the program installs this face. Each raises when its window cannot do it.
class StandaloneGrid {
 public:
  virtual ~StandaloneGrid() = default;
  // Shown (loaded first when needed) on its sensor-level view.
  virtual void showSensorLevel() = 0;
  // Its "Write CVI details" item ticked without its handler, so no header is written.
  virtual void tickCviFile() = 0;
};
// nullptr takes it away.
void SetStandaloneGrid(StandaloneGrid* grid);

// The main window's part, asked of the frames' owners above; installed like the grid's.
class StandaloneMain {
 public:
  virtual ~StandaloneMain() = default;
  virtual void untickRunTimeAnalysis() = 0;
  // Ticks the CVI box; its click rebuilds the grid table, and only when the tick changes.
  virtual void tickCvi() = 0;
  virtual void pressRun() = 0;
};
void SetStandaloneMain(StandaloneMain* main);

// The menu item's click.
void StandaloneTest_Click(frmSignalProcessor& w);

}  // namespace sp
