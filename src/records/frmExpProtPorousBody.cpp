// The porous-body panel of the main window: its handlers and the evaluation after each
// repetition, on the panel's controls; the computations are in PorousBody.cpp.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <cfloat>
#include <tuple>
#include <utility>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/ConstantsTable.h"
#include "devices/LiveReadings.h"
#include "state/calibration/HandOver.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "db/DataAccess.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "protocol/AprioriSize.h"
#include "protocol/ExperimentDesign.h"
#include "records/PorousBody.h"
#include "records/RecordsState.h"
#include "records/SetupFiles.h"
#include "sample/BoxInput.h"
#include "sample/SampleControls.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleState.h"
#include "sample/SampleValues.h"

namespace records {

namespace {

using sample::Number;
using sample::SetText;
using sample::Text;

// Borrowed, never deleted here: the object handed to InstallMainWindowLayout must outlive its use.
// Null is allowed, and optPorosityZetaSize_Click then falls back on a NullMainWindowLayout.
MainWindowLayout* gMainLayout = nullptr;

const QString kPanel = sample::kMainWindow;

void Message(const QString& text) { prompts::MsgBox(text, prompts::OKOnly); }
QRadioButton* Option(MainCtl name, int index) { return sample::Ctl<QRadioButton>(name, index); }
QCheckBox* Box(MainCtl name) { return sample::Ctl<QCheckBox>(name); }
// The labels are told apart only by index: 5 shows the pore size, 7 the record's C1 signal, 11 the
// supernatant conductivity. Labels 5 and 7 are also read back as numbers, so their text is working
// data and not just display.
QLabel* Pbr(int index) { return sample::Ctl<QLabel>(MainCtl::lblPBR, index); }

// Neither button need be checked, and that case gives None, which is passed on to
// PorosityFromConductivity like the other two kinds.
BodyKind Body() {
  if (Option(MainCtl::OptParticleMonolith, 1)->isChecked()) return BodyKind::Monolith;
  if (Option(MainCtl::OptParticleMonolith, 0)->isChecked()) return BodyKind::Sediment;
  return BodyKind::None;
}

// The porosity and pore size into the record just written, in one update.
void StoreResults(const QSqlRecord& record, double porosity, double poreSize) {
  // The row is found by system, experiment date and measurement date together, taken from the
  // record passed in, so the update does not depend on where DataMeas stands by now. The porosity
  // goes in as the percentage of the box, for example 45, whereas cmdUpdatePorosity_Click stores a
  // fraction.
  db::Connection c(gDatabasePath);
  QSqlQuery q = c.exec("UPDATE " + db::Quote(dbschema::kMeasurements) +
                           " SET \"Weight_Fraction\" = ?, \"PSM\" = ? WHERE \"System ID\" = ? AND \"Experiment Date\" = ? "
                           "AND \"Measurement Date\" = ?",
                       {porosity, poreSize, record.value("System ID"), record.value("Experiment Date"),
                        record.value("Measurement Date")});
  // Read while the connection is still open. Any count but one raises, so an update that matched
  // no row is not taken for a stored result.
  const int changed = q.numRowsAffected();
  c.close();
  if (changed != 1) rt::Raise(db::ErrNoCurrentRecord, "The measurement record just written was not found");
}

// The record just written set apart as the supernatant's, under its report name.
void MarkSupernate(const QSqlRecord& record) {
  const QString name = record.value("Us3").toString();
  // A name that already carries the prefix, in upper or lower case, is left alone; otherwise a
  // second call for the same record would put the prefix on twice.
  if (name.startsWith(kSupernateKind, Qt::CaseInsensitive)) return;
  db::Connection c(gDatabasePath);
  QSqlQuery q = c.exec("UPDATE " + db::Quote(dbschema::kMeasurements) +
                           " SET \"Us3\" = ? WHERE \"System ID\" = ? AND \"Experiment Date\" = ? AND \"Measurement Date\" = ?",
                       {kSupernateKind + name, record.value("System ID"), record.value("Experiment Date"),
                        record.value("Measurement Date")});
  const int changed = q.numRowsAffected();
  c.close();
  if (changed != 1) rt::Raise(db::ErrNoCurrentRecord, "The measurement record just written was not found");
}

// Rewrites "IC.dat" with the constants changed by `change` and hands them over to the
// constants editor; when the file cannot be written the constants go back to what they were,
// so memory and file agree, and nothing is handed over.
bool SaveConstants(const QString& procedure, const std::function<void()>& change) {
  // The whole array is kept, not just the entries that `change` touches, so the callback may alter
  // several constants and one assignment undoes them all. WriteICFile takes no arguments, which is
  // why the change has to be made in memory before the file is written.
  const rt::Array<float> kept = IC;
  change();
  SetMainStatusText("Saving modified Instrument Constants to file");
  gSubtask = kICFileName;
  try {
    WriteICFile();
  } catch (const rt::RuntimeError& e) {
    IC = kept;
    // The error is reported here and not passed on; callers learn of it from the false return and
    // must not go on as if the constants were stored.
    ReportError(kPanel, procedure, e.number(), e.description(), gSubtask);
    return false;
  }
  HandOverConstants();
  return true;
}

// Replaces `target` with `source` whole or not at all.
void ReplaceFile(const QString& source, const QString& target) {
  // The copy is made under a temporary name in the target's own folder, so a copy that fails, for
  // instance on a full disk, has not touched the existing target. A temporary file left by an
  // earlier run is removed first because QFile::copy does not overwrite.
  const QString temp = target + ".new";
  QFile::remove(temp);
  if (!QFile::copy(source, temp)) rt::Raise(rt::ErrPathFileAccess, "The file could not be copied to " + target);
  // QFile::rename does not replace an existing file, so the target has to be gone before the
  // temporary one can take its name.
  if (QFile::exists(target) && !QFile::remove(target)) {
    QFile::remove(temp);
    rt::Raise(rt::ErrPathFileAccess, target + " could not be replaced");
  }
  if (!QFile::rename(temp, target)) {
    QFile::remove(temp);
    rt::Raise(rt::ErrPathFileAccess, target + " could not be written");
  }
}

// Sizes the pores from the record's C1 signal and the porosity box, and leaves the result in label
// 5, from which PorousEvaluation stores it. The order matters: label 7 is filled first because the
// search reads the signal back from it.
void PoreSize(bool haveRecord, const QSqlRecord& record) {
  const auto step = [](const std::function<void()>& f) { Step("frmSet", "Start", f); };
  // Without this repetition's record there is no signal to size from.
  if (!haveRecord) return;
  step([&] {
    const QVariant c1 = record.value("C1");
    Pbr(7)->setText(c1.isNull() ? QString() : rt::CStrSng(c1.toFloat()));
  });
  // Stays 0 when the box cannot be read, which the range test below then refuses.
  double p = 0;
  step([&] { p = Number(MainCtl::txtPorosity); });
  // The limits 1 and 99 are themselves accepted. The lower one also keeps the division by p
  // further down away from zero. Label 5 is set to 0 so that an earlier pore size does not stand
  // as this one's.
  if (p < 1 || p > 99) {
    Message(kPorosityRange);
    step([] { Pbr(5)->setText("0"); });
    return;
  }
  float best = 0;
  const bool searched = Step("frmSet", "Start", [&] {
    float a[3];
    for (int i = 0; i < 3; ++i) a[i] = float(rt::Val(sample::Ctl<QLabel>(MainCtl::lblPorousA, i)->text()));
    // The signal is divided by the porosity as a percentage, not a fraction: a signal of 5 at a
    // porosity of 50 searches for 0.1. The three coefficients come from the lblPorousA labels, so
    // what the window shows is what is used.
    best = PoreSizeSearch(a[0], a[1], a[2], rt::Val(Pbr(7)->text()) / p);
  });
  if (!searched) return;
  // A result of exactly 1 brings up the message but is still shown, as 1.0.
  if (best == 1) Message(kSurfaceChemistry);
  step([&] { Pbr(5)->setText(rt::Format(best, "0.0")); });
}

}  // namespace

namespace {

// Its own handler keeps the range and restores the stored value.
const sample::EntryRule kVoidRule{MainCtl::txtVoid, "", "", -DBL_MAX, DBL_MAX, false, false, false,
                                  "Value of the particles deposits voids must be between 25% and 45%"};
// Serves both the wiring of the box and cmdUpdatePorosity_Click, which also builds its refusal
// text from it. The range is wider than the one for pore sizing: PoreSize takes only 1 to 99.
const sample::EntryRule kPorosityRule{MainCtl::txtPorosity, "The porosity", "a percentage from 0 to 100", 0, 100,
                                      false, false, true};

}  // namespace

// Each entry gives kind, name, text, then left, top, width and height in twips, the control-array
// index (-1 for a control outside an array) and the frame that holds it. The two
// OptParticleMonolith indexes must stay 0 for sediment and 1 for monolith, since Body and
// OptParticleMonolith_Click tell them apart that way.
std::vector<ui::ControlSpec> PorousBodyControls() {
  using ui::Kind;
  const QString f = NameOf(MainCtl::fraPorousBodyReport);
  // In rows: the results, the material's pore-size coefficients, the kind of body with its
  // voids, the porosity and supernate buttons, the report.
  std::vector<ui::ControlSpec> c = {
      {Kind::TextBox, NameOf(MainCtl::txtPorosity), "10", 1200, 15, 900, 255, -1, f},
      {Kind::OptionButton, NameOf(MainCtl::OptParticleMonolith), "sediment with voids %", 780, 585, 2010, 225, 0, f},
      {Kind::OptionButton, NameOf(MainCtl::OptParticleMonolith), "monolith", 2820, 585, 1005, 225, 1, f},
      {Kind::CommandButton, NameOf(MainCtl::cmdUpdatePorosity), "Update porosity", 120, 855, 1350, 285, -1, f},
      {Kind::CommandButton, NameOf(MainCtl::Command1), "Save Supernate conductivity", 1530, 855, 2400, 285, -1, f},
      {Kind::CheckBox, NameOf(MainCtl::chkConductivitySupernate), "Supernate", 120, 1185, 1320, 225, -1, f},
      {Kind::ComboBox, NameOf(MainCtl::cmbFilePorous), " ", 1470, 1170, 1440, 255, -1, f},
      {Kind::CommandButton, NameOf(MainCtl::cmdSaveReport), "Save Report to file", 2940, 1155, 1530, 285, -1, f},
  };
  return c;
}

// Returns the layout installed before, so a caller can put it back later. Passing null uninstalls.
MainWindowLayout* InstallMainWindowLayout(MainWindowLayout* layout) { return std::exchange(gMainLayout, layout); }

// The controls from PorousBodyControls must already exist on the window, as they are looked up by
// name here.
void PreparePorousBody(ui::Form& w) {
  // The frame must hold the lowest row: the Save Report button ends at 1155 + 285 = 1440 twips. A
  // further row needs a larger height.
  ui::setTwipsHeight(w.ctl<QWidget>(NameOf(MainCtl::fraPorousBodyReport)), 1500);
  ui::onClick(&w, NameOf(MainCtl::optPorosityZetaSize), [](int i) { optPorosityZetaSize_Click(i); });
  ui::onClick(&w, NameOf(MainCtl::OptParticleMonolith), [](int i) { OptParticleMonolith_Click(i); });
  sample::WireCheckedBox(w, kVoidRule, {{}, {}, [] { txtVoid_LostFocus(); }});
  sample::WireCheckedBox(w, kPorosityRule, {{}, {}, [] { txtPorosity_LostFocus(); }});
  sample::OnSampleNameLeft(w, [] { Chemical_Name_LostFocus(); });
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::cmdUpdatePorosity)), [] { cmdUpdatePorosity_Click(); });
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::Command1)), [] { SaveConductivitySupernate(); });
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::cmdSaveReport)), [] { cmdSaveReport_Click(); });
  ui::onDropDown(w.ctl<QComboBox>(NameOf(MainCtl::cmbFilePorous)), [] { cmbFilePorous_DropDown(); });
  CurrentPorousReportName();  // the start-up's report name
}

