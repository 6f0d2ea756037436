// The Data View's clicks, its tool bar, the marked experiments and the editing of cells and
// notes.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <set>
#include <tuple>

#include "analysis/deconvolution.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/Database.h"
#include "database/dataview/DataViewHelp.h"
#include "database/dataview/frmHFlexgrid.h"
#include "devices/temperature/FrmTempProt.h"
#include "platform/NumberForms.h"
#include "platform/HFlexGrid.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "state/run/ProtocolStrings.h"
#include "titration/protocol/FrmTitProt.h"

namespace {

// Grid column numbers, compared with the grid's current column by the click, mark and note code
// below. They must follow the order of the grid's columns: a column inserted before the notes
// shifts all that come after it.
constexpr int kExperimentDate = 10, kTitration = 11, kTemperature = 12, kNotes = 13;
const QString kNoCompatible = QStringLiteral("No compatible database exists");

// saveEdit and saveNote ask this before they open a read-write connection. The comparison is
// exact, so an empty gAccessFormat or another spelling counts as incompatible.
bool CompatibleFormat() {
  return gAccessFormat == QLatin1String("Access 2000") || gAccessFormat == QLatin1String("Access 4.3");
}

// The tool bar's ten images, drawn here: a shape and a letter each.
// The tool bar's pictures: the style's own where it has one that says the button's work, a
// small drawing where it has none.
QIcon ToolIcon(const QString& key) {
  QStyle* style = QApplication::style();
  // Matched against the image name of a button, not its key: Contract's button finds its arrow
  // under "Up One Level".
  static const struct {
    const char* key;
    QStyle::StandardPixmap pixmap;
  } kStandard[] = {{"Save", QStyle::SP_DialogSaveButton},         {"Up One Level", QStyle::SP_ArrowUp},
                   {"Expand", QStyle::SP_ArrowDown},              {"Paste", QStyle::SP_FileIcon},
                   {"Query", QStyle::SP_FileDialogContentsView}, {"Analysis", QStyle::SP_BrowserReload},
                   {"Details", QStyle::SP_FileDialogDetailedView}};
  for (const auto& s : kStandard)
    if (key == QLatin1String(s.key)) return style->standardIcon(s.pixmap);
  // Reached by names the table above lacks. "Print" and "Graph" get a drawing; another name ends
  // as a blank transparent icon. The 14 by 14 size matches the icon size set in buildToolbar.
  QPixmap p(14, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(50, 50, 50), 1));
  if (key == QLatin1String("Print")) {
    // A printer: its paper, its body, its tray.
    g.setBrush(Qt::white);
    // The half-pixel coordinates are deliberate: an antialiased pen one pixel wide is centred on
    // its line, so a line at 3.5 fills the pixel from 3 to 4 and stays sharp.
    g.drawRect(QRectF(3.5, 0.5, 7, 5));
    g.setBrush(QColor(150, 150, 150));
    g.drawRoundedRect(QRectF(0.5, 5.5, 13, 5), 1, 1);
    g.setBrush(Qt::white);
    g.drawRect(QRectF(3.5, 9.5, 7, 4));
  } else if (key == QLatin1String("Graph")) {
    // Two axes and a curve.
    g.drawLine(QPointF(1.5, 0.5), QPointF(1.5, 12.5));
    g.drawLine(QPointF(1.5, 12.5), QPointF(13.5, 12.5));
    g.setPen(QPen(QColor(30, 90, 200), 1.5));
    g.drawPolyline(QPolygonF({QPointF(2.5, 10), QPointF(5.5, 6), QPointF(8.5, 8), QPointF(12.5, 2)}));
  }
  return QIcon(p);
}

}  // namespace

