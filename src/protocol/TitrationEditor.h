#pragma once
// The titration protocol editor as the experiment design drives it. The window belongs to
// the titration subsystem, above this one in the build order, so it is reached through a
// maker that subsystem installs. Until one is installed there is no editor: the design's
// steps that open or drive one do nothing.
#include <QString>
#include <functional>
#include <memory>

class TitrationEditorWindow {
 public:
  virtual ~TitrationEditorWindow() = default;
  // The slot the window writes ("3" or "4"), its title, and showing it modeless. Any of them
  // loads the window when it is not loaded (its load reads slot 4).
  virtual void setTag(const QString& slot) = 0;
  virtual void setCaption(const QString& caption) = 0;
  virtual void show() = 0;
  // Chooses an entry of the type list (0 "None" .. 5 "time") or of the points list
  // (0 "1", 1 "2", 2 "3", 3 "5", .. 10 "500"), as the operator would.
  virtual void chooseType(int index) = 0;
  virtual void choosePoints(int index) = 0;
  // Presses OK: the protocol goes into the slot of the Tag, the design frame (and outside
  // demo mode the Run button) is enabled again, and the window unloads.
  virtual void pressOK() = 0;
};

// Makes one editor window object; it stays usable after its window unloads (the next use
// loads it again). An empty maker: no editor.
using TitrationEditorMaker = std::function<std::unique_ptr<TitrationEditorWindow>()>;
void SetTitrationEditorMaker(TitrationEditorMaker maker);

// The design's two editor windows, for the "Chemistry I" slot and the experiment "Protocol"
// slot: each made at its first use and then reused; nullptr while no maker is installed.
TitrationEditorWindow* TitProtChem();
TitrationEditorWindow* TitProtExp();

// The burette window, another titration window the design opens; the titration subsystem
// installs it through the program's wiring.
class BuretteWindow {
 public:
  virtual ~BuretteWindow() = default;
  virtual void show() = 0;
};

// No burette window: nothing is shown.
class NullBuretteWindow final : public BuretteWindow {
 public:
  void show() override {}
};

// nullptr puts the stand-in back; returns the window replaced (nullptr for the stand-in).
BuretteWindow* InstallBuretteWindow(BuretteWindow* window);
// The installed window shown.
void ShowBurettes();

// Drops both windows (the maker stays).
void ResetTitrationEditorState();
