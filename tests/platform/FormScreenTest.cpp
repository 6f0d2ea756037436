// Where the windows stand: each one whole inside the available screen, title bar included,
// whatever place its layout gives it. Run on the tests' 1024 x 768 screen and again on a
// 1280 x 1024 one (see tests/CMakeLists.txt).
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMenuBar>
#include <QScrollArea>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "platform/Form.h"
#include "support/LayoutCheck.h"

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
    EXPECT_TRUE(area.contains(frame)) << Describe(frame).toStdString() << " in " << Describe(area).toStdString();
    EXPECT_EQ(ui::frameGeometryOf(&w), frame);
    // Moved no further than it must: a window that fits where its layout puts it stays there.
    const QRect wanted(ui::toPixels(c.left), ui::toPixels(c.top), ui::toPixels(c.width), ui::toPixels(c.height));
    if (area.contains(wanted.marginsAdded(w.windowHandle()->frameMargins())))
      EXPECT_EQ(w.pos(), wanted.topLeft());
  }
}

// A window larger than the screen is made as large as the screen allows and its client area,
// kept at its designed size, scrolls to every control; the program still reads the size it
// gave, and a size that fits again is taken as it is.
TEST(FormScreen, AWindowLargerThanTheScreenScrollsToEveryControl) {
  const QRect area = Area();
  const int twipsHigh = ui::toTwips(area.height()), twipsWide = ui::toTwips(area.width());
  struct Case {
    const char* what;
    int width, height;  // twips
    bool fixed;         // the window's size is fixed, as a dialog's
  };
  const Case cases[] = {
      {"taller", 9000, twipsHigh + 3000, false},
      {"wider and taller", twipsWide + 1500, twipsHigh + 600, false},
      {"of fixed size", 9000, twipsHigh + 3000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Form w("frmTall");
    w.buildMenus({{"mnuFile", "&File"}});
    w.build({{ui::Kind::CommandButton, "cmdTop", "Top", 120, 120, 1215, 375},
             {ui::Kind::CommandButton, "cmdBottom", "Bottom", c.width - 1500, c.height - 1500, 1215, 375}});
    w.setTwipsGeometry(300, 300, c.width, c.height);
    if (c.fixed) w.setFixedSize(w.size());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect frame = FrameOf(w);
    EXPECT_TRUE(area.contains(frame)) << Describe(frame).toStdString() << " in " << Describe(area).toStdString();
    EXPECT_EQ(ui::twipsGeometry(&w).size(), QSize(c.width, c.height));
    QScrollArea* scroller = w.clientScroller();
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(w.client()->height(), ui::toPixels(c.height) - w.menuBar()->height());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    if (c.width < twipsWide) EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << "the bar's breadth is added";
    const QStringList faults = layoutcheck::faults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    // The last control is reached by scrolling, and the first stays where it was designed.
    auto* bottom = w.ctl<QWidget>("cmdBottom");
    EXPECT_FALSE(scroller->viewport()->rect().contains(bottom->geometry()));
    scroller->ensureWidgetVisible(bottom);
    EXPECT_TRUE(scroller->viewport()->rect().contains(QRect(bottom->mapTo(scroller->viewport(), QPoint(0, 0)), bottom->size())));
    EXPECT_EQ(w.ctl<QWidget>("cmdTop")->pos(), QPoint(8, 8));
    if (c.fixed) continue;  // the program sizes a fixed window once
    // A program's height read back and grown keeps the designed client in step.
    ui::setTwipsHeight(&w, ui::twipsGeometry(&w).height() + 300);
    EXPECT_EQ(ui::twipsGeometry(&w).height(), c.height + 300);
    EXPECT_TRUE(area.contains(FrameOf(w)));
    // Small again: no scrolling, the size as given.
    w.setTwipsGeometry(300, 300, 6000, 4000);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(400, 267));
    EXPECT_EQ(w.client()->size(), scroller->viewport()->size());
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
  }
}

