/*
 * Tests the instrument status window, which shows one row for each of 18 components and three
 * further boxes and writes them to the settings store and the program's globals. A test fills
 * gComponentStatus and the other globals, calls PressUpdate(), which loads the window if need be
 * and writes at once, and then compares rows, store and globals. Edits run from Edit through a
 * choice to Save or Cancel, and both of these unload the window. Three countings meet here: rows
 * start at 1, table entries at 0, and a code's list position is the code plus 2.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/SettingsKeys.h"
#include "main/SingleInstance.h"
#include "main/Startup.h"
#include "main/frmExpProt.h"
#include "main/frmInstrumentStatus.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Settings.h"
#include "support/Fixture.h"

namespace {

// The program's messages are compared whole with these, so the blanks at their ends and the
// doubled ones inside count.
const QString kAqOut =
    "Un-installing aqueous conductivity probe. Nonaqueous and aqueous probes can not both be installed at the same "
    "time. ";
const QString kNonAqOut =
    "Un-installing nonaqueous conductivity probe. Nonaqueous and aqueous probes can not both be installed at the "
    "same time. ";
const QString kPhOut = "Un-installing pH probe!   pH probe can not be installed if using nonaqueous conductivity meter. ";
const QString kMeterOut =
    "Uninstalling nonaqueous conductivity meter. Nonaqueous conductivity meter can not be installed if using pH "
    "probe. ";
const QString kEditNotice =
    "If you change the status of any equipment items, you will have to restart program before making any "
    "measurements";
const QString kRestartNotice = " You will have to restart program before making any measurements";

// Table entries, one less than the rows used further down: entries 5, 6 and 9 are rows 6, 7 and
// 10.
constexpr int kAq = ComponentIndex::AqConductivity;
constexpr int kNonAq = ComponentIndex::NonAqConductivity;
constexpr int kPh = ComponentIndex::pHProbe;

}  // namespace

// Reaches the window's controls through static helpers that look it up at each call, so none of
// them keeps a pointer across a Save, a Cancel or an unload.
class InstrumentStatusTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // With every component absent, a test sets only the entries it is about, and no two probes
    // exclude each other by chance.
    gComponentStatus.fill(ComponentStatusCode::NotInstalled);
    // A revision beginning with "ZQI" selects the rule that aqueous and nonaqueous probes exclude
    // each other. Other texts, the empty one included, select the rule between pH probe and
    // nonaqueous meter.
    gNonAqConductivityRevision = "ZQI";
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }

  // Throws when the window is missing, so the test is reported as failed instead of going through
  // a null pointer. The reference is good only until the window is unloaded.
  static frmInstrumentStatus& form() {
    frmInstrumentStatus* f = ui::Forms::loaded<frmInstrumentStatus>();
    if (!f) throw std::runtime_error("status window not loaded");
    return *f;
  }
  static QComboBox* box(int row) { return form().ctl<QComboBox>("cmbStatus", row); }
  static QLineEdit* misc(int row) { return form().ctl<QLineEdit>("txtMisc", row); }
  // Turns position 0 into -2 and position 5 into 3. It does its own arithmetic instead of calling
  // StatusCodeOfPosition(), so a box with no entry chosen, at position -1, gives -3 and fails any
  // comparison with a proper code.
  static int rowCode(int row) { return box(row)->currentIndex() - 2; }
  // Works like a choice by the operator only if the code differs from the row's present one: a
  // combo box signals no change when it is set to the index it already has.
  static void choose(int row, int code) { box(row)->setCurrentIndex(StatusListPosition(code)); }
  static QColor rowColour(int row) { return box(row)->palette().color(QPalette::Button); }

  // The fallback tells a key that is missing from one stored with an empty value.
  QString stored(const QString& key) const { return settings::GetSetting(kSettingsApp, kSettingsSection, key, "<none>"); }
  // The key names as they stand in the store, in their stored spelling.
  QStringList storedKeys() const {
    // Opens the file directly, because settings::GetSetting() takes a key and can't list the ones
    // that are there. The keys are sorted so they can be compared with a sorted list.
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(kSettingsApp + "/" + kSettingsSection);
    QStringList keys = s.childKeys();
    keys.sort();
    return keys;
  }
  // Gives an empty array when the file can't be opened. A caller that compares two readings should
  // first check that one has content, or two failed readings would count as equal.
  QByteArray storeBytes() const {
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList asked() const {
    QStringList texts;
    for (const auto& p : op->asked()) texts << p.text;
    return texts;
  }
};

TEST_F(InstrumentStatusTest, LoadsHiddenInViewingModeWithItsRows) {
  // Fixes the clock so that the caption can be foretold. It is compared only up to the first digit
  // of the seconds, which leaves the last digit free.
  clk::SetNow(QDateTime(QDate(2026, 12, 15), QTime(10, 5, 0)));
  frmInstrumentStatus::PressUpdate();
  frmInstrumentStatus& f = form();
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(f.caption().startsWith("Instrument Status - 12/15/2026  10:05:0")) << f.caption().toStdString();
  EXPECT_EQ(ui::twipsGeometry(&f).y(), 0);
  EXPECT_EQ(ui::twipsGeometry(&f).height(), 7650);

  ASSERT_EQ(f.indices("cmbStatus").size(), 18);
  ASSERT_EQ(f.indices("lblStatus").size(), 18);
  // Rows stand 300 twips apart, so row 18 lies 17 times 300, or 5100, below row 1. Measuring from
  // row 1 keeps the test free of where the first row is placed.
  const int top1 = ui::twipsGeometry(box(1)).y();
  for (int i = 1; i <= 18; ++i) {
    auto* label = f.ctl<QLabel>("lblStatus", i);
    EXPECT_EQ(label->text(), ComponentLabel(i - 1)) << i;
    EXPECT_TRUE(label->alignment() & Qt::AlignRight) << i;
    EXPECT_EQ(label->toolTip(), "The name of one of the instrument components") << i;
    EXPECT_EQ(ui::twipsGeometry(box(i)).y(), top1 + 300 * (i - 1)) << i;
    EXPECT_FALSE(box(i)->isHidden()) << i;
    // One entry for each code from -2 to 3.
    EXPECT_EQ(box(i)->count(), 6) << i;
    EXPECT_EQ(box(i)->toolTip(),
              "The current status of this component. Cnange status by first pressing Edit button")
        << i;
  }
  const QStringList miscLabels = {"System SN", "Burette Com Port", "RS232 Com Port"};
  ASSERT_EQ(f.indices("txtMisc"), (QList<int>{1, 2, 3}));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.ctl<QLabel>("lblMisc", i)->text(), miscLabels[i - 1]);
  EXPECT_EQ(ui::twipsGeometry(misc(3)).y() - ui::twipsGeometry(misc(1)).y(), 600);

  // Viewing mode rests on the two frames: disabling them disables the boxes inside. Edit is the
  // button offered, while Save and Update stay hidden.
  EXPECT_FALSE(f.ctl<QGroupBox>("Frame1")->isEnabled());
  EXPECT_FALSE(f.ctl<QGroupBox>("fraMisc")->isEnabled());
  EXPECT_FALSE(f.ctl<QPushButton>("cmdEdit")->isHidden());
  EXPECT_TRUE(f.ctl<QPushButton>("cmdSave")->isHidden());
  EXPECT_TRUE(f.ctl<QPushButton>("cmdUpdate")->isHidden());
  EXPECT_FALSE(f.statusChanged());
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(InstrumentStatusTest, UpdateWritesEveryRowInSignedTextAndTheMiscAndRevisionKeys) {
  // Twenty codes for a table of which only the first 18 entries have rows. The last two, 3 and 2,
  // are there to show that entries without a row are left as they are.
  const int16_t codes[20] = {3, 2, 1, 0, -1, -2, -2, 1, 2, 3, -2, -1, 0, 1, 2, 3, -2, 1, 3, 2};
  std::copy(std::begin(codes), std::end(codes), gComponentStatus.begin());
  gModelCode = "Q3";
  gAccessFormat = "Access 97";
  gSignalProcessorRevision = "PCI-2.0";
  DaqRevision = "NI 6024";
  gNonAqConductivityRevision = "ZQI-B";
  BuretteComPort = "4";
  gRS232ComPort = "3";

  frmInstrumentStatus::PressUpdate();
  for (int i = 1; i <= 18; ++i) {
    EXPECT_EQ(rowCode(i), codes[i - 1]) << i;
    // The text has a blank or a minus sign in front: 3 is stored as " 3", 0 as " 0" and -1 as
    // "-1".
    EXPECT_EQ(stored(ComponentLabel(i - 1)), SignedText(codes[i - 1])) << i;
    const StatusColour c = ComponentStatusColour(codes[i - 1]);
    EXPECT_EQ(rowColour(i), QColor(c.red, c.green, c.blue)) << i;
  }
  EXPECT_EQ(stored("Signal Processor"), " 3");
  EXPECT_EQ(stored("CVI Sensor"), "-1");
  EXPECT_EQ(stored("Acoustic Sensor"), " 0");
  EXPECT_EQ(misc(2)->text(), "4");
  EXPECT_EQ(misc(3)->text(), "3");

  // Every key the window writes, in the spelling it writes; never "Impedance probe".
  QStringList want;
  // The 18 labels and the eight keys after them make up the whole store. Comparing complete lists
  // also catches a key too many or one in another spelling.
  for (int i = 0; i < 18; ++i) want << ComponentLabel(i);
  want << "System SN" << "Burette Com Port" << "RS232 com port" << "ZQ Model" << "Access Format"
       << "Signal Processor Revision" << "DAQ Revision" << "NonAq Conductivity Revision";
  want.sort();
  EXPECT_EQ(storedKeys(), want);
  EXPECT_EQ(stored("ZQ Model"), "Q3");
  EXPECT_EQ(stored("Access Format"), "Access 97");
  EXPECT_EQ(stored("Signal Processor Revision"), "PCI-2.0");
  EXPECT_EQ(stored("DAQ Revision"), "NI 6024");
  EXPECT_EQ(stored("NonAq Conductivity Revision"), "ZQI-B");
  EXPECT_EQ(gComponentStatus[18], 3);  // no row: neither shown nor rewritten
  EXPECT_EQ(gComponentStatus[19], 2);

  // Changes the boxes after the first writing and calls UpdateRegistry() directly, without Edit or
  // Save. The ports must then reach their globals as well as the store.
  misc(1)->setText("SN-1234");
  misc(2)->setText("5");
  misc(3)->setText("6");
  // Row 2 is table entry 1, the DAQ, which held 2 until now.
  choose(2, ComponentStatusCode::Calibrated);
  form().UpdateRegistry();
  EXPECT_EQ(stored("System SN"), "SN-1234");
  EXPECT_EQ(stored("Burette Com Port"), "5");
  EXPECT_EQ(stored("RS232 com port"), "6");
  EXPECT_EQ(BuretteComPort, "5");
  EXPECT_EQ(gRS232ComPort, "6");
  EXPECT_EQ(stored("DAQ"), " 3");
  EXPECT_EQ(gComponentStatus[1], 3);
}

// A code outside -2..3 in the store (older versions wrote -3 after a box was typed over)
// comes up as "unknown" and is written back as such.
TEST_F(InstrumentStatusTest, StartUpWritesOnceAndUnloadsAndNeverKeepsACodeOutsideTheList) {
  // By the rule of code plus 2 these would be positions -1 and 9, and the list ends at 5. Both
  // have to come out as 0, in the table as well as in the store.
  gComponentStatus[3] = -3;
  gComponentStatus[4] = 7;
  frmInstrumentStatus::RunUpdateRegistryOnce();
  EXPECT_FALSE(ui::Forms::isLoaded<frmInstrumentStatus>());
  EXPECT_EQ(gComponentStatus[3], 0);
  EXPECT_EQ(gComponentStatus[4], 0);
  EXPECT_EQ(stored("Acoustic Sensor"), " 0");
  EXPECT_EQ(stored("CVI Sensor"), " 0");
  // An entry with a proper code is written in the same pass and keeps its value.
  EXPECT_EQ(stored("DAQ"), "-2");
}

TEST_F(InstrumentStatusTest, ExclusionRules) {
  // One situation with its outcome. With chooseRow at 0 the stored codes conflict, or not, as the
  // window loads; otherwise they load quietly and the choice made while editing is what sets off
  // the rule.
  struct Case {
    const char* name;
    const char* revision;
    int aq, nonAq, ph;          // stored codes of rows 6, 7 and 10
    int chooseRow, chooseCode;  // 0: settled at load
    int wantAq, wantNonAq, wantPh;
    QString message;            // empty: none
  };
  // In the first case codes 1 and 1 meet under "ZQI": the nonaqueous row comes later, so the
  // aqueous one drops to -2 and the pH probe stays. The second case has -1 and 0, which shows that
  // every code but -2 counts as present. In the choices it is the row just chosen that stays and
  // the other that gives way.
  const Case cases[] = {
      // The maker's probe: aqueous and nonaqueous exclude each other; the later row wins at load.
      {"zqi both installed", "ZQI", 1, 1, 1, 0, 0, -2, 1, 1, kAqOut},
      {"zqi not functioning and unknown count", "ZQI-2", -1, 0, -2, 0, 0, -2, 0, -2, kAqOut},
      {"zqi no conflict", "ZQI", -2, 3, 2, 0, 0, -2, 3, 2, {}},
      // Another meter: pH and nonaqueous exclude each other.
      {"meter and ph", "MCC", 1, 2, 1, 0, 0, 1, -2, 1, kMeterOut},
      {"empty revision, -1 and 0", "", -2, -1, 0, 0, 0, -2, -2, 0, kMeterOut},
      {"meter not installed", "MCC", 1, -2, 3, 0, 0, 1, -2, 3, {}},
      // Choices while editing.
      {"choose meter uninstalls ph", "MCC", -2, -2, 1, 7, 1, -2, 1, -2, kPhOut},
      {"choose ph uninstalls meter", "MCC", -2, 1, -2, 10, 0, -2, -2, 0, kMeterOut},
      {"choose aq uninstalls zqi probe", "ZQI", -2, 1, -2, 6, -1, -1, -2, -2, kNonAqOut},
      {"choose zqi probe uninstalls aq", "ZQI", 1, -2, -2, 7, 2, -2, 2, -2, kAqOut},
      {"choose not installed", "ZQI", 1, -2, 1, 6, -2, -2, -2, 1, {}},
      {"ph is free beside the zqi probe", "ZQI", -2, 1, -2, 10, 1, -2, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has written its results back to the table, so everything is set again and
    // not only the three entries.
    gComponentStatus.fill(ComponentStatusCode::NotInstalled);
    gNonAqConductivityRevision = c.revision;
    gComponentStatus[kAq] = int16_t(c.aq);
    gComponentStatus[kNonAq] = int16_t(c.nonAq);
    gComponentStatus[kPh] = int16_t(c.ph);
    op->clear();
    frmInstrumentStatus::PressUpdate();
    if (c.chooseRow != 0) {
      // The editing cases start without a conflict. A message at this point would mean that
      // loading had already changed a row.
      ASSERT_TRUE(op->asked().empty());
      ui::press(form().ctl<QPushButton>("cmdEdit"));
      // Drops the notice that Edit gives, so that what the list holds later comes from the choice
      // alone.
      op->clear();
      choose(c.chooseRow, c.chooseCode);
      // Choosing changes only the rows.
      EXPECT_EQ(gComponentStatus[kAq], c.aq);
      EXPECT_EQ(gComponentStatus[kNonAq], c.nonAq);
      EXPECT_EQ(gComponentStatus[kPh], c.ph);
      EXPECT_TRUE(form().statusChanged());
    } else {
      // Settled at load and written back at once.
      EXPECT_EQ(gComponentStatus[kAq], c.wantAq);
      EXPECT_EQ(gComponentStatus[kNonAq], c.wantNonAq);
      EXPECT_EQ(gComponentStatus[kPh], c.wantPh);
      EXPECT_EQ(stored("Aq Conductivity"), SignedText(c.wantAq));
      EXPECT_EQ(stored("NonAq Conductivity"), SignedText(c.wantNonAq));
      EXPECT_EQ(stored("pH probe"), SignedText(c.wantPh));
    }
    // The rows must show the outcome in both kinds of case, though the table has it only in those
    // settled at load.
    EXPECT_EQ(rowCode(6), c.wantAq);
    EXPECT_EQ(rowCode(7), c.wantNonAq);
    EXPECT_EQ(rowCode(10), c.wantPh);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(op->asked().empty());
    } else {
      // Exactly one message: setting the other row to -2 is itself a change of a row, and it must
      // not set off a second round.
      ASSERT_EQ(asked(), QStringList{c.message});
      EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
      // White is the colour of "not installed", so a row uninstalled by the rule has to be
      // recoloured along with its code.
      for (int row : {6, 7, 10})
        if (rowCode(row) == -2) EXPECT_EQ(rowColour(row), QColor(Qt::white)) << row;
    }
    // The next case needs a window that loads anew, because the conflicts of stored codes are
    // settled at load.
    ui::Forms::unloadAll();
  }
}

TEST_F(InstrumentStatusTest, SaveWritesAndGivesTheRestartNoticeOnlyAfterStartUp) {
  // The start-up flag is -1 once the start is done and 0 before. The notice hangs on this flag,
  // while the writing itself is the same in all the cases.
  struct Case {
    const char* name;
    int16_t startupDone;
    bool byMiscClick;
    bool notice;
  };
  const Case cases[] = {
      {"during start-up", 0, false, false},
      {"after start-up, a row", -1, false, true},
      {"after start-up, a misc box", -1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gComponentStatus.fill(ComponentStatusCode::NotInstalled);
    // Gives the port box a value other than the "7" entered later, so a save that wrote nothing
    // would be noticed.
    BuretteComPort = "2";
    gStartupDone = c.startupDone;
    frmInstrumentStatus::PressUpdate();
    form().show();
    ui::press(form().ctl<QPushButton>("cmdEdit"));
    EXPECT_EQ(asked(), QStringList{kEditNotice});
    EXPECT_EQ(op->asked()[0].style, prompts::Information);
    EXPECT_TRUE(form().ctl<QPushButton>("cmdEdit")->isHidden());
    op->clear();
    if (c.byMiscClick) {
      // No row is touched on this path, so the change flag and the Save button checked below have
      // to come from the click or the new text in the box.
      QTest::mouseClick(misc(2), Qt::LeftButton);
      misc(2)->setText("7");
    } else {
      choose(2, ComponentStatusCode::Functioning);
    }
    EXPECT_TRUE(form().statusChanged());
    EXPECT_FALSE(form().ctl<QPushButton>("cmdSave")->isHidden());
    ui::press(form().ctl<QPushButton>("cmdSave"));
    // Save closes the window, so from here on only the store, the globals and the prompts can be
    // examined.
    EXPECT_FALSE(ui::Forms::isLoaded<frmInstrumentStatus>());
    if (c.notice) {
      ASSERT_EQ(asked(), QStringList{kRestartNotice});
      EXPECT_EQ(op->asked()[0].style, prompts::Information);
    } else {
      EXPECT_TRUE(op->asked().empty());
    }
    if (c.byMiscClick) {
      EXPECT_EQ(stored("Burette Com Port"), "7");
      EXPECT_EQ(BuretteComPort, "7");
    } else {
      EXPECT_EQ(stored("DAQ"), " 2");
      EXPECT_EQ(gComponentStatus[1], 2);
    }
    op->clear();
    ui::Forms::unloadAll();
  }
}

// Beside a started main window: placed at its right edge, the serial number taken from and
// given back to its label, and a saved change locks the main window until a restart.
TEST_F(InstrumentStatusTest, BesideTheMainWindowASavedChangeAsksForARestart) {
  // Replaces the free disk space with a fixed figure, so the start of the main window doesn't
  // depend on the machine running the test.
  SetFreeSpaceProbe([] { return 100000.0; });
  // A destructor does this work because a failed ASSERT leaves the function at once, and
  // statements at its end would be skipped. The windows are unloaded before the instance lock is
  // given up.
  struct Cleanup {
    ~Cleanup() {
      ui::Forms::unloadAll();
      ReleaseInstanceLock();
      SetFreeSpaceProbe(nullptr);
    }
  } cleanup;
  frmExpProt& main = ui::Forms::get<frmExpProt>();
  // Loading the main window runs the start-up to its end, which the restart notice needs. The
  // check after it makes sure that the PressUpdate() below has to load a status window of its own.
  ASSERT_EQ(gStartupDone, -1);
  ASSERT_FALSE(ui::Forms::isLoaded<frmInstrumentStatus>());
  main.ctl<QLabel>("lblSystemSN")->setText("SN-77");
  // Enabled by hand so that finding it disabled at the end can only be the work of the saved
  // change.
  main.ctl<QPushButton>("cmdRun")->setEnabled(true);
  op->clear();

  frmInstrumentStatus::PressUpdate();
  // Beside the main window, as far as the screen lets it.
  const QRect m = ui::twipsGeometry(&main);
  // QRect's right() is the last column inside the rectangle, one less than left plus width, hence
  // the 1 added.
  const int screenRight = QGuiApplication::primaryScreen()->availableGeometry().right() + 1;
  // Takes the main window's right edge unless the status window would then run off the screen, in
  // which case it moves left until its frame just fits.
  const int left = std::min(m.x() + m.width(), ui::toTwips(screenRight - form().frameGeometry().width()));
  EXPECT_EQ(ui::twipsGeometry(&form()).topLeft(), QPoint(left, 0));
  EXPECT_EQ(misc(1)->text(), "SN-77");
  EXPECT_EQ(stored("System SN"), "SN-77");

  form().show();
  ui::press(form().ctl<QPushButton>("cmdEdit"));
  misc(1)->setText("SN-78");
  // Row 3 is the motor control, table entry 2.
  choose(3, ComponentStatusCode::Calibrated);
  op->clear();
  ui::press(form().ctl<QPushButton>("cmdSave"));
  EXPECT_EQ(asked(), QStringList{kRestartNotice});
  EXPECT_EQ(stored("System SN"), "SN-78");
  EXPECT_EQ(main.ctl<QLabel>("lblSystemSN")->text(), "SN-78");
  EXPECT_EQ(stored("Motor Control"), " 3");
  EXPECT_EQ(main.statusPanel(1)->text(),
            " Instrument Status changed! You must re-start program before making measurements");
  // The lock covers the whole experiment group and the Run button, and the title tells the
  // operator why.
  auto* experiment = main.ctl<QGroupBox>("fraExperiment");
  EXPECT_EQ(experiment->title(), "You must Re-start first!");
  EXPECT_FALSE(experiment->isEnabled());
  EXPECT_FALSE(main.ctl<QPushButton>("cmdRun")->isEnabled());
}

TEST_F(InstrumentStatusTest, CancelWritesNothing) {
  BuretteComPort = "2";
  frmInstrumentStatus::PressUpdate();
  const QByteArray before = storeBytes();
  // Guards the comparison at the end, since storeBytes() also returns nothing when the file can't
  // be read.
  ASSERT_FALSE(before.isEmpty());
  ui::press(form().ctl<QPushButton>("cmdEdit"));
  // Changes a row and a box, the two ways an edit can be made, so that Cancel has both to throw
  // away.
  choose(2, ComponentStatusCode::Calibrated);
  misc(2)->setText("9");
  ui::press(form().ctl<QPushButton>("cmdCancel"));
  EXPECT_FALSE(ui::Forms::isLoaded<frmInstrumentStatus>());
  // Comparing the bytes of the file covers every key at once, including any that this test doesn't
  // name.
  EXPECT_EQ(storeBytes(), before);
  EXPECT_EQ(gComponentStatus[1], -2);
  EXPECT_EQ(BuretteComPort, "2");
}

TEST_F(InstrumentStatusTest, StatusBoxesCannotBeTypedInto) {
  frmInstrumentStatus::PressUpdate();
  form().show();
  ui::press(form().ctl<QPushButton>("cmdEdit"));
  for (int i = 1; i <= 18; ++i) {
    EXPECT_FALSE(box(i)->isEditable()) << i;
    EXPECT_EQ(box(i)->lineEdit(), nullptr) << i;
  }
  box(4)->setFocus();
  // A list that can't be typed into may still move to an entry matching the keys. The checks
  // therefore ask only for a position from 0 to 5, not for a particular one.
  QTest::keyClicks(box(4), "-3 changed status");
  EXPECT_GE(box(4)->currentIndex(), 0);
  EXPECT_LE(box(4)->currentIndex(), 5);
  ui::press(form().ctl<QPushButton>("cmdSave"));
  EXPECT_TRUE(IsComponentStatusCode(gComponentStatus[3]));
  // Whatever entry the keys ended on, table and store have to agree about it.
  EXPECT_EQ(stored("Acoustic Sensor"), SignedText(gComponentStatus[3]));
}

TEST_F(InstrumentStatusTest, DuringSelfTestAPressShowsAndStoresTheNewCode) {
  frmInstrumentStatus::ShowDuringSelfTest();
  frmInstrumentStatus& f = form();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.caption(), "Instrument Status - during Self Test");
  for (const char* name : {"cmdEdit", "cmdCancel", "cmdSave"}) EXPECT_TRUE(f.ctl<QPushButton>(name)->isHidden()) << name;

  // The bring-up changes the table alone. The rows and the store follow only with the press on
  // Update, which here reuses the window already showing, so f stays good.
  gComponentStatus[ComponentIndex::MotorControl] = ComponentStatusCode::Functioning;
  frmInstrumentStatus::PressUpdate();
  EXPECT_EQ(rowCode(3), 2);
  EXPECT_EQ(stored("Motor Control"), " 2");
  // Rows set by the program are not an edit by the operator, so no Save is offered and the change
  // flag stays clear.
  EXPECT_TRUE(f.ctl<QPushButton>("cmdSave")->isHidden());
  EXPECT_FALSE(f.statusChanged());
}

TEST_F(InstrumentStatusTest, MenuShowsTheWindowModally) {
  bool modal = false;
  // Queued before the window opens, because showFromMenu() doesn't return while the modal window
  // stands. The call is delivered by the event loop that runs meanwhile, and its press on Cancel
  // lets showFromMenu() return.
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        frmInstrumentStatus& f = form();
        modal = f.isVisible() && f.windowModality() == Qt::ApplicationModal;
        ui::press(f.ctl<QPushButton>("cmdCancel"));
      },
      Qt::QueuedConnection);
  frmInstrumentStatus::showFromMenu();
  EXPECT_TRUE(modal);
  EXPECT_FALSE(ui::Forms::isLoaded<frmInstrumentStatus>());
}

// A plain TEST, since these functions only map codes, texts and keys and need neither a window nor
// a settings file.
TEST(InstrumentStatusCodes, TextsColoursAndKeys) {
  const struct {
    int code;
    const char* text;
    StatusColour colour;
  } codes[] = {{-2, "not installed", {255, 255, 255}}, {-1, "not functioning", {255, 192, 192}},
               {0, "unknown", {255, 255, 192}},        {1, "installed", {192, 255, 192}},
               {2, "functioning", {128, 255, 128}},    {3, "calibrated", {0, 192, 0}}};
  for (const auto& c : codes) {
    EXPECT_EQ(ComponentStatusText(c.code), c.text) << c.code;
    EXPECT_EQ(ComponentStatusTexts().at(StatusListPosition(c.code)), c.text) << c.code;
    EXPECT_EQ(ComponentStatusColour(c.code), c.colour) << c.code;
    // Goes there and back: code -2 to position 0 and again to -2, code 3 to position 5 and again
    // to 3.
    EXPECT_EQ(StatusCodeOfPosition(StatusListPosition(c.code)), c.code);
  }
  // A code outside the list gives an empty text rather than that of a neighbouring code.
  EXPECT_EQ(ComponentStatusText(-3), "");
  EXPECT_EQ(StatusCodeOfPosition(-1), 0);  // no entry chosen never becomes -3

  // Written and read spellings differ in letter case only, for three components.
  const struct {
    int index;
    const char* label;
    const char* readKey;
  } keys[] = {{8, "Temperature probe", "Temperature Probe"}, {9, "pH probe", "pH Probe"},
              {15, "NonAq media", "Nonaq media"},           {17, "Porous body", "Porous body"},
              {18, "Impedance probe", "Impedance probe"}};
  for (const auto& k : keys) {
    EXPECT_EQ(ComponentLabel(k.index), k.label);
    EXPECT_EQ(ComponentReadKey(k.index), k.readKey);
    // Looking up the written label has to give the read spelling, so the search must disregard
    // letter case: "NonAq media" finds "Nonaq media".
    EXPECT_EQ(ComponentReadKey(k.index), SettingKeyByName(k.label).name);
  }
}
