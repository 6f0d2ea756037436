#include "platform/Form.h"
#include "platform/Picture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QSet>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Events.h"

namespace ui {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kErrObjectAlreadyLoaded = 360;

// Lent to a new combo box's line edit and taken back at once; it never completes anything.
QCompleter* PlaceholderCompleter() {
  static QCompleter* placeholder = new QCompleter(qApp);
  return placeholder;
}

QString elementName(const QString& name, int index) {
  return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

[[noreturn]] void raiseTable(const QString& what) { rt::Raise(rt::ErrInvalidCall, what); }

// The classic combo box chooses nothing when its list is filled; Qt's chooses the first
// entry of an empty list unless it has a placeholder, so it gets an invisible one.
void keepListIndexOnFill(QComboBox* box) { box->setPlaceholderText(QStringLiteral(" ")); }

}  // namespace

int toPixels(int twips) { return static_cast<int>(std::lround(twips / double(kTwipsPerPixel))); }
int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

void UseDesignFont() {
  // An Arial-metric face: still wider than the layouts' font, but the widest captions of
  // the windows fit it at 11 pixels; DejaVu Sans, the platform's own, cuts them.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(designPixels(8));
  QApplication::setFont(font);
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), font.family());
}

int designPixels(double points) { return static_cast<int>(std::lround(points * 96 / 72)); }

namespace {

// The frame the window manager last told for a decorated window: it frames the program's
// windows alike, so a window whose own frame is not told yet is fitted by it.
QMargins& toldFrame() {
  static QMargins margins;
  return margins;
}

bool decorated(const QWidget* window) { return !(window->windowFlags() & Qt::FramelessWindowHint); }

// A native window whose frame the window manager has not told yet (it tells only once the
// window is on the screen).
bool frameUntold(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle && decorated(window) && window->testAttribute(Qt::WA_WState_Created) && handle->frameMargins().isNull();
}

QMargins frameOf(const QWidget* window) {
  const QMargins told = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
  if (!told.isNull()) {
    if (decorated(window)) toldFrame() = told;
    return told;
  }
  return frameUntold(window) ? toldFrame() : QMargins();
}

// Until its frame is told, a window's position is that of its client area, and the window
// manager would put the title bar above it; asked for its frame's corner, it puts the frame
// there, however late it tells the frame's size.
void placeFrame(QWidget* window, const QPoint& at) {
  window->move(at);
  if (frameUntold(window)) window->windowHandle()->setFramePosition(at);
}

}  // namespace

QRect frameGeometryOf(const QWidget* window) {
  if (!window->testAttribute(Qt::WA_WState_Created)) return QRect(window->pos(), window->size());
  return window->geometry().marginsAdded(frameOf(window));
}

int titleBarWidth(const QString& title) {
  // Window managers draw titles bold in the desktop's face at about 10 points, wider than
  // the windows' own letters; a window a little wide is better than a title cut.
  QFont face = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  face.setPixelSize(designPixels(10));
  face.setBold(true);
  constexpr int kIconAndButtons = 100;
  return QFontMetrics(face).horizontalAdvance(title) + kIconAndButtons;
}

namespace {

// A small window grows to show its whole title, as far as the screen lets it.
void widenForTitle(QWidget* window) {
  if (window->windowTitle().isEmpty() || window->isMaximized() || window->isFullScreen()) return;
  int need = titleBarWidth(window->windowTitle());
  if (const QScreen* screen = window->screen()) need = std::min(need, screen->availableGeometry().width());
  // Controls parked beyond the right edge stay out of view.
  if (const auto* form = qobject_cast<const Form*>(window); form && form->client())
    for (const QObject* o : form->client()->children())
      if (const auto* w = qobject_cast<const QWidget*>(o); w && !w->isWindow() && w->x() >= window->width())
        need = std::min(need, w->x());
  if (window->width() >= need || (window->maximumWidth() < need && window->minimumWidth() != window->maximumWidth()))
    return;
  if (window->minimumWidth() == window->maximumWidth())
    window->setFixedWidth(need);
  else
    window->resize(need, window->height());
}

}  // namespace

void keepOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // Before its native window exists, a window's position is where its frame will stand;
  // the native window, made here, tells the frame's margins (where the platform knows them).
  const QPoint corner =
      window->testAttribute(Qt::WA_WState_Created) ? window->frameGeometry().topLeft() : window->pos();
  window->winId();
  const QMargins margins = frameOf(window);
  const QRect area = screen->availableGeometry();
  if (auto* form = qobject_cast<Form*>(window)) form->fitInside(area.size().shrunkBy(margins));
  const QSize frame = window->size().grownBy(margins);
  QPoint at = corner;
  at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
  if (at != corner) placeFrame(window, at);
}

namespace {

// Keeps a shown window inside the available screen, title bar included: when it is shown,
// when the program moves or resizes it, and once the window manager has told its frame
// (which it may only do after the window is on the screen).
class ScreenKeeper : public QObject {
 public:
  explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != window_ || !window_->isWindow()) return false;
    switch (e->type()) {
      case QEvent::Show:
        settling_ = true;
        // A window shown minimized goes on the screen only when restored: sized or placed
        // before its first mapping, the window system would map it restored.
        if (window_->isMinimized()) break;
        widenForTitle(window_);
        keep();
        break;
      case QEvent::WindowStateChange:
        if (window_->isVisible() && !window_->isMinimized()) {
          widenForTitle(window_);
          keep();
        }
        break;
      case QEvent::WindowTitleChange:
        if (window_->isVisible()) {
          widenForTitle(window_);
          keep();
        }
        break;
      case QEvent::Hide: settling_ = false; break;
      case QEvent::Move:
      case QEvent::Resize:
        // The program's own moves come unprompted; the operator's drags come from the
        // window system and are the operator's to make.
        if (!e->spontaneous() && window_->testAttribute(Qt::WA_Moved) && frameUntold(window_) && !busy_ &&
            !window_->isMinimized())
          window_->windowHandle()->setFramePosition(window_->pos());
        if (window_->isVisible() && (settling_ || !e->spontaneous())) keep();
        break;
      case QEvent::WindowActivate:
        if (settling_) keep();
        // A frame told after the window became active still needs it kept whole.
        if (!frameUntold(window_)) settling_ = false;
        break;
      // A window that is not made active learns its frame only once it is on the screen,
      // which its first paint follows.
      case QEvent::Paint:
        if (settling_) keep();
        break;
      default: break;
    }
    return false;
  }

 private:
  void keep() {
    if (busy_ || window_->isMaximized() || window_->isFullScreen() || window_->isMinimized()) return;
    const QWindow* handle = window_->windowHandle();
    busy_ = true;
    keepOnScreen(window_);
    busy_ = false;
    if (handle && !handle->frameMargins().isNull()) settling_ = false;
  }

  QWidget* window_;
  bool settling_ = false;
  bool busy_ = false;
};

}  // namespace

QRect twipsGeometry(const QWidget* w) {
  const QPoint at = w->isWindow() ? w->pos() : w->geometry().topLeft();
  const auto* form = w->isWindow() ? qobject_cast<const Form*>(w) : nullptr;
  const QSize size = form ? form->designSize() : w->size();
  return {toTwips(at.x()), toTwips(at.y()), toTwips(size.width()), toTwips(size.height())};
}

void setTwipsGeometry(QWidget* w, int left, int top, int width, int height) {
  if (w->isWindow()) {
    // A window's Left and Top are those of its outer corner.
    w->move(toPixels(left), toPixels(top));
    if (auto* form = qobject_cast<Form*>(w))
      form->resizeDesigned(QSize(toPixels(width), toPixels(height)));
    else
      w->resize(toPixels(width), toPixels(height));
  } else {
    w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
  }
}

