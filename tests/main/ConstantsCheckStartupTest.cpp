// Every start checks the instrument constants by loading the constants editor hidden once.
#include "calibration/ConstantsEditor.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "core/OptionBits.h"
#include "platform/Settings.h"
#include "support/MainWindowFixture.h"

namespace {

class ConstantsCheckStartupTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The options are saved before any test calls startMain, so the start finds them in the
    // settings.
    settings::SaveSetting("Ostrel_meas", "Configuration", "Options Startup",
                          QString::number(OptionBits::Startup::DemoMode | OptionBits::Startup::LogInAutomatically));
  }
  // Counts the prompts with the constants check's title and skips the others a start may raise.
  // The style is checked on the way.
  int checkBoxes() const {
    int n = 0;
    for (const auto& p : op->asked())
      if (p.title == kConstantsCheckTitle) {
        ++n;
        EXPECT_EQ(p.style, prompts::Critical | prompts::OKOnly);
      }
    return n;
  }
};

TEST_F(ConstantsCheckStartupTest, AConstantOutsideItsLimitsIsToldOnceAndAllInRangeNothing) {
  const struct {
    float temperatureResponse;
    int boxes;
  } cases[] = {{5, 1}, {1.1f, 0}};
  // A value of 5 for constant 41 brings one box and 1.1 brings none. In both cases IC(41) keeps
  // the file's value: the check tells the operator and corrects nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.temperatureResponse);
    rt::Array<float> values = DefaultConstants();
    values(41) = c.temperatureResponse;
    WriteConstantsFile(programFolder() + "IC.dat", values);
    op->clear();
    startMain();
    EXPECT_EQ(checkBoxes(), c.boxes);
    EXPECT_EQ(IC(41), c.temperatureResponse);
    EXPECT_EQ(ui::Forms::loaded<frmCalibration>(), nullptr) << "unloaded again";
    // Both steps let the loop run a second start in the same process.
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
  }
}

}  // namespace