void PorousEvaluation(bool recordWritten) {
  const auto step = [](const std::function<void()>& f) { return Step("frmSet", "Start", f); };
  // The record this repetition wrote; without one, the last row would be an earlier one.
  QSqlRecord record;
  // The record is copied out of DataMeas once, so the later steps all work on the same row.
  // Without a record the evaluation still runs and shows its messages, but nothing is stored.
  const bool haveRecord = recordWritten && step([&] { record = DataMeas.current(); });
  // All start as false, so a choice that cannot be read counts as not made and its branch is not
  // taken.
  bool conductivity = false, porosity = false, supernate = false, poreSize = false;
  step([&] {
    conductivity = design::Measured().conductivity;
    porosity = Option(MainCtl::optPorosityZetaSize, 0)->isChecked();
    supernate = Box(MainCtl::chkConductivitySupernate)->isChecked();
    poreSize = Option(MainCtl::optPorosityZetaSize, 1)->isChecked();
  });
  // Whether the porosity box now holds this sample's porosity: one computed from this
  // record, or the one its pores were sized with. The box's earlier text is not.
  bool measured = false;
  // With porosity chosen and the supernate box unticked there is no reference conductivity, so
  // this measurement is treated as that of the supernatant and its record is marked. Porosity is
  // computed only once the box is ticked, which SaveConductivitySupernate does.
  if (conductivity && porosity && !supernate) {
    Message(kNoSupernate);
    if (haveRecord) step([&] { MarkSupernate(record); });
  } else if (conductivity && porosity) {
    PorosityResult r;
    measured = step([&] {
      r = PorosityFromConductivity({rt::Val(readings::Text(readings::Reading::Conductivity)), IC(icx::PorousSupernateConductivity), Body(), IC(icx::PorousMonolithConstant), IC(icx::PorousVoidsInSediment)});
      SetText(MainCtl::txtPorosity, r.text);
    });
    if (measured && r.voidsInvalid) Message(kVoidsInvalid);
  } else if (poreSize) {
    PoreSize(haveRecord, record);
    measured = true;
  }
  // Both values are read back from the controls, so this has to come after the branch that fills
  // them. A supernatant measurement leaves `measured` false and its record keeps its own values.
  if (haveRecord && measured)
    step([&] { StoreResults(record, Number(MainCtl::txtPorosity), rt::Val(Pbr(5)->text())); });
  // The report box shows the name the records are stored under, so its report lists them.
  if (haveRecord)
    step([&] {
      // Only an empty box is filled; a report name that the operator chose or typed stays.
      QComboBox* name = sample::Ctl<QComboBox>(MainCtl::cmbFilePorous);
      if (name->currentText().trimmed().isEmpty()) name->setCurrentText(CurrentPorousReportName());
    });
}