void SetLetters(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, colour);
  p.setColor(QPalette::WindowText, colour);
  w->setPalette(p);
}

void setTwipsLeft(QWidget* w, int left) {
  const QRect g = twipsGeometry(w);
  setTwipsGeometry(w, left, g.y(), g.width(), g.height());
}
void setTwipsTop(QWidget* w, int top) {
  const QRect g = twipsGeometry(w);
  setTwipsGeometry(w, g.x(), top, g.width(), g.height());
}
void setTwipsWidth(QWidget* w, int width) {
  const QRect g = twipsGeometry(w);
  setTwipsGeometry(w, g.x(), g.y(), width, g.height());
}
void setTwipsHeight(QWidget* w, int height) {
  const QRect g = twipsGeometry(w);
  setTwipsGeometry(w, g.x(), g.y(), g.width(), height);
}

namespace {

// The keys a control leaves go on to the window, as they did before the client area
// scrolled; the page scrolls by its bars and the wheel.
class ClientScroller : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

}  // namespace

QSize Form::designSize() const { return fitted_.isValid() && size() == fitted_ ? asked_ : size(); }

void Form::resizeDesigned(const QSize& size) {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (fitting_ || !fitted_.isValid() || this->size() != fitted_ || !isVisible() || minimumSize() == maximumSize() ||
      !screen) {
    resize(size);
    return;
  }
  // The room keepOnScreen gives the window, which then finds it fitted already.
  const QSize room = screen->availableGeometry().size().shrunkBy(frameOf(this));
  if (room.isEmpty()) {
    resize(size);
    return;
  }
  fit(size, room);
}

void Form::fitInside(const QSize& room) {
  if (fitting_ || room.isEmpty()) return;
  fit(designSize(), room);
}

void Form::fit(const QSize& asked, const QSize& room) {
  const bool fits = asked.width() <= room.width() && asked.height() <= room.height();
  if (fits && !fitted_.isValid()) return;
  fitting_ = true;
  // A window of fixed size is fixed at what fits, and at its own size again once that fits.
  const bool fixed = minimumSize() == maximumSize();
  const auto take = [&](const QSize& to) {
    if (fixed)
      setFixedSize(to);
    else
      resize(to);
  };
  if (fits) {
    client_->setMinimumSize(0, 0);
    if (size() != asked) take(asked);
    fitted_ = QSize();
  } else {
    if (!scroller_) {
      const bool fills = client_->autoFillBackground();
      scroller_ = new ClientScroller(this);
      scroller_->setObjectName(QStringLiteral("qt_client_scroller"));
      scroller_->setFrameShape(QFrame::NoFrame);
      scroller_->setFocusPolicy(Qt::NoFocus);
      scroller_->setWidgetResizable(true);
      delete layout_->replaceWidget(client_, scroller_);
      scroller_->setWidget(client_);
      client_->setAutoFillBackground(fills);
      scroller_->show();
    }
    // The client keeps the size it has in the designed window; the window takes what fits
    // and, where the room allows, the breadth of the bar that scrolls it.
    int chrome = 0;
    if (menuBar_ && !menuBar_->isHidden()) {
      const int h = menuBar_->heightForWidth(asked.width());
      chrome += h >= 0 ? h : menuBar_->sizeHint().height();
    }
    for (int i = 0; i < layout_->count(); ++i)
      if (QWidget* w = layout_->itemAt(i)->widget(); w && w != scroller_ && !w->isHidden())
        chrome += w->sizeHint().height();
    client_->setMinimumSize(asked.width(), std::max(0, asked.height() - chrome));
    // The breadth a scroll bar takes from the view, with the style's spacing beside it.
    const QStyle* style = scroller_->style();
    const int bar = scroller_->verticalScrollBar()->sizeHint().width() +
                    (style->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, scroller_)
                         ? style->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, scroller_)
                         : 0);
    const bool tall = asked.height() > room.height(), wide = asked.width() > room.width();
    QSize fitted(std::min(asked.width() + (tall ? bar : 0), room.width()),
                 std::min(asked.height() + (wide ? bar : 0), room.height()));
    asked_ = asked;
    fitted_ = fitted;
    take(fitted);
  }
  fitting_ = false;
}

