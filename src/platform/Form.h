#pragma once
// The frame every window of the program is written against. A window is a Form subclass
// named like the window ("frmExpProt"); its controls come from one table of ControlSpec
// rows in twips, as the window was designed, and are found again by name:
//
//   class frmDemo : public ui::Form {
//    public:
//     frmDemo() : Form("frmDemo") {
//       build({{ui::Kind::CommandButton, "cmdRun", "&Run", 120, 120, 1215, 495},
//              {ui::Kind::Frame, "fraGap", "Gap", 120, 720, 3000, 1200},
//              {ui::Kind::OptionButton, "optGap", "1 mm", 120, 240, 1000, 255, 0, "fraGap"},
//              {ui::Kind::OptionButton, "optGap", "2 mm", 120, 540, 1000, 255, 1, "fraGap"}});
//       ui::onClick(ctl<QPushButton>("cmdRun"), [this] { cmdRun_Click(); });
//       ui::onClick(this, "optGap", [this](int index) { optGap_Click(index); });
//     }
//     void Form_Load() override;
//   };
//   ui::Forms::get<frmDemo>().show();
//
// The classic toolkit's Visible and Enabled are a control's own flags: read them as
// !w->isHidden() and w->isEnabledTo(w->parentWidget()), since isVisible() and
// isEnabled() also fold in the window and the container.
#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/RuntimeError.h"

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;
class QVBoxLayout;

namespace ui {

// The control kinds of the windows and the Qt widget each becomes.
enum class Kind {
  CommandButton,     // QPushButton
  TextBox,           // QLineEdit; the caption is its text
  MultiLineTextBox,  // QPlainTextEdit; the caption is its text
  Label,             // QLabel, plain text, wrapped, top-left aligned
  CheckBox,          // QCheckBox
  OptionButton,      // QRadioButton, exclusive among the option buttons of its container
  ComboBox,          // editable QComboBox; the caption is its text
  DropDownList,      // QComboBox that cannot be typed into
  ListBox,           // QListWidget
  Frame,             // QGroupBox with the caption as its title; a container
  PictureBox,        // QFrame with a single border; a container
  Picture,           // ui::Picture: a drawing kept in a persistent image, no border
  Image,             // QLabel without text
  HScrollBar,        // QScrollBar, horizontal
  VScrollBar,        // QScrollBar, vertical
  ProgressBar,       // QProgressBar
  Timer,             // clk::Timer owned by the form; not visual, no geometry
  StatusBar,         // QStatusBar at the bottom of the window; no geometry
  TabStrip,          // QTabBar; a caption "A|B|C" gives its tabs
  Slider,            // QSlider, horizontal
};
// Combo boxes keep the classic list rules: filling an empty list chooses nothing, typing
// adds nothing to the list and completes nothing. Scroll bars and sliders report their
// value once the thumb is let go (ui::onChange) and while it is dragged (ui::onScroll).

// One row of a window's control table. Geometry in twips (15 to a pixel), relative to the
// client area below the menu bar, or to the container when one is named.
struct ControlSpec {
  ControlSpec(Kind kind, QString name, QString caption = {}, int left = 0, int top = 0, int width = 0,
              int height = 0, int index = -1, QString container = {})
      : kind(kind), name(std::move(name)), caption(std::move(caption)), left(left), top(top), width(width),
        height(height), index(index), container(std::move(container)) {}
  Kind kind;
  QString name;
  QString caption;
  int left, top, width, height;
  int index;          // >= 0: element `index` of the control array `name`
  QString container;  // a Frame or PictureBox: "fraMisc", or an array element "Frame(0)"
};

// One row of a window's menu table, in the order the menus read. An empty parent makes a
// menu of the menu bar; an item named as the parent of later rows becomes a submenu.
// Captions carry "&" mnemonics; the caption "-" makes a separator.
struct MenuSpec {
  MenuSpec(QString name, QString caption, QString parent = {})
      : name(std::move(name)), caption(std::move(caption)), parent(std::move(parent)) {}
  QString name;
  QString caption;
  QString parent;
};

// Twips to whole pixels and back; the classic toolkit rounds a position to pixels the
// same way, so a height of 620 twips reads back as 615.
int toPixels(int twips);
int toTwips(int pixels);

// Geometry of a control in twips, relative to its container; for a window, its outer
// corner on the screen and its size (menu bar and status bar included).
QRect twipsGeometry(const QWidget* w);
void setTwipsGeometry(QWidget* w, int left, int top, int width, int height);
// A control's letters in one colour: a box's text and a caption's both.
void SetLetters(QWidget* w, const QColor& colour);
void setTwipsLeft(QWidget* w, int left);
void setTwipsTop(QWidget* w, int top);
void setTwipsWidth(QWidget* w, int width);
void setTwipsHeight(QWidget* w, int height);

// The windows were laid out for a small 8-point sans serif at 96 dpi. UseDesignFont makes
// a near face installed here, at that size in pixels, the font of the whole program, so
// that every screen and the offscreen test platform lay text out alike; the layouts' own
// face name resolves to it too. Once, before the first window.
void UseDesignFont();
// A point size of the layouts in pixels at their 96 dpi: 8 points are 11 pixels.
int designPixels(double points);

// Moves a window the least distance that puts its frame inside the available area of
// its screen (the primary screen before it has one). A Form larger than that area is made
// as large as the area and its client area scrolls (Form::fitInside); any other window
// larger than the area keeps its top-left corner inside.
void keepOnScreen(QWidget* window);
// Where a window's frame stands on the screen, title bar included. A shown window whose
// frame the window manager has not told yet is taken to have the frame it told for others.
QRect frameGeometryOf(const QWidget* window);
// The width a window needs for its whole title beside the title bar's own buttons, which the
// window manager cuts otherwise ("Invalid Set...Parameter").
int titleBarWidth(const QString& title);

class InitGuard;

class Form : public QWidget {
  Q_OBJECT
 public:
  explicit Form(const QString& name, QWidget* parent = nullptr);
  ~Form() override;

