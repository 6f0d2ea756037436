#pragma once
// The porous-body mode of the main window: porosity from the conductivity of the saturated
// body against that of its supernate, pore size from the electroacoustic signal of the
// record and the material's quadratic calibration, both stored in the measurement record
// just written; the panel's boxes and buttons, and the report of all records of one report
// name. The computations are plain functions; the handlers read and write the panel.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Form.h"
#include "platform/SeqFile.h"

namespace records {

// ---- Computations ----

// The porosity box's texts, step by step: the conductivity ratio K gives the fraction
// P = 1.5 K / (0.5 K + 1), shown as a percentage "0.0"; a monolith takes off its constant,
// a sediment the voids between its particles. A sediment whose voids exceed the measured
// percentage keeps it and says so.
enum class BodyKind { None, Sediment, Monolith };  // none: neither choice selected
struct PorosityInputs {
  double conductivity = 0;  // S/m, the sample's
  float supernate = 0;      // S/m, IC(176)
  BodyKind body = BodyKind::None;
  float monolithConstant = 0;  // percent points, IC(177)
  float voids = 0;             // percent, IC(178)
};
struct PorosityResult {
  QString text;               // what txtPorosity shows at the end
  bool voidsInvalid = false;  // "Correction for deposit voids is not valid"
};
// Raises Division by zero (11) when the supernate's conductivity is 0.
PorosityResult PorosityFromConductivity(const PorosityInputs& in);

// The largest whole d from 1 whose calibration A0 + A1 d + A2 d^2 stays below the target,
// stepping d until the calibration exceeds it or d passes 10000; 1 when none is.
float PoreSizeSearch(float a0, float a1, float a2, double target);
inline constexpr float kPoreSizeSteps = 10000;

// One measurement row of the report's name.
struct ReportRecord {
  QDateTime date;           // "Measurement Date"
  QVariant weightFraction;  // the porosity, %
  QVariant psm;             // the pore size, nm
  QVariant zp;              // the zeta potential, mV
  QVariant temp;            // the record's "Temp", as the field holds it
};
// The lines of "report_porosity.csv", as items of the write form.
std::vector<std::vector<rt::Item>> ReportLines(const QString& sampleId, const QString& material,
                                               const std::vector<ReportRecord>& records);

// "<chemical name> - yymmddHhmm" + "P.csv".
QString PorousReportFileName(const QString& chemicalName, const QDateTime& when);
// PorousReportName; while nothing has named the report it takes the start-up name, the
// program-clock time as "yymmddHhmm", so that no porous record is stored without one.
QString CurrentPorousReportName();
// The supernatant's own measurement, made in the porous mode before its conductivity is
// saved, keeps the report name behind this mark: it is no porosity, so no report lists it.
inline const QString kSupernateKind = QStringLiteral("Supernate: ");
// The distinct report names stored in "Measurements", ascending, blanks, Null and the
// supernatant's records left out.
QStringList PorousReportNames(const QString& databasePath);
// The records of one report name, in stored order.
std::vector<ReportRecord> PorousReportRecords(const QString& databasePath, const QString& reportName);

// A name the report may be copied under: a bare file name, without a folder or "..".
bool IsBareFileName(const QString& name);
// The copy's file name: the report name, with ".csv" when it has not got it.
QString ReportCopyName(const QString& reportName);

inline const QString kPorosityReportFile = QStringLiteral("report_porosity.csv");
// The report in the data folder, and the folder its copies go to.
QString PorosityReportPath();
QString PorosityReportCopyFolder();

// ---- The panel ----

// The panel's controls beyond those of the sample frame.
std::vector<ui::ControlSpec> PorousBodyControls();
// Wires the panel's handlers (the window's construction).
void PreparePorousBody(ui::Form& w);
// The main window, above this folder, as the panel reaches it: its configuration, which the
// zeta-potential choice runs. The program's wiring installs it; without it
// NullMainWindowLayout does nothing.
class MainWindowLayout {
 public:
  virtual ~MainWindowLayout() = default;
  virtual void configureForm() = 0;
};

class NullMainWindowLayout final : public MainWindowLayout {
 public:
  void configureForm() override {}
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
MainWindowLayout* InstallMainWindowLayout(MainWindowLayout* layout);

// The evaluation after a repetition, on the record just written (none: it shows its
// results and stores nothing). The record takes a porosity only when this evaluation
// computed one from its conductivity, or sized its pores with one; otherwise the weight
// fraction the writer stored for the sample stands.
void PorousEvaluation(bool recordWritten);

void optPorosityZetaSize_Click(int index);
void OptParticleMonolith_Click(int index);
void txtVoid_LostFocus();
void txtPorosity_LostFocus();
void cmdUpdatePorosity_Click();
void SaveConductivitySupernate();
void Chemical_Name_LostFocus();
void cmbFilePorous_DropDown();
// Writes the report; true when the file was written whole.
bool WriteReportFile();
void cmdSaveReport_Click();

// The operator's messages of the panel.
inline const QString kNoSupernate = QStringLiteral(
    "Porosity calculations require the conductivity of the supernatant.  Please measure the supernatant "
    "conductivity first and save it using the Save Supernate Conductivity button on the Home Page");
inline const QString kVoidsInvalid = QStringLiteral("Correction for deposit voids is not valid");
inline const QString kPorosityRange = QStringLiteral("Porosity must be between 1% and 99%");
inline const QString kSurfaceChemistry =
    QStringLiteral("This sample surface chemistry differs most likely from the specified material");
inline const QString kVoidRange = QStringLiteral("Value of the particles deposits voids must be between 25% and 45%");

}  // namespace records
