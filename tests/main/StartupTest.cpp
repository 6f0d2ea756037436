#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <sys/stat.h>

#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "main/Main.h"
#include "main/ModelTable.h"
#include "main/SharedState.h"
#include "main/SingleInstance.h"
#include "main/Startup.h"
#include "main/Users.h"
#include "main/frmExpProt.h"
#include "main/frmLogin.h"
#include "main/frmSplash.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Settings.h"
#include "support/Fixture.h"
#include "titration/burettes/FrmBurettes.h"
#include "sample/SampleFrameLayout.h"

class StartupTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetFreeSpaceProbe([this] { return freeMb; });
    SetEndProgramHook([this] { ++ended; });
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    SetFreeSpaceProbe(nullptr);
    SetEndProgramHook(nullptr);
    AppTest::TearDown();
  }
  frmExpProt& start() { return ui::Forms::get<frmExpProt>(); }
  QString stored(const QString& key) { return settings::GetSetting("Ostrel_meas", "Configuration", key, "<none>"); }

  double freeMb = 100000;
  int ended = 0;
};

TEST_F(StartupTest, FreshDemoStartReachesTheMainWindow) {
  frmExpProt& w = start();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(gStartupDone, -1);
  EXPECT_EQ(w.caption(), " Home - Corvath Aldera Q0");
  // The ready text follows the measurement boxes: the processor is marked installed.
  EXPECT_EQ(w.statusPanel(1)->text(), "Ready for measurements!");
  EXPECT_FALSE(w.ctl<QPushButton>("cmdRun")->isEnabled());  // demo mode
  const QRect g = ui::twipsGeometry(&w);
  EXPECT_EQ(g.topLeft(), QPoint(0, 0));
  EXPECT_NEAR(g.width(), sample::layout::kFrameWidth + 3075 + 200, 15);
  EXPECT_NEAR(g.height(), sample::layout::kWindowHeight, 15);
  EXPECT_FALSE(w.menu("mnu_File")->isVisible());
  EXPECT_TRUE(w.menu("mnuView")->isEnabled());
  EXPECT_TRUE(w.menu("mnuCStatus")->isEnabled());
  EXPECT_TRUE(w.menu("mnuVData")->isEnabled());
  EXPECT_FALSE(w.menu("mnuVChem1Control")->isEnabled());
  // Menu-bar entries without items come back only with a handler.
  EXPECT_TRUE(w.menu("mnuLogin")->isEnabled());
  // The default user options hold the procedure mode, which hides the set-up (and so
  // leaves it disabled, as a hidden item is).
  EXPECT_FALSE(w.menu("mnuSetupParameters")->isVisible());
  EXPECT_TRUE(w.ctl<QWidget>("fraSOP")->isVisibleTo(&w));
  EXPECT_FALSE(w.menu("mnuMinimize")->isEnabled());
  // The default instrument has no data-acquisition board: one notice of manual entry; then
  // the demo notice.
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].title, "Start-up Tests, Temperature and pH");
  EXPECT_EQ(op->asked()[1].title, "Demo mode operation");
  EXPECT_EQ(w.menu("mnu_File_Exit")->text(), "&Exit");
  EXPECT_EQ(w.ctl<QWidget>("Weight_P_2")->property("HelpContextID").toInt(), 106);
  EXPECT_EQ(w.ctl<QWidget>("Weight_P_M")->property("HelpContextID").toInt(), 105);
  EXPECT_EQ(w.menu("mnuCStatus")->property("HelpContextID").toInt(), 307);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(w.ctl<QLabel>("lblSystemSN")->text(), "-2");
  EXPECT_EQ(gUserPriviledges, 7);  // logged in automatically as "usr" by the default options
  EXPECT_EQ(gUserInitials, "usr");
  EXPECT_EQ(w.ctl<QLineEdit>("txtPresentUser")->text(), " ");

  // The settings are filled with the defaults, masks in signed text.
  EXPECT_EQ(stored("Options Startup"), " 576");
  EXPECT_EQ(stored("Options User"), " 3648");
  EXPECT_EQ(stored("Signal Processor"), " 1");
  EXPECT_EQ(stored("DAQ"), "-2");
  EXPECT_EQ(stored("ZQ Model"), "Q0");
  EXPECT_EQ(stored("Impedance probe"), "<none>");

  // IC.dat is a copy of the shipped default, and it was loaded.
  QFile def(QString(OSTREL_TEST_SHARE_FOLDER) + "/IC_Def.dat");
  ASSERT_TRUE(def.open(QIODevice::ReadOnly));
  EXPECT_EQ(readProgramFile("IC.dat"), def.readAll());

  const QList<QByteArray> log = readProgramFile("zqStart.log").split('\n');
  ASSERT_GE(log.size(), 6);
  EXPECT_EQ(log[0], "Corvath Startup Log File\r");
  EXPECT_EQ(log[1].indexOf(':') - 2, 28);  // the time starts in the third print zone, column 29
  EXPECT_EQ(log[2], "Ostrel  Serial No \r");
  EXPECT_EQ(log[3], "Starting SP Load\r");
  EXPECT_EQ(log[4], "Initializing software \r");
  EXPECT_FALSE(ui::Forms::isLoaded<frmSplash>());

  // The main database was installed from the standard one and the data controls use it.
  EXPECT_EQ(gDatabasePath, dataFolder() + "ZQ_aco.mdb");
  EXPECT_TRUE(QFile::exists(gDatabasePath));
  EXPECT_TRUE(QFile::exists(dataFolder() + "ZQ_Std.mdb"));
  EXPECT_EQ(w.dataControl("DataMeas").databaseName, gDatabasePath);
  EXPECT_EQ(w.dataControl("Data1").recordSource, "Materials");
}