// The program's moves and resizes of a window that scrolls take it straight to what fits: by
// its designed size on the way it would lose its scroll bars, get them back, and repaint whole.
TEST(FormScreen, AWindowThatScrollsKeepsItsBarsAsTheProgramResizesIt) {
  const QRect area = Area();
  const int twipsHigh = ui::toTwips(area.height()), twipsWide = ui::toTwips(area.width());
  ui::Form w("frmLarge");
  w.buildMenus({{"mnuFile", "&File"}});
  w.build({{ui::Kind::CommandButton, "cmdTop", "Top", 120, 120, 1215, 375}});
  w.setTwipsGeometry(300, 300, twipsWide + 1500, twipsHigh + 600);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QScrollArea* scroller = w.clientScroller();
  ASSERT_NE(scroller, nullptr);
  struct Watch : QObject {
    std::vector<QSize> sizes;
    int barsHidden = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Resize && static_cast<QWidget*>(o)->isWindow())
        sizes.push_back(static_cast<QResizeEvent*>(e)->size());
      if (e->type() == QEvent::Hide) ++barsHidden;
      return false;
    }
  } watch;
  w.installEventFilter(&watch);
  for (QScrollBar* bar : {scroller->horizontalScrollBar(), scroller->verticalScrollBar()}) bar->installEventFilter(&watch);
  const struct {
    const char* what;
    std::function<void()> step;
    QSize twips;  // the size the program reads back
  } steps[] = {
      {"narrower, still too wide", [&] { ui::setTwipsWidth(&w, twipsWide + 900); }, {twipsWide + 900, twipsHigh + 600}},
      {"shorter, still too tall", [&] { ui::setTwipsHeight(&w, twipsHigh + 300); }, {twipsWide + 900, twipsHigh + 300}},
      {"moved", [&] { ui::setTwipsLeft(&w, 0); }, {twipsWide + 900, twipsHigh + 300}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    watch.sizes.clear();
    s.step();
    QCoreApplication::processEvents();
    for (const QSize& size : watch.sizes) EXPECT_TRUE(area.size().expandedTo(size) == area.size()) << size.width() << "x" << size.height();
    EXPECT_EQ(watch.barsHidden, 0);
    EXPECT_EQ(ui::twipsGeometry(&w).size(), s.twips);
    EXPECT_EQ(w.client()->minimumWidth(), ui::toPixels(s.twips.width()));
    EXPECT_TRUE(area.contains(FrameOf(w)));
  }
}

// A window narrower than its title grows to show it whole (the window manager would cut it
// to "Instrument Sta... uring Self Test"), fixed or not, when shown or retitled.
TEST(FormScreen, ASmallWindowGrowsToShowItsWholeTitle) {
  const QString title = QStringLiteral("Instrument Status - during Self Test");
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed size" : "sizable");
    ui::Form w("frmTitled");
    w.setTwipsGeometry(600, 600, 3000, 3000);
    if (fixed) w.setFixedSize(w.size());
    w.setCaption(QStringLiteral("Short"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.width(), 200) << "a short title leaves the window as designed";
    w.setCaption(title);
    EXPECT_GE(w.width(), ui::titleBarWidth(title));
    EXPECT_EQ(w.height(), 200);
  }
}

// The window system maps a window restored that was sized before its first mapping, so a
// window shown minimized keeps its size until it is restored.
TEST(FormScreen, AWindowShownMinimizedIsSizedOnlyWhenRestored) {
  const QString title = QStringLiteral("Instrument Status - during Self Test");
  ui::Form w("frmMinimized");
  w.setTwipsGeometry(600, 600, 3000, 3000);
  w.setCaption(title);
  w.setWindowState(Qt::WindowMinimized);
  w.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.isMinimized());
  EXPECT_EQ(w.width(), 200);
  w.setWindowState(Qt::WindowNoState);
  EXPECT_GE(w.width(), ui::titleBarWidth(title));
}
