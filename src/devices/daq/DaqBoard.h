#pragma once
// The steps of the board's bring-up and tools that talk to NI-DAQ: the device search, the
// loop-back test from port 0 line 7 to port 1 line 0, and the texts of the bring-up
// report, the passive check and the information box. No window involved.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/DaqLibrary.h"

// One device the search tried, with each call's status and value.
struct NiDeviceTry {
  int16_t device = 0;
  int16_t typeStatus = 0;
  int32_t typeCode = 0;
  int16_t initStatus = 0;
  int16_t deviceCode = 0;
  int16_t serialStatus = 0;
  int32_t serial = 0;
  int16_t readStatus = 0;
  double volts = 0;
};

struct NiSearchResult {
  std::vector<NiDeviceTry> tried;
  int16_t deviceNumber = 0;  // 0: none found
  int32_t deviceType = 0;
  int32_t serial = 0;
};

// Device 1 and, when it has no serial number, device 2: a device that initialises is
// taken unless one with a serial number was taken already; one with a serial ends the search.
NiSearchResult SearchNiDevice(daq::NiDaq& ni);

struct LoopBackResult {
  bool passed = true;
  QString lines;  // "k TAB read" for k = 0 and 1, each ended by a line feed
};
// Writes k to port 0 line 7 and reads port 1 line 0, for k = 0 and then 1.
LoopBackResult RunLoopBack(daq::NiDaq& ni, int16_t device);
// Port 0 an output port, ports 1 and 2 input ports.
void ConfigureNiPorts(daq::NiDaq& ni, int16_t device);

// The bring-up report of the search and the loop-back test (lines end with a line feed).
QString BringUpReport(const NiSearchResult& search, const LoopBackResult& loopBack);
// The text of the "DAQ Test" box of a failed bring-up.
QString BringUpFailureText(const QString& report);
// The passive check's text.
QString PassiveCheckText(const LoopBackResult& loopBack);

struct NiDeviceInfo {
  int32_t version = 0;
  int32_t baseAddress = 0;
  int32_t typeCode = 0;
  int32_t dmaLevel = 0;
  int32_t interruptLevel = 0;
};
NiDeviceInfo ReadNiDeviceInfo(daq::NiDaq& ni, int16_t device);
QString InformationText(const NiDeviceInfo& info);

inline const QString kLoopBackFailure =
    QStringLiteral("DAQ not installed, not working, or cable to Sensor Unit is not plugged in");
