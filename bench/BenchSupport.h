#pragma once
// What the benchmarks that run windows share: one offscreen application, and a fresh
// program on its own folders with a scripted operator, the virtual clock and the run's
// stand-in main window.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <QTemporaryDir>
#include <memory>

#include "core/CoreState.h"
#include "main/SharedState.h"
#include "main/Wiring.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/LocalZone.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "support/RunStandInMain.h"

inline QApplication& BenchApp() {
  static int argc = 1;
  static char name[] = "ostrel_bench";
  static char* argv[] = {name, nullptr};
  // Offscreen unless the run names a platform (a display, say).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  clk::PinLocalZone();  // as the program's start-up does
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  // The program's own font: the windows lay out and paint as the operator sees them.
  static const bool designFont = (ui::UseDesignFont(), true);
  (void)designFont;
  return *app;
}

inline void StartBenchProgram(const QTemporaryDir& dir) {
  BenchApp();
  qputenv("OSTREL_DATA_FOLDER", dir.path().toUtf8());
  qputenv("OSTREL_PROGRAM_FOLDER", dir.path().toUtf8());
  qputenv("OSTREL_SETTINGS_FILE", (dir.path() + "/settings.ini").toUtf8());
  ResetSharedState();
  // The files a benchmark's procedures write go to its own folder, not the working one.
  gDataFolder = dir.path() + "/";
  WireStandingHooks();
  prompts::Install(std::make_shared<prompts::ScriptedOperator>());
  clk::UseVirtualTime(true);
  ui::Forms::get<RunStandInMain>();
}

// The paints the application's widgets get, and those of one list (by its name) in one kind
// of window, when a bench names them.
struct PaintCount : QObject {
  int paints = 0, listPaints = 0;
  bool waitForList = false;
  QString list;
  const QMetaObject* window = nullptr;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    ++paints;
    if (window && o->parent() && o->parent()->objectName() == list &&
        static_cast<QWidget*>(o)->window()->metaObject()->inherits(window))
      ++listPaints;
    return false;
  }
};

// Turns the event loop until a turn paints nothing more and, when it is waited for, the list
// has painted. On a display the window's first paint waits for the server's exposure: the loop
// waits for it a few milliseconds at a time, not past 10 s.
inline void ToLastPaint(PaintCount& count) {
  const auto start = std::chrono::steady_clock::now();
  const auto unpainted = [&] {
    return count.waitForList && count.listPaints == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
  };
  for (int last = -1; last != count.paints || unpainted();) {
    last = count.paints;
    QCoreApplication::sendPostedEvents();
    if (unpainted()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
  }
}