// Index 0 sets the panel up for porosity by conductivity, 1 for pore size by CVI and 2 for zeta
// potential. Each group of settings is a step of its own, so that a failure in one does not keep
// the following ones from being made.
void optPorosityZetaSize_Click(int index) {
  const QString p = "frmExpProt.optPorosityZetaSize_Click";
  const auto step = [&p](const std::function<void()>& f) { Step(kPanel, p, f); };
  ui::Hourglass pointer;
  if (index == 0) {
    step([] { design::SetPropertyTicked(design::Property::Attenuation, false); });
    step([] {
      Pbr(5)->setText("0");
      Pbr(7)->setText("0");
    });
    step([] {
      // The tick is taken off before the property is disabled, so that CVI is not left chosen
      // behind a control the operator cannot change. Conductivity goes the other way round:
      // enabled first, then ticked.
      design::SetPropertyTicked(design::Property::Cvi, false);
      design::SetPropertyEnabled(design::Property::Cvi, false);
    });
    step([] {
      design::SetPropertyEnabled(design::Property::Conductivity, true);
      design::SetPropertyTicked(design::Property::Conductivity, true);
    });
    clk::DoEvents();
  } else if (index == 1) {
    step([] { design::SetPropertyTicked(design::Property::Attenuation, false); });
    step([] {
      design::SetPropertyEnabled(design::Property::Cvi, true);
      design::SetPropertyEnabled(design::Property::Conductivity, false);
      design::SetPropertyTicked(design::Property::Cvi, true);
      design::SetPropertyTicked(design::Property::Conductivity, false);
    });
    step([] {
      Pbr(5)->setText(" ");
      Pbr(11)->setText(" ");
      // Pore sizing drops the supernatant reference from the panel. After a return to porosity,
      // PorousEvaluation computes nothing until this box is ticked again; the constant itself
      // stays in IC.
      Box(MainCtl::chkConductivitySupernate)->setChecked(false);
    });
    clk::DoEvents();
  } else if (index == 2) {
    // The zeta choice measures as a suspension would, so the window takes that layout first.
    step([] {
      gSampleMode = SampleMode::Suspension;
      static NullMainWindowLayout none;
      (gMainLayout ? *gMainLayout : none).configureForm();
    });
    // Stands outside any step, so the mode is Porous again even when configuring the layout
    // failed. Otherwise the window would stay in suspension mode, and Chemical_Name_LostFocus, for
    // one, would do nothing.
    gSampleMode = SampleMode::Porous;
    step([] {
      design::SetCviCaption("SEI - for zeta potential");
      sample::ShowPorousZetaLabels();
      sample::Ctl<QLabel>(MainCtl::Label7)->setText("%wt solid");
      HideAprioriFrame();
    });
    step([] { design::ShowPorousZetaLayout(); });
    bool sediment = false;
    // The comparison text begins with a space, and the match is exact. If the text cannot be read,
    // `sediment` stays false and the weights are left alone.
    step([&] { sediment = sample::DispersedPhaseText() != " none"; });
    if (sediment) {
      const float ws = sample::SkeletonWeightFraction("frmExpProt.optPorosityZetaSize_Click");
      // Outside the formula's bounds nothing is written.
      if (ws > 0) {
        // The two weights are complements in percent: a fraction of 0.25 writes 25.00 for the
        // dispersed phase and 75.00 for the medium.
        step([&] { sample::SetDispersedWeightText(rt::Format(float(100.0 * ws), "0.00")); });
        step([&] { sample::SetMediumWeightText(rt::Format(float(100.0 * (1.0 - ws)), "0.00")); });
      }
    }
  }
}

