/*
 * Lets the constants file be written only after a limits check: StoreInstrumentConstants writes
 * when no index is reported, and otherwise hands over to the registered hook or a message box.
 */
#include "devices/motion/ConstantsStore.h"

#include <QStringList>

#include "calibration/ConstantsTable.h"
#include "calibration/InstrumentConstants.h"
#include "platform/Prompts.h"

namespace {
std::function<void()>& EditorHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

std::vector<int> ConstantsOutsideLimits() {
  std::vector<int> out;
  const auto& table = ConstantsTable();
  // Index 0 is not checked.
  for (int k = 1; k <= kICUpper && k < int(table.size()); ++k) {
    const ConstantDef& def = table[size_t(k)];
    if (def.hidden()) continue;
    const float v = IC(k);
    // Written as a negated range so that a NaN, which fails both comparisons, counts as outside.
    if (!(v >= def.minimum && v <= def.maximum)) out.push_back(k);
  }
  return out;
}

StoreOutcome StoreInstrumentConstants() {
  const std::vector<int> outside = ConstantsOutsideLimits();
  if (outside.empty()) {
    WriteICFile();
    return StoreOutcome::Written;
  }
  if (EditorHook()) {
    EditorHook()();
  } else {
    QStringList names;
    for (int k : outside) names << QStringLiteral("IC(%1) \"%2\"").arg(k).arg(ConstantsTable()[size_t(k)].name);
    prompts::MsgBox(kConstantsOutsideLimitsText.arg(names.join(", ")), prompts::Exclamation);
  }
  return StoreOutcome::OutsideLimits;
}

// An empty function brings the message box back.
void SetConstantsEditorHook(std::function<void()> hook) { EditorHook() = std::move(hook); }