// Both editors start hidden and get their keys through eventFilter, which tells them apart by
// pointer. The tool bar and the grid must exist before this runs.
void frmHFlexgrid::buildEditors() {
  // The edit box keeps its place in the tool bar; it is never moved over the edited cell.
  txtDataEntry_ = new QLineEdit(toolbar_);
  adopt("txtDataEntry", txtDataEntry_);
  ui::setTwipsGeometry(txtDataEntry_, 6600, 0, 2835, 360);
  txtDataEntry_->setStyleSheet("color: red");
  txtDataEntry_->setText(" ");
  txtDataEntry_->hide();
  txtDataEntry_->installEventFilter(this);

  txtMemo_ = new QPlainTextEdit(client());
  adopt("txtMemo", txtMemo_);
  ui::setTwipsGeometry(txtMemo_, 480, 2865, 5655, 1935);
  txtMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtMemo_->setReadOnly(true);
  txtMemo_->hide();
  txtMemo_->installEventFilter(this);

  grid_->installEventFilter(this);
  // The handlers take the cell from the grid's Row() and Col(), so the signal's first two
  // arguments stay unnamed. The order counts: the notes box reacts first, then a press of button 1
  // marks or opens an edit, and holdPickRow comes last because it may move the current row back to
  // 1.
  connect(grid_, &ui::HFlexGrid::cellPressed, this, [this](int, int, int button) {
    MSHFlexGrid2_MouseDown(button);
    if (button == 1) MSHFlexGrid2_Click();
    holdPickRow();
  });
}

void frmHFlexgrid::buildToolbar() {
  struct Button {
    const char* caption;
    const char* key;
    const char* tip;
    const char* image;
  };
  static const Button buttons[] = {
      {"Save", "Save", "Export selected experiments", "Save"},
      {"", "", "", ""},
      {" Contract", "Contract", "Collapse to show only experiments", "Up One Level"},
      {"Expand", "Expand", "Expand to show individual measurements", "Expand"},
      {"Paste", "Paste", "Paste", "Paste"},
      {"Print", "Print", "Print", "Print"},
      {"Query", "Query", "View Query to select data", "Query"},
      {"Analyze", "Analysis", "Re- analyze selected measurements", "Analysis"},
      {"Show all", "Show all fields", "Show all fields", "Details"},
      {"Graph", "Graph", "Graph selected measurements", "Graph"},
      {"", "", "", "Graph"},
      {"Trends", "Online", "Display selected experiments in trend foem", "Graph"},
  };
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Image and caption stand whole in the bar's design height.
  toolbar_->setIconSize(QSize(14, 14));
  toolbar_->setAcceptDrops(true);
  toolbar_->installEventFilter(this);
  for (const Button& b : buttons) {
    const QString key = QString::fromLatin1(b.key);
    // A button without a key of its own only spaces the groups: it shows as a separator.
    const bool spacer = key.isEmpty();
    // An entry gets a picture only if it has both an image name and a key. The last separator
    // names "Graph" as its image and still gets an empty icon.
    QAction* a = toolbar_->addAction(*b.image && !spacer ? ToolIcon(b.image) : QIcon(), QString::fromLatin1(b.caption));
    a->setSeparator(spacer);
    a->setData(key);
    a->setToolTip(QString::fromLatin1(b.tip));
    a->setObjectName(key.isEmpty() ? QString() : "Toolbar1." + key);
    // The key is captured by value, since the loop's own variable is gone when the button is
    // pressed.
    connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
  }
}

// The edit box stands right of the tool bar's last button, and the bar ends where it begins,
// so the box covers no button; hidden, the bar spans the window again.
void frmHFlexgrid::placeEditBox() {
  const int full = client()->width();
  // isHidden asks whether the box itself was hidden, so the answer does not depend on the window
  // being on screen.
  if (txtDataEntry_->isHidden()) {
    toolbar_->resize(full, toolbar_->height());
    return;
  }
  // Finds the first free pixel after the buttons. QRect's right() is the last pixel inside the
  // rectangle, hence the added 1.
  int right = 0;
  for (QAction* a : toolbar_->actions())
    if (QWidget* button = toolbar_->widgetForAction(a); button && a->isVisible())
      right = std::max(right, toolbar_->x() + button->geometry().right() + 1);
  // The box keeps its design position unless the buttons reach past it. With toPixels(6600) at 440
  // and the last button ending at 500, the box starts at 506. In a window 700 wide, 190 pixels
  // then remain for it, and it takes the smaller of that and its design width, but not less than
  // 60.
  const int left = std::max(ui::toPixels(6600), right + 6);
  const int width = std::max(60, std::min(ui::toPixels(2835), full - left - 4));
  txtDataEntry_->setGeometry(left, txtDataEntry_->y(), width, txtDataEntry_->height());
  toolbar_->resize(std::max(1, left - 2 - toolbar_->x()), toolbar_->height());
  txtDataEntry_->raise();
}