// Puts in a starting value for the kind of body: no voids for a monolith, 40 percent for a
// sediment. Only the box changes here; the constant is written by txtVoid_LostFocus.
void OptParticleMonolith_Click(int index) { SetText(MainCtl::txtVoid, index == 1 ? "0" : "40"); }

void txtVoid_LostFocus() {
  const double v = Number(MainCtl::txtVoid);
  // Both limits are excluded: 40 is taken, 25 and 45 are refused. Written as a negated test, it
  // also refuses a value that is not a number, for which every comparison is false.
  if (!(v > 25 && v < 45)) {
    Message(kVoidRange);
    SetText(MainCtl::txtVoid, rt::StrSng(IC(icx::PorousVoidsInSediment)));
    return;
  }
  // `v` is captured by value and narrowed to single precision, the width of IC. If the file cannot
  // be written, SaveConstants puts the old constant back.
  SaveConstants("frmExpProt.txtVoid_LostFocus", [v] { IC(icx::PorousVoidsInSediment) = float(v); });
}

// The porosity box doubles as the entry for the dispersed phase's weight, so the text is passed on
// as typed.
void txtPorosity_LostFocus() { sample::SetDispersedWeightText(Text(MainCtl::txtPorosity)); }

void cmdUpdatePorosity_Click() {
  // Read once, so that the text checked is also the text converted and quoted in the message.
  const QString typed = Text(MainCtl::txtPorosity);
  if (!sample::EntryTaken(kPorosityRule, typed)) {
    Message("The porosity takes " + sample::EntryTakes(kPorosityRule) + "; \"" + typed +
            "\" is not one. Nothing was stored.");
    return;
  }
  Step(kPanel, "frmExpProt.cmdUpdatePorosity_Click", [&typed] {
    const QString name = sample::DispersedPhaseText();
    // The material is looked up by the name chosen: the data control's current row may be
    // another material's, or none at all after a restart.
    db::Connection c(gDatabasePath);
    const std::optional<QSqlRecord> row = dbaccess::MaterialByName(c, name);
    // Rank 7 marks a porous material. A missing row and a row of another rank are refused alike,
    // before anything is written.
    if (!row || row->value("Rank").toInt() != 7) {
      c.close();
      Message("The porosity is stored with the porous material chosen in the list; \"" + name +
              "\" is not a porous material of the database. Choose the porous material first; nothing was stored.");
      return;
    }
    // The table holds a fraction: 45 in the box is stored as 0.45.
    const double porosity = rt::Val(typed) / 100;
    // Names may occur more than once, so the subquery picks the lowest rowid among the porous
    // materials of that name. This also limits the update to one row, which the check on `changed`
    // relies on.
    QSqlQuery q = c.exec("UPDATE " + db::Quote(dbschema::kMaterials) +
                             " SET \"Anion Z\" = ? WHERE rowid = (SELECT rowid FROM " + db::Quote(dbschema::kMaterials) +
                             " WHERE \"Name\" = ? AND \"Rank\" = 7 ORDER BY rowid LIMIT 1)",
                         {porosity, name});
    const int changed = q.numRowsAffected();
    c.close();
    if (changed != 1) rt::Raise(db::ErrNoCurrentRecord, "The material " + name + " was not found");
    // The readers of Data1 see the porosity stored when it holds that material.
    if (!Data1.sql().isEmpty()) {
      // The refresh loses the current row, so the material is searched for again by name. If
      // Data1's query does not include it, the loop ends with Data1 at its end.
      Data1.refresh(gDatabasePath);
      while (!Data1.eof() && Data1.field("Name").toString() != name) Data1.moveNext();
    }
  });
}