Form::Form(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(name);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  client_ = new QWidget(this);
  layout_->addWidget(client_, 1);
  new ScreenKeeper(this);
}

Form::~Form() {
  // The controls go while this is still a Form: the focus and value events they send on the
  // way out find the window unloaded and run no handler of a window half destroyed.
  setState(State::Unloaded);
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  delete client_;
  client_ = nullptr;
}

void Form::build(const std::vector<ControlSpec>& controls) {
  // Containers are created before what they hold, whatever the table's order.
  QHash<QString, int> rowOf;
  QSet<QString> singles, arrays;
  for (int i = 0; i < int(controls.size()); ++i) {
    const ControlSpec& c = controls[i];
    if (c.name.isEmpty()) raiseTable(QStringLiteral("%1: a control without a name").arg(objectName()));
    const QString key = elementName(c.name, c.index);
    const bool mixed = c.index < 0 ? (arrays.contains(c.name) || arrays_.contains(c.name))
                                   : (singles.contains(c.name) || single_.contains(c.name));
    if (mixed || rowOf.contains(key) || has(c.name, c.index))
      raiseTable(QStringLiteral("%1: %2 is declared twice").arg(objectName(), key));
    (c.index < 0 ? singles : arrays).insert(c.name);
    rowOf.insert(key, i);
  }
  std::vector<int> state(controls.size(), 0);  // 0 not yet, 1 being made, 2 made
  std::function<void(int)> make = [&](int i) {
    if (state[i] == 2) return;
    const ControlSpec& c = controls[i];
    if (state[i] == 1) raiseTable(QStringLiteral("%1: %2 contains itself").arg(objectName(), c.name));
    state[i] = 1;
    QWidget* parent = client_;
    if (!c.container.isEmpty()) {
      if (rowOf.contains(c.container)) make(rowOf.value(c.container));
      parent = containerWidget(c.container);
    }
    QObject* o = create(c, parent);
    state[i] = 2;
    if (c.index < 0) {
      o->setObjectName(c.name);
      single_.insert(c.name, o);
    } else {
      if (!arraySpecs_.contains(c.name)) arraySpecs_.insert(c.name, c);
      addElement(c.name, c.index, o);
    }
  };
  for (int i = 0; i < int(controls.size()); ++i) make(i);
}

void Form::adopt(const QString& name, QWidget* control, const QString& container) {
  if (single_.contains(name) || arrays_.contains(name))
    raiseTable(QStringLiteral("%1: %2 is named twice").arg(objectName(), name));
  control->setParent(container.isEmpty() ? client_ : containerWidget(container));
  control->setObjectName(name);
  single_.insert(name, control);
}

