#pragma once
// The start-up stage "Load Instrument Constants": fills IC(1..180) from "IC.dat" in the
// program folder, installing "IC_Def.dat" in its place when it is missing. The main window
// hands in its status panel; failures are reported (frmExpProt, ".load") and the stage goes on.
#include <QString>
#include <functional>

struct ConstantsStartupHooks {
  // Replaces the text of the first panel of the main window's status bar.
  std::function<void(const QString&)> status;
  // Waits a number of ticks of 1/18 s; WaitTicks when not given.
  std::function<void(double)> wait;
};

struct ConstantsStartupResult {
  bool copiedDefault = false;   // "IC.dat" was missing and "IC_Def.dat" was copied in its place
  bool loadedFromFile = false;  // IC came from "IC.dat"
  bool usedDefaults = false;    // "IC.dat" could not be used: IC holds the default constants
  int count = 0;                // items found in "IC.dat"
  QString keptAs;               // where an unusable "IC.dat" was set aside; empty when it was not moved
};

// Status texts of the stage.
inline const QString kICStatusFound = QStringLiteral("Found IC.dat file");
inline const QString kICStatusNotFound = QStringLiteral("IC.dat not found, using default file.");
inline const QString kICStatusLoaded = QStringLiteral("Loaded Instrument constants from IC.dat file");
inline const QString kICStatusDefaults = QStringLiteral("IC.dat could not be read, default instrument constants in use");
inline const QString kICStatusNotLoaded = QStringLiteral("Instrument constants not loaded, IC.dat not found");

ConstantsStartupResult LoadInstrumentConstants(const ConstantsStartupHooks& hooks = {});

// The box shown when "IC.dat" holds more than 180 constants.
QString ExcessConstantsText(int excess);

// Moves a damaged file of the program folder out of the way under a name that says what it
// is and that no other file has ("IC_Bad_20260314_090530.dat", then "..._2.dat"), so that
// nothing written later replaces it. Empty when it could not be moved.
QString KeepDamagedFile(const QString& path, const QString& prefix);
