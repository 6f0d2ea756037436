#include "calibration/frmCalibration.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>

#include "calibration/ConstantsEditor.h"
#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "protocol/ExperimentDesign.h"

namespace {

const QString kName = QStringLiteral("frmCalibration");

std::function<void(QWidget&)>& Printer() {
  static std::function<void(QWidget&)> printer;
  return printer;
}

// The same value, bit for bit: a constant set to what it held has not changed.
bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void SetListColour(QListWidget* list, const QColor& colour) {
  QPalette p = list->palette();
  p.setColor(QPalette::Text, colour);
  list->setPalette(p);
}

// Draws a row's TAB-separated pieces in fixed columns, runs of TABs counting as one, so the
// header and the rows line up as the list's tab stops lined them up: name, value, minimum,
// maximum with the mark, index.
class TabColumnsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QStringList pieces = o.text.split(u'\t', Qt::SkipEmptyParts);
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    const QFontMetrics fm(o.font);
    const int number = fm.horizontalAdvance(QStringLiteral("-0.000E+00 "));
    const int marked = fm.horizontalAdvance(QStringLiteral("-0.000E+00  ##### "));
    const int line = fm.horizontalAdvance(QStringLiteral("Line# "));
    const QRect r = o.rect.adjusted(2, 0, -2, 0);
    // The same columns in the header, which has no scroll bar, as in the rows below it.
    int width = r.width();
    if (const auto* view = qobject_cast<const QFrame*>(o.widget))
      width = view->width() - 2 * view->frameWidth() - o.widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    const int name = std::max(number, width - 2 * number - marked - line);
    const int widths[] = {name, number, number, marked, line};
    painter->save();
    painter->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    int x = r.left();
    for (int i = 0; i < pieces.size() && i < 5; ++i) {
      const QRect cell(x, r.top(), widths[i] - 2, r.height());
      painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(pieces[i], Qt::ElideRight, cell.width()));
      x += widths[i];
    }
    painter->restore();
  }
  // The width the row needs in these columns, so that the list (and whoever measures it)
  // sees what is drawn rather than the TAB-expanded text.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QStringList pieces = o.text.split(u'\t', Qt::SkipEmptyParts);
    const QFontMetrics fm(o.font);
    const int number = fm.horizontalAdvance(QStringLiteral("-0.000E+00 "));
    const int widths[] = {0, number, number, fm.horizontalAdvance(QStringLiteral("-0.000E+00  ##### ")),
                          fm.horizontalAdvance(QStringLiteral("Line# "))};
    int width = 4;
    for (int i = 0; i < pieces.size() && i < 5; ++i) width += std::max(widths[i], fm.horizontalAdvance(pieces[i]) + 2);
    return {width, QStyledItemDelegate::sizeHint(option, index).height()};
  }
};

}  // namespace

void frmCalibration::SetWindowPrinter(std::function<void(QWidget&)> printer) { Printer() = std::move(printer); }