void SaveConductivitySupernate() {
  const QString question = QStringLiteral("Was the last measurement a Conductivity measurement") +
                           "of ONLY the supernatant medium to be used for porosity measurements?" + "\n\n" +
                           "If you click Yes, the measured Conductivity will be saved as Calibration constant";
  // Checked before asking: a value the constants cannot take would bring the constants
  // editor up with its errors and store it all the same.
  if (!MainFrame()) rt::Raise(rt::ErrObjectVariable);
  // An empty reading is turned away before the conversion, so that no number is made of a
  // measurement that did not take place.
  if (readings::Text(readings::Reading::Conductivity).trimmed().isEmpty()) {
    Message("No conductivity has been measured in this sample. Measure the conductivity of the supernatant alone "
            "first, then save it. Nothing was saved.");
    return;
  }
  const double conductivity = rt::Val(readings::Text(readings::Reading::Conductivity));
  const double temperature = rt::Val(readings::Text(readings::Reading::Temperature));
  // Both values are checked before either is stored, since conductivity and temperature belong
  // together as one calibration point.
  for (const auto& [index, value, unit] : {std::tuple{icx::PorousSupernateConductivity, conductivity, " S/m"},
                                           std::tuple{icx::PorousSupernateTemperature, temperature, " C"}}) {
    const ConstantDef& def = ConstantsTable().at(index);
    // Compared in single precision, the form in which the value would be stored, so rounding
    // cannot carry an accepted value past a limit. The limits themselves are accepted.
    if (float(value) < def.minimum || float(value) > def.maximum) {
      Message(QStringLiteral("The measured value %1%2 lies outside the limits of \"%3\", %4 to %5. Nothing was saved.")
                  .arg(rt::StrSng(float(value)).trimmed(), QString::fromLatin1(unit), def.name,
                       rt::StrSng(def.minimum).trimmed(), rt::StrSng(def.maximum).trimmed()));
      return;
    }
  }
  if (prompts::MsgBox(question, prompts::YesNo, "Null Ion Vibration Signal") != prompts::Yes) {
    Message("OK, Conductivity was not saved.");
    return;
  }
  // Both constants change in one call, so they reach the file together or are both put back. On
  // failure the box stays as it was and no success message appears.
  if (!SaveConstants("frmExpProt.SaveConductivitySupernate", [&] {
        IC(icx::PorousSupernateConductivity) = float(conductivity);
        IC(icx::PorousSupernateTemperature) = float(temperature);
      }))
    return;
  // From here on PorousEvaluation computes the porosity of each conductivity measurement against
  // this constant instead of marking the record as supernatant. The label below shows the value as
  // stored in IC, not the raw reading.
  Box(MainCtl::chkConductivitySupernate)->setChecked(true);
  Pbr(11)->setText(rt::StrSng(IC(icx::PorousSupernateConductivity)));
  Message("OK, the Conductivity of this medium was saved.");
}

