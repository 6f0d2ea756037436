#pragma once
// The error box of the run plots and the overlay theory, and the step runner every one of
// their procedures reports through. A procedure is a list of statements; a statement that
// fails (a runtime error, a record set with no current record) shows the box:
// - Retry goes on with the next statement, the failed one not repeated (its target keeps
//   the value it had, as every checked helper raises before anything is stored);
// - Ignore returns from the procedure at once;
// - Abort ends the whole plot: every runner sharing the abort flag stops, and the window
//   unloads once its handler has returned. The application goes on: it may be measuring.
#include <QString>
#include <QVariant>
#include <functional>
#include <map>

namespace plots {

// "Invalid use of Null": a Null field read as a number.
inline constexpr int ErrInvalidUseOfNull = 94;

// Texts of a procedure's own for particular error numbers.
using OwnTexts = std::map<int, QString>;

// The box's text for an error number, without the procedure: 6, 11 and 76 by their fixed
// texts, then the procedure's own, then "ERROR n occurred.".
QString PlotErrorText(int number, const OwnTexts& own = {});

// The modal box: the number's text followed by "Sub " + procedure, under `title`, with the
// stop icon and Abort, Retry and Ignore. Returns the answer (prompts::Abort, Retry, Ignore).
int report_plot_error(int number, const QString& procedure, const QString& title, const OwnTexts& own = {});

// The set-up of a graph type reports differently: an OK box under the application's title
// with the number's text alone; the set-up then goes on.
void report_setup_error(int number);

// Shared by the runners of one plot: set by an Abort, cleared when the next plot begins.
struct PlotAbort {
  bool requested = false;
};

class PlotProcedure {
 public:
  PlotProcedure(PlotAbort& abort, QString name, QString title, OwnTexts own = {});
  // Runs one statement unless the procedure has ended; true when it ran through.
  bool step(const std::function<void()>& statement);
  // A fault the procedure finds itself, reported as a failed statement with `text` in
  // place of an error number's; false.
  bool fail(const QString& text);
  // Ignore or Abort answered, or an Abort elsewhere in the plot: no further statement runs.
  bool ended() const { return ended_ || abort_.requested; }

 private:
  PlotAbort& abort_;
  QString name_;
  QString title_;
  // The box's answer applied as after a failed statement.
  void answered(int answer);

  OwnTexts own_;
  bool ended_ = false;
};

// Checked arithmetic beside the runtime's and the materials' helpers: the natural log of
// a number not above 0 raises 5, an exp that leaves the double range raises 6, and a Null
// read as a number raises 94.
double Log(double x);
double Exp(double x);
double Number(const QVariant& v);

}  // namespace plots