bool frmHFlexgrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Return and keypad Enter become 13, Escape becomes 27, and other keys 0. The KeyDown handlers
    // know only these codes.
    const int key = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? 13 : k->key() == Qt::Key_Escape ? 27 : 0;
    if (watched == txtDataEntry_) {
      // A paste takes the place of the whole text.
      if (k->matches(QKeySequence::Paste)) txtDataEntry_->selectAll();
      // Returning true ends the event here, so the line edit itself never handles Enter or Escape.
      // Other keys go on to it as usual.
      if (key) {
        txtDataEntry_KeyDown(key, k->modifiers());
        return true;
      }
    } else if (watched == txtMemo_) {
      // Keypad Enter carries the keypad modifier, which is masked out so that Ctrl with either
      // Enter key saves. Enter alone passes through and starts a new line in the note.
      if (key == 27 || (key == 13 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)) {
        txtMemo_KeyDown(key, k->modifiers());
        return true;
      }
    } else if (watched == grid_ && key == 27) {
      MSHFlexGrid2_KeyPress(27);
      return true;
    }
  } else if (watched == txtDataEntry_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    // Showing or hiding the box is enough to lay out the bar again, so code that opens or closes
    // an edit need not call placeEditBox.
    placeEditBox();
  } else if (watched == toolbar_ && event->type() == QEvent::DragEnter) {
    static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
    // The box shows once the drag's event has returned.
    QMetaObject::invokeMethod(this, [this] { Toolbar1_DragOver(); }, Qt::QueuedConnection);
    return true;
  }
  return Form::eventFilter(watched, event);
}

void frmHFlexgrid::MSHFlexGrid2_Click() {
  // The clicked cell is read first because cancelEdit moves the current cell back to the edited
  // one. The two set calls after it return to the click. An edit still open is dropped without
  // saving.
  const int row = grid_->Row(), col = grid_->Col();
  if (txtDataEntry_->isVisible()) cancelEdit();
  grid_->setRow(row);
  grid_->setCol(col);
  if (col == kExperimentDate && row > 0) markExperiment(row);
  if (col >= 1 && col < dataview::kColumns) setStatus(dataview::ColumnHelp(col));
  const auto field = dataview::EditableField(col);
  if (menu("mnuVAllowEdits")->isChecked() && field && row > 0) {
    // A row that lacks the record the field belongs to opens nothing.
    const ui::HFlexRowKeys& keys = grid_->RowKeys(row);
    // A field of the Samples table needs a sample date, and other fields need a measurement date.
    // saveEdit later uses the same date to find the rows that share the record.
    const bool hasRecord = field->table == QLatin1String("Samples") ? keys.sampleDate.isValid() : keys.measurementDate.isValid();
    if (hasRecord) {
      txtDataEntry_->setMaxLength(field->maxLength);
      txtDataEntry_->setText(grid_->TextMatrix(row, col));
      // The cell's colour is kept as text in the Tag property, and cancelEdit puts it back. It
      // must be read before the cell is painted with kEditing, or that colour would stay on the
      // cell.
      txtDataEntry_->setProperty("Tag", QString::number(grid_->CellBackColor(row, col)));
      txtDataEntry_->show();
      txtDataEntry_->raise();
      txtDataEntry_->setFocus();
      grid_->setCellBackColor(row, col, dataview::kEditing);
      EditRow = row;
      EditCol = col;
      setStatus(dataview::kEditStart);
    }
  }
  // While columns are being picked, a click in row 1 right of the notes column toggles that
  // column's pick. The pick exists only as the cell's colour, which collectPicks reads.
  if (DataViewGenerator && col > 13 && row < 2 && row > 0)
    grid_->setCellBackColor(row, col, grid_->CellBackColor(row, col) == dataview::kPicked ? dataview::kUnpicked
                                                                                         : dataview::kPicked);
}

