/*
 * Turns the grid's marked rows into a workbook file and names, checks and explains the places it
 * can be written to. DataViewSheet gives a Sheet with the headings and formats; its rows and
 * column list must be filled before WriteWorkbook lays the sheet out in memory. Nothing reaches
 * the disk until the workbook is closed, and that goes to a temporary file which is synced and
 * then renamed over the target. System error numbers pass through WriteFailureReason to become the
 * raised text, which WorkbookNotWrittenText can wrap with advice.
 */
#include "database/exchange/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <xlsxwriter.h>

#include "core/ErrorReport.h"
#include "db/Database.h"
#include "platform/RuntimeError.h"

namespace exchange {

namespace {

// Frees the workbook when an exception leaves WriteWorkbook early. workbook_close also writes the
// file, so the temporary file can appear at that moment; the catch block runs after this and
// removes it.
struct WorkbookCloser {
  void operator()(lxw_workbook* wb) const {
    if (wb) workbook_close(wb);
  }
};

// A cell or a format the library could not take: a fault of the program, not of the file.
void Check(lxw_error err, const char* what) {
  if (err != LXW_NO_ERROR) rt::Raise(rt::ErrOutOfMemory, QString::fromLatin1(what) + ": " + QString::fromUtf8(lxw_strerror(err)));
}

// The file could not be written: the reason the system gives, else the library's.
[[noreturn]] void FailWriting(int systemError, const QString& fallback) {
  const QString reason = systemError != 0 ? WriteFailureReason(systemError) : fallback;
  rt::Raise(rt::ErrPathFileAccess, reason);
}

// No range check here: c must be a valid grid column, which is why the callers test c or loop
// within 1 to kSheetColumns first.
const dataview::ColumnRow& Row(int c) { return dataview::kColumnTable[c]; }

}  // namespace

// Entry 0 of the columns stays at its defaults, so that sheet and grid share one numbering. The
// column list stays empty too, and an empty list hides every Measurements column until it is set.
Sheet DataViewSheet() {
  Sheet sheet;
  for (int c = 1; c <= kSheetColumns; ++c) {
    const dataview::ColumnRow& row = Row(c);
    SheetColumn& s = sheet.columns[size_t(c)];
    s.heading = QString::fromLatin1(row.heading);
    s.number = row.kind == dataview::Kind::Number;
    if (s.number && row.format) s.numberFormat = QString::fromLatin1(row.format);
    s.date = row.kind == dataview::Kind::Date;
    if (s.date) s.dateFormat = kSheetDateFormat;
  }
  return sheet;
}

// A width of 0 in the column table means that none is fixed, and it gives the same -1 as a column
// out of range.
double SheetColumnWidth(int c) {
  if (c < 1 || c > kSheetColumns || Row(c).sheetWidthChars == 0) return -1;
  return Row(c).sheetWidthChars;
}

int SheetColumnFill(int c) { return c >= 1 && c <= kSheetColumns ? Row(c).sheetFill : 0xFFFFFF; }

// The list is searched for the column's offset as three digits and a comma. With "000,001," the
// first two Measurements columns show and the third, looked up as "002,", is hidden. Columns
// before the Measurements are never hidden.
bool SheetColumnHidden(int c, const QString& columnList) {
  if (c < dataview::kFirstMeasurementColumn) return false;
  return !columnList.contains(QString::number(c - dataview::kFirstMeasurementColumn).rightJustified(3, '0') + ',');
}

QString StandardWorkbookName(const QString& excelFolder, const QDateTime& firstExperiment) {
  QString folder = excelFolder;
  if (!folder.endsWith('/')) folder += '/';
  return folder + firstExperiment.toString("yyyyMMdd_HHmmss") + ".xls";
}

QString ProposedWorkbookName(const QDateTime& firstExperiment) { return firstExperiment.toString("yyMMdd_HHmm") + ".xls"; }

// Only the lock file's existence is tested, not who made it, so one left behind by a program that
// has ended also counts as held.
bool WorkbookHeld(const QString& path) {
  const QFileInfo info(path);
  return QFileInfo::exists(info.absolutePath() + "/.~lock." + info.fileName() + "#");
}

// The tests run from the target to its folder, and the first that fails gives the text. The folder
// test must precede the regular file test, which would otherwise catch a folder with a less exact
// reason. A target that does not exist yet is judged by its folder alone.
QString WorkbookTargetProblem(const QString& path) {
  const QFileInfo info(path);
  const QFileInfo folder(info.absolutePath());
  if (info.isDir()) return QStringLiteral("a folder of that name stands where the file should be");
  if (info.exists() && !info.isFile()) return QStringLiteral("it is not a regular file (a device, a pipe or a link to one)");
  // Read-only by its mode as well: an account that may write anything would replace it.
  if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
    return QStringLiteral("the file is read-only and cannot be replaced");
  if (!folder.isDir()) return QStringLiteral("its folder does not exist");
  if (!folder.isWritable()) return QStringLiteral("its folder cannot be written to");
  return {};
}

// WorkbookNotWrittenText recognises "the disk is full" by its exact wording, so that text must
// change in both places together.
QString WriteFailureReason(int systemError) {
  switch (systemError) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    case EROFS: return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM: return QStringLiteral("the file or its folder is read-only and cannot be replaced");
    case EISDIR: return QStringLiteral("a folder of that name stands where the file should be");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("its folder does not exist");
    case EIO: return QStringLiteral("the disk could not be written (an input/output error)");
    default: return QString::fromLocal8Bit(std::strerror(systemError));
  }
}