TEST_F(StartupTest, AnUnreadableMainDatabaseIsKeptAndTheLogInReadsTheNewOne) {
  // The log-in window, not the automatic log-in, so that it reads the users.
  settings::SaveSetting("Ostrel_meas", "Configuration", "Options Startup",
                        QString::number(OptionBits::Startup::DemoMode));
  const struct {
    const char* what;
    QByteArray content;
  } cases[] = {{"zero bytes", {}}, {"garbage bytes", QByteArray("\x01\x02 not a database \xff").repeated(300)}};
  QStringList keptBefore;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    ResetSharedState();
    op->clear();
    {
      QFile f(dataFolder() + "ZQ_aco.mdb");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.content);
    }
    frmExpProt& w = start();
    // The processor is only marked installed, so the measurement boxes stay enabled.
    EXPECT_EQ(w.statusPanel(1)->text(), "Ready for measurements!");
    EXPECT_EQ(gDatabasePath, dataFolder() + "ZQ_aco.mdb");
    // The stamp is the program clock's (its form is tested with the database files).
    QStringList kept = QDir(dataFolder()).entryList({"ZQ_aco_Bad_*.mdb"}, QDir::Files);
    for (const QString& k : keptBefore) kept.removeOne(k);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QRegularExpression("^ZQ_aco_Bad_\\d{6}_\\d{4}(_\\d+)?\\.mdb$").match(kept[0]).hasMatch())
        << kept[0].toStdString();
    keptBefore << kept[0];
    QFile keptFile(dataFolder() + kept[0]);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), c.content);
    // The database's notice, the default instrument's notice of manual temperature and pH,
    // then the demo notice.
    ASSERT_EQ(op->asked().size(), 3u);
    EXPECT_EQ(op->asked()[2].title, "Demo mode operation");
    EXPECT_EQ(op->asked()[0].text, "The database ZQ_aco.mdb could not be read and was kept as " + dataFolder() +
                                       kept[0] + ". A new database was installed.");
    EXPECT_EQ(op->asked()[1].title, "Start-up Tests, Temperature and pH");
    ASSERT_TRUE(ui::Forms::isLoaded<frmLogin>());
    frmLogin& login = ui::Forms::get<frmLogin>();
    // A fresh database has nobody who can log in, so the window first asks for an
    // administrator; declined, it lists the role accounts it read from the new file.
    ASSERT_TRUE(login.firstAdministratorMode());
    ui::press(login.ctl<QPushButton>("CmdLogIn", 2));
    EXPECT_EQ(login.ctl<QComboBox>("cmbUserName")->count(), int(users::RoleAccounts().size()));
  }
}

