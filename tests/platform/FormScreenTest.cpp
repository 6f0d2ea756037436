// Where the windows stand: each one whole inside the available screen, title bar included,
// whatever place its layout gives it. Run on the tests' 1024 x 768 screen and again on a
// 1280 x 1024 one (see tests/CMakeLists.txt).
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/Form.h"

namespace {

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QString Describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The frame of a shown window, from the window system's side.
QRect FrameOf(const ui::Form& w) {
  const QWindow* handle = w.windowHandle();
  const QMargins m = handle ? handle->frameMargins() : QMargins();
  return w.geometry().marginsAdded(m);
}

}  // namespace

TEST(FormScreen, EveryWindowStandsInsideTheScreenWithItsTitleBar) {
  const QRect area = Area();
  ASSERT_GE(area.width(), 1024);
  struct Case {
    const char* what;
    int left, top, width, height;  // twips, as the layouts give them
    bool placeAfterShow;           // the layout moves the window once it is on the screen
  };
  const int twipsWide = ui::toTwips(area.width()), twipsHigh = ui::toTwips(area.height());
  const Case cases[] = {
      {"main window at the corner", 0, 0, 12000, 4100, false},
      {"analysis at the top edge, placed when shown", twipsWide - 10800 - 2100, 0, 10800, 9600, true},
      {"constants as tall as the screen, below its top", 0, 600, 14040, twipsHigh, false},
      {"taller than the screen", 300, 300, 9000, twipsHigh + 3000, true},
      {"past the right and bottom edges", twipsWide - 2000, twipsHigh - 1000, 6000, 4000, false},
      {"above and left of the screen", -3000, -900, 6000, 4000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Form w("frmPlaced");
    if (!c.placeAfterShow) w.setTwipsGeometry(c.left, c.top, c.width, c.height);
    w.show();
    if (c.placeAfterShow) w.setTwipsGeometry(c.left, c.top, c.width, c.height);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect frame = FrameOf(w);
    // A window taller than the screen keeps its title bar in view and loses its bottom.
    const QRect shown = frame.height() > area.height() ? QRect(frame.topLeft(), QSize(frame.width(), area.height())) : frame;
    EXPECT_TRUE(area.contains(shown)) << Describe(frame).toStdString() << " in " << Describe(area).toStdString();
    // Moved no further than it must: a window that fits where its layout puts it stays there.
    const QRect wanted(ui::toPixels(c.left), ui::toPixels(c.top), ui::toPixels(c.width), ui::toPixels(c.height));
    if (area.contains(wanted.marginsAdded(w.windowHandle()->frameMargins())))
      EXPECT_EQ(w.pos(), wanted.topLeft());
  }
}