QString WorkbookNotWrittenText(const QString& path, const QString& reason) {
  QString remedy = QStringLiteral("Choose another name or folder with \"Export selected experiments to Excel as...\"");
  // mid(1) drops the capital "C" of "Choose", so the joined sentence reads "Free some room on the
  // disk, or choose another name...".
  if (reason == QLatin1String("the disk is full")) remedy = "Free some room on the disk, or c" + remedy.mid(1);
  return "The workbook '" + path + "' could not be written: " + reason +
         ".\r\n\r\nNo workbook was written there; the experiments stay in the database as they are. " + remedy +
         ", and export again.";
}

// The date and the clock time are taken as they stand, without a time zone shift. Noon on
// 2000-01-01 gives 36526 days plus 43200000 / 86400000, that is 36526.5.
double SheetDate(const QDateTime& when) {
  return double(QDate(1899, 12, 30).daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

// "Whole" refers to the text, not to an integer: " 12.5 " is accepted, "12.5 mm" is not. "inf" and
// "nan" are refused by the finite test, since a number cell cannot hold them. *value is written
// only when the result is true.
bool WholeNumberText(const QString& text, double* value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  if (value) *value = v;
  return true;
}

namespace {

// A cell holds at most this many bytes of text.
constexpr qsizetype kCellBytes = 32767;

// The text as UTF-8, cut at a character's boundary to what a cell holds, with the mark.
QByteArray CellText(const QString& text, bool* cut) {
  QByteArray utf8 = text.toUtf8();
  *cut = utf8.size() > kCellBytes;
  if (!*cut) return utf8;
  const QByteArray mark(kCutMark);
  // The mark takes 6 bytes, so at most 32761 bytes of text remain. utf8[end] is the first byte
  // dropped; while it is a continuation byte the cut moves back to the start of that character,
  // which is then dropped whole.
  qsizetype end = kCellBytes - mark.size();
  while (end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80) --end;  // not inside a character
  utf8.truncate(end);
  return utf8 + mark;
}

}  // namespace

std::vector<int> WriteWorkbook(const QString& path, const Sheet& sheet) {
  std::vector<int> cutRows;
  const QString tmp = path + ".writing";
  // Clears away a temporary file that an interrupted run may have left.
  QFile::remove(tmp);
  const QByteArray tmpName = QFile::encodeName(tmp);
  const QByteArray tmpDir = QFile::encodeName(QFileInfo(path).absolutePath());
  try {
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    // The library's own temporary files go into the target's folder instead of the system's.
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new_opt(tmpName.constData(), &options));
    if (!wb) rt::Raise(rt::ErrOutOfMemory, "The workbook could not be made");
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), nullptr);
    if (!ws) rt::Raise(rt::ErrOutOfMemory, "The worksheet could not be made");

    // One format a column: its group's fill and, for a number column, its number format.
    std::array<lxw_format*, kSheetColumns + 1> formats{};
    std::array<QByteArray, kSheetColumns + 1> numberFormats;
    for (int c = 1; c <= kSheetColumns; ++c) {
      lxw_format* f = workbook_add_format(wb.get());
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, lxw_color_t(SheetColumnFill(c)));
      const SheetColumn& col = sheet.columns[size_t(c)];
      const QString& code = col.date ? col.dateFormat : col.number ? col.numberFormat : QString();
      if (!code.isEmpty()) {
        numberFormats[size_t(c)] = code.toUtf8();
        format_set_num_format(f, numberFormats[size_t(c)].constData());
      }
      formats[size_t(c)] = f;
    }

    gSubtask = kStageHeadings;
    for (int c = 1; c <= kSheetColumns; ++c)
      Check(worksheet_write_string(ws, 0, lxw_col_t(c - 1), sheet.columns[size_t(c)].heading.toUtf8().constData(),
                                   formats[size_t(c)]),
            "A heading could not be written");

    gSubtask = kStageData;
    // Library rows count from 0, so 2 is sheet row 3 and sheet row 2 stays empty.
    lxw_row_t row = 2;
    for (const QStringList& cells : sheet.rows) {
      for (int c = 1; c <= kSheetColumns && c < cells.size(); ++c) {
        const QString& text = cells[c];
        // An empty cell is not written; it still shows the group's fill through the column format
        // set below.
        if (text.isEmpty()) continue;
        double v = 0;
        lxw_error err;
        const SheetColumn& col = sheet.columns[size_t(c)];
        // A date text that does not parse gives an invalid QDateTime, and the cell falls through
        // to the number or string form instead of failing the export.
        const QDateTime when = col.date ? QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss") : QDateTime();
        if (when.isValid())
          err = worksheet_write_number(ws, row, lxw_col_t(c - 1), SheetDate(when), formats[size_t(c)]);
        else if (col.number && WholeNumberText(text, &v))
          err = worksheet_write_number(ws, row, lxw_col_t(c - 1), v, formats[size_t(c)]);
        else {
          bool cut = false;
          const QByteArray utf8 = CellText(text, &cut);
          // Rows are handled in ascending order, so comparing with the last entry is enough to
          // list a row once however many of its cells were cut. The + 1 turns the library's row
          // into the sheet's.
          if (cut && (cutRows.empty() || cutRows.back() != int(row) + 1)) cutRows.push_back(int(row) + 1);
          err = worksheet_write_string(ws, row, lxw_col_t(c - 1), utf8.constData(), formats[size_t(c)]);
        }
        Check(err, "A cell could not be written");
      }
      ++row;
    }

    gSubtask = kStageFormat;
    for (int c = 1; c <= kSheetColumns; ++c) {
      lxw_row_col_options hidden{};
      const bool hide = SheetColumnHidden(c, sheet.columnList);
      hidden.hidden = hide ? 1 : 0;
      const double width = hide ? 0 : SheetColumnWidth(c) > 0 ? SheetColumnWidth(c) : LXW_DEF_COL_WIDTH;
      Check(worksheet_set_column_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), width, formats[size_t(c)], &hidden),
            "A column could not be formatted");
    }

    gSubtask = kStageSave;
    // Checked just before closing, because closing is what writes the file. Freeing the released
    // workbook instead of closing it leaves the disk untouched.
    if (const QString problem = WorkbookTargetProblem(path); !problem.isEmpty()) {
      lxw_workbook_free(wb.release());  // nothing written at all
      rt::Raise(rt::ErrPathFileAccess, problem);
    }
    // Cleared so that an error left by an earlier call is not reported as the cause; when it stays
    // 0, FailWriting uses the library's text.
    errno = 0;
    // workbook_close frees the workbook even when it fails, so ownership is released first to keep
    // WorkbookCloser from closing it again.
    const lxw_error err = workbook_close(wb.release());
    if (err != LXW_NO_ERROR) FailWriting(errno, QString::fromUtf8(lxw_strerror(err)));
    QString why;
    errno = 0;
    // The data is synced before the rename, and a failed sync skips the rename, so the target is
    // replaced only by a file that was fully written.
    if (!db::SyncFile(tmp, &why) || !db::ReplaceFile(tmp, path, &why)) FailWriting(errno, why);
  } catch (...) {
    QFile::remove(tmp);
    throw;
  }
  return cutRows;
}

}  // namespace exchange
