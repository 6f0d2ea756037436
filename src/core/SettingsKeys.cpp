#include "core/SettingsKeys.h"

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"

#include <QHash>

const std::vector<SettingKey>& SettingKeys() {
  using F = SettingForm;
  static const std::vector<SettingKey> keys = {
      {1, "Options Startup", "Options Startup", "576", F::Number},
      {2, "Options User", "Options User", "3648", F::Number},
      {3, "Options Security", "Options Security", "0", F::Number},
      {4, "Options Shutdown", "Options ShutDown", "0", F::Number},
      {5, "Options Test", "Options Test", "0", F::Number},
      {6, "Signal Processor Revision", "Signal Processor Revision", "PCI-1.0", F::Text},
      {7, "ZQ Model", "ZQ Model", "Q0", F::Text},
      {8, "Burette Com Port", "Burette Com Port", "2", F::Text},
      {9, "RS232 Com Port", "RS232 com port", "1", F::Text},
      {10, "Access Format", "Access Format", "Access 2000", F::Text},
      {11, "DAQ Revision", "DAQ Revision", "MCC 6014", F::Text},
      {12, "NonAq Conductivity Revision", "NonAq Conductivity Revision", "ZQI", F::Text},
      {13, "System SN", "System SN", "-2", F::Text},
      {14, "Last User", "Last User", " ", F::Text},
      {15, "SP Base Address", "SP Base Address", "240", F::Hexadecimal},
      {16, "Signal Processor", "Signal Processor", "1", F::Number},
      {17, "DAQ", "DAQ", "-2", F::Number},
      {18, "Motor Control", "Motor Control", "-2", F::Number},
      {19, "Acoustic Sensor", "Acoustic Sensor", "1", F::Number},
      {20, "CVI Sensor", "CVI Sensor", "1", F::Number},
      {21, "Temperature Probe", "Temperature probe", "1", F::Number},
      {22, "pH Probe", "pH probe", "1", F::Number},
      {23, "Aq Conductivity", "Aq Conductivity", "-2", F::Number},
      {24, "Burette 1", "Burette 1", "-2", F::Number},
      {25, "Burette 2", "Burette 2", "-2", F::Number},
      {26, "Impedance probe", "Impedance probe", "-2", F::Number},
      {27, "Sample Heater", "Sample Heater", "-2", F::Number},
      {28, "Sample Cooler", "Sample Cooler", "-2", F::Number},
      {29, "NonAq Conductivity", "NonAq Conductivity", "-2", F::Number},
      {30, "RS232 Comm", "RS232 Comm", "-2", F::Number},
      {31, "Nonaq media", "NonAq media", "-2", F::Number},
      {32, "Digital Stirrer", "Digital Stirrer", "1", F::Number},
      {33, "Rheology option", "Rheology option", "1", F::Number},
      {34, "Porous body", "Porous body", "1", F::Number},
  };
  return keys;
}

const SettingKey& SettingKeyByName(const QString& name) {
  for (const SettingKey& k : SettingKeys())
    if (k.name.compare(name, Qt::CaseInsensitive) == 0 || k.writtenName.compare(name, Qt::CaseInsensitive) == 0)
      return k;
  rt::Raise(rt::ErrInvalidCall, "No such setting: " + name);
}

namespace {

// Keys whose stored text the program could not take (a number its variable cannot hold, a
// port that is no port), each with the text of what the program uses instead. Saving that
// stand-in would put it over the stored text; a different value is saved and ends the hold.
QHash<QString, QString>& Held() {
  static QHash<QString, QString> held;
  return held;
}

QHash<QString, QString>& InstallationDefaults() {
  static QHash<QString, QString> defaults;
  return defaults;
}

void Hold(const QString& key, const QString& standIn) { Held().insert(key.toLower(), standIn); }
void Release(const QString& key) { Held().remove(key.toLower()); }

}  // namespace

void SetInstallationDefaults(const QList<QPair<QString, QString>>& defaults) {
  InstallationDefaults().clear();
  for (const auto& [key, text] : defaults) InstallationDefaults().insert(key.toLower(), text);
}

void SetInstalledBoards(const InstalledBoards& boards) {
  const QString installed = SignedText(1);
  QList<QPair<QString, QString>> defaults;
  if (boards.signalProcessor) defaults << qMakePair(QStringLiteral("Signal Processor"), installed)
                                       << qMakePair(QStringLiteral("Aq Conductivity"), installed);
  if (boards.dataAcquisition) defaults << qMakePair(QStringLiteral("DAQ"), installed);
  if (boards.motionController) defaults << qMakePair(QStringLiteral("Motor Control"), installed);
  SetInstallationDefaults(defaults);
}

QString InstallationDefault(const SettingKey& key) {
  for (const QString& name : {key.name, key.writtenName}) {
    const auto it = InstallationDefaults().constFind(name.toLower());
    if (it != InstallationDefaults().constEnd()) return *it;
  }
  return key.defaultText;
}

QString GetConfig(const QString& key, const QString& defaultText) {
  return settings::GetSetting(kSettingsApp, kSettingsSection, key, defaultText);
}

void SaveConfig(const QString& key, const QString& value) {
  const auto held = Held().constFind(key.toLower());
  if (held != Held().constEnd() && *held == value) return;
  settings::SaveSetting(kSettingsApp, kSettingsSection, key, value);
  Release(key);
}

int32_t SettingNumber32(const QString& text) { return rt::CLng(rt::Val(text)); }
int16_t SettingNumber16(const QString& text) { return rt::CInt(rt::Val(text)); }
int16_t SettingHex16(const QString& text) { return rt::CInt(rt::HexVal(text)); }
QString SignedText(long value) { return rt::StrInt(value); }

