#include "sp/SpMemoryTests.h"

#include <memory>

#include "core/ErrorReport.h"
#include "platform/Array.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"
#include "sp/SpHostPort.h"
#include "sp/SpState.h"

namespace {

constexpr int32_t kTestAddress = 0x3000;
constexpr int32_t kTestCount = 16;

int16_t Walk(bool ones, const QString& fileName, const QString& procedure) {
  int16_t failed = 0;
  rt::Array<int32_t> test(0, kTestCount - 1);
  QString report;
  QString differences;
  std::unique_ptr<rt::SeqWriter> file;
  auto step = [&](const std::function<void()>& f) { return Step(kSpObjectName, procedure, f); };

  step([&] {
    gSubtask.clear();
    DSPTestAddress = kTestAddress;
    DSPTestCount = kTestCount;
    for (int k = 0; k < 15; ++k) test[k] = ones ? (1 << k) : -(1 << k) - 1;
    test[15] = ones ? -32768 : 32767;
  });
  step([&] { WriteDSP(test, DSPTestAddress, DSPTestCount); });
  step([&] { report = QStringLiteral("i\tTest\tSRAM\n\tData\tData\n"); });
  step([&] { ReadDSP(DSPReadBack, DSPTestAddress, DSPTestCount); });
  step([&] { file = std::make_unique<rt::SeqWriter>(paths::ProgramFile(fileName), rt::FileMode::Output); });
  for (int i = 0; i < kTestCount; ++i) {
    step([&] {
      report += rt::CStr(i) + "\t" + rt::Hex32(test[i]) + "\t" + rt::Hex16(DSPReadBack[i]) + "\n";
    });
    step([&] { differences += ", " + rt::Hex16(DSPReadBack[i]); });
    // A comparison that cannot be made counts as a difference.
    if (!step([&] {
          if (int32_t(DSPReadBack[i]) != test[i]) failed = 1;
        }))
      failed = 1;
    step([&] {
      if (!file) rt::Raise(rt::ErrBadFileNameOrNumber);
      file->print(report);
    });
  }
  step([&] {
    if (file) file->close();
  });
  if (!failed) return 0;
  step([&] {
    rt::SeqWriter log(paths::ProgramFile("zqErrors.log"), rt::FileMode::Append);
    log.print(rt::FormatDate(clk::Now(), "General Date") + ", " + differences);
    log.close();
  });
  return 1;
}

}  // namespace

int16_t WalkingOnes() { return Walk(true, QStringLiteral("walk_1.txt"), QStringLiteral(".WalkingOnes")); }
int16_t WalkingZeroes() { return Walk(false, QStringLiteral("walk_0.txt"), QStringLiteral(".WalkingZeroes")); }
