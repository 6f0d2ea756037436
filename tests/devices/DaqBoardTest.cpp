// The bring-up steps over NI-DAQ on the simulated board: the device search, the loop-back
// test and the texts built from them.
#include <gtest/gtest.h>

#include "devices/daq/DaqBoard.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "sim/SimDaq.h"

namespace {

using sim::SimDaq;

// One row of the search table: what the two device slots hold and what the search must report. A
// chosen of 0 means no device was found, and tried counts the devices asked, including absent
// ones.
struct SearchCase {
  const char* name;
  SimDaq::NiDevice device1, device2;
  int16_t chosen;
  int32_t serial;
  size_t tried;
};

// GoogleTest finds this overload by argument type and prints the case's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// The rows fix the rule of the search. A device 1 with a serial number ends it at once; otherwise
// device 2 is asked too and wins if it is present, even when its serial number is 0. Device 1 is
// kept only if device 2 is absent.
const SearchCase kSearches[] = {
    {"device1_with_serial_ends_the_search", {true, 555, 204}, {true, 777, 205}, 1, 555, 1},
    {"device1_without_serial_device2_absent", {true, 0, 204}, {}, 1, 0, 2},
    {"device1_without_serial_device2_with_serial", {true, 0, 204}, {true, 777, 205}, 2, 777, 2},
    {"device1_without_serial_device2_without_serial", {true, 0, 204}, {true, 0, 205}, 2, 0, 2},
    {"device1_absent_device2_present", {}, {true, 777, 205}, 2, 777, 2},
    {"no_device", {}, {}, 0, 0, 2},
};

class NiSearch : public ::testing::TestWithParam<SearchCase> {
 protected:
  void SetUp() override { clk::UseVirtualTime(true); }
};

TEST_P(NiSearch, TakesTheDeviceThePartsName) {
  const SearchCase& c = GetParam();
  SimDaq board;
  // The simulated board's slots are indexed by device number, which starts at 1.
  board.niDevices[1] = c.device1;
  board.niDevices[2] = c.device2;
  const NiSearchResult r = SearchNiDevice(board);
  EXPECT_EQ(r.deviceNumber, c.chosen);
  EXPECT_EQ(r.serial, c.serial);
  ASSERT_EQ(r.tried.size(), c.tried);
  // With nothing chosen there is no device whose type code could be compared.
  if (c.chosen) EXPECT_EQ(r.deviceType, c.chosen == 1 ? c.device1.typeCode : c.device2.typeCode);
  // Each device: type code, initialisation, serial number, one reading of channel 0.
  const std::vector<QString> firstDevice = {"Get_DAQ_Device_Info 1 15300", "Init_DA_Brds 1",
                                            "Get_DAQ_Device_Info 1 15280", "AI_VRead 1 0 1"};
  EXPECT_EQ(std::vector<QString>(board.calls.begin(), board.calls.begin() + 4), firstDevice);
  // An absent device is asked all four questions as well, so the total is 4 when device 1 ends the
  // search and 8 in the other cases, with no device at all too.
  EXPECT_EQ(board.calls.size(), 4 * c.tried);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, NiSearch, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

class NiTexts : public ::testing::Test {
 protected:
  void SetUp() override { clk::UseVirtualTime(true); }
  SimDaq board;
};

TEST_F(NiTexts, BringUpReportOfAFailedLoopBack) {
  // With the cable broken the input stays 0 when the output is set to 1, which gives the row "1,
  // 0" in the report.
  board.brokenCable = true;
  const NiSearchResult search = SearchNiDevice(board);
  ConfigureNiPorts(board, search.deviceNumber);
  const LoopBackResult loopBack = RunLoopBack(board, search.deviceNumber);
  EXPECT_FALSE(loopBack.passed);
  // The voltage is taken from the board in the program's own number form, so the expected text
  // does not depend on what the simulation supplies.
  const QString volts = rt::Str(board.volts(0));
  // The serial number appears twice in different forms: padded with zeros to twelve digits in the
  // table, plain in the lines below it.
  EXPECT_EQ(BringUpFailureText(BringUpReport(search, loopBack)),
            "device#\tstatus\tcode\tstatus\tcode\tstatus\tSerial#\t\tstatus\tvoltage\n"
            " 1\t 0\t 204\t 0\t 204\t 0\t000019088743\t 0\t" + volts + "\n"
            "\n"
            "DAQDeviceNumber\t\t 1\n"
            "DAQDeviceType\t\t 204\n"
            "DAQDeviceSerialNumber\t 19088743\n"
            "\n"
            "Output\tInput\n"
            "0\t0\n"
            "1\t0\n"
            "\n"
            "DAQ not installed, not working, or cable to Sensor Unit is not plugged in\n"
            "\n"
            " parts of DAQ system not working");
}

TEST_F(NiTexts, PassiveCheckPassAndFail) {
  EXPECT_EQ(PassiveCheckText(RunLoopBack(board, 1)), "Output\tInput\n0\t0\n1\t1\n\nDAQ working OK");
  board.brokenCable = true;
  EXPECT_EQ(PassiveCheckText(RunLoopBack(board, 1)),
            "Output\tInput\n0\t0\n1\t0\n\nDAQ not installed, not working, or cable to Sensor Unit is not plugged in");
  // Without a device nothing reads back.
  EXPECT_FALSE(RunLoopBack(board, 2).passed);
}

TEST_F(NiTexts, InformationFromTheDriver) {
  // 0x2C0 is 2 x 256 + 12 x 16 = 704, and the text must show both forms.
  board.niBaseAddress = 0x2C0;
  EXPECT_EQ(InformationText(ReadNiDeviceInfo(board, 1)),
            "Manufacturer: \tNational Instruments, Inc.\n"
            "NiDaq version:\t 1568\n"
            "Base Address:\t 704 Decimal or 2C0 Hex\n"
            "Device Type Code:\t 204\n"
            "DMA level:\t 5\n"
            "Interupt level:\t 10\n"
            "Port 0 type:\tOutput\n"
            "Port 1 type:\tInput\n"
            "Port 2 type:\tInput\n");
}

}  // namespace
