/*
 * Translates an instrument code into the title, sample mode and lists of items to hide or show.
 * The lookup only fills a row and touches no window, so applying it is up to the caller. Branches
 * are tried from the top and the first match wins, and what a branch does not set keeps the row's
 * defaults.
 */
#include "main/ModelTable.h"

#include "core/CoreState.h"

namespace {

// Shared by several rows. It is built during static initialization, so LookupModel must not be
// called from another file's static initializer.
const QStringList kPoreSize = {"optPorosityZetaSize(1)", "lblPBR(1)", "lblPBR(3)", "lblPBR(5)", "lblPBR(7)"};

QStringList operator+(QStringList a, const QStringList& b) {
  a.append(b);
  return a;
}

}  // namespace

ModelRow LookupModel(const QString& code) {
  // The comparison is exact and case-sensitive: "Q1" matches, while "q1" and "Q10" fall through to
  // the last branch.
  auto is = [&](std::initializer_list<const char*> codes) {
    for (const char* c : codes)
      if (code == QLatin1String(c)) return true;
    return false;
  };
  ModelRow row;
  if (is({"Q0", "Q1", "Q2"})) {
    row.title = "Aldera " + code;
    row.hides = kPoreSize;
    row.shows = {"mnuVMotorControl"};
  } else if (is({"R00", "R01"})) {
    row.title = "Palvane " + code;
    row.hides = {"mnuCAcousticGeom", "mnuVBuretteControl", "mnuVExtraDispersedPhase", "ExpProtToolbar(5)"};
  } else if (is({"R10"})) {
    // Differs from the R00 row in its hides by leaving mnuVBuretteControl alone.
    row.title = "Brisco" + code;
    row.hides = {"mnuCAcousticGeom", "mnuVExtraDispersedPhase", "ExpProtToolbar(5)"};
  } else if (is({"R30"})) {
    row.title = "Cantle" + code;
    // The left side is spelled out as a QStringList so that the joining operator applies. The
    // result has eight names, three from here and five from the pore-size list.
    row.hides = QStringList{"mnuCAcousticGeom", "mnuVExtraDispersedPhase", "ExpProtToolbar(5)"} + kPoreSize;
  } else if (is({"R50"})) {
    row.title = "Dorvin" + code;
    row.sampleMode = SampleMode::Porous;
    row.hides = QStringList{"mnuCAcousticGeom", "mnuVExtraDispersedPhase", "ExpProtToolbar(5)", "ExpProtToolbar(1)",
                            "ExpProtToolbar(2)"} +
                kPoreSize;
  } else if (is({"S0", "S1"})) {
    row.title = "Elmire " + code;
    row.hides = {"mnu_main_cal_zetapotential", "mnuCNullIonVibration", "mnuCNullBackground"};
    row.shows = {"mnuVMotorControl"};
  } else if (is({"Y0", "Y1"})) {
    row.title = "Fenwold" + code;
  } else if (is({"U0"})) {
    row.title = "Garrow" + code;
    row.sampleMode = SampleMode::Liquid;
    row.hides = {"mnuVBuretteControl", "mnuVNonAqConductivity", "mnuVExtraDispersedPhase", "mnuVAprioriSize",
                 "mnu_main_cal_zetapotential", "mnuCNullIonVibration", "mnuCNullBackground", "mnu_Main_Cal_Cond",
                 "mnu_Main_Cal_Cond_NonAqueous", "mnuCImpedance", "mnuTContent", "mnuTRS232", "mnuTSearch",
                 "mnuTSaveSOP", "ExpProtToolbar(1)", "ExpProtToolbar(2)", "ExpProtToolbar(3)", "ExpProtToolbar(4)"};
    row.shows = {"mnuVMotorControl"};
    row.moveAttenuationCheck = true;
  } else if (is({"W0"})) {
    row.title = "Ravello Electroacoustic Porosimeter";
    row.sampleMode = SampleMode::Porous;
    row.hides = {"mnuVBuretteControl", "mnuVNonAqConductivity", "mnuVExtraDispersedPhase", "mnuVAprioriSize",
                 "mnuTSaveSOP", "mnuVChem1Control", "mnuVGraph", "mnuVMotorControl", "mnuTContent", "mnuTOptions"};
  } else {
    // Any code not listed above, the empty one included, gets this title, hides nothing and shows
    // nothing.
    row.title = "Hestor";
  }
  return row;
}

// "R0" takes in R00 and R01 but not R10. An empty family matches every code, and a code can belong
// to a family without having a row of its own.
bool IsModelFamily(const QString& code, const QString& family) { return code.startsWith(family); }
