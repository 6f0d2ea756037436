// The Data View's search, its headings, formats and column sets.
#include <QAction>
#include <QFile>
#include <QPushButton>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/Database.h"
#include "database/dataview/DataViewColumnSets.h"
#include "database/dataview/frmHFlexgrid.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "platform/HFlexGrid.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/ScopeExit.h"

namespace {

// A date the read already parsed is shown as it is; a stored text is read first.
QString DateShown(const QVariant& stored) {
  if (stored.metaType().id() == QMetaType::QDateTime) return rt::FormatDate(stored.toDateTime(), "General Date");
  const QString text = stored.toString();
  const QDateTime when = db::ParseDateText(text);
  // Text that does not parse as a date is shown unchanged, so an odd stored value stays visible
  // instead of becoming blank.
  return when.isValid() ? rt::FormatDate(when, "General Date") : text;
}

// "mm/dd/yyyy h:nn:ss AMPM": the digits are of one width, so a shown date's width follows
// whether it has a time, the hour's digits and AM or PM.
int DateWidthClass(const QVariant& stored) {
  // Stored text gets -1, outside the classes 0 to 4 below, because its width does not follow from
  // the parts of a date.
  if (stored.metaType().id() != QMetaType::QDateTime) return -1;
  const QDateTime when = stored.toDateTime();
  if (when.date() == QDate(1899, 12, 30)) return -1;  // a time alone
  const QTime t = when.time();
  if (t == QTime(0, 0)) return 0;
  // Hours 0 and 12 both read as 12 on a twelve-hour clock, so both count as two digits.
  const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  // 09:05 gives 1, 00:30 gives 2 (shown as 12:30), 14:05 gives 3 and 22:15 gives 4. Midnight
  // exactly has left with 0 already, as a date shown without a time.
  return 1 + (h12 >= 10 ? 1 : 0) + (t.hour() >= 12 ? 2 : 0);
}

}  // namespace

// Runs the search from the form's current inputs and refills the grid. The grid is hidden and its
// column fitting held while rows, formats and widths change. Headings, cell formats and column
// widths are applied only after the new rows are in.
void frmHFlexgrid::cmdGo_Click() {
  ui::Hourglass pointer;
  grid_->hide();
  // The columns are fitted to their texts once, when every format and width is in place.
  grid_->holdFit(true);
  // Releases the hold on every way out, including the early return for no match and an exception
  // from the read.
  const ScopeExit fitOnce([this] { grid_->holdFit(false); });
  closeEditors();
  db::Connection c(gDatabasePath, db::Connection::ReadOnly);
  filledFrom_ = gDatabasePath;

  dataview::QueryInput in = queryInput();
  in.now = clk::Now();
  const dataview::Query query = dataview::BuildQuery(in);
  shownQuery_ = query;
  setCaption(query.caption);
  ctl<QWidget>("cmdClear")->setVisible(query.clearShown);

  const bool access43 = gAccessFormat == QLatin1String("Access 4.3");
  if (access43 || gAccessFormat == QLatin1String("Access 2000")) {
    // The old rows go as soon as the search is known to replace them.
    dataview::Result result = dataview::ReadResult(c, query, [&](int samples) {
      if (access43 || samples > 0) grid_->clearData();
    });
    QRecords = result.samples;
    if (!access43 && result.samples == 0) {
      setStatus(dataview::kNoMatch);
      return;
    }
    // Must be set before FormatHeadings runs, which passes it on to choose the fixed column
    // widths.
    if (!access43) wtfExtraIsUsed = result.wtfExtraIsUsed;
    grid_->setRedraw(false);
    // The rows, keys and groups are moved out of the result here. Only its sample count is used
    // afterwards.
    grid_->setData(std::move(result.rows), std::move(result.keys), std::move(result.group));
    for (int col : {1, dataview::kFirstExperimentColumn, dataview::kFirstMeasurementColumn})
    {
      grid_->setColValueFormatter(col, DateShown);
      grid_->setColWidthClass(col, DateWidthClass);
    }
    grid_->show();
    setStatus(dataview::StatusText(gAccessFormat, result.samples, grid_->Rows()));
  } else {
    prompts::MsgBox(dataview::kNoDatabase, prompts::OKOnly);
  }

  // Row 0 holds the headings, so more than one row means there is data to format and scroll to.
  if (grid_->Rows() > 1) {
    FormatHeadings();
    FormatGrid();
    DisplayFields();
    update();
    // The newest data at the top: every level is in ascending date order.
    grid_->holdFit(false);
    grid_->setTopRow(grid_->Rows() - 1);
  }
  grid_->setRedraw(true);
  grid_->show();
}

// Writes the heading texts to row 0 and sets the fixed widths of the columns before the
// measurements. The widths of the measurement columns are left to DisplayFields, since they depend
// on the chosen column set.
void frmHFlexgrid::FormatHeadings() {
  const QStringList& headers = dataview::SamplesHeaderTexts();
  for (int c = 0; c < headers.size(); ++c) grid_->setTextMatrix(0, c, headers[c]);
  grid_->setColAlignment(2, Qt::AlignRight);
  grid_->setColAlignment(4, Qt::AlignRight);
  for (int c = 0; c < dataview::kFirstMeasurementColumn; ++c) grid_->setColWidth(c, dataview::FixedWidth(c, wtfExtraIsUsed));
  if (grid_->Rows() > 1) {
    for (int c = 1; c < dataview::kColumns; ++c) grid_->setColBackColor(c, dataview::GroupColor(c));
    // The current cell goes to the last row and column, which is only done when there is a data
    // row to hold it.
    grid_->setRow(grid_->Rows() - 1);
    grid_->setCol(dataview::kColumns - 1);
  }
  grid_->setRedraw(true);
}