// Without a place for its database the start-up ends with one message in the operator's
// words, naming the path and what stands there: no software-error box, no cascade.
TEST_F(StartupTest, AStartWithoutAUsableDatabaseEndsWithOneMessage) {
  const struct Case {
    const char* what;
    std::function<void(const QString& data)> make;
    QString says;  // the start of the message, after the data folder's path is put in
  } cases[] = {
      {"a data folder below a file",
       [](const QString& data) {
         QFile blocker(data + "file");
         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         qputenv("OSTREL_DATA_FOLDER", (data + "file/data_aco").toUtf8());
       },
       "The data folder %1file/data_aco/ does not exist and could not be made."},
      {"a folder in place of the standard database",
       [](const QString& data) {
         QDir().mkpath(data + "ZQ_Std.mdb");
         QDir().mkpath(data + "ZQ_aco.mdb");
       },
       "A folder named \"ZQ_Std.mdb\" stands in the data folder %1 where the database file should be."},
      {"a folder in place of the main database",
       [](const QString& data) { QDir().mkpath(data + "ZQ_aco.mdb"); },
       "A folder named \"ZQ_aco.mdb\" stands in the data folder %1 where the database file should be."},
      {"a pipe in place of the main database",
       [](const QString& data) { ASSERT_EQ(mkfifo((data + "ZQ_aco.mdb").toLocal8Bit().constData(), 0600), 0); },
       "\"ZQ_aco.mdb\" in the data folder %1 is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString data = dataFolder() + QString::number(&c - cases) + "/";
    QDir().mkpath(data);
    qputenv("OSTREL_DATA_FOLDER", data.toUtf8());
    c.make(data);
    op->clear();
    ended = 0;
    frmExpProt& w = start();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(w.statusPanel(1)->text(), "Not even default database found. Can not continue!");
    EXPECT_EQ(gDatabasePath, " ");
    EXPECT_TRUE(reports().empty()) << reports().front().text.toStdString();
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].title, "Start-up Tests, Database");
    EXPECT_TRUE(op->asked()[0].text.startsWith(QString(c.says).arg(data))) << op->asked()[0].text.toStdString();
    EXPECT_TRUE(op->asked()[0].text.contains("so it ends now"));
    EXPECT_FALSE(op->asked()[0].text.contains("Technical Support"));
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
  }
}

TEST_F(StartupTest, ModelTableTitlesCaptionsAndModes) {
  const struct {
    const char* code;
    const char* title;
    int mode;
    const char* caption;
  } cases[] = {
      {"Q0", "Aldera Q0", 0, " Home - Corvath Aldera Q0"},
      {"q0", "Hestor", 0, " Home - Corvath Hestor"},
      {" Q0", "Hestor", 0, " Home - Corvath Hestor"},
      {"R01", "Palvane R01", 0, " Home - Corvath Palvane R01"},
      {"R10", "BriscoR10", 0, " Home - Corvath BriscoR10"},
      {"R50", "DorvinR50", 3, " Home - Corvath DorvinR50"},
      {"S1", "Elmire S1", 0, " Home - Corvath Elmire S1"},
      {"Y2", "Hestor", 0, " Home - Corvath Hestor"},
      {"U0", "GarrowU0", 2, " Home - Corvath GarrowU0"},
      {"W0", "Ravello Electroacoustic Porosimeter", 3, " Home - Ravello Electroacoustic Porosimeter"},
      {"", "Hestor", 0, " Home - Corvath Hestor"},
  };
  for (const auto& c : cases) {
    const ModelRow row = LookupModel(c.code);
    EXPECT_EQ(row.title, c.title) << c.code;
    EXPECT_EQ(row.sampleMode, c.mode) << c.code;
    EXPECT_EQ(MainWindowCaption(c.code, row.title), c.caption) << c.code;
  }
  EXPECT_TRUE(IsModelFamily("R01", "R0"));
  EXPECT_FALSE(IsModelFamily("R10", "R0"));
  EXPECT_TRUE(IsModelFamily("Y3", "Y"));
}

