#include "core/CoreState.h"

#include "core/ErrorReport.h"
#include "core/LsqFit.h"
#include "core/Services.h"
#include "core/SettingsKeys.h"

int32_t gOptionsStartup = 0;
int32_t gOptionsUser = 0;
int32_t gOptionsSecurity = 0;
int32_t gOptionsShutDown = 0;
int32_t gOptionsTest = 0;
QString gSignalProcessorRevision;
QString gModelCode;
QString gModelTitle;
int16_t gSampleMode = SampleMode::Suspension;
QString BuretteComPort;
QString gRS232ComPort;
QString gAccessFormat;
QString DaqRevision;
QString gNonAqConductivityRevision;
int16_t SPBaseAddress = 0;
std::array<int16_t, 20> gComponentStatus{};
int32_t gUserPriviledges = 0;
QString gUserInitials;
QString gProject;
bool IsRoleAccount = false;
QString gDataFolder;
QString gDatabasePath;
QString gStdDatabasePath;
bool gDataViewOpen = false;
QString gExportPrefix;
QString gExcelPath;
int16_t gStartupDone = 0;
int16_t TitControllerLoaded = 0;
int16_t TempControllerLoaded = 0;
int16_t CalibrationInProgress = 0;
int16_t CalibrationStep = 0;

void ResetCoreState() {
  IsRoleAccount = false;
  gOptionsStartup = gOptionsUser = gOptionsSecurity = gOptionsShutDown = gOptionsTest = 0;
  gSignalProcessorRevision.clear();
  gModelCode.clear();
  gModelTitle.clear();
  gSampleMode = SampleMode::Suspension;
  BuretteComPort.clear();
  gRS232ComPort.clear();
  gAccessFormat.clear();
  DaqRevision.clear();
  gNonAqConductivityRevision.clear();
  SPBaseAddress = 0;
  gComponentStatus.fill(0);
  gUserPriviledges = 0;
  gUserInitials.clear();
  gProject.clear();
  gDataFolder.clear();
  gDatabasePath.clear();
  gStdDatabasePath.clear();
  gDataViewOpen = false;
  gExportPrefix.clear();
  gExcelPath.clear();
  gStartupDone = 0;
  TitControllerLoaded = 0;
  TempControllerLoaded = 0;
  CalibrationInProgress = 0;
  CalibrationStep = 0;
}

void ResetCoreOwners() {
  gSubtask.clear();
  ResetCoreState();
  ResetServicesState();
  ResetFitState();
  ResetSettingsKeysState();
}
