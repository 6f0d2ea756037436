/*
 * Stores the start of a run on one connection and in one transaction: the sample row, the
 * experiment row that carries its date, and the last-experiment query. The sample's fields are
 * gathered in Data2 one step at a time, so a field that fails is reported without stopping the
 * next. The commit comes after all three are written, and only then are the run values copied from
 * the sample frame. Any failure to store undoes the transaction and puts Data2 back as it was.
 */
#include "records/SampleRecords.h"

#include <QComboBox>
#include <memory>
#include <optional>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/DataAccess.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "state/gridview/GridViewState.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "protocol/ExperimentDesign.h"
#include "records/MeasurementRecord.h"
#include "records/RecordValues.h"
#include "records/RecordsState.h"
#include "state/reduction/ReductionState.h"
#include "sample/SampleControls.h"
#include "sample/SampleState.h"
#include "sample/SampleValues.h"

namespace records {

namespace {

const QString kProcedure = QStringLiteral(".cmdRun_click");

// Gives false when the statement failed. Most field copies below ignore that and go on; only the
// steps the run cannot do without test it.
bool Stage(const std::function<void()>& statement) { return Step(sample::kMainWindow, kProcedure, statement); }

QString ProtocolName(int slot) { return design::DimensionProtocolName(slot); }

}  // namespace

// Blanks are dropped before the cut, so they use up none of the 24 characters. Only the plain
// blank counts as one: a leading tab stays, and so do blanks at the end of the name.
QString CleanName(const QString& text) {
  qsizetype first = 0;
  while (first < text.size() && text[first] == u' ') ++first;
  const QString kept = text.mid(first).left(24);
  return kept.isEmpty() ? QStringLiteral(" ") : kept;
}

// With phase 2 hidden the percent is 0; with phase 2 alone it is that box's number. With both
// shown, 10.04 and 5.04 add up to 15.08, shown as "15.1", so wtf is 15.1 and wtfExtra 5. If either
// of the two is not above 0, the total box is used instead, and wtf stays 0 when that is not above
// 0 either.
WeightPercent SampleWeightPercent(const WeightPercentInput& in) {
  WeightPercent out;
  if (!in.phase2Shown) return out;
  if (!in.phase3Shown) {
    out.wtf = rt::Val(in.weightP2.left(12));
    return out;
  }
  // Set before the sum is tried, so the caller takes over w2 and w3 even when no sum is formed.
  out.reread = true;
  out.w2 = float(rt::Val(in.weightP2));
  out.w3 = float(rt::Val(in.weightP3));
  if (out.w2 > 0 && out.w3 > 0) {
    const float sum = out.w2 + out.w3;
    out.totalText = rt::Format(sum, "0.0");
    // Read back from the rounded text, so that the stored percent is the one the total box will
    // show.
    out.wtf = NumberShown(out.totalText).toDouble();
    out.writeExtra = true;
    out.wtfExtra = NumberShown(rt::Format(out.w3, "0.0")).toDouble();
  } else if (rt::Val(in.total) > 0) {
    out.wtf = rt::Val(in.total.left(12));
  }
  return out;
}

// A weight of "10", a phase "silica" and a medium "water" give "10  silica in water", with two
// blanks after the weight.
void SetSampleTitle() {
  Stage([] {
    SampleTitle = sample::DispersedWeightText() + "  " + sample::DispersedPhaseText() + " in " + sample::MediumText();
  });
}

bool WriteSampleAndExperimentRecords() {
  using sample::Text;
  // The store stands or falls whole; the rows and the view are written on this connection.
  std::unique_ptr<db::Connection> c;
  // Declared after the connection, so on every way out it is destroyed before the connection it
  // works on.
  std::unique_ptr<db::Transaction> tx;
  // addNew moves Data2 to an unsaved row; this copy lets a failed start put it back on the row it
  // stood on.
  const db::RecordSet dataBefore = Data2;
  QDateTime sampleDate;
  const auto failed = [&] {
    tx.reset();
    Data2 = dataBefore;
    return false;
  };
  // A file that cannot be read or written is told once, in the operator's words, not as a
  // software error; the run is not started.
  std::optional<db::StorageError> storage;
  // A StorageError is caught inside the stage, so it is kept for notStored's message and does not
  // reach the stage's own report. Once one is kept, each later call gives false, even if its own
  // statement succeeds.
  const auto StorageStage = [&](const std::function<void()>& statement) {
    return Stage([&] {
      try {
        statement();
      } catch (const db::StorageError& e) {
        storage = e;
      }
    }) && !storage;
  };
  // Shows its message only for a kept StorageError; any other failure was already reported by its
  // stage and just needs undoing.
  const auto notStored = [&] {
    if (storage)
      prompts::MsgBox("The run was not started: its sample and experiment records could not be stored: " +
                          StorageReason(*storage) + ".\n\nThe records stored before are kept. " + StorageAdvice(*storage),
                      prompts::OKOnly | prompts::Critical, QStringLiteral("Run not recorded"));
    return failed();
  };

  gSubtask = " Save misc data to Sample table";
  if (!StorageStage([&] {
        c = std::make_unique<db::Connection>(gDatabasePath);
        tx = std::make_unique<db::Transaction>(*c);
        // Not refreshed: the run start needs only the row it stores, which Data2 then stands on.
        Data2.clear();
        Data2.setQuery(dbaccess::RecordSourceSql(*c, dbschema::kSamples));
        Data2.addNew(*c, dbschema::kSamples);
      }))
    return notStored();
  // Must come before the key search, which reads the system number back from this control.
  Stage([] { sample::SetText(MainCtl::System_ID, Text(MainCtl::lblSystemSN)); });
  StorageStage([&] {
    // A run started within the second of the last would share its sample's key.
    const QVariant system = rt::Val(Text(MainCtl::System_ID));
    // If a sample of this system already holds 10:15:30, the start waits for 10:15:31 and tries
    // that.
    sampleDate = FreeKeySecond([&](const QDateTime& second) {
      return KeyTaken(*c, dbschema::kSamples, {"System ID", "Sample Date"}, {system, db::DateText(second)});
    });
    sample::SetText(MainCtl::Sample_Date, DisplayDate(sampleDate));
  });
  // Only a storage error ends the start here. Another failure before the date is set leaves
  // sampleDate invalid, and StoreRunRecords refuses that.
  if (storage) return notStored();

  struct Copy {
    const char* subtask;
    const char* field;
    QString (*text)();
  };
  for (const Copy& s : {Copy{" Save Medium to Sample table", "Medium", sample::MediumText},
                        Copy{" Save Dispersed Phase to Sample table", "Dispersed Phase", sample::DispersedPhaseText},
                        Copy{" Save Extra Dispersed Phase to Sample table", "Extra Dispersed Phase",
                             sample::ExtraPhaseText}}) {
    gSubtask = s.subtask;
    Stage([&] { Data2.setValue(s.field, s.text().left(50)); });
  }
  struct Name {
    const char* subtask;
    const char* field;
    sample::SampleName which;
  };
  for (const Name& s : {Name{" Save Manufacturer to Sample table", "Manufacturer", sample::SampleName::Manufacturer},
                        Name{" Save Trade Name to Sample table", "Trade Name", sample::SampleName::TradeName},
                        Name{" Save Chemical Name to Sample table", "Chemical Name", sample::SampleName::ChemicalName}}) {
    gSubtask = s.subtask;
    Stage([&] {
      // The cleaned name goes back into the box and is read from there, so the box and the row
      // agree.
      sample::SetNameText(s.which, CleanName(sample::NameText(s.which)));
      Data2.setValue(s.field, sample::NameText(s.which));
    });
  }
  gSubtask = " Save Sysstem ID to Sample table";
  Stage([] { Data2.setValue("System ID", rt::Val(Text(MainCtl::System_ID))); });
  Stage([&] { Data2.setValue("Sample Date", db::DateValue(sampleDate)); });
  gSubtask = " Save gUserInitials to Sample table";
  Stage([] { Data2.setValue("Initials", gUserInitials.isEmpty() ? QStringLiteral(" ") : gUserInitials); });
  gSubtask = " Save gProject to Sample table";
  Stage([] { Data2.setValue("Project", gProject.isEmpty() ? QStringLiteral(" ") : gProject); });

  gSubtask = " Save Sample weight fraction Sample table";
  Stage([] {
    WeightPercentInput in;
    in.phase2Shown = sample::DispersedWeightShown();
    in.phase3Shown = sample::ExtraWeightShown();
    in.weightP2 = sample::DispersedWeightText();
    in.weightP3 = sample::ExtraWeightText();
    in.total = sample::TotalWeightText();
    const WeightPercent w = SampleWeightPercent(in);
    if (w.reread) {
      SampleContent.Weight_P_2 = w.w2;
      SampleContent.Weight_P_3 = w.w3;
    }
    Data2.setValue("wtf", w.wtf);
    if (w.writeExtra) Data2.setValue("wtf extra", w.wtfExtra);
    // An empty text means no sum was formed; the operator's own total must then stay in the box.
    if (!w.totalText.isEmpty()) sample::SetTotalWeightText(w.totalText);
  });

  // The store: the sample row, the experiment row that points to it by the key just
  // stored, and the view on the new experiment, or none of them.
  gSubtask = " Update Sample Table";
  QDateTime experimentDate;
  db::RecordSet experiment;
  const auto StoreRunRecords = [&] {
    if (!sampleDate.isValid()) rt::Raise(rt::ErrInvalidCall, "The sample has no date");
    // The sample row goes first, since the experiment takes its "Sample Date" from the row Data2
    // then stands on.
    Data2.update(*c);
    experiment.addNew(*c, dbschema::kExperiments);
    const QVariant system = rt::Val(Text(MainCtl::lblSystemSN));
    // The experiment's second is sought on its own, so it may be later than the sample's. The two
    // rows are tied by "Sample Date", not by equal times.
    experimentDate = FreeKeySecond([&](const QDateTime& second) {
      return KeyTaken(*c, dbschema::kExperiments, {"System ID", "Experiment Date"}, {system, db::DateText(second)});
    });
    experiment.setValue("Experiment Date", db::DateValue(experimentDate));
    experiment.setValue("System ID", rt::Val(Text(MainCtl::lblSystemSN)));
    experiment.setValue("Titration Protocol", ProtocolName(4).left(50));
    experiment.setValue("Experiment Text", ProtocolName(5).left(50));
    experiment.setValue("Sample Date", Data2.field("sample date"));
    gSubtask = " Create new query based on current experiment";
    dbschema::ReplaceLastExperimentQuery(*c, *tx, experimentDate);
    experiment.update(*c);
    // Read just before and just after the commit, so the pair brackets this commit and none of the
    // steps above.
    const std::optional<quint32> before = db::FileChangeCounter(gDatabasePath);
    tx->commit();
    NoteCommitWithoutMeasurements(gDatabasePath, before, db::FileChangeCounter(gDatabasePath));
  };
  if (!StorageStage(StoreRunRecords)) return notStored();
  // The transaction has to be gone before the connection under it is closed.
  tx.reset();
  c->close();

  // The run values, once the run's records stand.
  Stage([] { gParticleSoundSpeed = rt::CSng(rt::Val(sample::DispersedSoundSpeedText())); });
  // The factor turns the box's figure into kg/m3: 2.2 becomes 2200.
  Stage([] { gParticleDensity = rt::CSng(rt::Val(sample::DispersedDensityText()) * 1000); });
  Stage([] { GivenSoundSpeed = rt::CSng(rt::Val(sample::GivenSoundSpeedText())); });
  Stage([] {
    // The fraction is what the medium leaves over: 90 percent medium gives 0.1. A hidden dispersed
    // weight means no dispersed phase, hence 0.
    gWeightFraction = !sample::DispersedWeightShown() ? 0.0f : rt::CSng(1 - rt::Val(sample::MediumWeightText()) / 100);
  });
  UseMeasuredModel = 0;
  TOFSoundSpeed = 0;  // no speed of an earlier run is this run's
  TOFSoundSpeedError = kNoSoundSpeedError;
  return true;
}

}  // namespace records