QWidget* Form::containerWidget(const QString& container) const {
  static const QRegularExpression element(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
  const QRegularExpressionMatch m = element.match(container);
  const QString name = m.hasMatch() ? m.captured(1) : container;
  const int index = m.hasMatch() ? m.captured(2).toInt() : -1;
  auto* w = has(name, index) ? qobject_cast<QWidget*>(object(name, index)) : nullptr;
  if (!w) raiseTable(QStringLiteral("%1: no container %2").arg(objectName(), container));
  return w;
}

QObject* Form::create(const ControlSpec& c, QWidget* parent) {
  QWidget* w = nullptr;
  switch (c.kind) {
    case Kind::CommandButton: {
      auto* b = new QPushButton(c.caption, parent);
      b->setAutoDefault(false);
      w = b;
      break;
    }
    case Kind::TextBox: w = new QLineEdit(c.caption, parent); break;
    case Kind::MultiLineTextBox: w = new QPlainTextEdit(c.caption, parent); break;
    case Kind::Label:
    case Kind::Image: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);  // a caption such as "<5 um" is never markup
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      if (c.kind == Kind::Label) {
        l->setWordWrap(true);
        l->setText(c.caption);
      }
      w = l;
      break;
    }
    case Kind::CheckBox: w = new QCheckBox(c.caption, parent); break;
    case Kind::OptionButton: w = new QRadioButton(c.caption, parent); break;
    case Kind::ComboBox: {
      auto* b = new QComboBox(parent);
      // The box's own line edit, already holding a completer, so that the box builds no
      // default completer (and its popup list) only for it to be dropped: forms hold many boxes.
      auto* edit = new QLineEdit(b);
      edit->setPalette(b->palette());
      edit->setCompleter(PlaceholderCompleter());
      b->setLineEdit(edit);
      b->setInsertPolicy(QComboBox::NoInsert);
      b->setCompleter(nullptr);
      keepListIndexOnFill(b);
      b->setEditText(c.caption);
      w = b;
      break;
    }
    case Kind::DropDownList: {
      auto* b = new QComboBox(parent);
      keepListIndexOnFill(b);
      w = b;
      break;
    }
    case Kind::ListBox: w = new QListWidget(parent); break;
    case Kind::Frame: w = new QGroupBox(c.caption, parent); break;
    case Kind::PictureBox: {
      auto* f = new QFrame(parent);
      f->setFrameShape(QFrame::Box);
      w = f;
      break;
    }
    case Kind::Picture: w = new Picture(parent); break;
    case Kind::HScrollBar:
    case Kind::VScrollBar: {
      auto* s = new QScrollBar(c.kind == Kind::HScrollBar ? Qt::Horizontal : Qt::Vertical, parent);
      s->setTracking(false);
      w = s;
      break;
    }
    case Kind::Slider: {
      auto* s = new QSlider(Qt::Horizontal, parent);
      s->setTracking(false);
      w = s;
      break;
    }
    case Kind::ProgressBar: {
      auto* p = new QProgressBar(parent);
      p->setTextVisible(false);
      w = p;
      break;
    }
    case Kind::TabStrip: {
      auto* t = new QTabBar(parent);
      // The classic strip pads a caption by 6 pixels at each side; the style's wider
      // padding would push the last tabs of a designed strip behind its scroll arrows.
      t->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 6px; }"));
      if (!c.caption.isEmpty())
        for (const QString& tab : c.caption.split(QLatin1Char('|'))) t->addTab(tab);
      w = t;
      break;
    }
    case Kind::Timer: return new clk::Timer(this);
    case Kind::StatusBar: {
      auto* s = new QStatusBar(this);
      layout_->addWidget(s);
      return s;
    }
  }
  // A mouse event belongs to the control under the mouse, never also to its container.
  w->setAttribute(Qt::WA_NoMousePropagation);
  ui::setTwipsGeometry(w, c.left, c.top, c.width, c.height);
  return w;
}

void Form::addElement(const QString& name, int index, QObject* o) {
  o->setObjectName(elementName(name, index));
  arrays_[name].insert(index, o);
  // Copy: a wirer may add wirers of its own.
  const auto wirers = elementWirers_.value(name);
  for (const auto& wire : wirers) wire(o, index);
}

QObject* Form::loadElement(const QString& name, int index) {
  const QList<int> have = indices(name);
  if (have.isEmpty()) rt::Raise(rt::ErrObjectVariable, QStringLiteral("%1: no control array %2").arg(objectName(), name));
  if (index < 0) rt::Raise(rt::ErrSubscript);
  if (have.contains(index))
    rt::Raise(kErrObjectAlreadyLoaded, QStringLiteral("Object already loaded"));
  ControlSpec spec = *arraySpecs_.constFind(name);
  QObject* model = object(name, have.first());
  QWidget* parent = client_;
  if (auto* mw = qobject_cast<QWidget*>(model)) {
    parent = mw->parentWidget();
    const QRect g = twipsGeometry(mw);
    spec.left = g.x();
    spec.top = g.y();
    spec.width = g.width();
    spec.height = g.height();
  }
  spec.index = index;
  QObject* o = create(spec, parent);
  if (auto* w = qobject_cast<QWidget*>(o)) w->hide();
  addElement(name, index, o);
  return o;
}

