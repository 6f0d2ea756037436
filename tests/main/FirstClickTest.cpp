// The operator's first press after a dialog, or in a window just opened, does what a press
// does: the presses here go through the window system's own events, as the operator's do.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "protocol/FrmMeasProt.h"
#include "support/MainWindowFixture.h"

namespace {

// The operator's click as the window system delivers it: the release is already queued behind
// the press, so whatever turns the event loop while the press is handled (a LostFocus that
// waits, say) meets it there; else it follows the press.
void OperatorClick(QWidget* w) {
  bool waiting = true;
  const int hook = clk::AddPollHook([&] {
    if (std::exchange(waiting, false)) QTest::mouseRelease(w, Qt::LeftButton);
  });
  QTest::mousePress(w, Qt::LeftButton);
  clk::RemovePollHook(hook);
  if (waiting) QTest::mouseRelease(w, Qt::LeftButton);
  QApplication::processEvents();
}

class FirstClickTest : public MainWindowTest {
 protected:
  frmExpProt& shownMain() {
    frmExpProt& w = startMain();
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }
  // Opens Setup Parameters from the menu, as the operator does, and runs `inside` once the
  // editor is on the screen; the menu returns when the editor is closed.
  // The set-up editor on the screen, as Setup Parameters opens it; `inside` acts in it and
  // closes it.
  void withSetupEditor(frmExpProt&, const std::function<void(FrmMeasProt&)>& inside) {
    FrmMeasProt& f = ui::Forms::get<FrmMeasProt>();
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    inside(f);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ui::Forms::isLoaded<FrmMeasProt>());
  }
};

TEST_F(FirstClickTest, RunPressedRightAfterTheSetupEditorsOkClicks) {
  frmExpProt& w = shownMain();
  w.ctl<QCheckBox>("ChkAttenuation")->setChecked(true);
  // The editor that the tick committed through goes at the event loop's next turn.
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(w.menu("mnuSetupParameters")->isVisible());
  ASSERT_TRUE(w.menu("mnuSetupParameters")->isEnabled());
  int fastestClicks = 0;
  withSetupEditor(w, [&](FrmMeasProt& f) {
    QRadioButton* fastest = f.OptSetupMode(4);
    QObject::connect(fastest, &QRadioButton::clicked, [&] { ++fastestClicks; });
    // The focus in a row, whose LostFocus turns the event loop.
    f.cmbValue(13)->setFocus(Qt::TabFocusReason);
    OperatorClick(fastest);
    EXPECT_TRUE(fastest->isChecked());
    OperatorClick(f.ctl<QPushButton>("OK"));
  });
  EXPECT_EQ(fastestClicks, 1);
  EXPECT_EQ(w.ctl<QGroupBox>("fraExperiment")->title(), "Experiment- Fastest Mode");

  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  auto* run = w.ctl<QPushButton>("cmdRun");
  run->setEnabled(true);  // as a start with the instrument leaves it; the demo start holds it

  int runClicks = 0;
  QObject::connect(run, &QPushButton::clicked, [&] { ++runClicks; });
  op->answer(prompts::No).answer(prompts::No).answer(prompts::No);
  const size_t askedBefore = op->asked().size();
  OperatorClick(run);
  EXPECT_EQ(runClicks, 1);
  // The press ran the Run handler: its checks spoke to the operator or the run began.
  EXPECT_TRUE(op->asked().size() > askedBefore || run->text() == "Stop");
}

}  // namespace
