#pragma once
// Every key of the settings store with its form and default, and the settings stage of
// the start-up that reads them into the shared variables and writes the masks back.
#include <QString>
#include <functional>
#include <vector>

inline const QString kSettingsApp = QStringLiteral("Ostrel_meas");
inline const QString kSettingsSection = QStringLiteral("Configuration");

enum class SettingForm { Number, Hexadecimal, Text };

struct SettingKey {
  int number;            // 1..34, the reading order
  QString name;          // as read
  QString writtenName;   // as written (one key with `name`: names match without case)
  QString defaultText;
  SettingForm form;
};

const std::vector<SettingKey>& SettingKeys();
const SettingKey& SettingKeyByName(const QString& name);

// Reads one key in the store.
QString GetConfig(const QString& key, const QString& defaultText);
// Writes one key, except the stand-in for a stored text the start-up could not take (below):
// the operator's text stays in the store until the program has a value of its own for it.
void SaveConfig(const QString& key, const QString& value);

// Where the two texts for the main window's controls go (serial-number label, present user).
struct SettingsTargets {
  std::function<void(const QString&)> systemSN;
  std::function<void(const QString&)> presentUser;
};

// Step 1 of the settings stage: keys 1 to 34 into their variables, each read a step of
// its own (a failure is reported as the main window's load reports it, and the variable
// keeps its value; that value is then not saved over the stored text).
void ReadSettingsKeys(const SettingsTargets& targets);
// Ports and the base address read from the store are checked before anything uses them:
// a value that cannot be a port or a board address is replaced by the default, with a
// message to the operator; the default is not saved over the stored text.
void CheckStoredPorts();
// Step 3: the five masks in signed text.
void WriteOptionMasks();
// The model code alone, as the start-up window reads it.
void ReadModelCode();

// The number form: leading number, half to even, into the width (overflow raises).
int32_t SettingNumber32(const QString& text);
int16_t SettingNumber16(const QString& text);
int16_t SettingHex16(const QString& text);
// The signed text form: " 576", "-2".
QString SignedText(long value);

void ResetSettingsKeysState();
