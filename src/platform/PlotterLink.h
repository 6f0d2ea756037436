#pragma once
// The link to an outside plotting program: a conversation by link topic, activation of its
// window by title, keystrokes, a command over the link, and the start of the program by path
// and argument list (never through a command interpreter). This platform has no such link:
// opening it fails, so a plot goes to its fallback at once and no keystroke is ever sent.
#include <QString>
#include <QStringList>
#include <memory>

namespace plotter {

// The plotter's fixed names.
inline const QString kLinkTopic = QStringLiteral("ZudeDUV|Graph1");
inline const QString kWindowTitle = QStringLiteral("PlotIT 3.1");
// Alt+Space, x (the window's Maximize), and Alt+S, E.
inline const QString kMaximizeKeys = QStringLiteral("%{ }x");
inline const QString kCloseKeys = QStringLiteral("%SE");

class PlotterLink {
 public:
  virtual ~PlotterLink() = default;
  // Each returns false when it fails.
  virtual bool openLink(const QString& topic) = 0;
  virtual bool activate(const QString& title) = 0;
  virtual bool sendKeys(const QString& keys) = 0;
  virtual bool execute(const QString& command) = 0;
  // Starts the plotter through the shell's program start; does not wait for it.
  virtual bool start(const QString& program, const QStringList& arguments);
};

// This platform's: no conversation can be opened, so nothing is activated, typed or sent.
class NoLink : public PlotterLink {
 public:
  bool openLink(const QString&) override { return false; }
  bool activate(const QString&) override { return false; }
  bool sendKeys(const QString&) override { return false; }
  bool execute(const QString&) override { return false; }
};

// A plotter that is running (every call succeeds) or absent (the link fails); records each
// call in order as "name(argument)", a start as "start(program arguments...)" (tests).
class RecordingLink : public PlotterLink {
 public:
  enum class Plotter { Running, Absent };
  explicit RecordingLink(Plotter p = Plotter::Absent) : plotter(p) {}
  Plotter plotter;
  QStringList calls;
  bool openLink(const QString& topic) override;
  bool activate(const QString& title) override;
  bool sendKeys(const QString& keys) override;
  bool execute(const QString& command) override;
  bool start(const QString& program, const QStringList& arguments) override;
};

PlotterLink& Current();
void Install(std::shared_ptr<PlotterLink> link);

}  // namespace plotter
