#include "core/ErrorReport.h"

#include <QFile>

#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

QString gSubtask;

namespace {

ReportErrorSink& sinkSlot() {
  static ReportErrorSink sink;
  return sink;
}

// The support address is the installation's own: a one-line file shipped beside the program.
QString SupportContact() {
  QFile f(paths::ShareFile("Support.txt"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(f.readLine()).trimmed();
}

}  // namespace

QString ReportErrorText(const QString& objectName, const QString& procedureText, long errorNumber,
                        const QString& description, const QString& subtask) {
  const QString crlf = QStringLiteral("\r\n");
  const QDateTime now = clk::Now();
  QString text;
  text += "Error # " + rt::Format(double(errorNumber), "000000") + " : " + description + crlf;
  text += "Time: \t" + rt::FormatDate(now, "Short Date") + "\t" + rt::FormatDate(now, "Long Time") + crlf;
  text += crlf;
  text += "Module: \t" + objectName + crlf;
  text += "Proced: \t" + procedureText + crlf;
  text += "Subtask:\t" + subtask + crlf;
  text += crlf;
  text += "Please notify Corvath Technical Support" + crlf;
  text += "at " + SupportContact() + crlf;
  return text;
}

QString ReportErrorTitle() {
  return "Unexpected Software Error: version  " + rt::StrInt(kVersionMajor) + "." + rt::StrInt(kVersionMinor) + "." +
         rt::Format(kVersionRevision, "0000");
}

void ReportError(const QString& objectName, const QString& procedureText, long errorNumber,
                 const QString& description, const QString& subtask) {
  ErrorReportInfo info{objectName, procedureText, errorNumber, description, subtask, {}, {}};
  // The report must reach the operator whatever fails while it is built.
  try {
    info.text = ReportErrorText(objectName, procedureText, errorNumber, description, subtask);
  } catch (...) {
  }
  try {
    info.title = ReportErrorTitle();
  } catch (...) {
  }
  try {
    if (sinkSlot() && sinkSlot()(info)) return;
    prompts::MsgBox(info.text, prompts::Critical | prompts::OKOnly, info.title);
  } catch (...) {
  }
}

void SetReportErrorSink(ReportErrorSink sink) { sinkSlot() = std::move(sink); }

static void ReportException(const QString& objectName, const QString& procedureText) {
  try {
    throw;
  } catch (const rt::RuntimeError& e) {
    ReportError(objectName, procedureText, e.number(), e.description(), gSubtask);
  } catch (const std::bad_alloc&) {
    ReportError(objectName, procedureText, rt::ErrOutOfMemory, rt::DefaultDescription(rt::ErrOutOfMemory), gSubtask);
  } catch (const std::exception& e) {
    ReportError(objectName, procedureText, rt::ErrInvalidCall, QString::fromLocal8Bit(e.what()), gSubtask);
  } catch (...) {
    ReportError(objectName, procedureText, rt::ErrInvalidCall, rt::DefaultDescription(rt::ErrInvalidCall), gSubtask);
  }
}

bool Step(const QString& objectName, const QString& procedureText, const std::function<void()>& statement) {
  try {
    statement();
    return true;
  } catch (...) {
    ReportException(objectName, procedureText);
    return false;
  }
}

bool StepRetryingLocked(const QString& objectName, const QString& procedureText, const QString& lockedMessage,
                        int style, const std::function<void()>& statement) {
  for (;;) {
    try {
      statement();
      return true;
    } catch (const rt::RuntimeError& e) {
      if (e.number() != rt::ErrPermissionDenied) {
        ReportError(objectName, procedureText, e.number(), e.description(), gSubtask);
        return false;
      }
    } catch (...) {
      ReportException(objectName, procedureText);
      return false;
    }
    prompts::MsgBox(lockedMessage, style);
  }
}

bool QuietStep(const std::function<void()>& statement) {
  try {
    statement();
    return true;
  } catch (...) {
    return false;
  }
}

void Guarded(const QString& objectName, const QString& procedureText, const std::function<void()>& body) {
  Step(objectName, procedureText, body);
}

#include "platform/Events.h"

void InstallHandlerFailureReport() {
  ui::setHandlerFailureHook([](QObject* sender, const std::exception& error) {
    QString window, control;
    if (sender) {
      control = sender->objectName();
      if (ui::Form* f = ui::formOf(sender)) window = f->objectName();
    }
    if (const auto* e = dynamic_cast<const rt::RuntimeError*>(&error))
      ReportError(window, control, e->number(), e->description(), gSubtask);
    else
      ReportError(window, control, rt::ErrInvalidCall, QString::fromLocal8Bit(error.what()), gSubtask);
  });
}
