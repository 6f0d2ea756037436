#pragma once
// The unexpected-error report, the step text, and the handler pattern every procedure
// follows: report the failure with the window's name, the procedure's text and the step
// in progress, then go on with the next statement.
#include <QString>
#include <functional>

#include "platform/RuntimeError.h"

// The text of the step in progress; nobody resets it on entry or exit.
extern QString gSubtask;

// The program's version, from the build (CMakeLists.txt, project VERSION).
constexpr int kVersionMajor = OSTREL_VERSION_MAJOR;
constexpr int kVersionMinor = OSTREL_VERSION_MINOR;
constexpr int kVersionRevision = OSTREL_VERSION_PATCH;

struct ErrorReportInfo {
  QString objectName;
  QString procedureText;
  long errorNumber = 0;
  QString description;
  QString subtask;
  QString text;   // the box's text
  QString title;  // the box's title
};

// Shows the report box and returns when the operator has closed it. Never throws.
void ReportError(const QString& objectName, const QString& procedureText, long errorNumber,
                 const QString& description, const QString& subtask);

// The box's text and title for a report (time from the program clock).
QString ReportErrorText(const QString& objectName, const QString& procedureText, long errorNumber,
                        const QString& description, const QString& subtask);
QString ReportErrorTitle();

// Tests install a sink that sees every report before the box is shown; a sink that
// returns true has handled the report and no box is shown.
using ReportErrorSink = std::function<bool(const ErrorReportInfo&)>;
void SetReportErrorSink(ReportErrorSink sink);

// Runs one statement of a procedure; a failure is reported as the handler pattern says
// (with the current gSubtask) and the caller goes on. Returns false when it failed.
bool Step(const QString& objectName, const QString& procedureText, const std::function<void()>& statement);
// As Step, except that a file held open by another program (error 70) shows `lockedMessage`
// (a box of `style`) and the statement runs again after the operator's OK, as often as it fails.
bool StepRetryingLocked(const QString& objectName, const QString& procedureText, const QString& lockedMessage,
                        int style, const std::function<void()>& statement);
// Runs one statement; a failure is skipped without a report. Returns false when it failed.
bool QuietStep(const std::function<void()>& statement);

// A procedure's guard: a failure anywhere in `body` is reported once and the procedure
// ends (for the handlers whose next statement is the end of the procedure).
void Guarded(const QString& objectName, const QString& procedureText, const std::function<void()>& body);

// Points the window layer's handler boundary at the error report: a failure that escapes
// an event handler is reported with its window's name and the handler's control.
void InstallHandlerFailureReport();