// Gives each column that has a format two functions: one turns the stored text into the shown
// text, the other reads a number from the text. The format is captured by value because the
// functions outlive this loop.
void frmHFlexgrid::FormatGrid() {
  grid_->setRedraw(false);
  for (const dataview::Column& column : dataview::Columns())
    if (const auto format = dataview::ColumnFormat(column))
      grid_->setColFormatter(
          column.grid, [format = *format](const QString& text) { return dataview::FormatCell(text, format); },
          [](const QString& text) { return rt::ValStopAtBlank(text); });
  grid_->setRedraw(true);
}

// Turns the ticked column sets into widths for the measurement columns. Entry 0 of CustomFormats
// is rebuilt from the ticks on each call, while the entries from 1 on hold the lists that
// readFormat loaded.
void frmHFlexgrid::DisplayFields() {
  const dataview::SetTicks ticks = setTicks();
  dataview::CustomFormats[0] = dataview::BuiltInColumnList(ticks);
  std::array<QString, dataview::kCustomSets + 1> custom;
  for (int k = 0; k <= dataview::kCustomSets; ++k) custom[size_t(k)] = dataview::CustomFormats[size_t(k)];
  const auto widths = dataview::MeasurementWidths(dataview::ActiveColumnList(ticks, dataview::CustomFormats[0], custom));
  // The earlier redraw state is put back rather than switched on, so a caller such as
  // mnuVExpand_Click can keep drawing off around this call.
  const bool redraw = grid_->Redraw();
  grid_->setRedraw(false);
  for (int n = 0; n < dataview::kMeasurementColumns; ++n)
    grid_->setColWidth(dataview::MeasurementGridColumn(n), widths[size_t(n)]);
  grid_->setRedraw(redraw);
}

// ClickSet works out the whole new set of ticks from the current ones and the clicked item. All
// menu items are then written back before DisplayFields reads them again through setTicks.
void frmHFlexgrid::mnuVFields_Click(int index) {
  const dataview::SetTicks ticks = dataview::ClickSet(setTicks(), index);
  for (int k = 1; k <= dataview::kSetItems; ++k)
    menu(QStringLiteral("mnuVFields(%1)").arg(k))->setChecked(ticks[size_t(k)]);
  DisplayFields();
}

// Besides closing the groups, this sets the measurement columns to width 0. The menu ticks stay as
// they are, so mnuVExpand_Click can restore the widths through DisplayFields.
void frmHFlexgrid::mnuVCollapse_Click() {
  grid_->setRedraw(false);
  grid_->collapseAll();
  for (int n = 0; n < dataview::kMeasurementColumns; ++n) grid_->setColWidth(dataview::MeasurementGridColumn(n), 0);
  grid_->setRedraw(true);
}

void frmHFlexgrid::mnuVExpand_Click() {
  grid_->setRedraw(false);
  grid_->expandAll();
  DisplayFields();
  grid_->setRedraw(true);
}

// Loads the custom column sets into the menu and CustomFormats. Items are hidden and lists cleared
// first, so a missing file or a shorter one leaves nothing from an earlier read.
void frmHFlexgrid::readFormat() {
  for (int k = dataview::kFirstCustomItem; k <= dataview::kSetItems; ++k)
    menu(QStringLiteral("mnuVFields(%1)").arg(k))->setVisible(false);
  for (int k = 1; k <= dataview::kCustomSets; ++k) dataview::CustomFormats[size_t(k)].clear();
  gSubtask = dataview::kCustomSetsFile;
  const QString path = paths::ProgramFile(dataview::kCustomSetsFile);
  QFile file(path);
  if (!file.exists()) {
    LastUsedCustomFormat = 0;
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) rt::Raise(rt::ErrPathFileAccess, path);
  // Latin-1 maps each byte to one character, so decoding cannot fail. Splitting at the line feed
  // and dropping a trailing carriage return reads both kinds of line ending.
  QStringList lines = QString::fromLatin1(file.readAll()).split('\n');
  for (QString& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  const dataview::CustomSets sets = dataview::ReadCustomSets(lines);
  if (sets.skipped > 0)
    prompts::Notice(QStringLiteral("%1 line(s) of %2 are not a custom format (a name, a comma and column numbers) and "
                                   "were passed over.")
                        .arg(sets.skipped)
                        .arg(path));
  LastUsedCustomFormat = sets.counted;
  // Captions and lists count from 0, CustomFormats from 1 and the menu items from 9: the first set
  // goes to entry 1 and item 9.
  for (int k = 1; k <= sets.counted; ++k) {
    QAction* item = menu(QStringLiteral("mnuVFields(%1)").arg(8 + k));
    item->setText(sets.captions[k - 1]);
    item->setVisible(true);
    dataview::CustomFormats[size_t(k)] = sets.lists[k - 1];
  }
}