void frmHFlexgrid::markExperiment(int row) {
  // The clicked row alone decides the new colour, so rows of one experiment that differed before
  // all end up the same.
  const int color = grid_->CellBackColor(row, kExperimentDate) == dataview::kSelected ? dataview::kUnselected
                                                                                     : dataview::kSelected;
  grid_->setCellBackColor(row, kExperimentDate, color);
  // Every row of the experiment, so that each hand-over takes all its measurements; a
  // search puts an experiment's rows next to each other.
  const ui::HFlexRowKeys keys = grid_->RowKeys(row);
  // A row without an experiment toggles only its own cell, since there is no key to match its
  // neighbours by.
  if (!keys.experimentDate.isValid()) return;
  const auto same = [&](int r) {
    const ui::HFlexRowKeys& k = grid_->RowKeys(r);
    return k.systemId == keys.systemId && k.experimentDate == keys.experimentDate;
  };
  // Both walks stop at the first row with another key. If rows 4 to 6 belong to one experiment, a
  // click on row 5 colours row 4, then row 6. Row 0 is the header and is not touched.
  for (int r = row - 1; r >= 1 && same(r); --r) grid_->setCellBackColor(r, kExperimentDate, color);
  for (int r = row + 1; r < grid_->Rows() && same(r); ++r) grid_->setCellBackColor(r, kExperimentDate, color);
}

void frmHFlexgrid::SearchKeepingMarks() {
  // Marks live only in the cell colours, so their keys are collected before cmdGo_Click refills
  // the grid. Comparing with the last entry is enough to drop repeats, because an experiment's
  // rows are adjacent.
  std::vector<std::pair<double, QDateTime>> marked;
  for (int r = 1; r < grid_->Rows(); ++r)
    if (grid_->CellBackColor(r, kExperimentDate) == dataview::kSelected && grid_->RowKeys(r).experimentDate.isValid())
      if (marked.empty() || marked.back().first != grid_->RowKeys(r).systemId ||
          marked.back().second != grid_->RowKeys(r).experimentDate)
        marked.emplace_back(grid_->RowKeys(r).systemId, grid_->RowKeys(r).experimentDate);
  cmdGo_Click();
  if (marked.empty()) return;
  std::set<std::tuple<double, qint64, int>> keep;
  // Dates are compared by day and whole second, so a difference in milliseconds does not lose a
  // mark: 10:15:30.000 and 10:15:30.250 both give second 36930 of the day.
  const auto key = [](double id, const QDateTime& when) {
    return std::tuple<double, qint64, int>(id, when.date().toJulianDay(), when.time().msecsSinceStartOfDay() / 1000);
  };
  for (const auto& [id, when] : marked) keep.insert(key(id, when));
  for (int r = 1; r < grid_->Rows(); ++r) {
    const ui::HFlexRowKeys& k = grid_->RowKeys(r);
    if (k.experimentDate.isValid() && keep.count(key(k.systemId, k.experimentDate)))
      grid_->setCellBackColor(r, kExperimentDate, dataview::kSelected);
  }
}

void frmHFlexgrid::MSHFlexGrid2_KeyPress(int key) {
  if (key != 27) return;
  // While columns are being picked, Escape only ends the picking and leaves the notes box alone.
  // Otherwise it closes the box and drops unsaved text.
  if (DataViewGenerator) {
    DataViewGenerator = false;
    return;
  }
  txtMemo_->clear();
  txtMemo_->hide();
  memoEditing_ = false;
}