TEST_F(StartupTest, ModelRowsHideAndShowTheirItems) {
  settings::SaveSetting("Ostrel_meas", "Configuration", "ZQ Model", "U0");
  frmExpProt& w = start();
  EXPECT_EQ(gSampleMode, 2);
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(w.itemVisible(QString("ExpProtToolbar(%1)").arg(k))) << k;
  EXPECT_TRUE(w.itemVisible("ExpProtToolbar(5)"));
  EXPECT_TRUE(w.menu("mnuVMotorControl")->isVisible());
  EXPECT_FALSE(w.menu("mnuTContent")->isVisible());
  EXPECT_NEAR(ui::twipsGeometry(w.ctl<QWidget>("ChkAttenuation")).left(), 3400, 15);
}

TEST_F(StartupTest, W0HidesOptionsAndTheMakersName) {
  settings::SaveSetting("Ostrel_meas", "Configuration", "ZQ Model", "W0");
  frmExpProt& w = start();
  EXPECT_EQ(w.caption(), " Home - Ravello Electroacoustic Porosimeter");
  EXPECT_FALSE(w.menu("mnuTOptions")->isVisible());
  EXPECT_FALSE(w.menu("mnu_File")->isVisible());
}

TEST_F(StartupTest, OptionBitsShapeTheWindow) {
  settings::SaveSetting("Ostrel_meas", "Configuration", "Options Startup", QString::number(576 | 0x400 | 0x4));
  // The tall window stands until the sample stage lays the window out for a sample without
  // an extra phase.
  int heightAtTestEnd = 0;
  SetMainStatusObserver([&](const QString& text) {
    if (text == " Testing is now complete")
      if (frmExpProt* main = ui::Forms::loaded<frmExpProt>()) heightAtTestEnd = ui::twipsGeometry(main).height();
  });
  frmExpProt& w = start();
  SetMainStatusObserver(nullptr);
  EXPECT_NEAR(heightAtTestEnd, sample::layout::kTallWindowHeight, 15);
  EXPECT_NEAR(ui::twipsGeometry(&w).height(), sample::layout::kWindowHeight, 15);
  EXPECT_EQ(w.ctl<QWidget>("Chemical_Name")->palette().color(QPalette::Base), QColor(255, 255, 128));
}

TEST_F(StartupTest, FreeSpaceRules) {
  const struct {
    double mb;
    std::vector<int> answers;
    bool goesOn;
    int boxes;
  } cases[] = {{99.9, {}, false, 1}, {100, {prompts::Yes}, true, 2}, {100, {prompts::No}, false, 1},
               {499.9, {prompts::Yes}, true, 2}, {500, {}, true, 0}};
  for (const auto& c : cases) {
    op->clear();
    for (int a : c.answers) op->answer(a);
    EXPECT_EQ(CheckFreeSpace(c.mb), c.goesOn) << c.mb;
    EXPECT_EQ(int(op->asked().size()), c.boxes) << c.mb;
  }
  op->clear();
  CheckFreeSpace(50);
  EXPECT_EQ(op->asked()[0].title, "Start-up Tests, Hard disk space ");
  EXPECT_EQ(op->asked()[0].style, prompts::Critical);
}

TEST_F(StartupTest, TooLittleSpaceEndsBeforeTheStartLog) {
  freeMb = 50;
  start();
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(readProgramFile("zqStart.log").isEmpty());
}