frmCalibration::frmCalibration() : Form(kName) {
  using ui::Kind;
  setCaption("Calibration constants");
  // A fixed border and no control box: the window closes only through Save or Cancel.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  build({
      {Kind::TextBox, "Text1", "", 120, 120, 2400, 315},
      {Kind::CommandButton, "cmdDefault", "Default", 2640, 90, 1215, 375},
      {Kind::CommandButton, "cmdPrint", "Print", 3960, 90, 1215, 375},
      {Kind::CommandButton, "cmdSave", "Save", 5280, 90, 1215, 375},
      {Kind::CommandButton, "cmdCancel", "Cancel", 6600, 90, 1215, 375},
      {Kind::CommandButton, "cmdDisplay", "Display", 7200, 540, 615, 255},
      {Kind::CheckBox, "chkICErrors", "Instrument Constant Errors ", 5280, 540, 2500, 255},
      {Kind::ListBox, "List2", "", 120, 570, 8250, 315},
      {Kind::ListBox, "List1", "", 120, 900, 8250, 6000},
  });
  cmdDisplay()->hide();
  chkICErrors()->hide();
  chkICErrors()->setEnabled(false);
  for (QListWidget* list : {List1(), List2()}) {
    list->setItemDelegate(new TabColumnsDelegate(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  List2()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List2()->setFocusPolicy(Qt::NoFocus);
  QPalette header = List2()->palette();
  header.setColor(QPalette::Text, Qt::blue);
  List2()->setPalette(header);
  List1()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List1()->setToolTip("Calibration constants are displayed in alphabetical order");
  Text1()->setToolTip("Edit any selected constant by entering text in this box");
  cmdCancel()->setToolTip("Click this button to cancel any edits");
  cmdSave()->setToolTip("Click this button to save any edits permanently");
  cmdDefault()->setToolTip("Click this button to set selected constants to default values");
  cmdPrint()->setToolTip("Click this button to print calibration constants");
  // Cancel leaves without saving, so it does not ask the edit box to give up its entry first.
  ui::setCausesValidation(cmdCancel(), false);

  ui::onClick(cmdDisplay(), [this] { cmdDisplay_Click(); });
  ui::onClick(List1(), [this] { List1_Click(); });
  ui::onGotFocus(Text1(), [this] { ++Text1Entries; });
  ui::onLostFocus(Text1(), [this] { Text1_LostFocus(); });
  ui::onClick(cmdDefault(), [this] { cmdDefault_Click(); });
  ui::onClick(cmdPrint(), [this] { cmdPrint_Click(); });
  ui::onClick(cmdSave(), [this] { cmdSave_Click(); });
  ui::onClick(cmdCancel(), [this] { cmdCancel_Click(); });
}

void frmCalibration::closeEvent(QCloseEvent* event) {
  // Without a control box only the program closes the window.
  if (event->spontaneous()) {
    event->ignore();
    return;
  }
  Form::closeEvent(event);
}

void frmCalibration::Form_Load() {
  auto step = [this](const std::function<void()>& f) { Step(objectName(), "Form_load", f); };
  step([] { gSubtask = "Start Load form"; });
  step([this] {
    const QDateTime now = clk::Now();
    setCaption("Calibration Constants - " + rt::FormatDate(now, "Short Date") + "  " +
               rt::FormatDate(now, "Short Time"));
  });
  step([this] {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = 8600;
    // The whole window, its title bar too, stands in the screen's height: the frame's own
    // height where the window system has told it, else the style's title bar and borders.
    winId();
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) frame = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 0, 4);
    const int height = ui::toTwips(area.height() - frame.top() - frame.bottom());
    const int left = ui::toTwips(area.right() + 1) - width;
    setTwipsGeometry(std::max(0, left), ui::toTwips(area.top()), width, height);
    const QRect list = ui::twipsGeometry(List1());
    ui::setTwipsHeight(List1(), std::max(600, height - list.top() - 1000));
    setFixedSize(size());
  });
  step([this] {
    Text1()->setProperty("Tag", "1");
    EditAccepted = true;
    Text1Entries = 0;
    cmdSave()->setEnabled(false);
  });
  step([this] {
    List2()->clear();
    List2()->addItem(kConstantsHeader);
  });
  step([this] {
    ICWork.redim(kICLower, kICUpper);
    ICAtLoad.redim(kICLower, kICUpper);
    ICMin.redim(kICLower, kICUpper);
    ICMax.redim(kICLower, kICUpper);
    ICDefault.redim(kICLower, kICUpper);
    ICName.assign(size_t(kICUpper + 1), QString());
    for (int k = kICLower; k <= kICUpper; ++k) {
      ICWork(k) = IC(k);
      ICAtLoad(k) = IC(k);
      ICMin(k) = kICOpenMinimum;
      ICMax(k) = kICOpenMaximum;
      ICDefault(k) = 0;
    }
  });
  step([this] {
    const auto& table = ConstantsTable();
    for (int k = kICLower; k <= kICUpper; ++k) {
      const ConstantDef& def = table[size_t(k)];
      ICMin(k) = def.minimum;
      ICMax(k) = def.maximum;
      ICDefault(k) = def.defaultValue;
      ICName[size_t(k)] = def.name;
    }
  });
  step([this] { ui::press(cmdDisplay()); });
}