void frmHFlexgrid::MSHFlexGrid2_MouseDown(int button) {
  const int row = grid_->Row(), col = grid_->Col();
  // The notes box: only on a row that has an experiment.
  if (col == kNotes) {
    // Without an experiment the note stays empty, so button 1 falls to the last branch below and
    // closes the box.
    const bool experiment = row > 0 && grid_->RowKeys(row).experimentDate.isValid();
    QString note = experiment ? grid_->TextMatrix(row, col) : QString();
    // The grid holds only the start of a long note: the box shows and edits the whole.
    if (experiment && (button == 1 || button == 2) && dataview::NoteCut(note)) {
      try {
        db::Connection c(filledFrom_, db::Connection::ReadOnly);
        note = dataview::ReadNote(c, grid_->RowKeys(row));
      } catch (const rt::RuntimeError& e) {
        prompts::MsgBox("The note could not be read.\r\n\r\n" + e.description(), prompts::OKOnly | prompts::Exclamation);
        // Leaving here keeps the cut text out of the editor, where a save would replace the whole
        // note with just its beginning.
        return;
      }
    }
    // Button 1 pops up only notes that begin with an exclamation mark, and read-only. On other
    // notes it closes the box.
    if (button == 1 && experiment && note.startsWith('!')) {
      memoEditing_ = false;
      txtMemo_->setPlainText(note);
      txtMemo_->setStyleSheet("color: black");
      txtMemo_->setReadOnly(true);
      txtMemo_->show();
    } else if (button == 2 && experiment) {
      memoEditing_ = true;
      // The keys are kept from the moment of opening, so saveNote writes to this experiment even
      // if another row has become current since. Rights are asked for at saving, not here.
      memoKeys_ = grid_->RowKeys(row);
      txtMemo_->setPlainText(note);
      txtMemo_->setStyleSheet("color: red");
      txtMemo_->setReadOnly(false);
      txtMemo_->show();
      txtMemo_->setFocus();
      setStatus(dataview::kNoteEdit);
    } else if (button == 1) {
      memoEditing_ = false;
      txtMemo_->hide();
      txtMemo_->clear();
    }
  }
  // Handing over a protocol is limited to button 2 on a data row while cell editing is switched
  // off. The row must also have an experiment.
  if (button != 2 || menu("mnuVAllowEdits")->isChecked() || row <= 0) return;
  if (col != kTitration && col != kTemperature) return;
  if (!grid_->RowKeys(row).experimentDate.isValid()) return;
  ui::Hourglass pointer;
  const QString protocol = grid_->TextMatrix(row, col);
  if (col == kTitration) {
    HandOverTitrationProtocol(protocol);
  } else {
    HandOverTemperatureProtocol(protocol);
  }
}

bool frmHFlexgrid::mayChangeData() {
  constexpr int32_t beyondReader = UserRight::Guest | UserRight::User | UserRight::Expert | UserRight::Service |
                                   UserRight::Administrator;
  // One of these bits is enough. On refusal the message has already been shown, so callers simply
  // return.
  if (gUserPriviledges & beyondReader) return true;
  prompts::MsgBox(dataview::kNoRights, prompts::OKOnly | prompts::Exclamation);
  return false;
}

void frmHFlexgrid::mnuVAllowEdits_Click() {
  QAction* item = menu("mnuVAllowEdits");
  if (!item->isChecked()) {
    // Rights are asked for only when editing is switched on; switching it off always works and
    // drops an open edit.
    if (!mayChangeData()) return;
    item->setChecked(true);
    grid_->viewport()->setCursor(Qt::WhatsThisCursor);
  } else {
    item->setChecked(false);
    if (txtDataEntry_->isVisible()) {
      cancelEdit();
      setStatus(dataview::kNotSaved);
    }
    grid_->viewport()->unsetCursor();
  }
}

void frmHFlexgrid::cancelEdit() {
  txtDataEntry_->hide();
  // The edited cell may lie outside the grid by now if the grid was refilled with fewer rows, so
  // the position is tested before use. saveEdit also ends here after a successful save: the grid
  // text is left alone, and only the box closes and the colour returns.
  if (EditRow > 0 && EditRow < grid_->Rows() && EditCol < grid_->Cols()) {
    grid_->setRow(EditRow);
    grid_->setCol(EditCol);
    grid_->setCellBackColor(EditRow, EditCol, txtDataEntry_->property("Tag").toString().toInt());
  }
}

void frmHFlexgrid::closeEditors() {
  // A refill: the boxes close unsaved, and no colour is put back on cells that are gone.
  txtDataEntry_->hide();
  txtMemo_->hide();
  txtMemo_->clear();
  memoEditing_ = false;
}

void frmHFlexgrid::txtDataEntry_KeyDown(int key, Qt::KeyboardModifiers) {
  if (key == 27) {
    cancelEdit();
    setStatus(dataview::kNotSaved);
  } else if (key == 13) {
    saveEdit();
  }
}

