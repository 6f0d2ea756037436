#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/RuntimeError.h"
#include "platform/Settings.h"
#include "support/MachineStandIns.h"

// The settings file itself: what a hand-edited or older file reads as, and what a save
// leaves of it.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { qputenv("OSTREL_SETTINGS_FILE", path().toUtf8()); }
  void TearDown() override { machine::RestoreProcessFolders(); }
  QString path() const { return dir.path() + "/s.ini"; }
  void put(const QByteArray& bytes) const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  std::string bytes() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<unreadable>";
  }
  static QString get(const QString& key) { return settings::GetSetting("Ostrel_meas", "Configuration", key, "<none>"); }
  static void save(const QString& key, const QString& value) {
    settings::SaveSetting("Ostrel_meas", "Configuration", key, value);
  }
  QTemporaryDir dir;
};

TEST_F(SettingsFile, ValuesReadWholeAndASaveLeavesEveryOtherLineAsItWas) {
  const QByteArray head =
      "[Ostrel_meas/Configuration]\n"
      "System SN=SN,123\n"
      "ZQ Model=Q0,R10\n"
      "Access Format=Access; 2000 ;comment?\r\n"
      "Signal Processor Revision=\"PCI-1.0\"\n"
      "  DAQ Revision = a=b==c\n"
      "no key on this line\n"
      "Bad\xff=bytes that are no text\n"
      "Last User= \"Jo\" \\n \n";
  const QByteArray tail =
      "\n"
      "; a note\n"
      "[Other]\n"
      "Options Test=elsewhere";  // and no line end at the end of the file
  put(head + "Options Test= 5\n" + tail);

  const struct {
    const char* key;
    const char* want;
  } reads[] = {{"System SN", "SN,123"},
               {"zq model", "Q0,R10"},
               {"Access Format", "Access; 2000 ;comment?"},
               {"Signal Processor Revision", "\"PCI-1.0\""},
               {"DAQ Revision", " a=b==c"},
               {"Last User", " \"Jo\" \\n "},
               {"Options Test", " 5"},
               {"no key on this line", "<none>"},
               {"; a note", "<none>"}};
  for (const auto& r : reads) EXPECT_EQ(get(r.key), r.want) << r.key;

  save("Options Test", " 6");         // in place, in its stored spelling
  save("burette com port", "COM1,2");  // a new key, after the section's last key
  EXPECT_EQ(bytes(), (head + "Options Test= 6\nburette com port=COM1,2\n" + tail).toStdString());
  for (const auto& r : reads)
    if (QByteArray(r.key) != "Options Test") EXPECT_EQ(get(r.key), r.want) << r.key;
  EXPECT_EQ(get("Options Test"), " 6");
  EXPECT_EQ(get("Burette Com Port"), "COM1,2");
}

TEST_F(SettingsFile, ValuesWithLineBreaksOrTheMarkRoundTripOnOneLine) {
  const char* values[] = {"SN\n123", "SN\r\n123\r", "%%", "%%0A", "%0A plain", "100%",
                          "",        " ",           "=",  "[x]",  "@x",        "é ✓"};
  for (const char* v : values) {
    save("System SN", QString::fromUtf8(v));
    EXPECT_EQ(get("System SN"), QString::fromUtf8(v)) << v;
    const std::string b = bytes();
    EXPECT_EQ(std::count(b.begin(), b.end(), '\n'), 2) << b;
  }
  save("System SN", "%0A plain");
  EXPECT_EQ(bytes(), "[Ostrel_meas/Configuration]\nSystem SN=%0A plain\n");
}

TEST_F(SettingsFile, FilesOfTheEarlierFormatStillRead) {
  // Exactly what the earlier store wrote (QSettings' INI form), plus a line added by hand.
  const struct {
    const char* key;
    const char* value;
  } old[] = {{"System SN", "SN,123"},      {"Options Startup", " 576"}, {"DAQ", "-2"},
             {"Last User", " "},           {"Empty", ""},               {"Quote", "a\"b\\c;d=e"},
             {"At", "@x"},                 {"Controls", "a\tb\nc\x01" "9"},
             {"Uni", "Müller é"},          {"Näme (x)", "1"}};
  {
    QSettings s(path(), QSettings::IniFormat);
    for (const auto& o : old)
      s.setValue("Ostrel_meas/Configuration/" + QString::fromUtf8(o.key), QString::fromUtf8(o.value));
    s.sync();
    ASSERT_EQ(s.status(), QSettings::NoError);
  }
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("Configuration\\ZQ Model=Q0,R10\n");
  f.close();
  const QByteArray before = QByteArray::fromStdString(bytes());
  ASSERT_TRUE(before.contains("Configuration\\System%20SN=\"SN,123\"\n")) << bytes();

  for (const auto& o : old) EXPECT_EQ(get(QString::fromUtf8(o.key).toUpper()), QString::fromUtf8(o.value)) << o.key;
  EXPECT_EQ(get("ZQ Model"), "Q0,R10");

  // A key saved again leaves its old line for the new section, in its stored spelling.
  save("system sn", "SN,124");
  QByteArray want = before;
  want.replace("Configuration\\System%20SN=\"SN,123\"\n", "");
  EXPECT_EQ(bytes(), (want + "\n[Ostrel_meas/Configuration]\nSystem SN=SN,124\n").toStdString());
  EXPECT_EQ(get("System SN"), "SN,124");
  EXPECT_EQ(get("Options Startup"), " 576");
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenOrReadRaisesAndStaysAsItWas) {
  auto errorOf = [] {
    try {
      save("System SN", "1");
    } catch (const rt::RuntimeError& e) {
      return e.number();
    }
    return 0;
  };
  put("x");
  qputenv("OSTREL_SETTINGS_FILE", (path() + "/s.ini").toUtf8());  // below a plain file
  EXPECT_EQ(errorOf(), rt::ErrPathFileAccess);
  EXPECT_EQ(bytes(), "x");

  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  qputenv("OSTREL_SETTINGS_FILE", (dir.path() + "/folder").toUtf8());  // not a file at all
  EXPECT_EQ(errorOf(), rt::ErrPathFileAccess);
  EXPECT_TRUE(QFileInfo(dir.path() + "/folder").isDir());
}