  // Creates the controls of a table (any order: a container may come after the controls
  // it holds). May be called again to add controls. A duplicate name, a name used both
  // alone and as an array, or a missing container raises rt::ErrInvalidCall.
  void build(const std::vector<ControlSpec>& controls);
  // Creates the menu bar at the top of the window from a menu table. A parent that has
  // not come yet raises rt::ErrInvalidCall.
  void buildMenus(const std::vector<MenuSpec>& menus);
  // A control made outside the table (a chart) joins the named controls, so that ctl and has
  // find it; it becomes a child of the client area, or of `container` when one is named.
  void adopt(const QString& name, QWidget* control, const QString& container = {});

  // A control by name, or an element of a control array by index. Never null: a name
  // that is not on the window raises rt::ErrObjectVariable (91); an array named without
  // an index, or an index that is not loaded, raises rt::ErrSubscript (9); an index on a
  // single control, or a control of another kind than T, raises rt::ErrTypeMismatch (13).
  // T is any QObject class of the controls (clk::Timer too).
  template <class T>
  T* ctl(const QString& name) const {
    return cast<T>(object(name, -1), name, -1);
  }
  template <class T>
  T* ctl(const QString& name, int index) const {
    return cast<T>(object(name, index), name, index);
  }
  QObject* object(const QString& name, int index = -1) const;
  bool has(const QString& name, int index = -1) const;
  // The indices of a control array, ascending; empty when there is no such array.
  QList<int> indices(const QString& name) const;
  // Loads a new element `index` of a control array, like its lowest element (kind,
  // caption, container, geometry) but hidden; handlers wired to the array reach it.
  // An index already loaded raises 360 ("Object already loaded").
  QObject* loadElement(const QString& name, int index);
  // Runs `wire` for every element of the array `name`, now and whenever one is added.
  void onEachElement(const QString& name, std::function<void(QObject*, int)> wire);

  // A menu item, or a menu of the menu bar (its menuAction()), by name; raises 91 when
  // there is none.
  QAction* menu(const QString& name) const;
  QMenuBar* menuBar() const { return menuBar_; }
  // The area where control coordinates apply, between the menu bar and the status bar.
  QWidget* client() const { return client_; }
  // The window's size as the program gave it. It differs from size() only while the window
  // is made smaller to fit the screen; twipsGeometry reports this size.
  QSize designSize() const;
  // A window larger than `room` (the screen's free area less the window frame) is made as
  // large as fits, and its client area, kept at its designed size, scrolls; a window that
  // fits again gets its designed size back. keepOnScreen calls it.
  void fitInside(const QSize& room);
  // Resizes the window to a size the program designs it at. A window that scrolls inside its
  // room goes straight to what fits: shown at the size asked first, it would lose its scroll
  // bars and get them back, and repaint whole each time.
  void resizeDesigned(const QSize& size);
  // The scroll area around the client area once the window has had to scroll, else null.
  QScrollArea* clientScroller() const { return scroller_; }

