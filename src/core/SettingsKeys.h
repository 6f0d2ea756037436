#pragma once
// Every key of the settings store with its form and default, and the settings stage of
// the start-up that reads them into the shared variables and writes the masks back.
#include <QList>
#include <QPair>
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

// What this installation has where the keys' defaults do not say it, by key name (without
// case): the composition root names the boards it brings, so that a new installation reads
// them, and the start-up writes them, as installed. A key the store holds keeps its text.
void SetInstallationDefaults(const QList<QPair<QString, QString>>& defaults);
// The boards the program was given. A new installation's settings name each installed, and
// with a signal processor the aqueous conductivity probe that it reads.
struct InstalledBoards {
  bool signalProcessor = false;
  bool dataAcquisition = false;
  bool motionController = false;
};
void SetInstalledBoards(const InstalledBoards& boards);
// The default a key is read with here: the installation's, else the key's own.
QString InstallationDefault(const SettingKey& key);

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

// Also forgets the installation's defaults.
void ResetSettingsKeysState();