namespace {

// Component-status keys 16..34 in reading order and the index each fills.
constexpr int kStatusIndex[] = {0, 1, 2, 3, 4, 8, 9, 5, 10, 11, 18, 12, 13, 6, 14, 15, 16, 7, 17};

QString Read(const SettingKey& k) { return GetConfig(k.name, InstallationDefault(k)); }

// A stored text the program cannot take: the operator is told which setting it is and what
// is used instead, and the key is held so that the stand-in is not saved over the text.
void UseInstead(const QString& key, const QString& message, const QString& standIn) {
  prompts::MsgBox(message, prompts::Exclamation);
  Hold(key, standIn);
}

// One number key read into its variable as a step; a number the variable cannot hold leaves
// the variable at its value, which the operator is told of.
template <typename T>
void ReadNumber(const SettingKey& k, T* target) {
  QString text;
  bool taken = false;
  const bool read = Step("frmExpProt", ".load", [&] {
    text = Read(k);
    try {
      if (k.form == SettingForm::Hexadecimal)
        *target = SettingHex16(text);
      else if constexpr (sizeof(T) == 4)
        *target = SettingNumber32(text);
      else
        *target = SettingNumber16(text);
      taken = true;
    } catch (const rt::RuntimeError& e) {
      if (e.number() != rt::ErrOverflow) throw;
    }
  });
  const bool hex = k.form == SettingForm::Hexadecimal;
  const QString standIn = hex ? rt::Hex16(*target) : SignedText(*target);
  if (taken) {
    Release(k.name);
  } else if (read) {
    const QString used = hex ? rt::Hex16(*target) + " (hexadecimal)" : QString::number(*target);
    UseInstead(k.name,
               "The setting \"" + k.writtenName + "\" holds \"" + text + "\", a number too large for it.\n" +
                   "The value " + used + " is used instead.",
               standIn);
  } else {
    Hold(k.name, standIn);
  }
}

}  // namespace

void ReadModelCode() { gModelCode = GetConfig("ZQ Model", "Q0"); }

void ReadSettingsKeys(const SettingsTargets& targets) {
  gSubtask = QStringLiteral("Accessing System Registry");
  const auto& keys = SettingKeys();
  auto step = [](const std::function<void()>& f) { Step("frmExpProt", ".load", f); };
  int32_t* masks[] = {&gOptionsStartup, &gOptionsUser, &gOptionsSecurity, &gOptionsShutDown, &gOptionsTest};
  for (int i = 0; i < 5; ++i) ReadNumber(keys[size_t(i)], masks[i]);
  step([&] { gSignalProcessorRevision = Read(keys[5]); });
  step([&] { gModelCode = Read(keys[6]); });
  step([&] { BuretteComPort = Read(keys[7]); });
  step([&] { gRS232ComPort = Read(keys[8]); });
  step([&] { gAccessFormat = Read(keys[9]); });
  step([&] { DaqRevision = Read(keys[10]); });
  step([&] { gNonAqConductivityRevision = Read(keys[11]); });
  step([&] {
    const QString sn = Read(keys[12]);
    if (targets.systemSN) targets.systemSN(sn);
  });
  step([&] {
    const QString user = Read(keys[13]);
    if (targets.presentUser) targets.presentUser(user);
  });
  ReadNumber(keys[14], &SPBaseAddress);
  for (int i = 0; i < 19; ++i) ReadNumber(keys[size_t(15 + i)], &gComponentStatus[size_t(kStatusIndex[i])]);
}

namespace {

bool IsPortNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok && n >= 1 && n <= 256;
}

}  // namespace

void CheckStoredPorts() {
  // Only this check holds the ports; a hold on the base address may come from its read.
  Release("Burette Com Port");
  Release("RS232 Com Port");
  if (!IsPortNumber(BuretteComPort)) {
    const QString message = "The burette port \"" + BuretteComPort +
                            "\" in the settings is not a serial port number.\nPort 2 is used instead.";
    BuretteComPort = QStringLiteral("2");
    UseInstead("Burette Com Port", message, BuretteComPort);
  }
  if (!IsPortNumber(gRS232ComPort)) {
    const QString message = "The remote-control port \"" + gRS232ComPort +
                            "\" in the settings is not a serial port number.\nPort 1 is used instead.";
    gRS232ComPort = QStringLiteral("1");
    UseInstead("RS232 Com Port", message, gRS232ComPort);
  }
  if (SPBaseAddress != 0x240 && SPBaseAddress != 0x280) {
    const QString message = "The signal processor base address " + rt::Hex16(SPBaseAddress) +
                            " in the settings is neither 240 nor 280 (hexadecimal).\nThe address 240 is used instead.";
    SPBaseAddress = 0x240;
    UseInstead("SP Base Address", message, rt::Hex16(SPBaseAddress));
  }
}

void WriteOptionMasks() {
  auto step = [](const std::function<void()>& f) { Step("frmExpProt", ".load", f); };
  step([] { SaveConfig("Options Startup", SignedText(gOptionsStartup)); });
  step([] { SaveConfig("Options User", SignedText(gOptionsUser)); });
  step([] { SaveConfig("Options Security", SignedText(gOptionsSecurity)); });
  step([] { SaveConfig("Options ShutDown", SignedText(gOptionsShutDown)); });
  step([] { SaveConfig("Options Test", SignedText(gOptionsTest)); });
}

void ResetSettingsKeysState() {
  Held().clear();
  InstallationDefaults().clear();
}