void frmHFlexgrid::saveEdit() {
  if (!txtDataEntry_->isVisible() || EditRow < 1 || EditRow >= grid_->Rows()) return;
  const auto field = dataview::EditableField(EditCol);
  if (!field) return;
  QString text = txtDataEntry_->text();
  while (text.endsWith(' ')) text.chop(1);
  // Trailing spaces go, but an empty entry becomes a single space: "7.4  " is stored as "7.4", and
  // "   " as " ".
  if (text.isEmpty()) text = " ";
  QVariant value = text;
  if (field->number) {
    const auto number = dataview::WholeNumber(text);
    // The box stays open with the typed text, so that the operator can correct it.
    if (!number) {
      prompts::MsgBox(dataview::kNotANumber, prompts::OKOnly | prompts::Exclamation);
      txtDataEntry_->setFocus();
      return;
    }
    value = *number;
  }
  if (!CompatibleFormat()) {
    prompts::MsgBox(kNoCompatible, prompts::OKOnly);
    cancelEdit();
    return;
  }
  const ui::HFlexRowKeys keys = grid_->RowKeys(EditRow);
  const dataview::Update u = dataview::CellUpdate(*field, value, keys);
  QString why;
  int changed = 0;
  try {
    db::Connection c(filledFrom_, db::Connection::ReadWrite);
    QSqlQuery q = c.exec(u.sql, u.values);
    changed = q.numRowsAffected();
  } catch (const rt::RuntimeError& e) {
    why = e.description();
  }
  // Qt reports -1 when the number of affected rows is unknown and 0 when no record matched. Both
  // count as not saved, as does an exception, which leaves the count at 0 and adds its reason to
  // the message.
  if (changed < 1) {
    prompts::MsgBox(dataview::kNotSaved + (why.isEmpty() ? QString() : "\r\n\r\n" + why),
                    prompts::OKOnly | prompts::Exclamation);
    setStatus(dataview::kNotSaved);
    txtDataEntry_->setFocus();
    return;
  }
  // Every row of the same record shows the stored text.
  const bool samples = field->table == QLatin1String("Samples");
  // The earlier redraw state is remembered and put back instead of simply switched on, so a caller
  // that had already turned redrawing off keeps it off.
  const bool redraw = grid_->Redraw();
  grid_->setRedraw(false);
  for (int r = 1; r < grid_->Rows(); ++r) {
    const ui::HFlexRowKeys& k = grid_->RowKeys(r);
    // Which date is compared depends on the table: a changed sample field shows on all rows of
    // that sample, a changed measurement field only on the rows of that measurement.
    const bool same = k.systemId == keys.systemId &&
                      (samples ? k.sampleDate == keys.sampleDate : k.measurementDate == keys.measurementDate);
    if (same) grid_->setTextMatrix(r, EditCol, text);
  }
  grid_->setRedraw(redraw);
  cancelEdit();
  setStatus(dataview::kSaved);
}

void frmHFlexgrid::txtMemo_KeyDown(int key, Qt::KeyboardModifiers shift) {
  if (key == 27) {
    txtMemo_->clear();
    txtMemo_->hide();
    // The memoEditing_ test keeps Ctrl+Enter from saving a note that was opened only for reading.
    memoEditing_ = false;
  } else if (key == 13 && (shift & ~Qt::KeypadModifier) == Qt::ControlModifier && memoEditing_) {
    saveNote();
  }
}

void frmHFlexgrid::saveNote() {
  // On refusal the box stays open and the text is kept.
  if (!mayChangeData()) return;
  const QString note = dataview::StoredNote(txtMemo_->toPlainText());
  if (CompatibleFormat()) {
    QString why;
    int changed = 0;
    try {
      db::Connection c(filledFrom_, db::Connection::ReadWrite);
      const dataview::Update u = dataview::NoteUpdate(note, memoKeys_);
      changed = c.exec(u.sql, u.values).numRowsAffected();
    } catch (const rt::RuntimeError& e) {
      why = e.description();
    }
    if (changed < 1) {
      prompts::MsgBox(dataview::kNotSaved + (why.isEmpty() ? QString() : "\r\n\r\n" + why),
                      prompts::OKOnly | prompts::Exclamation);
      // After a failed write the box stays open too, so the typed note is not lost.
      txtMemo_->setFocus();
      return;
    }
  } else {
    prompts::MsgBox(kNoCompatible, prompts::OKOnly);
  }
  const bool redraw = grid_->Redraw();
  grid_->setRedraw(false);
  for (int r = 1; r < grid_->Rows(); ++r) {
    const ui::HFlexRowKeys& k = grid_->RowKeys(r);
    if (k.systemId == memoKeys_.systemId && k.experimentDate == memoKeys_.experimentDate)
      grid_->setTextMatrix(r, kNotes, dataview::ShownNote(note));
  }
  grid_->setRedraw(redraw);
  txtMemo_->hide();
  memoEditing_ = false;
}