void Form::onEachElement(const QString& name, std::function<void(QObject*, int)> wire) {
  elementWirers_[name].push_back(wire);
  const auto elements = arrays_.value(name);
  for (auto it = elements.cbegin(); it != elements.cend(); ++it)
    if (it.value()) wire(it.value(), it.key());
}

QObject* Form::object(const QString& name, int index) const {
  if (index < 0) {
    if (QObject* o = single_.value(name)) return o;
    if (arrays_.contains(name))
      rt::Raise(rt::ErrSubscript, QStringLiteral("%1.%2 is a control array: give an index").arg(objectName(), name));
    rt::Raise(rt::ErrObjectVariable, QStringLiteral("%1 has no control %2").arg(objectName(), name));
  }
  const auto array = arrays_.constFind(name);
  if (array == arrays_.cend()) {
    if (single_.contains(name))
      rt::Raise(rt::ErrTypeMismatch, QStringLiteral("%1.%2 is not a control array").arg(objectName(), name));
    rt::Raise(rt::ErrObjectVariable, QStringLiteral("%1 has no control %2").arg(objectName(), name));
  }
  if (QObject* o = array->value(index)) return o;
  rt::Raise(rt::ErrSubscript, QStringLiteral("%1 has no control %2").arg(objectName(), elementName(name, index)));
}

bool Form::has(const QString& name, int index) const {
  if (index < 0) return single_.value(name) != nullptr;
  return arrays_.value(name).value(index) != nullptr;
}

QList<int> Form::indices(const QString& name) const {
  QList<int> out;
  const auto elements = arrays_.value(name);
  for (auto it = elements.cbegin(); it != elements.cend(); ++it)
    if (it.value()) out.append(it.key());
  return out;  // QMap keeps them ascending
}

void Form::raiseWrongKind(const QString& name, int index) const {
  rt::Raise(rt::ErrTypeMismatch, QStringLiteral("%1.%2 is another kind of control").arg(objectName(), elementName(name, index)));
}

void Form::buildMenus(const std::vector<MenuSpec>& menus) {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    layout_->setMenuBar(menuBar_);
  }
  QSet<QString> parents;
  for (const MenuSpec& m : menus)
    if (!m.parent.isEmpty()) parents.insert(m.parent);
  for (const MenuSpec& m : menus) {
    if (m.name.isEmpty() || menus_.contains(m.name))
      raiseTable(QStringLiteral("%1: menu %2 is declared twice or has no name").arg(objectName(), m.name));
    QAction* action = nullptr;
    if (m.parent.isEmpty()) {
      QMenu* menu = menuBar_->addMenu(m.caption);
      menu->setObjectName(m.name);
      action = menu->menuAction();
    } else {
      QAction* parentAction = menus_.value(m.parent);
      QMenu* parentMenu = parentAction ? parentAction->menu() : nullptr;
      if (!parentMenu) raiseTable(QStringLiteral("%1: menu %2 comes before its parent %3").arg(objectName(), m.name, m.parent));
      if (parents.contains(m.name)) {
        QMenu* menu = parentMenu->addMenu(m.caption);
        menu->setObjectName(m.name);
        action = menu->menuAction();
      } else if (m.caption == QLatin1String("-")) {
        action = parentMenu->addSeparator();
      } else {
        action = parentMenu->addAction(m.caption);
      }
    }
    action->setObjectName(m.name);
    menus_.insert(m.name, action);
  }
}

