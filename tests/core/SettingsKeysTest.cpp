/*
 * Runs the reading, checking and saving of stored settings against a test store, from an empty
 * store to hand-edited text. ReadSettingsKeys fills global variables and passes two texts to
 * callbacks, CheckStoredPorts replaces unusable ports and addresses in those globals, and
 * WriteOptionMasks puts the masks back in the store. The cases seed the store with SaveConfig or a
 * raw file, or set the globals directly. They then compare the globals, the stored texts and the
 * prompts recorded in op.
 */
#include <QFile>
#include "core/CoreState.h"
#include "core/SettingsKeys.h"
#include "platform/Settings.h"
#include "support/Fixture.h"

class SettingsKeysTest : public AppTest {
 protected:
  // No case expects "unset", so a callback that was not called shows up as a failed comparison.
  QString sn = "unset", user = "unset";
  // The callbacks capture this and write into the fixture, so the targets must not outlive the
  // test object.
  SettingsTargets targets() {
    return {[this](const QString& s) { sn = s; }, [this](const QString& u) { user = u; }};
  }
  QString stored(const QString& key) { return settings::GetSetting("Ostrel_meas", "Configuration", key, "<none>"); }
};

TEST_F(SettingsKeysTest, EmptyStoreGivesTheDefaultsAndWritesTheMasksBack) {
  ReadSettingsKeys(targets());
  EXPECT_EQ(gOptionsStartup, 576);
  EXPECT_EQ(gOptionsUser, 3648);
  EXPECT_EQ(gOptionsSecurity, 0);
  EXPECT_EQ(gSignalProcessorRevision, "PCI-1.0");
  EXPECT_EQ(gModelCode, "Q0");
  EXPECT_EQ(BuretteComPort, "2");
  EXPECT_EQ(gRS232ComPort, "1");
  EXPECT_EQ(gAccessFormat, "Access 2000");
  EXPECT_EQ(DaqRevision, "MCC 6014");
  EXPECT_EQ(gNonAqConductivityRevision, "ZQI");
  EXPECT_EQ(sn, "-2");
  EXPECT_EQ(user, " ");
  // 576 is 0x240, the same address CheckStoredPorts falls back to.
  EXPECT_EQ(SPBaseAddress, 576);
  const int16_t want[20] = {1, -2, -2, 1, 1, -2, -2, 1, 1, 1, -2, -2, -2, -2, -2, -2, 1, 1, -2, 0};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(gComponentStatus[size_t(i)], want[i]) << i;

  WriteOptionMasks();
  // Masks are saved with a blank in the place of the sign, so 576 becomes " 576".
  EXPECT_EQ(stored("Options Startup"), " 576");
  EXPECT_EQ(stored("Options User"), " 3648");
  EXPECT_EQ(stored("Options Security"), " 0");
  EXPECT_EQ(stored("Options ShutDown"), " 0");
  EXPECT_EQ(stored("Options Test"), " 0");
}

TEST_F(SettingsKeysTest, ValueForms) {
  const struct {
    const char* key;
    const char* text;
    int32_t* target;
    // Halves round to the even neighbour: 576.5 gives 576 but 577.5 gives 578. Text without a
    // number reads as 0, and a negative mask is kept.
    int32_t want;
  } masks[] = {{"Options Startup", " 576", &gOptionsStartup, 576},
               {"Options Startup", "576.5", &gOptionsStartup, 576},
               {"Options Startup", "577.5", &gOptionsStartup, 578},
               {"Options User", "abc", &gOptionsUser, 0},
               {"Options Test", "-2", &gOptionsTest, -2}};
  // The rows share one store, so keys saved by earlier rows are still there when later rows are
  // read.
  for (const auto& c : masks) {
    SaveConfig(c.key, c.text);
    ReadSettingsKeys(targets());
    EXPECT_EQ(*c.target, c.want) << c.key << " " << c.text;
  }
  // The address text is hexadecimal: "280" is 0x280, which is 640.
  SaveConfig("SP Base Address", "280");
  ReadSettingsKeys(targets());
  EXPECT_EQ(SPBaseAddress, 640);
  // A key stored empty is not a missing key: the address becomes 0 here, not the default 576.
  SaveConfig("SP Base Address", "");
  ReadSettingsKeys(targets());
  EXPECT_EQ(SPBaseAddress, 0);
  // The same distinction holds for texts: the callback gets the empty string, not the default
  // "-2".
  SaveConfig("System SN", "");
  ReadSettingsKeys(targets());
  EXPECT_EQ(sn, "");
}

