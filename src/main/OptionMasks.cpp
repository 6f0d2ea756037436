/*
 * Ties each option tab to its highest box, settings key and live mask, so the functions here can
 * treat all tabs alike by index. Masks travel as a set with one entry per tab.
 */
#include "main/OptionMasks.h"

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "core/SettingsKeys.h"
#include "platform/RuntimeError.h"

namespace {

struct TabInfo {
  int lastBox;
  const char* key;
  // Points at the global itself, so a write through it takes effect at once.
  int32_t* mask;
};

const TabInfo& info(int tab) {
  static const TabInfo tabs[kOptionTabCount] = {
      {OptionBits::Startup::LastBox, "Options Startup", &gOptionsStartup},
      {OptionBits::User::LastBox, "Options User", &gOptionsUser},
      {OptionBits::Security::LastBox, "Options Security", &gOptionsSecurity},
      {OptionBits::ShutDown::LastBox, "Options ShutDown", &gOptionsShutDown},
      {OptionBits::Test::LastBox, "Options Test", &gOptionsTest},
  };
  // Checked before the table is read: a negative tab or one past the end raises a subscript error.
  if (tab < 0 || tab >= kOptionTabCount) rt::Raise(rt::ErrSubscript);
  return tabs[tab];
}

}  // namespace

int OptionLastBox(int tab) { return info(tab).lastBox; }

// Sets bits 0 to lastBox: a last box of 3 gives (1 << 4) - 1 = 15. The shift needs lastBox to be
// at most 30.
int32_t OptionBoxBits(int tab) { return int32_t((uint32_t(1) << (info(tab).lastBox + 1)) - 1); }

QString OptionSettingsKey(int tab) { return QString::fromLatin1(info(tab).key); }

OptionMaskSet CurrentOptionMasks() {
  OptionMaskSet out{};
  for (int t = 0; t < kOptionTabCount; ++t) out[size_t(t)] = *info(t).mask;
  return out;
}

void SetCurrentOptionMasks(const OptionMaskSet& masks) {
  for (int t = 0; t < kOptionTabCount; ++t) *info(t).mask = masks[size_t(t)];
}

// Clears first and sets second, so a bit in both masks ends up set.
int32_t ForceUserBits(int32_t user) { return (user & ~kForcedClearUserBits) | kForcedSetUserBits; }

OptionMaskSet MasksOnOpening(const OptionMaskSet& stored) {
  OptionMaskSet out{};
  for (int t = 0; t < kOptionTabCount; ++t) out[size_t(t)] = stored[size_t(t)] & OptionBoxBits(t);
  // Done after the trimming, so the forced bits hold whatever was stored.
  out[TabUser] = ForceUserBits(out[TabUser]);
  return out;
}

OnlineRule OnlineMeasurementsRule(bool ticked) {
  OnlineRule r;
  r.warn = ticked;
  r.enableDependents = ticked;
  r.clearDependents = !ticked;
  return r;
}

void StoreOptionMasks(const OptionMaskSet& masks, const QString& objectName, const QString& procedureText) {
  // One step per tab, so each save is attempted and reported separately.
  for (int t = 0; t < kOptionTabCount; ++t)
    Step(objectName, procedureText, [&] { SaveConfig(OptionSettingsKey(t), SignedText(masks[size_t(t)])); });
}
