#include "sp/Synthesizers.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/SpProtocol.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"

const std::array<const char*, kSynthResolutionItems> kSynthResolutionCaptions{
    "0.1 MHz (original)", "0.05 MHz", "0.02 MHz", "0.01 MHz", "0.005 MHz (default)", "0.002 Hz", "0.001 Hz"};
const std::array<const char*, kSynthGainItems> kSynthGainCaptions{"Standby", "5%", "50%", "80%", "100%"};

// Design-time ticks: "0.01 MHz" (not the item called default) and 5%.
std::array<bool, kSynthResolutionItems> mnuTSynResChecked{false, false, false, true, false, false, false};
std::array<bool, kSynthGainItems> mnuTSynGainChecked{false, true, false, false, false};

namespace {

const std::array<float, 6> kResolutionMhz{0.1f, 0.05f, 0.02f, 0.01f, 0.005f, 0.002f};
constexpr float kNoResolutionTicked = 0.02f;
// Gain codes of the gain menu's items.
constexpr std::array<int, kSynthGainItems> kGainCode{4, 0, 1, 2, 3};

constexpr int16_t kAllOnes = -1;
constexpr int kCounterLength = SynthWord::CounterLength;
constexpr int kReferenceLength = SynthWord::ReferenceLength;
constexpr int kControlLength = SynthWord::ControlLength;
// N fills bits 21..8 of a counter word and R bits 13..0 of the reference word.
constexpr int32_t kMaxN = SynthWord::MaxN;
constexpr int32_t kMaxR = SynthWord::MaxR;
constexpr int32_t kPrescaler = SynthWord::Prescaler;

constexpr float kLo1RestMhz = 150.0f;
constexpr float kLo2RestMhz = 140.0f;
constexpr int32_t kSynthTestPasses = 100;
constexpr int32_t kSynthTestCounterCap = 30000;

bool Do(const char* procedure, const std::function<void()>& statement) {
  return Step(kSpObjectName, QString::fromLatin1(procedure), statement);
}

}  // namespace

float SynthResolution() {
  for (size_t i = 0; i < kResolutionMhz.size(); ++i)
    if (mnuTSynResChecked[i]) return kResolutionMhz[i];
  return kNoResolutionTicked;
}

int16_t LoadSynth(int16_t word1, int16_t word2, int16_t length) {
  bool ok = Do(".LoadSynth", [&] { writeIo(SPPortMap.SynthWord1Reg, word1, kAllOnes, 1); });
  ok &= Do(".LoadSynth", [] { SpPauseMs(1); });
  ok &= Do(".LoadSynth", [&] { writeIo(SPPortMap.SynthWord2Reg, word2, kAllOnes, 1); });
  ok &= Do(".LoadSynth",
           [&] { writeIo(SPPortMap.SynthLoadReg, rt::CInt(double(SynthWord::LoadBase) - length), kAllOnes, 1); });
  return ok ? 0 : 1;
}

int16_t SetLO(int16_t which, float& freq) {
  int16_t word1 = 0;
  int16_t word2 = 0;
  float set = freq;
  // A count the counter word cannot hold is refused whole: a partial word would retune the
  // other synthesizer or a wrong frequency.
  const bool counted = Do(".SetLO", [&] {
    if (which != 1 && which != 2) rt::Raise(rt::ErrInvalidCall);
    const float resolution = SynthResolution();
    const double count = std::floor(double(freq / resolution) + 0.5);
    if (!(count >= 0 && count <= double(kPrescaler * kMaxN + kPrescaler - 1))) rt::Raise(rt::ErrOverflow);
    const int32_t n = int32_t(count) / kPrescaler;
    const int32_t a = int32_t(count) - kPrescaler * n;
    set = resolution * float(int32_t(count));
    word1 = int16_t(uint16_t(n | (which == 1 ? 0x4000 : 0xC000)));
    word2 = int16_t(a * 256);
  });
  if (!counted) return 1;
  freq = set;
  int16_t status = 1;
  Do(".SetLO", [&] { status = LoadSynth(word1, word2, kCounterLength); });
  return status;
}

void SetUpSynth() {
  Do(".SetUpSynth", [] {
    const auto first = std::find(mnuTSynGainChecked.begin(), mnuTSynGainChecked.end(), true);
    if (first == mnuTSynGainChecked.end()) return;
    const int code = kGainCode[size_t(first - mnuTSynGainChecked.begin())];
    const int control = (code << 4) | 0x1;
    LoadSynth(int16_t(control << 8), 0, kControlLength);
    SpPauseMs(10);
    LoadSynth(int16_t(uint16_t((control | 0x80) << 8)), 0, kControlLength);
  });
  Do(".SetUpSynth", [] { SpPauseMs(10); });
  Do(".SetUpSynth", [] {
    const int16_t r = rt::CInt(std::floor(SynthWord::ReferenceMhz / double(SynthResolution()) + 0.5));
    // Every divider the reference word can hold is loaded, so the step SetLO counts in is
    // always the one in force.
    if (r >= 1 && r <= kMaxR) LoadSynth(int16_t(0x4000 + r), 0, kReferenceLength);
  });
  Do(".SetUpSynth", [] { SpPauseMs(10); });
  Do(".SetUpSynth", [] {
    float lo1 = kLo1RestMhz;
    SetLO(1, lo1);
  });
  Do(".SetUpSynth", [] { SpPauseMs(10); });
  Do(".SetUpSynth", [] {
    float lo2 = kLo2RestMhz;
    SetLO(2, lo2);
  });
  Do(".SetUpSynth", [] { SpPauseMs(10); });
}

int32_t SynthTest(const SynthTestControls& controls) {
  int32_t passes = 0;
  bool more = true;
  while (more) {
    float lo1 = kLo1RestMhz;
    bool tuned = Do(".SynthTest", [&] {
      if (controls.lo1Text) lo1 = rt::CSng(rt::Val(controls.lo1Text()));
    });
    Do(".SynthTest", [] {
      float rest = kLo1RestMhz;
      SetLO(1, rest);
    });
    Do(".SynthTest", [] { SpPauseMs(20); });
    if (tuned) Do(".SynthTest", [&] { tuned = SetLO(1, lo1) == 0; });
    Do(".SynthTest", [] { SpPauseMs(20); });
    passes = std::min(passes + 1, kSynthTestCounterCap);
    more = passes < kSynthTestPasses;
    // A panel frequency that cannot be read or counted to has been reported; trying it at
    // every pass would only repeat the report, without end while continuous.
    if (!tuned) break;
    Do(".SynthTest", [&] {
      if (controls.continuous && controls.continuous()) {
        // The operator unticks the item, or closes the window, during this turn.
        clk::DoEvents();
        more = more || controls.continuous();
      }
    });
    if (controls.stop && controls.stop()) more = false;
  }
  Do(".SynthTest", [] {
    float rest = kLo1RestMhz;
    SetLO(1, rest);
  });
  return passes;
}

void SelectSynthResolution(int index) {
  for (int i = 0; i < kSynthResolutionItems; ++i) mnuTSynResChecked[size_t(i)] = (i == index);
  SetUpSynth();
}

void SelectSynthGain(int index) {
  for (int i = 0; i < kSynthGainItems; ++i) mnuTSynGainChecked[size_t(i)] = (i == index);
  SetUpSynth();
}

void ResetSynthesizerState() {
  mnuTSynResChecked.fill(false);
  mnuTSynResChecked[3] = true;
  mnuTSynGainChecked.fill(false);
  mnuTSynGainChecked[1] = true;
}