TEST_F(StartupTest, ASecondCopyActivatesTheFirstAndEnds) {
  ASSERT_FALSE(AnotherInstanceRunning());  // this test holds the lock as "the first copy"
  QLockFile other(programFolder() + "ostrel-meas.lock");
  ReleaseInstanceLock();
  ASSERT_TRUE(other.tryLock(0));
  start();
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(readProgramFile("zqStart.log").isEmpty());
  EXPECT_EQ(readProgramFile("ostrel-meas.activate"), "1");
  // The operator learns why nothing else comes up.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, "Start-up Tests, Program already running");
  EXPECT_TRUE(op->asked()[0].text.contains("already running")) << op->asked()[0].text.toStdString();
}

TEST_F(StartupTest, SplashMessageAndCommandLine) {
  EXPECT_TRUE(frmSplash::Message("W0").contains("porous materials"));
  for (const char* code : {"Q0", "", "w0", "W0 "}) EXPECT_TRUE(frmSplash::Message(code).contains("particle size")) << code;
  EXPECT_FALSE(ShowsStartupWindow(":"));
  for (const char* line : {"", ": ", "::", " :"}) EXPECT_TRUE(ShowsStartupWindow(line)) << line;
  auto& splash = ui::Forms::get<frmSplash>();
  EXPECT_EQ(splash.caption(), "Start Up - Corvath Instrument");
  const QRect g = ui::twipsGeometry(&splash);
  EXPECT_NEAR(g.top(), 4100, 15);
  EXPECT_NEAR(g.width(), 8100, 15);
  EXPECT_NEAR(g.height(), 3550, 15);
  EXPECT_EQ(splash.minimumSize(), splash.maximumSize());  // a fixed border
  EXPECT_EQ(splash.ctl<QLabel>("Label1")->font().pixelSize(), ui::designPixels(11));  // 11 points at 96 dpi
}

// The burettes' step: the frame of each present burette shown, the absent one's hidden, and
// on Yes only the present burettes initialised (in demo mode the link sends nothing).
TEST_F(StartupTest, TheBurettesStepInitialisesThePresentBurettesOnYes) {
  struct Case {
    int answer;
    int burette2After;
  } cases[] = {{prompts::Yes, 3}, {prompts::No, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    op->clear();
    settings::SaveSetting("Ostrel_meas", "Configuration", "Burette 1", "-2");
    settings::SaveSetting("Ostrel_meas", "Configuration", "Burette 2", "1");
    op->answer(prompts::OK).answer(prompts::OK).answer(c.answer);
    frmExpProt& w = start();
    std::vector<QString> titles;
    for (const prompts::Prompt& p : op->asked()) titles.push_back(p.title);
    ASSERT_EQ(titles, (std::vector<QString>{"Start-up Tests, Temperature and pH", "Demo mode operation", "Start-up Tests, Burette"}));
    EXPECT_EQ(op->asked()[2].text,
              "Would you like to initialize all installed burettes now?\n\nIf you plan any titration experiments it "
              "would be better to do this now, but you can do it later if you wish.\n\nTo initialize now, fill test "
              "chamber with water and then click on Yes");
    EXPECT_EQ(op->asked()[2].style, prompts::YesNo | prompts::Information);
    FrmBurettes* b = ui::Forms::loaded<FrmBurettes>();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->ctl<QWidget>("Frame", 0)->isEnabled());
    EXPECT_FALSE(b->ctl<QWidget>("Frame", 0)->isVisibleTo(b));
    EXPECT_TRUE(b->ctl<QWidget>("Frame", 1)->isVisibleTo(b));
    EXPECT_EQ(gComponentStatus[ComponentIndex::Burette1], -2);
    EXPECT_EQ(gComponentStatus[ComponentIndex::Burette2], c.burette2After);
    EXPECT_EQ(b->ctl<QWidget>("lblTerminate", 1)->property("ForeColor").toInt(), c.answer == prompts::Yes ? 2 : 0);
    EXPECT_TRUE(w.menu("mnuVBuretteControl")->isEnabled());
  }
}
