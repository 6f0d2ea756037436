/*
 * Turns a failure inside a plot procedure into a modal box, and the answer to that box into
 * control flow. PlotProcedure::step runs a statement, reduces what it throws to an error number
 * and passes the answer to answered, which sets the runner's own end flag or the abort flag it
 * shares by reference. The checked number functions at the end raise the runtime errors that step
 * catches.
 */
#include "plots/PlotErrors.h"

#include <cmath>
#include <exception>

#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"

namespace plots {

QString PlotErrorText(int number, const OwnTexts& own) {
  switch (number) {
    case rt::ErrOverflow:
      return QStringLiteral("Overflow");
    case rt::ErrDivisionByZero:
      return QStringLiteral("Division by zero ");
    case rt::ErrPathNotFound:
      return QStringLiteral("ERROR 76: That path doesn't exist.");
    default:
      break;
  }
  // Looked up after the switch, so an own text for one of the three fixed numbers is not used.
  if (auto it = own.find(number); it != own.end()) return it->second;
  return "ERROR " + QString::number(number) + " occurred.";
}

int report_plot_error(int number, const QString& procedure, const QString& title, const OwnTexts& own) {
  return prompts::MsgBox(PlotErrorText(number, own) + "Sub " + procedure, prompts::AbortRetryIgnore | prompts::Critical,
                         title);
}

void report_setup_error(int number) { prompts::MsgBox(PlotErrorText(number), prompts::OKOnly); }

PlotProcedure::PlotProcedure(PlotAbort& abort, QString name, QString title, OwnTexts own)
    : abort_(abort), name_(std::move(name)), title_(std::move(title)), own_(std::move(own)) {}

bool PlotProcedure::step(const std::function<void()>& statement) {
  if (ended()) return false;
  int number = 0;
  try {
    // Nothing is rolled back when this throws: what the statement did before the throw stays done.
    statement();
    return true;
  } catch (const rt::RuntimeError& e) {
    number = e.number();
  } catch (const std::exception&) {
    number = 51;  // "Internal error": a failure the runtime has no number of its own for
  }
  answered(report_plot_error(number, name_, title_, own_));
  return false;
}

bool PlotProcedure::fail(const QString& text) {
  if (ended()) return false;
  answered(prompts::MsgBox(text + " Sub " + name_, prompts::AbortRetryIgnore | prompts::Critical, title_));
  return false;
}

void PlotProcedure::answered(int answer) {
  switch (answer) {
    // Both flags stay clear, so the next step runs, though this one still returns false.
    case prompts::Retry:
      break;
    case prompts::Abort:
      abort_.requested = true;
      ended_ = true;
      break;
    default:
      ended_ = true;
      break;
  }
}

double Log(double x) {
  // Written as a negation so that NaN raises too.
  if (!(x > 0)) rt::Raise(rt::ErrInvalidCall);
  return std::log(x);
}

double Exp(double x) {
  const double y = std::exp(x);
  // An underflow to 0 is finite and passes.
  if (!std::isfinite(y)) rt::Raise(rt::ErrOverflow);
  return y;
}

double Number(const QVariant& v) {
  if (!v.isValid() || v.isNull()) rt::Raise(ErrInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (ok) return d;
  return rt::CDblText(v.toString());
}

}  // namespace plots