TEST_F(SettingsKeysTest, AnOverflowingSettingIsNamedWithTheValueUsedInstead) {
  // Values set before the read show what survives an overflow. 40000 is above the 16-bit limit of
  // 32767 and 99999999999 is above the 32-bit limit of 2147483647, so both targets keep what they
  // held.
  gComponentStatus[2] = 3;
  SaveConfig("Motor Control", "40000");
  SaveConfig("Options User", "99999999999");
  gOptionsUser = 5;
  ReadSettingsKeys(targets());
  EXPECT_EQ(gComponentStatus[2], 3);
  EXPECT_EQ(gOptionsUser, 5);
  ASSERT_EQ(op->asked().size(), 2u);
  // Prompts follow the order in which the keys are read, not saved: the mask comes first although
  // "Motor Control" was stored before it.
  EXPECT_EQ(op->asked()[0].text,
            "The setting \"Options User\" holds \"99999999999\", a number too large for it.\n"
            "The value 5 is used instead.");
  EXPECT_EQ(op->asked()[0].style, prompts::Exclamation);
  EXPECT_TRUE(op->asked()[1].text.startsWith("The setting \"Motor Control\" holds \"40000\""));
  EXPECT_TRUE(op->asked()[1].text.contains("The value 3 is used instead."));
  EXPECT_EQ(gComponentStatus[1], -2);  // the keys after the failing one were read
  WriteOptionMasks();
  EXPECT_EQ(stored("Options User"), "99999999999") << "the stand-in is not saved over the text";
}

TEST_F(SettingsKeysTest, TwoSpellingsAreOneKey) {
  // The two spellings differ only in the case of one letter. The later write must replace the
  // first entry, so the lowercased file holds the word once.
  SaveConfig("Options Shutdown", " 4");
  WriteOptionMasks();  // writes "Options ShutDown" from gOptionsShutDown (0)
  EXPECT_EQ(GetConfig("Options Shutdown", "x"), " 0");
  QFile f(settingsFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toLower().count("shutdown"), 1);
}

TEST_F(SettingsKeysTest, StoredPortsAndAddressAreCheckedBeforeUse) {
  BuretteComPort = "2";
  gRS232ComPort = "1";
  // Both 0x240 and 0x280 are accepted, so none of these three values raises a prompt.
  SPBaseAddress = 0x280;
  CheckStoredPorts();
  EXPECT_TRUE(op->asked().empty());

  BuretteComPort = "../../dev/sda";
  gRS232ComPort = "COM1; rm";
  SPBaseAddress = 0x300;
  CheckStoredPorts();
  EXPECT_EQ(BuretteComPort, "2");
  EXPECT_EQ(gRS232ComPort, "1");
  EXPECT_EQ(SPBaseAddress, 0x240);
  // Each replaced value raises its own prompt, the two ports first and the address last.
  ASSERT_EQ(op->asked().size(), 3u);
  EXPECT_TRUE(op->asked()[2].text.contains("neither 240 nor 280"));
}

// Hand-set texts survive a start: commas are part of the value, and a text the program could
// not take is not replaced by its stand-in until the program has a value of its own for it.
TEST_F(SettingsKeysTest, AStartLeavesHandSetTextsAsTheyWere) {
  // Written as raw bytes, not through SaveConfig, so that the commas stand unquoted and the file
  // can later be compared byte for byte.
  const QByteArray file =
      "[Ostrel_meas/Configuration]\n"
      "System SN=SN,123\n"
      "ZQ Model=Q0,R10\n"
      "Options Startup= 576\n"
      "Options User=3000000000\n"
      "Options Security= 0\n"
      "Options ShutDown= 0\n"
      "Options Test= 0\n"
      "Burette Com Port=COM3; 9600,n\n"
      "Motor Control=40000\n"
      "SP Base Address=300\n";
  {
    // The inner scope closes the file, which flushes it, before the settings are read.
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
  }
  ReadSettingsKeys(targets());
  CheckStoredPorts();
  EXPECT_EQ(sn, "SN,123");
  EXPECT_EQ(gModelCode, "Q0,R10");
  EXPECT_EQ(op->asked().size(), 4u);  // the two numbers that do not fit, the burette port and the base address

  // What the settings stage writes back: the status window's keys, then the masks.
  SaveConfig("System SN", sn);
  SaveConfig("ZQ Model", gModelCode);
  SaveConfig("Burette Com Port", BuretteComPort);
  SaveConfig("Motor Control", SignedText(gComponentStatus[2]));
  WriteOptionMasks();
  QFile f(settingsFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), file.toStdString());

  // A value the program chose is written, and from then on the key is an ordinary one.
  SaveConfig("Motor Control", " 1");
  SaveConfig("Motor Control", " 0");
  EXPECT_EQ(stored("Motor Control"), " 0");
  // Changing the global is enough for WriteOptionMasks to replace the text that it left alone
  // above.
  gOptionsUser = 64;
  WriteOptionMasks();
  EXPECT_EQ(stored("Options User"), " 64");
}