int frmCalibration::currentIndex() const {
  QListWidgetItem* item = List1()->currentItem();
  if (!item) rt::Raise(rt::ErrInvalidCall, "No constant is current");
  const std::optional<int> k = RowIndex(item->text());
  if (!k || *k < kICLower || *k > kICUpper) rt::Raise(rt::ErrSubscript, "The row carries no constant");
  return *k;
}

void frmCalibration::selectOnly(int row) {
  List1()->clearSelection();
  if (QListWidgetItem* item = List1()->item(row)) item->setSelected(true);
}

void frmCalibration::cmdDisplay_Click() {
  auto step = [this](const std::function<void()>& f) { Step(objectName(), "cmdDisplay", f); };
  bool error = false;
  step([] { gSubtask = "Start cmdDisplay"; });
  step([this] { List1()->clear(); });
  step([&] {
    const auto& table = ConstantsTable();
    QStringList rows;
    for (int k = kICLower; k <= kICUpper; ++k) {
      if (table[size_t(k)].hidden()) continue;
      if (OutsideLimits(ICWork(k), ICMin(k), ICMax(k))) error = true;
      rows << ConstantRowText(k, ICName[size_t(k)], ICWork(k), ICMin(k), ICMax(k));
    }
    // The list keeps its rows in text order, as a sorted list box does.
    std::sort(rows.begin(), rows.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    List1()->addItems(rows);
  });
  step([this] { List1()->setCurrentRow(std::min(LastListIndex, List1()->count() - 1)); });
  step([this] { fitListsToRows(); });
  if (error) {
    step([this] { chkICErrors()->setChecked(true); });
    step([this] { SetListColour(List1(), Qt::red); });
    step([] { prompts::MsgBox(kConstantsCheckText, prompts::Critical | prompts::OKOnly, kConstantsCheckTitle); });
  } else {
    step([this] { chkICErrors()->setChecked(false); });
    step([this] { SetListColour(List1(), Qt::black); });
  }
}

void frmCalibration::fitListsToRows() {
  int short_ = 0;
  for (QListWidget* list : {List1(), List2()}) {
    // From the list's own width: a hidden list's viewport has not been laid out yet.
    const int bar = list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int room = list->width() - 2 * list->frameWidth() - bar - 2 * list->spacing() - 4;
    for (int i = 0; i < list->count(); ++i) {
      const QListWidgetItem* item = list->item(i);
      short_ = std::max(short_, QFontMetrics(item->font()).horizontalAdvance(item->text()) - room);
    }
  }
  if (short_ <= 0) return;
  // The lists grow, and the window with them to the left: its right edge stays at the
  // screen's, every other control where it stands.
  for (QListWidget* list : {List1(), List2()}) list->resize(list->width() + short_, list->height());
  const QRect g = geometry();
  setFixedSize(g.width() + short_, g.height());
  move(std::max(0, pos().x() - short_), pos().y());
}

void frmCalibration::List1_Click() {
  if (!EditAccepted) {
    EditAccepted = true;
    List1()->setCurrentRow(LastListIndex);
    selectOnly(LastListIndex);
    // A click selects its row after the row became current; the selection goes back once
    // the click is done.
    QMetaObject::invokeMethod(
        this, [this] { selectOnly(LastListIndex); }, Qt::QueuedConnection);
    return;
  }
  const int k = currentIndex();
  Text1()->setProperty("Tag", QString::number(k));
  Text1()->setText(ConstantValueText(ICWork(k)));
  LastListIndex = List1()->currentRow();
}

void frmCalibration::Text1_LostFocus() {
  const int k = int(rt::Val(Text1()->property("Tag").toString()));
  if (k < kICLower || k > kICUpper) rt::Raise(rt::ErrSubscript, "The edit box holds no constant");
  // The focus the window opens with is no entry of the operator's: leaving it with the value
  // as shown edits nothing, so Cancel right after opening does not ask about edits.
  if (Text1Entries <= 1 && Text1()->text() == ConstantValueText(ICWork(k))) return;
  const std::optional<float> v = EntryValue(Text1()->text());
  if (!v || OutsideLimits(*v, ICMin(k), ICMax(k))) {
    prompts::MsgBox(LimitsMessage(ICName[size_t(k)], ICMin(k), ICMax(k)), prompts::Information | prompts::OKOnly);
    EditAccepted = false;
  } else {
    EditAccepted = true;
    ICWork(k) = *v;
    LastListIndex = std::max(0, List1()->currentRow());
    ui::press(cmdDisplay());
    cmdSave()->setEnabled(true);
  }
  selectOnly(LastListIndex);
}

void frmCalibration::cmdDefault_Click() {
  auto step = [this](const std::function<void()>& f) { Step(objectName(), "cmdDefault", f); };
  step([] { gSubtask = "Start cmdDefault"; });
  int answer = prompts::Cancel;
  step([&] { answer = prompts::MsgBox(kDefaultQuestion, prompts::Question | prompts::OKCancel); });
  if (answer == prompts::OK) {
    step([this] {
      for (QListWidgetItem* item : List1()->selectedItems())
        if (const std::optional<int> k = RowIndex(item->text()); k && *k >= kICLower && *k <= kICUpper)
          ICWork(*k) = ICDefault(*k);
    });
  }
  step([this] { ui::press(cmdDisplay()); });
  step([this] { cmdSave()->setEnabled(true); });
}

void frmCalibration::cmdPrint_Click() {
  // No printer, or one that fails, must not end anything: the operator is told.
  QString why;
  try {
    if (!Printer()) rt::Raise(rt::ErrDeviceIO, "Printing is not available on this computer");
    Printer()(*this);
    return;
  } catch (const rt::RuntimeError& e) {
    why = e.description();
  } catch (const std::exception& e) {
    why = QString::fromLocal8Bit(e.what());
  }
  prompts::MsgBox("The calibration constants could not be printed." + QStringLiteral("\n\n") + why,
                  prompts::Exclamation | prompts::OKOnly);
}

void frmCalibration::cmdSave_Click() {
  auto step = [this](const std::function<void()>& f) { return Step(objectName(), "cmdSave", f); };
  step([] { gSubtask = "Start cmdSave"; });
  if (chkICErrors()->isChecked()) {
    int answer = prompts::No;
    step([&] { answer = prompts::MsgBox(kSaveWithErrorsQuestion, prompts::Question | prompts::YesNo); });
    if (answer != prompts::Yes) return;
  }
  const rt::Array<float> kept = IC;
  step([this] {
    for (int k = kICLower; k <= kICUpper; ++k) IC(k) = ICWork(k);
  });
  step([] { SetMainStatusText(kSavingStatus); });
  const bool written = step([] {
    gSubtask = kICFileName;
    WriteICFile();
  });
  if (!written) {
    // Memory and file agree: IC goes back to what the file still holds, and the editor stays
    // open with the working values for another Save.
    IC = kept;
    return;
  }
  step([this] { cmdSave()->setEnabled(false); });
  step([this] { unload(); });
  step([] {
    if (MainFrame()) design::SetCviMeasured(false);
  });
}

void frmCalibration::cmdCancel_Click() {
  auto step = [this](const std::function<void()>& f) { Step(objectName(), "cmdCancel", f); };
  step([] { gSubtask = "Start cmdCancel"; });
  if (cmdSave()->isEnabled()) {
    int answer = prompts::No;
    step([&] { answer = prompts::MsgBox(kCancelQuestion, prompts::Question | prompts::YesNo); });
    if (answer == prompts::Yes) step([this] { unload(); });
    return;
  }
  step([this] { unload(); });
}

void frmCalibration::TakeChangedConstants() {
  auto step = [this](const std::function<void()>& f) { Step(objectName(), "cmdDisplay", f); };
  step([this] {
    for (int k = kICLower; k <= kICUpper; ++k)
      if (!Same(IC(k), ICAtLoad(k))) {
        ICWork(k) = IC(k);
        ICAtLoad(k) = IC(k);
      }
  });
  step([this] { ui::press(cmdDisplay()); });
  step([this] { cmdSave()->setEnabled(true); });
  step([this] {
    if (isHidden()) show();
  });
}
