#pragma once
// The experiments marked in the Data View as conditions with bound values, and the edits of
// its cells and notes as single UPDATE statements on a row's keys, without the window.
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "db/DataAccess.h"
#include "platform/HFlexGrid.h"

namespace dataview {

inline const QString kNothingSelected = QStringLiteral(
    "You did not select any experiments to export, plot, or analyze?\r\n\r\n"
    "Click on each experiment date that you want to include.\r\n\r\n"
    "Selected records will have a dark green background");

// Colours of the clicks, as R + 256*G + 65536*B.
inline constexpr int kSelected = 65280;
inline constexpr int kUnselected = 207 + 256 * 239 + 65536 * 207;
inline constexpr int kEditing = 65535;
inline constexpr int kPicked = 255;
inline constexpr int kUnpicked = 192 + 256 * 223 + 65536 * 255;

// A condition to append to a FROM clause (" WHERE (...)"), its values bound in order.
struct Condition {
  QString sql;
  QVariantList values;
  int keys = 0;  // distinct keys it names
};

// A marked row: its keys and its Experiment Date as the grid shows it.
struct MarkedRow {
  ui::HFlexRowKeys keys;
  QString shownExperimentDate;
};

struct Selection {
  QString firstExperiment;  // the top-most marked row's Experiment Date as shown
  Condition experiments;    // on Experiments' (System ID, Experiment Date)
  Condition measurements;   // on Measurements' (System ID, Experiment Date)
  Condition samples;        // on Samples' (System ID, Sample Date)
};

// One term a distinct key, in the rows' order; rows without an experiment are left out of
// the experiment conditions and rows without a sample out of the samples'. None when no row
// has an experiment.
std::optional<Selection> BuildSelection(const std::vector<MarkedRow>& rows);

// The marked experiments' measurements with their experiments and samples, in measurement
// order: the eight leading items, then every field of the three tables under the unique
// names of the stored query "Data".
dbaccess::RecordSource AnalysisRecordSource(const Selection& s);
inline const QString kMyDataSelection = QStringLiteral("My data selection");

// The cells an operator may correct, and what each writes.
struct EditField {
  int column = 0;
  QString table;
  QString field;
  bool number = false;  // the field takes a number only
  int maxLength = 0;
};
std::optional<EditField> EditableField(int gridColumn);
// A text that is wholly a number, the point its decimal sign; none otherwise.
std::optional<double> WholeNumber(const QString& text);
inline const QString kNotANumber = QStringLiteral("Please enter a number, with a point as its decimal sign.");

struct Update {
  QString sql;
  QVariantList values;
};
// The UPDATE of one cell on its row's keys (Samples: System ID and Sample Date;
// Measurements: System ID and Measurement Date).
Update CellUpdate(const EditField& f, const QVariant& value, const ui::HFlexRowKeys& keys);
// The note as stored: "!  " in front of a note not already marked, one blank for none.
QString StoredNote(const QString& typed);
Update NoteUpdate(const QString& note, const ui::HFlexRowKeys& keys);

inline const QString kEditStart = QStringLiteral(
    "Enter changes in edit box. Press Esc key to cancel change. Press Enter key to save change.");
inline const QString kSaved = QStringLiteral("Your changes were saved! The stored data has been changed.");
inline const QString kNotSaved = QStringLiteral("Your changes were not saved. The stored data is unchanged");
inline const QString kNoteEdit =
    QStringLiteral("Edit Notes as you wish. Depress ESC to cancel edit. Press Cntl Enter to save edits.");
inline const QString kNoRights = QStringLiteral("Your user rights allow you to look at the data only, not to change it.");

}  // namespace dataview