void frmHFlexgrid::MakeExperimentQuery() {
  std::vector<dataview::MarkedRow> marked;
  // Each marked row goes in with its keys and its shown date. The marks are read from the cell
  // colours, the same ones markExperiment sets.
  for (int r = 1; r < grid_->Rows(); ++r)
    if (grid_->CellBackColor(r, kExperimentDate) == dataview::kSelected)
      marked.push_back({grid_->RowKeys(r), grid_->TextMatrix(r, kExperimentDate)});
  if (grid_->Rows() > 1) grid_->setRow(grid_->Rows() - 1);
  auto selection = dataview::BuildSelection(marked);
  if (!selection) {
    prompts::MsgBox(dataview::kNothingSelected, prompts::OKOnly | prompts::Question);
    // The empty text is the sign that nothing is selected. selection_ still holds the previous
    // selection at this point, so callers must test FirstSelectedExperiment before they use it.
    FirstSelectedExperiment.clear();
    return;
  }
  // Taken before the move on the next line, which empties the local selection.
  FirstSelectedExperiment = selection->firstExperiment;
  selection_ = std::move(selection);
}

void frmHFlexgrid::Toolbar1_ButtonClick(const QString& key) {
  // These keys are the second column of the table in buildToolbar. A key renamed there must be
  // renamed here as well, or its button does nothing.
  if (key == QLatin1String("Save")) {
    mnuFExportSelectedData_Click();
  } else if (key == QLatin1String("Contract")) {
    QuietStep([this] { mnuVCollapse_Click(); });
  } else if (key == QLatin1String("Expand")) {
    QuietStep([this] { mnuVExpand_Click(); });
  } else if (key == QLatin1String("Show all fields")) {
    QuietStep([this] { mnuVFields_Click(1); });
  } else if (key == QLatin1String("Query")) {
    QuietStep([this] { mnuVQueryDef_Click(); });
  } else if (key == QLatin1String("Analysis")) {
    handOverToAnalysis();
  } else if (key == QLatin1String("Graph")) {
    handOverToRunPlot();
  } else if (key == QLatin1String("Online")) {
    handOverToMonitoring();
  }
}

void frmHFlexgrid::Toolbar1_DragOver() { prompts::MsgBox("DragOver", prompts::OKOnly); }

void frmHFlexgrid::handOverToAnalysis() {
  QuietStep([this] { MakeExperimentQuery(); });
  if (FirstSelectedExperiment.isEmpty() || !selection_) return;
  deconvolution* d = nullptr;
  QuietStep([&] {
    d = &ui::Forms::get<deconvolution>();
    d->SetDatabase();
  });
  // d stays null if the step above ended before the form was obtained, and the steps below all use
  // it.
  if (!d) return;
  QuietStep([&] {
    d->show();
    // Position and width are meant for a normal window, so the minimized and maximized states are
    // cleared first.
    d->setWindowState(d->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    ui::setTwipsTop(d, 0);
    ui::setTwipsWidth(d, 13000);
    const QScreen* screen = d->screen() ? d->screen() : QGuiApplication::primaryScreen();
    const int screenTwips = screen ? ui::toTwips(screen->geometry().width()) : 0;
    // Sets the window against the right edge of the screen. The width must be set before it is
    // read here: a screen of 28800 twips and a window of 13000 give a left edge of 15800.
    ui::setTwipsLeft(d, screenTwips - ui::twipsGeometry(d).width());
  });
  // The record source comes first, so that the move to the first record and the list steps after
  // it work on the new selection.
  QuietStep([&] { d->setRecordSource(dataview::AnalysisRecordSource(*selection_)); });
  QuietStep([&] { d->Data1.moveFirst(); });
  QuietStep([&] { d->ctl<QListWidget>("lstFieldSelect")->setCurrentRow(2); });
  QuietStep([&] { d->select_record_list_boxes(); });
  QuietStep([&] { d->lstMeasDate_Click(); });
}
