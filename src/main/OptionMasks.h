#pragma once
// The five option masks as the options dialog sees them: one tab a mask, box i for bit
// 2^i up to the tab's last box, the Preferences bits the dialog forces, and what a change
// of the On-line Measurements box does to the boxes that depend on it.
#include <QString>
#include <array>
#include <cstdint>

enum OptionTab : int { TabStartup = 0, TabUser = 1, TabSecurity = 2, TabShutDown = 3, TabTest = 4 };
constexpr int kOptionTabCount = 5;

// The masks in tab order: startup, user, security, shutdown, test.
using OptionMaskSet = std::array<int32_t, kOptionTabCount>;

// The highest box of a tab (12, 14, 10, 10, 10).
int OptionLastBox(int tab);
// The bits of a tab that have a box.
int32_t OptionBoxBits(int tab);
// The settings key a tab's mask is stored under.
QString OptionSettingsKey(int tab);

// The shared masks (gOptionsStartup ... gOptionsTest).
OptionMaskSet CurrentOptionMasks();
void SetCurrentOptionMasks(const OptionMaskSet& masks);

// Preferences boxes the dialog clears or ticks on every opening, whatever was stored.
constexpr int32_t kForcedClearUserBits = 0x2 | 0x200 | 0x1000 | 0x2000;
constexpr int32_t kForcedSetUserBits = 0x400;
int32_t ForceUserBits(int32_t user);

// The masks as the dialog's boxes hold them once it has opened, which is what an OK at
// once stores: bits without a box dropped, the forced Preferences bits applied. The
// On-line Measurements rule changes nothing while opening (it only enables boxes).
OptionMaskSet MasksOnOpening(const OptionMaskSet& stored);

// A change of Startup box 2 ("On-line Measurements"). Ticked: warn, then enable the
// dependent boxes. Cleared: disable and clear them, box 3 first, then box 1.
struct OnlineRule {
  bool warn = false;
  bool enableDependents = false;
  bool clearDependents = false;
};
inline const QString kOnlineDatabaseWarning =
    QStringLiteral("This option requires special online database. Program will stop if database is incorrect");
constexpr int kOnlineMeasurementsBox = 2;
constexpr std::array<int, 2> kOnlineDependentBoxes = {3, 1};  // in the order they are cleared
OnlineRule OnlineMeasurementsRule(bool ticked);

// Writes the five masks in signed text, each write a step of its own reported for the
// given window and procedure.
void StoreOptionMasks(const OptionMaskSet& masks, const QString& objectName, const QString& procedureText);
