// The motor window's Test menu follows the user: whenever the main window is configured for
// a new user (log-in, log-out, the automatic log-in), the motor window applies the rights.
#include <QAction>

#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "devices/motion/frmMotor.h"
#include "main/frmExpProt.h"
#include "platform/NumberForms.h"
#include "platform/MotionLibrary.h"
#include "sim/SimMotion.h"
#include "support/Fixture.h"

class MotorRightsTest : public AppTest {
 protected:
  void TearDown() override {
    ui::Forms::unloadAll();
    motion::Install(nullptr);
    AppTest::TearDown();
  }
};

TEST_F(MotorRightsTest, ConfiguringTheMainWindowAppliesTheMotorWindowsRights) {
  IC = DefaultConstants();
  motion::Install(std::make_shared<sim::SimMotion>());
  frmMotor& motor = ui::Forms::get<frmMotor>();
  frmExpProt main;
  for (int32_t rights : {16, 0, 32, 7}) {
    gUserPriviledges = rights;
    main.configureForm();
    EXPECT_EQ(motor.menu("mnuTest")->isVisible(), (rights & 48) != 0) << rights;
  }
}