QAction* Form::menu(const QString& name) const {
  if (QAction* a = menus_.value(name)) return a;
  rt::Raise(rt::ErrObjectVariable, QStringLiteral("%1 has no menu %2").arg(objectName(), name));
}

void Form::load() {
  if (state_ == State::Loaded) return;
  setState(State::Loaded);
  runBoundary(this, [this] { Form_Load(); });
}

bool Form::askUnload() {
  bool cancel = false;
  runBoundary(this, [&] { Form_QueryUnload(cancel); });
  if (cancel) return false;
  runBoundary(this, [&] { Form_Unload(cancel); });
  return !cancel;
}

void Form::setState(State s) {
  state_ = s;
  Forms::changed();
}

void Form::finishUnload() {
  setState(State::Unloaded);
  for (clk::Timer* t : findChildren<clk::Timer*>()) t->setEnabled(false);
}

bool Form::unload() {
  if (state_ == State::Unloaded) return true;
  if (!askUnload()) return false;
  finishUnload();
  hide();
  if (testAttribute(Qt::WA_DeleteOnClose)) deleteLater();
  return true;
}

void Form::closeEvent(QCloseEvent* event) {
  if (state_ != State::Unloaded) {
    if (!askUnload()) {
      event->ignore();
      return;
    }
    finishUnload();
  }
  event->accept();  // Qt hides the window, and deletes it when it is the collection's
}

std::map<std::type_index, QPointer<Form>>& Forms::registry() {
  static std::map<std::type_index, QPointer<Form>> forms;
  return forms;
}

Form* Forms::find(std::type_index type) {
  const auto it = registry().find(type);
  if (it == registry().end() || !it->second || !it->second->isLoaded()) return nullptr;
  return it->second;
}

namespace {

quint64 gFormsChanges = 0;

}  // namespace

void Forms::changed() { ++gFormsChanges; }

Form* Forms::loadedNamed(const QString& name) {
  // The subsystems ask for the main window at each control they reach.
  static QHash<QString, QPointer<Form>> found;
  static quint64 foundAt = 0;
  // The name asked for last, known by its text's place: a name that shares it is the same.
  static QString lastName;
  static QPointer<Form> lastForm;
  if (foundAt != gFormsChanges) {
    found.clear();
    foundAt = gFormsChanges;
    lastName.clear();
  } else if (!lastName.isNull() && name.constData() == lastName.constData() && name.size() == lastName.size()) {
    return lastForm.data();
  }
  if (const auto it = found.constFind(name); it != found.cend()) {
    lastName = name;
    lastForm = *it;
    return it->data();
  }
  Form* form = nullptr;
  for (const auto& entry : registry())
    if (entry.second && entry.second->isLoaded() && entry.second->objectName() == name) {
      form = entry.second;
      break;
    }
  found.insert(name, form);
  lastName = name;
  lastForm = form;
  return form;
}

void Forms::adopt(std::type_index type, Form* form) {
  form->setAttribute(Qt::WA_DeleteOnClose);
  registry()[type] = form;
  changed();
}

void Forms::unloadAll() {
  std::vector<QPointer<Form>> forms;
  for (const auto& entry : registry()) forms.push_back(entry.second);
  for (const QPointer<Form>& form : forms) {
    if (!form || form->isUnloaded()) continue;
    if (!form->unload()) {
      form->finishUnload();
      form->hide();
      form->deleteLater();
    }
  }
  registry().clear();
  changed();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Forms::discardAll(const Form* except) {
  std::vector<QPointer<Form>> forms;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<Form*>(w)) forms.push_back(f);
  for (const auto& entry : registry()) forms.push_back(entry.second);
  for (const QPointer<Form>& form : forms) {
    if (!form || form == except || form->isUnloaded()) continue;
    form->finishUnload();
    form->hide();
    if (form->testAttribute(Qt::WA_DeleteOnClose)) form->deleteLater();
  }
}

}  // namespace ui
