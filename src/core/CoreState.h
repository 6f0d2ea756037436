#pragma once
// Module-level state owned by the application core.
#include <QString>
#include <array>
#include <cstdint>

// The five option masks (bits in OptionBits.h).
extern int32_t gOptionsStartup;
extern int32_t gOptionsUser;
extern int32_t gOptionsSecurity;
extern int32_t gOptionsShutDown;
extern int32_t gOptionsTest;

// Revisions, model, ports and formats read from the settings store.
extern QString gSignalProcessorRevision;
extern QString gModelCode;
extern QString gModelTitle;
extern int16_t gSampleMode;
// Values of gSampleMode, as the sample-mode tool bar names them; any other configures nothing.
namespace SampleMode {
constexpr int16_t Suspension = 0;
constexpr int16_t Emulsion = 1;
constexpr int16_t Liquid = 2;
constexpr int16_t Porous = 3;
constexpr int16_t Rheology = 4;  // configured like Liquid
}  // namespace SampleMode
extern QString BuretteComPort;
extern QString gRS232ComPort;
extern QString gAccessFormat;
extern QString DaqRevision;
extern QString gNonAqConductivityRevision;
extern int16_t SPBaseAddress;

// Status code (-2..3) of each instrument component; entry 19 belongs to no component.
extern std::array<int16_t, 20> gComponentStatus;

// The logged-in user.
extern int32_t gUserPriviledges;
// The rights bits of gUserPriviledges; bit i belongs to the log-in window's rights box i.
namespace UserRight {
constexpr int32_t Reader = 1;
constexpr int32_t Guest = 2;
constexpr int32_t User = 4;
constexpr int32_t Expert = 8;
constexpr int32_t Service = 16;
constexpr int32_t Administrator = 32;
constexpr int32_t SalesAgent = 64;
}  // namespace UserRight
extern QString gUserInitials;
extern QString gProject;
// Whether the logged-in account is one of the role accounts rather than a person.
extern bool IsRoleAccount;

// Folders and database paths.
extern QString gDataFolder;
extern QString gDatabasePath;
extern QString gStdDatabasePath;
extern bool gDataViewOpen;
// Set by the main window's database stages: the start of an exported database's standard
// name (`gDataFolder` & "export/ZQ_"), and the program found to open spreadsheets ("" none).
extern QString gExportPrefix;
extern QString gExcelPath;

// 0 while the main window's load runs the start-up, -1 once it has finished.
extern int16_t gStartupDone;
extern int16_t TitControllerLoaded;
extern int16_t TempControllerLoaded;
// -1 while a zeta-potential, diffraction or quad-mixer calibration runs, 0 otherwise.
extern int16_t CalibrationInProgress;
// The step counter of the calibration wizard that is open; it outlives the wizards' windows.
extern int16_t CalibrationStep;

void ResetCoreState();

// Every owner in the core back to its start value: the procedure in progress, the state above,
// the services, the fit and the settings keys. The first of the shared-state resets, and all a
// test of the core alone needs.
void ResetCoreOwners();
