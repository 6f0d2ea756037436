#pragma once
// A test meets nothing of the machine it runs on. Before the windowing platform starts, the
// test program takes folders of its own (home, settings, data, program, runtime), the C
// locale, one time zone, a font set, serial lines that lead nowhere, and a PATH whose first
// folder holds stand-ins for the desktop's programs; each stand-in records its call and fails.
#include <QString>
#include <QStringList>

namespace machine {

// Called first thing in main(), before the QApplication.
void IsolateTestProgram();

// The program folders a test starts from: the process's own, as IsolateTestProgram set
// them. A fixture that set its own puts these back when it ends.
void RestoreProcessFolders();

// The test being run, handed to the stand-ins through the environment ("Suite.Name").
void SetCurrentTestCase(const QString& testCase);

// The stand-ins' calls made during `testCase`, each as "program arguments", taken away so
// that they are told once.
QStringList TakeStandInCalls(const QString& testCase);

// Fails the running test for each stand-in it started, naming the program.
void ExpectNoStandInCalls();

// The folder of the stand-ins, first on the test program's PATH.
QString StandInFolder();

}  // namespace machine
