#pragma once
// Every message box, input box and file dialog goes through the current operator: the
// program installs the real dialogs, tests install a ScriptedOperator that answers in
// order and records what was asked, so nothing blocks headless.
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace prompts {

// Message-box style bits and answers, in the values the program has always used.
// Plain numbers, so buttons, icon and default button combine with | into one style.
constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512;
constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;

// The application title that a box without a title of its own carries.
QString ApplicationTitle();

struct Prompt {
  enum Kind { Message, Input, OpenFile, SaveFile, ChartData, Notice };
  Kind kind = Message;
  QString text;
  QString title;
  int style = 0;          // Message: buttons + icon + default button
  QString defaultText;    // Input: default; file dialogs: initial file name
  QString folder;         // file dialogs: initial folder
  QString filter;         // file dialogs: "Text (*.txt)|*.txt" style filter
  int xTwips = -1;        // Input: the box's left and top edge on the screen; -1 centred
  int yTwips = -1;
  // Notice: a notice of a group replaces the one of that group still shown, in place.
  QString group;
};

// The values of a chart's data sets as its modal data editor shows them: values[set][point],
// every set numPoints long. The operator may change values and both counts.
struct ChartTable {
  int numSets = 0;
  int numPoints = 0;
  std::vector<std::vector<double>> values;
};

class Operator {
 public:
  virtual ~Operator() = default;
  virtual int messageBox(const Prompt& p) = 0;
  // Returns the typed text; empty text when cancelled.
  virtual QString inputBox(const Prompt& p) = 0;
  // Returns the chosen path; empty when cancelled.
  virtual QString fileDialog(const Prompt& p) = 0;
  // The chart's data editor, titled p.title; edits the table in place and returns when the
  // operator closes it. The default leaves the table as it was.
  virtual void chartDataEditor(const Prompt& p, ChartTable& table) { (void)p, (void)table; }
  // A message that does not wait for its OK: the program goes on while it is shown.
  virtual void notice(const Prompt& p) { (void)p; }
};

// The first button of a style and the answer its default button gives.
int DefaultAnswer(int style);

// Real Qt dialogs.
class DialogOperator : public Operator {
 public:
  int messageBox(const Prompt& p) override;
  QString inputBox(const Prompt& p) override;
  QString fileDialog(const Prompt& p) override;
  void chartDataEditor(const Prompt& p, ChartTable& table) override;
  void notice(const Prompt& p) override;
};

// Answers prompts from a queue, in order, and records every prompt. A prompt with no
// queued answer gets the default button (or empty text) and is counted as unscripted.
class ScriptedOperator : public Operator {
 public:
  ScriptedOperator& answer(int messageAnswer);
  ScriptedOperator& answerText(const QString& text);
  // The table the chart's data editor closes with (queued apart from the boxes' answers).
  ScriptedOperator& answerChart(const ChartTable& table);
  const std::vector<Prompt>& asked() const { return asked_; }
  int unscripted() const { return unscripted_; }
  int pending() const { return int(answers_.size() + chartAnswers_.size()); }
  void clear();
  int messageBox(const Prompt& p) override;
  QString inputBox(const Prompt& p) override;
  QString fileDialog(const Prompt& p) override;
  void chartDataEditor(const Prompt& p, ChartTable& table) override;
  // Recorded among the prompts; it takes no answer.
  void notice(const Prompt& p) override;

 private:
  struct Reply { bool isText; int code; QString text; };
  std::deque<Reply> answers_;
  std::deque<ChartTable> chartAnswers_;
  std::vector<Prompt> asked_;
  int unscripted_ = 0;
};

// The operator in force; the program's default is a DialogOperator.
Operator& Current();
void Install(std::shared_ptr<Operator> op);

// Convenience calls in the form the windows use them. An empty title gives the
// application title.
int MsgBox(const QString& text, int style = OKOnly, const QString& title = {});
QString InputBox(const QString& text, const QString& title = {}, const QString& defaultText = {});
// A message with an OK button and an information icon that does not wait for its OK.
void Notice(const QString& text, const QString& title = {});
// The same, as the one notice of `group`: while that group's notice is shown, this text
// takes its place instead of a new box.
void GroupNotice(const QString& group, const QString& text, const QString& title = {});
// The box with its left and top edge at the given screen position (twips).
QString InputBox(const QString& text, const QString& title, const QString& defaultText, int xTwips, int yTwips);
QString OpenFileDialog(const QString& title, const QString& folder, const QString& filter,
                       const QString& fileName = {});
// Opens the chart data editor on `table`, titled `caption`.
void EditChartData(const QString& caption, ChartTable& table);
QString SaveFileDialog(const QString& title, const QString& folder, const QString& filter,
                       const QString& fileName = {});

}  // namespace prompts
