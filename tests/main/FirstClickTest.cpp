// The operator's first press after a dialog, or in a window just opened, does what a press
// does: the presses here go through the window system's own events, as the operator's do.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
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

// The press on Run that the window system queues while OK's handler turns the event loop, the
// editor still standing modal over the main window: it is not dropped, and Run runs once the
// editor has gone, with the set-up the OK committed.
TEST_F(FirstClickTest, RunPressedWhileTheSetupEditorsOkIsHandledRunsAfterIt) {
  frmExpProt& w = shownMain();
  w.ctl<QCheckBox>("ChkAttenuation")->setChecked(true);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* run = w.ctl<QPushButton>("cmdRun");
  run->setEnabled(true);
  QString modeWhenRun;
  QObject::connect(run, &QPushButton::clicked, [&] { modeWhenRun = w.ctl<QGroupBox>("fraExperiment")->title(); });
  op->answer(prompts::No).answer(prompts::No).answer(prompts::No);

  FrmMeasProt& f = ui::Forms::get<FrmMeasProt>();
  f.setWindowModality(Qt::ApplicationModal);  // as the menu opens it
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.OptSetupMode(4)->setChecked(true);
  // From OK's release on, its handler runs.
  bool okReleased = false;
  QObject::connect(f.ctl<QPushButton>("OK"), &QPushButton::released, [&] { okReleased = true; });
  bool queued = false;
  const int hook = clk::AddPollHook([&] {
    if (queued || !okReleased || !f.isVisible()) return;
    queued = true;
    QWindow* window = w.windowHandle();
    const QPointF at = run->mapTo(&w, run->rect().center());
    const QPointF global = window->mapToGlobal(at.toPoint());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  });
  OperatorClick(f.ctl<QPushButton>("OK"));
  clk::RemovePollHook(hook);
  run->setEnabled(true);  // the demo start holds it again once the editor has gone
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  ASSERT_TRUE(queued) << "OK's handler turned no event loop";
  EXPECT_FALSE(ui::Forms::isLoaded<FrmMeasProt>());
  EXPECT_EQ(modeWhenRun, "Experiment- Fastest Mode");
}

}  // namespace
