#pragma once
// The Data View's search without its window: the query combos' lists, the caption and the
// condition a search builds from them, the read of the three tables into flat grid rows,
// and the status texts.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <vector>

#include "platform/HFlexGrid.h"

namespace db {
class Connection;
}

namespace dataview {

inline constexpr int kQueryCombos = 9;
inline const QString kAny = QStringLiteral("  any");
inline const QString kNoMatch = QStringLiteral("No experiments found using this query!");
inline const QString kNoDatabase = QStringLiteral("No database specified!");

// The period combo's 17 texts and the days each selects.
const QStringList& PeriodTexts();
int PeriodDays(int index);

// Combos 2 to 9: label caption, Samples column listed, width in twips (index 1 to 9).
struct ComboColumn {
  QString label;
  QString column;  // as the list statement names it
  int width = 0;
};
const std::array<ComboColumn, kQueryCombos + 1>& ComboColumns();

// The lists' own order: blanks, then digits, then letters, case ignored; true when a sorts
// before b.
bool ListBefore(const QString& a, const QString& b);
// Where `text` goes in a sorted list (after its equals).
int SortedPosition(const QStringList& list, const QString& text);

// The list statement of a combo's column.
QString ListStatement(const QString& column);
// The list of combo 2 to 9: "  any", then the distinct values, Null and empty skipped,
// leading blanks removed, in the lists' order. `values` are the statement's rows.
QStringList ComboList(const QVariantList& values);
// Reads and builds the list; a failing read raises and leaves nothing.
QStringList ReadComboList(db::Connection& c, int combo);

// What a search reads of the window.
struct QueryInput {
  std::array<int, kQueryCombos + 1> index{};       // selected entry of combo 1 to 9
  std::array<QString, kQueryCombos + 1> text{};    // its text
  QStringList customSets;                          // captions of the ticked custom sets, in menu order
  QString databasePath;
  QString accessFormat;
  QDateTime now;                                   // the program clock
};

struct Query {
  QString caption;
  QString condition;   // "WHERE (...)" on the Samples table, values as "?"
  QVariantList values; // bound in order
  bool clearShown = false;
};

// The path whose caption names no extracted file.
QString MainDatabasePath();
Query BuildQuery(const QueryInput& in);

// The search's result as grid rows: one a measurement, parents repeated; one for an
// experiment without measurements and one for a sample without experiments.
struct Result {
  int samples = 0;
  bool wtfExtraIsUsed = false;
  ui::HFlexCells rows{0};                   // kColumns values a row, as the database gave them (a Null as no value)
  std::vector<ui::HFlexRowKeys> keys;
  std::vector<int> group;                   // one number an experiment (or lone sample)
};
// `samplesRead` is told how many samples matched before any row is built, so that a grid
// can let its old rows go first: freed in one piece, their room serves the new rows.
Result ReadResult(db::Connection& c, const Query& query, const std::function<void(int samples)>& samplesRead = {});

// A note as the grid holds it: its first kNoteShown characters, then kNoteGoesOn when it is
// longer. The search reads no more of it; the notes box reads it whole.
inline constexpr int kNoteShown = 100;
inline const QString kNoteGoesOn = QStringLiteral(" \u2026");
QString ShownNote(const QString& note);
// A grid note that shows only the start of the stored one.
bool NoteCut(const QString& shown);
// The stored note of an experiment; raises when the read fails, an empty text when the
// experiment is gone.
QString ReadNote(db::Connection& c, const ui::HFlexRowKeys& experiment);

// Panel 1 after a search that found rows (or, in "Access 4.3", any); gridRows counts the header.
QString StatusText(const QString& accessFormat, int samples, int gridRows);

}  // namespace dataview