void Chemical_Name_LostFocus() {
  if (gSampleMode != SampleMode::Porous) return;
  Step(kPanel, "frmExpProt.chemical name lost focus", [] {
    // The name is built from the sample's name and the present time, so leaving the field again
    // can give a new report name, which replaces the one in the box.
    PorousReportName = PorousReportFileName(sample::NameText(sample::SampleName::ChemicalName), clk::Now());
    sample::Ctl<QComboBox>(MainCtl::cmbFilePorous)->setCurrentText(PorousReportName);
  });
}

void cmbFilePorous_DropDown() {
  gSubtask.clear();
  Step(kPanel, "frmExpProt.cmbFilePorous_DropDown", [] {
    // Fetched before the list is cleared, so a failed query leaves the old list in place.
    const QStringList names = PorousReportNames(gDatabasePath);
    QComboBox* list = sample::Ctl<QComboBox>(MainCtl::cmbFilePorous);
    // The name the box shows stays: the press that opens the list may be the one that left
    // the sample's name, whose report name no record carries yet.
    const QString shown = list->currentText();
    // Clearing also wipes the text shown, which is why it was kept in `shown`. It is then selected
    // if a record carries it, or put back as free text if none does; only an empty box takes the
    // first name.
    list->clear();
    list->addItems(names);
    if (!shown.trimmed().isEmpty()) {
      if (const qsizetype at = names.indexOf(shown); at >= 0)
        list->setCurrentIndex(int(at));
      else
        list->setEditText(shown);
    } else if (!names.isEmpty()) {
      list->setCurrentIndex(0);
    }
  });
}

