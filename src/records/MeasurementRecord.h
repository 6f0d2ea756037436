#pragma once
// The measurement record writer behind the main window's hidden "Write db": each press
// appends one "Measurements" row for the repetition just measured, linked to the running
// experiment (the last "Experiments" row), updates the measurement displays and fills the
// measurement's items of TitDataRow. The fields collect in memory in the writer's order, so
// a field written twice keeps the later value, and the row is stored with one INSERT.
#include <QString>
#include <functional>
#include <optional>

namespace ui {
class Form;
}

namespace records {

// The press: empties gSubtask and writes the record; a failure that reaches it is reported
// (".cmdWritedb_Click") and the press returns, so the experiment loop always goes on.
void cmdWritedb_Click();
// Begins the new row: its experiment's "System ID" and "Experiment Date", and the count of
// stored rows that the row's number is taken from. Each step is reported on its own
// ("frmExpProt.add_record") and the next step runs.
void add_record();
// A failing statement shows the writer's box and runs again after OK, three attempts in
// all; the third failure is reported and the writer goes on with its next statement. A
// store that still fails leaves no row. A database that cannot take the record at all (a
// full disk, a file locked or read-only) is named in one message, the record is given up
// and run::RecordStoreRefused() tells the experiment loop to stop.
void WriteMeasurementRecord();

// The titration controller's boxes the row takes: total reagent volume ("E17"), cumulative
// meq ("E18") and sample volume ("E19"), as their texts.
struct TitrationBoxes {
  QString reagentVolume, contrPar, sampleVolume;
};
// Whoever holds the titration controller, as the record reaches it: the run, above this
// folder, installs itself (its controller, in a run or after it). Without it
// (NullTitrationBoxesOwner), or before a run has made one, the three fields stay as the new
// row has them.
class TitrationBoxesOwner {
 public:
  virtual ~TitrationBoxesOwner() = default;
  virtual std::optional<TitrationBoxes> boxes() = 0;
};

class NullTitrationBoxesOwner final : public TitrationBoxesOwner {
 public:
  std::optional<TitrationBoxes> boxes() override { return std::nullopt; }
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
TitrationBoxesOwner* InstallTitrationBoxesOwner(TitrationBoxesOwner* owner);

// How many times the writer tries a failing statement.
inline constexpr int kWriterAttempts = 3;

// The row count kept between presses back to none.
void ResetMeasurementRecordState();
// A commit of the program that stored no measurement (the run start's records), with the
// file's change counter before and after it: the row count kept still holds, and where
// none is kept the rows are counted now, so that the run's first record need not.
void NoteCommitWithoutMeasurements(const QString& path, std::optional<quint32> before, std::optional<quint32> after);

// The hidden button, the live dielectric-constant box's hold tag, and the labels as designed.
void PrepareRecords(ui::Form& w);

}  // namespace records
