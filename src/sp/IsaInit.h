#pragma once
// ZR8KINIT: the older board brought into service after its FPGA load, and tested. It finds
// the board at SPBaseAddress or at the other base (and stores that one in the settings when
// the board answers there), loads the DSP program and starts the DSP, runs the DSP's built-in
// test and both memory walking tests, puts the opto outputs at rest and lets the DSP average
// 500 pulses. Each stage is shown on the main window's status bar and logged.
#include <cstdint>

// The result: -1 no board at either base; 1 the DSP program did not load; otherwise the sum
// of the failed tests' values below (0 when every stage passed).
namespace IsaInitResult {
constexpr int16_t NoBoard = -1;
constexpr int16_t Passed = 0;
constexpr int16_t ProgramNotLoaded = 1;
constexpr int16_t BuiltInTestFailed = 4;
constexpr int16_t WalkingOnesFailed = 8;
constexpr int16_t WalkingZerosFailed = 16;
constexpr int16_t AverageFailed = 32;
}  // namespace IsaInitResult

// The two bases of the older board, and the one tried when `base` does not answer.
constexpr int16_t kIsaBase240 = 0x240;
constexpr int16_t kIsaBase280 = 0x280;
constexpr int16_t AlternativeIsaBase(int16_t base) { return base == kIsaBase240 ? kIsaBase280 : kIsaBase240; }

int16_t ZR8KINIT();

