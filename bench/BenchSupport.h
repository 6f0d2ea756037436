#pragma once
// What the benchmarks that run windows share: one offscreen application, and a fresh
// program on its own folders with a scripted operator, the virtual clock and the run's
// stand-in main window.
#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "core/CoreState.h"
#include "main/SharedState.h"
#include "main/Wiring.h"
#include "platform/Clock.h"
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
