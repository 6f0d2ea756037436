/*
 * Looks for a National Instruments board, tests its digital lines by loop-back and turns the
 * results into tab-separated text. SearchNiDevice yields the device number that the port and
 * information calls take; ConfigureNiPorts has to run before RunLoopBack, which drives port 0 and
 * reads port 1. The text functions touch no hardware and work from the collected structs.
 */
#include "devices/daq/DaqBoard.h"

#include <QStringList>

#include "platform/NumberForms.h"

namespace {
const QString kTab = QStringLiteral("\t");
const QString kLf = QStringLiteral("\n");
}  // namespace

NiSearchResult SearchNiDevice(daq::NiDaq& ni) {
  NiSearchResult result;
  for (int16_t device = 1; device <= 2; ++device) {
    NiDeviceTry t;
    t.device = device;
    t.typeStatus = ni.Get_DAQ_Device_Info(device, daq::ni::DeviceTypeCode, t.typeCode);
    t.initStatus = ni.Init_DA_Brds(device, t.deviceCode);
    // A device that merely initialises is provisional until a serial number turns up: if device 1
    // initialises with serial 0 and device 2 reports serial 5, device 2 is the result. A positive
    // serial on device 1 ends the search before device 2 is tried.
    if (t.initStatus == 0 && result.serial <= 0) {
      result.deviceNumber = device;
      result.deviceType = t.typeCode;
    }
    t.serialStatus = ni.Get_DAQ_Device_Info(device, daq::ni::SerialNumber, t.serial);
    const bool hasSerial = t.serial > 0;
    if (hasSerial) {
      result.deviceNumber = device;
      result.deviceType = t.typeCode;
      result.serial = t.serial;
    }
    t.readStatus = ni.AI_VRead(device, 0, 1, t.volts);
    // Stored before the break, so the accepted device also gets its row in the report.
    result.tried.push_back(t);
    if (hasSerial) break;
  }
  return result;
}

void ConfigureNiPorts(daq::NiDaq& ni, int16_t device) {
  ni.DIG_Prt_Config(device, 0, 0, 1);
  ni.DIG_Prt_Config(device, 1, 0, 0);
  ni.DIG_Prt_Config(device, 2, 0, 0);
}

LoopBackResult RunLoopBack(daq::NiDaq& ni, int16_t device) {
  LoopBackResult r;
  for (int16_t k = 0; k <= 1; ++k) {
    ni.DIG_Out_Line(device, 0, 7, k);
    // The preset -1 matches neither level, so a read that leaves it untouched counts as failed.
    int16_t read = -1;
    ni.DIG_In_Line(device, 1, 0, read);
    r.lines += QString::number(k) + kTab + QString::number(read) + kLf;
    if (read != k) r.passed = false;
  }
  return r;
}

QString BringUpReport(const NiSearchResult& search, const LoopBackResult& loopBack) {
  // Ten headings stand over nine values: with tab stops every eight characters the twelve-digit
  // serial spans two columns, and the empty heading keeps the last status and the voltage aligned.
  QString text = QStringList{"device#", "status", "code", "status", "code", "status", "Serial#", "", "status",
                             "voltage"}
                     .join(kTab) +
                 kLf;
  for (const NiDeviceTry& t : search.tried)
    text += QStringList{rt::StrInt(t.device),
                        rt::StrInt(t.typeStatus),
                        rt::StrInt(t.typeCode),
                        rt::StrInt(t.initStatus),
                        rt::StrInt(t.deviceCode),
                        rt::StrInt(t.serialStatus),
                        rt::Format(t.serial, QStringLiteral("000000000000")),
                        rt::StrInt(t.readStatus),
                        rt::Str(t.volts)}
                .join(kTab) +
            kLf;
  text += kLf;
  text += "DAQDeviceNumber" + kTab + kTab + rt::StrInt(search.deviceNumber) + kLf;
  text += "DAQDeviceType" + kTab + kTab + rt::StrInt(search.deviceType) + kLf;
  text += "DAQDeviceSerialNumber" + kTab + rt::StrInt(search.serial) + kLf;
  text += kLf;
  text += "Output" + kTab + "Input" + kLf;
  text += loopBack.lines;
  text += kLf;
  return text;
}

QString BringUpFailureText(const QString& report) {
  return report + kLoopBackFailure + kLf + kLf + QStringLiteral(" parts of DAQ system not working");
}

QString PassiveCheckText(const LoopBackResult& loopBack) {
  return "Output" + kTab + "Input" + kLf + loopBack.lines + kLf +
         (loopBack.passed ? QStringLiteral("DAQ working OK") : kLoopBackFailure);
}

NiDeviceInfo ReadNiDeviceInfo(daq::NiDaq& ni, int16_t device) {
  NiDeviceInfo info;
  ni.Get_NI_DAQ_Version(info.version);
  ni.Get_DAQ_Device_Info(device, daq::ni::BaseAddress, info.baseAddress);
  ni.Get_DAQ_Device_Info(device, daq::ni::DeviceTypeCode, info.typeCode);
  ni.Get_DAQ_Device_Info(device, daq::ni::DmaLevel, info.dmaLevel);
  ni.Get_DAQ_Device_Info(device, daq::ni::InterruptLevel, info.interruptLevel);
  return info;
}

// The port directions are fixed text that mirrors ConfigureNiPorts and is not read from the board,
// so change both together.
QString InformationText(const NiDeviceInfo& info) {
  const auto line = [](const QString& label, const QString& value) { return label + kTab + value + kLf; };
  return line("Manufacturer: ", "National Instruments, Inc.") + line("NiDaq version:", rt::StrInt(info.version)) +
         line("Base Address:", rt::StrInt(info.baseAddress) + " Decimal or " + rt::Hex32(info.baseAddress) + " Hex") +
         line("Device Type Code:", rt::StrInt(info.typeCode)) + line("DMA level:", rt::StrInt(info.dmaLevel)) +
         line("Interupt level:", rt::StrInt(info.interruptLevel)) + line("Port 0 type:", "Output") +
         line("Port 1 type:", "Input") + line("Port 2 type:", "Input");
}
