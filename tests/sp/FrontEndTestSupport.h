#pragma once
// The front-end tests' fixture: a simulated board on the bus of the test's parameter, the
// attenuator constants at their defaults, the menus, table and panel state fresh, and no
// error report unless the test expects it.
#include "state/calibration/InstrumentConstants.h"
#include "sp/ApplyPoint.h"
#include "sp/Attenuators.h"
#include "sp/SpTestSupport.h"
#include "sp/Synthesizers.h"

namespace sptest {

class FrontEndTest : public BoardTest, public ::testing::WithParamInterface<Bus> {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    ResetCalibrationState();
    const float pads[8] = {8, 16, 8, 16, 8, 16, 8, 16};
    for (int k = 0; k < 8; ++k) IC(144 + k) = pads[k];
    ResetSynthesizerState();
    ResetAttenuatorState();
    ResetApplyPointState();
    useBoard(GetParam());
  }
  void TearDown() override {
    if (int(reports.size()) != expectedReports_) {
      ADD_FAILURE() << reports.size() << " error reports, " << expectedReports_ << " expected";
      for (const auto& r : reports)
        ADD_FAILURE() << r.procedureText.toStdString() << ": " << r.description.toStdString();
    }
    ResetCalibrationState();
    BoardTest::TearDown();
  }
  void expectReports(int n) { expectedReports_ = n; }

 private:
  int expectedReports_ = 0;
};

inline std::string BusParamName(const ::testing::TestParamInfo<Bus>& info) { return BusName(info.param); }

}  // namespace sptest