  QString caption() const { return windowTitle(); }
  void setCaption(const QString& text) { setWindowTitle(text); }
  void setTwipsGeometry(int left, int top, int width, int height) {
    ui::setTwipsGeometry(this, left, top, width, height);
  }

  // Lifecycle. load() runs Form_Load once (again only after an unload). unload() and a
  // close of the window run Form_QueryUnload, then Form_Unload; either may set cancel,
  // and a cancelled unload keeps the window as it is. An unloaded window is hidden, its
  // timers stop, and no handler of it runs any more; a window of the forms collection is
  // then destroyed (at the next turn of the event loop, so a handler may unload its own
  // window). All three handlers run inside the handler boundary (ui::runBoundary), and a
  // window may make its Form_Load public where other windows call it.
  void load();
  bool unload();
  bool isLoaded() const { return state_ == State::Loaded; }
  // True while an InitGuard on this window lives: handlers wired through ui::on* skip.
  bool initialising() const { return initDepth_ > 0; }
  // True once unloaded: handlers wired through ui::on* skip.
  bool isUnloaded() const { return state_ == State::Unloaded; }

 protected:
  virtual void Form_Load() {}
  virtual void Form_QueryUnload(bool& cancel) { (void)cancel; }
  virtual void Form_Unload(bool& cancel) { (void)cancel; }
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class InitGuard;
  friend class Forms;
  enum class State { Created, Loaded, Unloaded };

  template <class T>
  T* cast(QObject* o, const QString& name, int index) const {
    if (T* t = qobject_cast<T*>(o)) return t;
    raiseWrongKind(name, index);
  }
  [[noreturn]] void raiseWrongKind(const QString& name, int index) const;
  QObject* create(const ControlSpec& spec, QWidget* parent);
  QWidget* containerWidget(const QString& container) const;
  void addElement(const QString& name, int index, QObject* o);
  bool askUnload();
  void finishUnload();
  void setState(State s);

  QVBoxLayout* layout_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  QScrollArea* scroller_ = nullptr;
  QSize asked_;   // the program's size while a fit stands
  QSize fitted_;  // the size the fit gave; invalid when there is none
  bool fitting_ = false;
  void fit(const QSize& asked, const QSize& room);
  QHash<QString, QPointer<QObject>> single_;
  QHash<QString, QMap<int, QPointer<QObject>>> arrays_;
  QHash<QString, ControlSpec> arraySpecs_;  // how each array's first element was declared
  QHash<QString, std::vector<std::function<void(QObject*, int)>>> elementWirers_;
  QHash<QString, QPointer<QAction>> menus_;
  State state_ = State::Created;
  int initDepth_ = 0;
};

// The loaded windows, one per window class, created at first use.
class Forms {
 public:
  // The loaded window of class F; creates it and runs its load when there is none.
  template <class F>
  static F& get() {
    static_assert(std::is_base_of_v<Form, F>, "a window is a ui::Form");
    if (Form* f = find(typeid(F))) return *static_cast<F*>(f);
    F* f = new F();
    adopt(typeid(F), f);
    f->load();
    return *f;
  }
  // The loaded window of class F, or nullptr; never creates one.
  template <class F>
  static F* loaded() {
    return static_cast<F*>(find(typeid(F)));
  }
  // The loaded window whose object name is `name`, or nullptr; for a layer that may not
  // know the window's class (the subsystems reaching the main window).
  static Form* loadedNamed(const QString& name);
  template <class F>
  static bool isLoaded() {
    return find(typeid(F)) != nullptr;
  }
  // Unloads the window of class F when loaded; false when its unload handlers cancel.
  template <class F>
  static bool unload() {
    Form* f = find(typeid(F));
    return f ? f->unload() : true;
  }
  // Tests: unloads every window of the collection, destroys them even when a handler
  // cancels, and deletes the unloaded windows at once. Not from inside a handler.
  static void unloadAll();
  // The end of the program: every window (of the collection or not) but `except` is
  // unloaded without its handlers: hidden, its timers stopped, no handler of it runs any
  // more; the collection's windows are destroyed at the next turn of the event loop.
  static void discardAll(const Form* except = nullptr);

 private:
  friend class Form;
  static Form* find(std::type_index type);
  static void adopt(std::type_index type, Form* form);
  static std::map<std::type_index, QPointer<Form>>& registry();
  // Moves on whenever a window of the collection joins it, loads, unloads or goes: what
  // loadedNamed found stands while it stays.
  static void changed();
};

}  // namespace ui