// The result tells cmdSaveReport_Click whether there is a finished file to copy.
bool WriteReportFile() {
  return Step(kPanel, "frmExpProt.WriteReportFile", [] {
    const QString path = PorosityReportPath();
    gSubtask = path;
    // Records and lines are complete before the file is opened. The events let through while
    // writing may change the controls, but no longer the content of this report.
    const std::vector<ReportRecord> rows = PorousReportRecords(gDatabasePath, Text(MainCtl::cmbFilePorous));
    const auto lines =
        ReportLines(sample::NameText(sample::SampleName::ChemicalName), sample::DispersedPhaseText(), rows);
    // Written beside the report and put in its place, so a failed write leaves the last one.
    WriteBeside(path, [&](rt::SeqWriter& out) {
      for (const auto& line : lines) {
        out.write(line);
        clk::DoEvents();
      }
    });
  });
}

void cmdSaveReport_Click() {
  // The report is written in its usual place first and then copied under the chosen name. A
  // refused name therefore stops only the copy.
  if (!WriteReportFile()) return;  // already reported
  const QString name = Text(MainCtl::cmbFilePorous);
  if (!IsBareFileName(name)) {
    Message("The report name \"" + name + "\" is not a file name. Choose a name without a folder, \"..\" or \":\"; "
            "the report was not copied.");
    return;
  }
  Step(kPanel, "frmExpProt.cmdSaveReport_Click", [&] {
    const QString folder = PorosityReportCopyFolder();
    gSubtask = folder;
    // QDir::mkpath makes the missing parent folders too and succeeds when the folder already
    // exists, so repeated saves pass here.
    if (!QDir().mkpath(folder)) rt::Raise(rt::ErrPathNotFound, folder + " could not be made");
    ReplaceFile(PorosityReportPath(), QDir(folder).filePath(ReportCopyName(name)));
  });
}

}  // namespace records
