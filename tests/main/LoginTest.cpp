/*
 * Drives the log-in window against a new database for each fixture test and checks what reaches
 * the Users table, the globals for rights, initials and project, the captions and the questions
 * put to the operator. The fixture's helpers write rows, open the window and work its controls;
 * check() makes a whole password attempt and leaves the window loaded, so a test carries on from
 * there. A passed check grants nothing by itself: pressing Log In moves the checked user's rights
 * into the globals. A loaded window or initials left in gUserInitials change what the next opening
 * shows, so tests unload forms and clear the initials between steps. A derived fixture adds a
 * second window and real message boxes to follow the keyboard focus.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

#include "core/CoreState.h"
#include "core/SettingsKeys.h"
#include "db/DatabaseTestSupport.h"
#include "main/MainConfiguration.h"
#include "main/Users.h"
#include "main/frmLogin.h"
#include "platform/Events.h"
#include "support/Fixture.h"

namespace {

// These values are the indexes of the CmdLogIn control array, handed unchanged to ctl() by
// button(), so their numbers must agree with the form's and not merely be distinct.
enum { LogIn = 0, LogOut = 1, Cancel = 2, Save = 3, ChangePassword = 4, AddEditUsers = 5 };

// Rows written by the tests carry few hash rounds; the round count travels in the text.
QString QuickHash(const QString& typed) { return users::HashPassword(users::NormalisePassword(typed), "salt1234", 50); }
// The hash of "pw" with one of its four '$'-separated parts replaced.
QString Damaged(int part, const QString& with) {
  // A hash text splits into scheme, round count, salt and digest, numbered 0 to 3. Damaged(1,
  // "51") therefore keeps a digest made with 50 rounds but claims 51, which is well formed and
  // still matches no password.
  QStringList parts = QuickHash("pw").split('$');
  parts[part] = with;
  return parts.join('$');
}

// isHidden() looks at the widget's own state, whereas isVisible() would also demand that its
// parents are on the screen. The answer thus tells whether the form has hidden this control.
bool Shown(const QWidget* w) { return !w->isHidden(); }

// Real message boxes, each closed with its default button once its own event loop runs, so
// the window system's activation moves as it does in front of the operator.
class ClosingDialogs : public prompts::DialogOperator {
 public:
  int messageBox(const prompts::Prompt& p) override {
    // The text is noted before the box opens, because the base call below does not return until
    // the box has been closed.
    shown << p.text;
    // The click has to be queued: at this point no box exists yet. The posted call waits in the
    // event queue and is delivered by the nested loop that the box itself starts, when it is the
    // active modal widget. A direct call here would find nothing to click and the box would then
    // wait for an operator.
    QMetaObject::invokeMethod(
        qApp,
        [] {
          if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->defaultButton()->click();
        },
        Qt::QueuedConnection);
    return DialogOperator::messageBox(p);
  }
  QStringList shown;
};

// Keys as the operator types them: into the window that has the keyboard, or into `window`
// when the operator has clicked it first.
void TypeAtKeyboard(const QString& text, QWindow* window = nullptr) {
  QCoreApplication::processEvents();  // the window system's word on which window is active
  // Without a window the keys go where Qt says the focus is, so a test notices when the focus has
  // gone astray. Naming the widget directly would hide that.
  if (!window) window = QGuiApplication::focusWindow();
  // A fatal assertion in a helper returns from the helper alone; the calling test runs on and
  // shows the later effects as further failures.
  ASSERT_NE(window, nullptr) << "no window has the keyboard";
  // The events are sent to the QWindow, not to a widget, so Qt's own routing picks the focus
  // widget and applies modality. toLatin1() limits the text to Latin-1 characters.
  for (QChar c : text) QTest::keyClick(window, c.toLatin1());
}
void EnterAtKeyboard() {
  QCoreApplication::processEvents();
  QWindow* window = QGuiApplication::focusWindow();
  ASSERT_NE(window, nullptr) << "no window has the keyboard";
  QTest::keyClick(window, Qt::Key_Return);
}

// The main window's configuration, keeping the rights each run found.
class RightsConfigured final : public MainConfiguration {
 public:
  // Nothing is configured here; the value of gUserPriviledges at the moment of the call is kept.
  // The list therefore proves two things at once: how often the configuration ran, and that the
  // rights were already set when it did.
  void configureForm() override { rights << gUserPriviledges; }
  QList<int32_t> rights;
};

}  // namespace

class LoginTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The round count is a process-wide setting, lowered here to 1000 for hashes the window makes
    // itself. TearDown puts the default back so that it does not reach other tests.
    users::SetPasswordRounds(1000);
    IsRoleAccount = false;
    gDatabasePath = dataFolder() + "ZQ_aco.mdb";
    NewSchemaDatabase(gDatabasePath);
    // The configuration receives a plain pointer to a fixture member, so TearDown must withdraw it
    // before the fixture is destroyed.
    InstallMainConfiguration(&configured);
  }
  void TearDown() override {
    // Forms go first, while the configuration and the database path they may use are still in
    // place; the base class is torn down last, in the reverse order of SetUp.
    ui::Forms::unloadAll();
    InstallMainConfiguration(nullptr);
    users::SetPasswordRounds(users::kDefaultIterations);
    AppTest::TearDown();
  }

  // Password and preferences are QVariant so that a test can write NULL with QVariant(), which is
  // a different case from an empty text. Preferences are passed as the stored text with its
  // leading blank, such as " 15".
  void addUser(const QString& name, const QVariant& password, const QString& initials, const QVariant& prefs) {
    db::Connection c(gDatabasePath);
    db::InsertRow(c, "Users", {"UserName", "Password", "Initials", "Preferences"}, {name, password, initials, prefs});
  }
  QVariant stored(const QString& name, const QString& field) {
    // A connection is opened for the one query and closed on return, so the value is read from the
    // database as it stands and no handle stays open beside the window's own.
    db::Connection c(gDatabasePath);
    // The field name becomes part of the statement, since identifiers cannot be bound; it must
    // come from the test itself. The user name is bound, so names with quotes work.
    return c.scalar("SELECT \"" + field + "\" FROM Users WHERE UserName = ?", {name});
  }
  int rowsNamed(const QString& name) {
    db::Connection c(gDatabasePath);
    return c.scalar("SELECT COUNT(*) FROM Users WHERE UserName = ?", {name}).toInt();
  }
  // Every row and field of Users, to see that nothing was written.
  QStringList usersTable() {
    db::Connection c(gDatabasePath);
    QStringList out;
    for (const QSqlRecord& r : c.rows("SELECT rowid, * FROM Users ORDER BY rowid")) {
      QStringList fields;
      // NULL is written as "<null>" because toString() gives an empty text for both NULL and "",
      // and a change from one to the other would otherwise go unnoticed.
      for (int i = 0; i < r.count(); ++i) fields << (r.isNull(i) ? "<null>" : r.value(i).toString());
      out << fields.join('|');
    }
    return out;
  }

  // Gives a reference to the form that the form registry holds. It dangles once the form is
  // unloaded, whether by unloadAll() or by a button that closes the window, so take a new one
  // after that.
  frmLogin& open() {
    frmLogin::ShowLogin();
    return *ui::Forms::loaded<frmLogin>();
  }
  static QComboBox* names(frmLogin& f) { return f.ctl<QComboBox>("cmbUserName"); }
  static QLineEdit* box(frmLogin& f, const char* name) { return f.ctl<QLineEdit>(name); }
  static QPushButton* button(frmLogin& f, int i) { return f.ctl<QPushButton>("CmdLogIn", i); }
  static QCheckBox* right(frmLogin& f, int i) { return f.ctl<QCheckBox>("chkPriviledge", i); }
  static void press(frmLogin& f, int i) { ui::press(button(f, i)); }
  // Changes the edit text alone, as if the operator had typed and not yet pressed Enter.
  // enterName() adds the Return key, which is what asks the window to act on the name.
  static void typeName(frmLogin& f, const QString& name) { names(f)->setEditText(name); }
  static void enterName(frmLogin& f, const QString& name) {
    typeName(f, name);
    QTest::keyClick(names(f), Qt::Key_Return);
  }
  static void choose(frmLogin& f, const QString& name) {
    // findText() matches exactly and with case by default, so "Bob" and "bob" are two different
    // entries. The rename test depends on that to pick the second row of a pair.
    const int i = names(f)->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    names(f)->setCurrentIndex(i);
  }
  // The two boxes of a new password, then Save.
  static void saveTwice(frmLogin& f, const QString& typed, const QString& again) {
    box(f, "txtPassword")->setText(typed);
    box(f, "txtPasswordAgain")->setText(again);
    press(f, Save);
  }
  static QPushButton* masterButton(frmLogin& f) { return f.ctl<QPushButton>("cmdMasterPassword"); }
  static void enterPassword(frmLogin& f, const QString& password) {
    box(f, "txtPassword")->setText(password);
    QTest::keyClick(box(f, "txtPassword"), Qt::Key_Return);
  }
  // Opens the window, names the user and gives the password; true when it was accepted.
  // Where nobody could log in the window first asks for an administrator: declined here.
  bool check(const QString& name, const QString& password) {
    frmLogin& f = open();
    if (f.firstAdministratorMode()) press(f, Cancel);
    // The count is taken after the optional Cancel and before the password, so that questions
    // asked earlier in the test do not count against this attempt.
    const size_t asked = op->asked().size();
    typeName(f, name);
    enterPassword(f, password);
    // Both halves are needed: a refusal adds a question, while an attempt that silently did
    // nothing would leave Log In hidden. The window stays loaded either way and the caller must
    // unload it.
    return op->asked().size() == asked && Shown(button(f, LogIn));
  }
  // An administrator's editor: by default the master password on the locked role account.
  frmLogin& openEditor(const QString& name = "Administrator", const QString& password = "master") {
    // The master password is saved even when the caller logs in with a user's own one. It also
    // keeps the window from asking for a first administrator, which is why there is no Cancel here
    // as in check().
    users::SaveMasterPassword("master");
    frmLogin& f = open();
    typeName(f, name);
    enterPassword(f, password);
    EXPECT_TRUE(Shown(button(f, AddEditUsers)));
    press(f, AddEditUsers);
    EXPECT_TRUE(f.addEditMode());
    return f;
  }

  RightsConfigured configured;
};

// A plain TEST without the fixture: these functions need neither the window nor a database.
TEST(LoginPasswords, HashesWithPbkdf2AndKeepsTheSchemeInTheText) {
  // RFC 7914, section 11: PBKDF2-HMAC-SHA256("passwd", "salt", 1).
  EXPECT_EQ(users::Pbkdf2Sha256("passwd", "salt", 1, 32).toHex(),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
  // Asking for 64 bytes goes past the 32 that one SHA-256 block yields, so this vector covers the
  // joining of two blocks as well as a high round count. The one above covers a single block and a
  // single round.
  EXPECT_EQ(users::Pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");

  const QString a = users::HashPassword("secret", 1000);
  // The same password and rounds again, with no salt given: the texts may differ through the salt
  // alone.
  const QString b = users::HashPassword("secret", 1000);
  EXPECT_TRUE(a.startsWith("pbkdf2-sha256$1000$"));
  EXPECT_NE(a, b) << "each hash has its own salt";
  EXPECT_FALSE(a.contains("secret"));
  EXPECT_TRUE(users::PasswordMatches(a, "secret"));
  // PasswordMatches compares exactly. Ignoring case and cutting to six characters is the work of
  // NormalisePassword, so callers must normalise first.
  EXPECT_FALSE(users::PasswordMatches(a, "secreT"));
  EXPECT_FALSE(users::PasswordMatches(users::LockedPassword(), users::NormalisePassword("")));
  EXPECT_FALSE(users::PasswordMatches(QVariant(), " "));
  EXPECT_FALSE(users::PasswordMatches("pbkdf2-sha256$1000$broken", "secret")) << "a damaged hash opens nothing";
}

TEST_F(LoginTest, PasswordCheckTakesTheFirstSixCharactersWithoutCaseAndRefusesAnythingElse) {
  // One row is stored, one attempt is typed against it, and passes says whether it should open.
  // rowName comes last with a default so that most cases can leave it out; it differs from name
  // where the typed name is meant to be another spelling, or no user.
  struct Case {
    QVariant stored;
    QString name, typed;
    bool passes;
    QString rowName = "Bob";
  };
  const QString hashPw = QuickHash("pw");
  // A typed password is cut to six characters and loses its case before it is compared:
  // "SECRET-and-more" becomes the same six as "secret", and "secret' --" does too, while "secre"
  // has five and fails. Among the damaged hashes, an added "$" makes five parts in place of four,
  // and a text cut by three characters has a digest that is too short.
  const Case cases[] = {
      {QuickHash("secret"), "Bob", "secret", true},
      {QuickHash("secret"), "bob", "SECRET-and-more", true},
      {QuickHash("secret"), "Bob", "secre", false},
      {QuickHash("secret"), "Bob", "", false},
      {QuickHash(""), "Bob", "", true},
      {QuickHash("secret"), "Bobby", "secret", false},
      {QuickHash("secret"), "B*", "secret", false},
      {"Secret", "Bob", "SECRET", true},  // an older database's clear text
      {"secret", "Bob", "secrex", false},
      {QVariant(), "Bob", "", false},
      {users::LockedPassword(), "Bob", "locked", false},
      // Quotes and statement text are only text.
      {QuickHash("' OR '1'='1"), "Bob", "' OR '1'='1", true},
      {QuickHash("secret"), "Bob", "' OR '1'='1", false},
      {QuickHash("secret"), "Bob", "secret' --", true},
      {hashPw, "O'Brien", "pw", true, "O'Brien"},
      {hashPw, "' OR 1=1 --", "pw", false},
      {hashPw, "Bob'; DELETE FROM Users; --", "pw", false},
      // Names: the stored name as typed, or as the list shows it; other blanks count.
      {hashPw, "  dora", "pw", true, "  Dora"},
      {hashPw, "Dora", "pw", true, "  Dora"},
      {hashPw, "Bob ", "pw", false},
      // Damaged hashes open nothing, not even with their own text typed.
      {Damaged(1, "0"), "Bob", "pw", false},
      {Damaged(1, "-50"), "Bob", "pw", false},
      {Damaged(1, "99999999999"), "Bob", "pw", false},
      {Damaged(1, "51"), "Bob", "pw", false},
      {Damaged(2, ""), "Bob", "pw", false},
      {Damaged(3, "!!not base64!!"), "Bob", "pw", false},
      {Damaged(3, hashPw.split('$')[3].left(20)), "Bob", "pw", false},
      {hashPw + "$", "Bob", "pw", false},
      {hashPw.left(hashPw.size() - 3), "Bob", "pw", false},
      {Damaged(0, "PBKDF2-SHA256"), "Bob", "pbkdf2-sha256", false},
      {"pbkdf2-sha256$", "Bob", "pbkdf2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.stored.toString() + " / " + c.name + " / " + c.typed).toStdString());
    {
      db::Connection conn(gDatabasePath);
      // The table is emptied so that the one row added next decides the result. The inner block
      // closes this connection before addUser() opens its own.
      conn.exec("DELETE FROM Users");
    }
    addUser(c.rowName, c.stored, "BB", " 15");
    EXPECT_EQ(check(c.name, c.typed), c.passes);
    frmLogin& f = *ui::Forms::loaded<frmLogin>();
    if (!c.passes) {
      ASSERT_FALSE(op->asked().empty());
      EXPECT_EQ(op->asked().back().text, "Invalid Password, try again!");
      EXPECT_EQ(op->asked().back().title, "Login");
      EXPECT_TRUE(box(f, "txtPassword")->text().isEmpty());
      const QVariant now = stored(c.rowName, "Password");
      // The null flags are compared as well as the texts, because a NULL password that had turned
      // into "" would give equal texts.
      EXPECT_TRUE(now.isNull() == c.stored.isNull() && now.toString() == c.stored.toString())
          << "a failed check writes nothing";
    }
    EXPECT_EQ(rowsNamed(c.rowName), 1);
    ui::Forms::unloadAll();
  }
  EXPECT_EQ(gUserPriviledges, 0) << "a check alone grants nothing";
}

TEST_F(LoginTest, LogInAppliesTheCheckedUsersRightsAndAClearTextRowBecomesAHash) {
  addUser("Bob", "Abc", "BB", " 15");
  ASSERT_TRUE(check("Bob", "abc"));
  frmLogin& f = *ui::Forms::loaded<frmLogin>();
  EXPECT_TRUE(Shown(box(f, "txtProject")));
  EXPECT_EQ(box(f, "txtInitials")->text(), "BB");
  EXPECT_TRUE(Shown(button(f, ChangePassword)));
  EXPECT_FALSE(Shown(button(f, AddEditUsers)));
  // The first five boxes show the rights without letting the user alter them. Rights 15 are 1 + 2
  // + 4 + 8, without the administrator's 32, so the sixth box stays hidden as does Add/Edit Users.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Shown(right(f, i)) && !right(f, i)->isEnabled()) << i;
  EXPECT_FALSE(Shown(right(f, 5)));

  // Read before Log In is pressed: the clear text is replaced as soon as the check passes, not
  // when the rights are taken over.
  const QString rewritten = stored("Bob", "Password").toString();
  EXPECT_TRUE(rewritten.startsWith("pbkdf2-sha256$")) << rewritten.toStdString();
  EXPECT_FALSE(rewritten.contains("abc", Qt::CaseInsensitive));

  box(f, "txtProject")->setText("  Titan  ");
  press(f, LogIn);
  EXPECT_EQ(gUserPriviledges, 15);
  EXPECT_EQ(gUserInitials, "BB");
  EXPECT_EQ(gProject, "Titan");
  // A single entry of 15 shows that the configuration ran once, and after the rights had been
  // assigned.
  EXPECT_EQ(configured.rights, QList<int32_t>{15});
  EXPECT_FALSE(ui::Forms::isLoaded<frmLogin>());

  // The hash opens with the same password; it is not rewritten again.
  gUserInitials.clear();
  // The initials had to be cleared first, since with a user in force the window opens in its
  // logged-in view and not at the prompt.
  EXPECT_TRUE(check("Bob", "ABC"));
  // Equality is a strict test here: hashing the same password again would take a new salt and give
  // a different text.
  EXPECT_EQ(stored("Bob", "Password").toString(), rewritten);
  ui::Forms::unloadAll();
  EXPECT_FALSE(check("Bob", "abd"));
}

TEST_F(LoginTest, TheMasterPasswordWorksOnlyWhenItsHashIsConfigured) {
  addUser("Bob", QuickHash("own"), "BB", " 7");
  EXPECT_FALSE(check("Bob", "master"));
  ui::Forms::unloadAll();

  SaveConfig(users::kMasterPasswordKey, "master");  // a clear text there is no master password
  EXPECT_FALSE(check("Bob", "master"));
  ui::Forms::unloadAll();

  // Saved with a capital and typed below as "MASTER": the master password is normalised in the
  // same way as a user's own.
  users::SaveMasterPassword("Master");
  const QString setting = GetConfig(users::kMasterPasswordKey, "");
  EXPECT_TRUE(setting.startsWith("pbkdf2-sha256$"));
  EXPECT_FALSE(setting.contains("master", Qt::CaseInsensitive));
  EXPECT_TRUE(check("bob", "MASTER"));
  ui::Forms::unloadAll();
  EXPECT_TRUE(check("Bob", "own")) << "the user's own password still opens";
  ui::Forms::unloadAll();
  EXPECT_FALSE(check("Nobody", "master")) << "only a listed user";
  ui::Forms::unloadAll();

  // A damaged hash still lets the master password in; a clear-text row opened by the
  // master password keeps its own password.
  addUser("Dan", Damaged(3, "broken"), "DN", " 7");
  // The rewriting of a clear text must not happen when the master password opened the row. It
  // would either store the master's hash as the user's password or lose the user's own.
  addUser("Old", "oldpw", "OL", " 7");
  EXPECT_TRUE(check("Dan", "master"));
  ui::Forms::unloadAll();
  EXPECT_TRUE(check("Old", "master"));
  ui::Forms::unloadAll();
  EXPECT_EQ(stored("Old", "Password").toString(), "oldpw");
  EXPECT_TRUE(check("Old", "OLDPW"));
}

TEST_F(LoginTest, AnEmptyUsersTableGetsLockedRoleAccountsAndThePromptNamesGuest) {
  // A value that the opening would have to disturb to fail the later check; zero could not tell
  // "unchanged" from "reset".
  gUserPriviledges = 7;
  frmLogin& f = open();
  ASSERT_TRUE(f.firstAdministratorMode());
  press(f, Cancel);  // declined: the window goes on as it always did
  QStringList listed;
  for (int i = 0; i < names(f)->count(); ++i) listed << names(f)->itemText(i);
  EXPECT_EQ(listed, QStringList({"Administrator", "Expert", "Guest", "Reader", "Service", "User"}));
  EXPECT_EQ(names(f)->currentText(), "Guest");
  EXPECT_EQ(f.caption(), "Log in, enter password, press Enter...");
  EXPECT_TRUE(Shown(box(f, "txtPassword")));
  EXPECT_TRUE(Shown(button(f, Cancel)));
  EXPECT_FALSE(Shown(button(f, LogIn)));
  EXPECT_EQ(gUserPriviledges, 7) << "opening the window changes no rights";
  EXPECT_EQ(users::PreferencesValue(stored("Administrator", "Preferences")), 63);
  EXPECT_EQ(users::FormOf(stored("Guest", "Password")), users::StoredForm::Locked);

  // Being locked is not the same as having an empty password: pressing Enter in the empty box must
  // not open either account, although Guest is the name already filled in.
  for (const char* role : {"Guest", "Administrator"}) {
    ui::Forms::unloadAll();
    EXPECT_FALSE(check(role, "")) << role;
  }
}

TEST_F(LoginTest, SpecialNamesAndStoredRightsAtTheCheck) {
  struct Case {
    QString name;
    QVariant prefs;
    int32_t shown;
    bool changePassword;
  };
  // "sales agent" gets 64 whatever its row holds, here 7. A NULL preference counts as 1. The 47 is
  // 32 + 15 and contains the administrator bit, which 64 does not, so the editor is offered in the
  // third case alone.
  const Case cases[] = {
      {"sales agent", " 7", 64, true},
      {"Carol", QVariant(), 1, true},
      {"Carol", " 47", 47, true},  // Administrator bit: the editor is offered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    {
      db::Connection conn(gDatabasePath);
      conn.exec("DELETE FROM Users");
    }
    addUser(c.name, QuickHash("pw"), "CC", c.prefs);
    ASSERT_TRUE(check(c.name, "pw"));
    frmLogin& f = *ui::Forms::loaded<frmLogin>();
    EXPECT_EQ(f.tickedRights(), c.shown);
    EXPECT_EQ(Shown(button(f, ChangePassword)), c.changePassword);
    EXPECT_EQ(Shown(button(f, AddEditUsers)), (c.shown & users::Administrator) != 0);
    press(f, LogIn);
    // The rights that come into force are the ones the window displayed after the check.
    EXPECT_EQ(gUserPriviledges, c.shown);
    gUserInitials.clear();
  }
}

TEST_F(LoginTest, CancelAndTheLoggedInViewKeepTheRightsInForce) {
  addUser("Bob", QuickHash("bob"), "BB", " 15");
  addUser("Eve", QuickHash("eve"), "EV", " 63");
  gUserInitials = "BB";
  gProject = "P1";
  // The globals are set by hand to stand for an earlier log-in, so the window opens in the
  // logged-in view without a password.
  gUserPriviledges = 15;

  // Another user's password passes, then Cancel: nothing changes.
  {
    db::Connection c(gDatabasePath);
    c.exec("UPDATE Users SET Preferences = ? WHERE UserName = ?", {" 7", "Bob"});
  }
  frmLogin& f = open();
  EXPECT_EQ(f.caption(), "Logged in as Bob, P1");
  EXPECT_EQ(f.tickedRights(), 15) << "the view shows the rights in force, not the changed row";
  ui::Forms::unloadAll();
  // Clearing the initials brings the prompt back while the rights stay at 15. Eve's 63 would show
  // up in the global if a passed check already granted something.
  gUserInitials.clear();
  ASSERT_TRUE(check("Eve", "eve"));
  press(*ui::Forms::loaded<frmLogin>(), Cancel);
  EXPECT_EQ(gUserPriviledges, 15);
  EXPECT_TRUE(gUserInitials.isEmpty());
  EXPECT_TRUE(configured.rights.isEmpty());

  // Log In from the logged-in view renews the project, not the rights.
  gUserInitials = "BB";
  frmLogin& again = open();
  box(again, "txtProject")->setText("");
  press(again, LogIn);
  EXPECT_EQ(gUserPriviledges, 15);
  EXPECT_EQ(gProject, " ");
  EXPECT_EQ(configured.rights, QList<int32_t>{15});
  // The caption joins name and project with ", ". An empty project is kept as a single blank,
  // which is why two blanks end the text.
  EXPECT_EQ(open().caption(), "Logged in as Bob,  ");
}

// Blank means the space character here. Tabs survive at both ends and inner spaces are kept; when
// nothing remains the project becomes one space, not an empty text.
TEST_F(LoginTest, LogInTrimsOnlyBlanksFromTheProject) {
  addUser("Bob", QuickHash("bob"), "BB", " 15");
  const struct {
    QString typed, project;
  } cases[] = {
      {"  Titan  ", "Titan"}, {"", " "}, {"   ", " "}, {"\tT 1\t", "\tT 1\t"}, {" a  b ", "a  b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    gUserInitials = "BB";
    frmLogin& f = open();
    box(f, "txtProject")->setText(c.typed);
    press(f, LogIn);
    EXPECT_EQ(gProject, c.project);
  }
}

TEST_F(LoginTest, LogOutDropsTheRightsAndConfiguresTheMainWindowForNone) {
  addUser("Bob", QuickHash("bob"), "BB", " 15");
  gUserInitials = "BB";
  gProject = "P1";
  gUserPriviledges = 15;
  gModelTitle = "Aldera Q0";
  frmLogin& f = open();
  ASSERT_TRUE(Shown(button(f, LogOut)));
  press(f, LogOut);
  EXPECT_EQ(gUserPriviledges, 0);
  EXPECT_TRUE(gUserInitials.isEmpty());
  EXPECT_TRUE(gProject.isEmpty());
  // A list holding one 0 shows that the rights were dropped before the main window was configured;
  // in the other order it would hold 15.
  EXPECT_EQ(configured.rights, QList<int32_t>{0});
  // The two captions differ by more than the log-in state: the dash before the model title belongs
  // to the logged-out form.
  EXPECT_EQ(frmLogin::LoggedOutMainCaption(), " Home - Corvath - Aldera Q0");
  EXPECT_EQ(frmLogin::LoggedInMainCaption(), " Home - Corvath Aldera Q0");
}

TEST_F(LoginTest, ChangingThePasswordWritesOnlyThePassword) {
  addUser("sales agent", QuickHash("old"), "SA", " 7");
  ASSERT_TRUE(check("sales agent", "old"));
  frmLogin& f = *ui::Forms::loaded<frmLogin>();
  press(f, ChangePassword);
  EXPECT_TRUE(f.changingPassword());
  EXPECT_EQ(f.caption(), "Change password...");
  box(f, "txtPassword")->setText("NewOne");
  QTest::keyClick(&f, Qt::Key_Escape);  // Esc presses Save
  EXPECT_EQ(f.caption(), "New password is saved");
  // This user is shown with 64 whatever the row says, so a save that wrote the displayed rights
  // back would replace the 7.
  EXPECT_EQ(stored("sales agent", "Preferences").toString(), " 7");
  // Saving a new password does not log the user in; Log In has still to be pressed for that.
  EXPECT_EQ(gUserPriviledges, 0);
  for (int i : {LogIn, LogOut, Cancel, Save}) EXPECT_TRUE(Shown(button(f, i))) << i;
  EXPECT_FALSE(Shown(box(f, "txtPassword")));
  QTest::keyClick(&f, Qt::Key_Escape);  // Save again: the same new password, not a blank one
  EXPECT_EQ(f.caption(), "New password is saved");
  press(f, Cancel);
  EXPECT_EQ(gUserPriviledges, 0);
  EXPECT_FALSE(check("sales agent", "old"));
  ui::Forms::unloadAll();
  // Rules out that the second Save, made with the password box hidden, stored an empty password
  // over the new one.
  EXPECT_FALSE(check("sales agent", ""));
  ui::Forms::unloadAll();
  EXPECT_TRUE(check("sales agent", "newone"));
}

TEST_F(LoginTest, EditorAddsAUserOnceAndChoosingAListedNameEditsIt) {
  addUser("Bob", QuickHash("bob"), "BB", " 7");
  addUser("Ann", QuickHash("ann"), "AN", " 39");
  // Rights that neither Ann (39) nor Bob (7, later 15) has, so any leak from the editor into the
  // rights in force would be seen.
  gUserPriviledges = 3;
  // Ann's 39 is 32 + 7: the administrator bit together with the three lowest rights. Her own
  // password is enough to reach the editor.
  frmLogin& f = openEditor("Ann", "ann");
  EXPECT_EQ(f.caption(), "Add/Edit User");

  // Enter on an unlisted name starts a new user with proposals: the first three letters as
  // initials and rights 7. Nothing is written until Save.
  enterName(f, "Carol");
  EXPECT_TRUE(f.addUserMode());
  EXPECT_EQ(f.caption(), "Defining new user 'Carol'");
  EXPECT_EQ(box(f, "txtInitials")->text(), "Car");
  EXPECT_EQ(f.tickedRights(5), 7);

  // Choosing a listed name drops the unfinished Carol, which the row count of 0 below confirms.
  choose(f, "Bob");
  EXPECT_TRUE(f.editUserMode());
  EXPECT_FALSE(f.addUserMode());
  EXPECT_EQ(f.caption(), "Edit User Bob");
  EXPECT_TRUE(box(f, "txtPassword")->text().isEmpty());
  EXPECT_TRUE(right(f, 3)->isEnabled());
  // Box 3 stands for the value 8, so Bob's 7 becomes the 15 expected after the save.
  right(f, 3)->setChecked(true);  // Expert
  press(f, Save);
  EXPECT_EQ(f.caption(), "Edits to user Bob are saved");
  EXPECT_EQ(rowsNamed("Bob"), 1);
  EXPECT_EQ(rowsNamed("Carol"), 0);
  EXPECT_EQ(stored("Bob", "Preferences").toString(), " 15");
  EXPECT_EQ(users::PasswordMatches(stored("Bob", "Password"), "bob"), true) << "an empty box keeps the password";
  EXPECT_EQ(gUserPriviledges, 3) << "editing another user leaves the rights in force";
  EXPECT_FALSE(f.addEditMode());

  press(f, Cancel);
  EXPECT_EQ(gUserPriviledges, 3);
  EXPECT_TRUE(configured.rights.isEmpty());
}

TEST_F(LoginTest, EditorRefusesASecondUserOfAnExistingName) {
  addUser("Bob", QuickHash("bob"), "BB", " 7");
  addUser("Ann", QuickHash("ann"), "AN", " 39");
  frmLogin& f = openEditor("Ann", "ann");
  size_t asked = op->asked().size();
  // Names count as equal when they differ merely in case or in blanks at the ends, so each
  // spelling is refused as the user that exists, including the administrator's own name.
  for (const char* taken : {" BOB", "bob  ", "  Bob ", "ANN"}) {
    SCOPED_TRACE(taken);
    enterName(f, taken);
    ASSERT_EQ(op->asked().size(), ++asked);
    EXPECT_TRUE(op->asked().back().text.contains("already a user named"));
    EXPECT_FALSE(f.addUserMode());
  }

  // A new name typed, then renamed to a taken one before Save.
  enterName(f, "Dave");
  ASSERT_TRUE(f.addUserMode());
  // The name was free when add mode began and is changed afterwards without Enter, so Save has to
  // look for a user of that name once more.
  typeName(f, "bob");
  press(f, Save);
  EXPECT_EQ(op->asked().size(), asked + 1);
  EXPECT_TRUE(f.addUserMode()) << "nothing written, the editor stays";
  {
    db::Connection c(gDatabasePath);
    // Counting without regard to case would also find a second row written as "bob", which an
    // exact count for "Bob" would miss.
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM Users WHERE UserName = 'bob' COLLATE NOCASE").toInt(), 1);
  }

  // Missing initials stop the save too; then the new user is written and can log in.
  typeName(f, "Dave");
  box(f, "txtInitials")->clear();
  box(f, "txtPassword")->setText("davepw");
  press(f, Save);
  EXPECT_EQ(op->asked().back().text, "Please specify initials for user.");
  EXPECT_EQ(rowsNamed("Dave"), 0);
  box(f, "txtInitials")->setText("DV");
  press(f, Save);
  EXPECT_EQ(f.caption(), "New user Dave is saved");
  EXPECT_EQ(names(f)->findText("Dave") >= 0, true);
  EXPECT_EQ(stored("Dave", "Preferences").toString(), " 7");
  EXPECT_TRUE(stored("Dave", "Password").toString().startsWith("pbkdf2-sha256$"));
  ui::Forms::unloadAll();
  EXPECT_TRUE(check("Dave", "DAVEPW"));
}

// Older databases can hold two names that differ in case alone. Edits must then reach the chosen
// row and not whichever one a caseless search finds first, and a row's own name must not count as
// taken by another.
TEST_F(LoginTest, EditorRenamesOntoATakenNameNeverAndEditsTheChosenOfTwoOlderRows) {
  addUser("Bob", QuickHash("bob"), "BB", " 7");
  addUser("bob", QuickHash("bob2"), "B2", " 3");  // an older database's pair
  addUser("Ann", QuickHash("ann"), "AN", " 7");
  addUser("Eve", QuickHash("eve"), "EV", " 39");
  const struct {
    const char* chosen;
    const char* renamed;
    bool saved;
  } cases[] = {
      {"Ann", " BOB", false},
      {"Ann", "ann ", true},  // her own name, other case and blanks
      {"bob", "bob", true},   // the second of the pair, its name kept
      {"bob", "Bobby", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " -> " + c.renamed);
    // Each case starts from a newly opened editor, since a saved edit leaves edit mode and a
    // refused one stays in it. The rows themselves carry over from case to case.
    ui::Forms::unloadAll();
    frmLogin& e = openEditor("Eve", "eve");
    choose(e, c.chosen);
    ASSERT_TRUE(e.editUserMode());
    // Ticking box 3 gives every case something to write. For the second of the pair this turns 3
    // into 11, and saving it again in the last case leaves 11.
    right(e, 3)->setChecked(true);
    typeName(e, c.renamed);
    press(e, Save);
    EXPECT_EQ(e.editUserMode(), !c.saved);
    // The caption repeats the name as it was typed, so for "ann " the trailing blank is part of
    // the expected text.
    EXPECT_EQ(e.caption() == QString("Edits to user %1 are saved").arg(c.renamed), c.saved);
  }
  EXPECT_EQ(rowsNamed(" BOB"), 0);
  EXPECT_EQ(stored("Bob", "Preferences").toString(), " 7") << "the first of the pair is untouched";
  EXPECT_EQ(stored("Bobby", "Initials").toString(), "B2");
  EXPECT_EQ(stored("Bobby", "Preferences").toString(), " 11");
}

TEST_F(LoginTest, RoleAccountsKeepTheirRightsInTheEditor) {
  // The table is empty until this call opens the window, which puts the role accounts there; the
  // default arguments then enter through the locked Administrator with the master password.
  frmLogin& f = openEditor();  // the role accounts of a new database
  choose(f, "Guest");
  EXPECT_TRUE(IsRoleAccount);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(right(f, i)->isEnabled()) << i;
  EXPECT_TRUE(box(f, "txtPassword")->isEnabled()) << "an administrator gives the role its password";
  press(f, Cancel);
  EXPECT_EQ(f.caption(), "Please Log in");
  EXPECT_FALSE(f.addEditMode());
}

// The operator gets the same text as for a wrong password. Even with no database to read, the
// check must end in a refusal and leave the Log In button hidden.
TEST_F(LoginTest, AMissingDatabaseIsReportedAndNobodyLogsIn) {
  expectReports(1);
  gDatabasePath = " ";
  EXPECT_FALSE(check("Guest", ""));
  EXPECT_EQ(op->asked().back().text, "Invalid Password, try again!");
}

TEST_F(LoginTest, EnterInTheNameBoxOutsideTheEditorIsForAdministrators) {
  addUser("Bob", QuickHash("bob"), "BB", " 7");
  frmLogin& f = open();
  enterName(f, "Zed");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Sorry, you must have Administrator priviledges to create new user");
  // This name has no row here either, yet it brings no message: it is known to the window as a
  // special name.
  enterName(f, "sales agent");
  EXPECT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(rowsNamed("Zed"), 0);
}


TEST_F(LoginTest, ANewDatabaseAsksForItsFirstAdministratorWhoIsLoggedInAndLaterReachesTheEditor) {
  frmLogin& f = open();
  ASSERT_TRUE(f.firstAdministratorMode());
  EXPECT_EQ(f.caption(), "Create the first administrator");
  EXPECT_TRUE(Shown(f.ctl<QLabel>("lblFirstUser")));
  EXPECT_EQ(names(f)->count(), 0) << "the locked role accounts are not offered as its name";
  for (const char* b : {"txtPassword", "txtPasswordAgain"}) {
    EXPECT_TRUE(Shown(box(f, b))) << b;
    EXPECT_EQ(box(f, b)->echoMode(), QLineEdit::Password) << b;
  }
  EXPECT_TRUE(Shown(button(f, Save)) && Shown(button(f, Cancel)));
  EXPECT_FALSE(Shown(button(f, LogIn)));
  // Taken after the opening, because opening the window on a new database is what writes the six
  // role accounts.
  const QStringList roles = usersTable();
  ASSERT_EQ(roles.size(), 6);

  // Enter in the name box goes on to the password; it is no request to create a user.
  enterName(f, "Ann Admin");
  EXPECT_TRUE(op->asked().empty());

  // The name is judged before the passwords. The two entries are compared in full and with case:
  // "Secret1" and "Secret2" share the six characters a log-in looks at, and are still refused as
  // different. One empty box counts as a difference; the request to type a password appears when
  // both are empty.
  const struct {
    QString name, typed, again, message;
  } refused[] = {
      {"   ", "pw", "pw", "Please enter the name of the first administrator."},
      {" administrator", "pw", "pw",
       "\"administrator\" is the name of a role account. Please enter a name of your own for the first "
       "administrator."},
      {"Sales Agent", "pw", "pw",
       "\"sales agent\" is kept for the sales agent. Please enter another name for the first administrator."},
      {"Ann Admin", "Secret1", "Secret2", "The two passwords differ. Please type them again."},
      {"Ann Admin", "Secret1", "secret1", "The two passwords differ. Please type them again."},
      {"Ann Admin", "", "Secret1", "The two passwords differ. Please type them again."},
      {"Ann Admin", "", "", "Please type a password, then type it again in the box below."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE((c.name + " / " + c.typed + " / " + c.again).toStdString());
    typeName(f, c.name);
    saveTwice(f, c.typed, c.again);
    ASSERT_FALSE(op->asked().empty());
    EXPECT_EQ(op->asked().back().text, c.message);
    EXPECT_TRUE(f.firstAdministratorMode()) << "asked again";
    EXPECT_EQ(usersTable(), roles) << "nothing written";
    // A refused password is typed again; a refused name is corrected alone.
    const bool passwordRefused = c.name == "Ann Admin";
    EXPECT_EQ(box(f, "txtPassword")->text().isEmpty(), passwordRefused || c.typed.isEmpty());
    EXPECT_EQ(box(f, "txtPasswordAgain")->text().isEmpty(), passwordRefused || c.again.isEmpty());
  }

  // The refusals above are dropped so that the next count of 1 covers this save alone.
  op->clear();
  // Typed with blanks at both ends; the message and the stored row below carry the trimmed name.
  typeName(f, "  Ann Admin ");
  saveTwice(f, "Secret1", "Secret1");
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text,
            "The first administrator, \"Ann Admin\", is saved and logged in. To add users, log in again as "
            "\"Ann Admin\" and choose Add/Edit Users.");
  EXPECT_EQ(gUserPriviledges, users::kAdministratorRights);
  EXPECT_EQ(gUserInitials, "Ann");
  EXPECT_EQ(gProject, " ");
  EXPECT_EQ(configured.rights, QList<int32_t>{users::kAdministratorRights});
  // Saving the first administrator also closes the window, so f must not be used from here on.
  EXPECT_FALSE(ui::Forms::isLoaded<frmLogin>());

  const QString hash = stored("Ann Admin", "Password").toString();
  EXPECT_TRUE(hash.startsWith("pbkdf2-sha256$")) << hash.toStdString();
  EXPECT_FALSE(hash.contains("secret", Qt::CaseInsensitive));
  EXPECT_EQ(stored("Ann Admin", "Preferences").toString(), " 63");
  EXPECT_EQ(usersTable().size(), 7);
  EXPECT_TRUE(GetConfig(users::kMasterPasswordKey, "").isEmpty()) << "no master password on the way";

  // Logged out, the administrator logs in at the ordinary prompt and opens the editor.
  frmLogin& view = open();
  EXPECT_FALSE(view.firstAdministratorMode()) << "somebody can log in now";
  EXPECT_EQ(view.caption(), "Logged in as Ann Admin,  ");
  press(view, LogOut);
  ASSERT_TRUE(gUserInitials.isEmpty());
  // "Secrez1" differs at the sixth character, the last one that is compared. A change in the
  // seventh would still have opened.
  EXPECT_FALSE(check("Ann Admin", "Secrez1"));
  ui::Forms::unloadAll();
  ASSERT_TRUE(check("ann admin", "SECRET1"));
  frmLogin& g = *ui::Forms::loaded<frmLogin>();
  ASSERT_TRUE(Shown(button(g, AddEditUsers)));
  press(g, AddEditUsers);
  EXPECT_TRUE(g.addEditMode());
  EXPECT_TRUE(Shown(masterButton(g)));
}

TEST_F(LoginTest, DecliningTheFirstAdministratorWritesNothingAndLeavesTheUsualViews) {
  frmLogin& f = open();
  ASSERT_TRUE(f.firstAdministratorMode());
  // The snapshot already holds the role accounts, which exist whether or not the question is
  // declined.
  const QStringList before = usersTable();
  typeName(f, "Ann");
  box(f, "txtPassword")->setText("secret");
  box(f, "txtPasswordAgain")->setText("secret");
  press(f, Cancel);
  EXPECT_EQ(usersTable(), before);
  EXPECT_TRUE(op->asked().empty());
  EXPECT_FALSE(f.firstAdministratorMode());
  EXPECT_EQ(f.caption(), "Log in, enter password, press Enter...");
  EXPECT_EQ(names(f)->currentText(), "Guest");
  EXPECT_EQ(names(f)->count(), 6);
  EXPECT_FALSE(Shown(box(f, "txtPasswordAgain")));
  EXPECT_TRUE(box(f, "txtPasswordAgain")->text().isEmpty());
  // The password typed before declining must not have gone to any account, in particular not to
  // Guest, whose name is now in the box.
  enterPassword(f, "secret");
  EXPECT_EQ(op->asked().back().text, "Invalid Password, try again!");
  press(f, Cancel);
  EXPECT_FALSE(ui::Forms::isLoaded<frmLogin>());
  EXPECT_EQ(gUserPriviledges, 0);

  // Shown again, the window asks again; with the automatic log-in's user in force the
  // declined question gives the logged-in view.
  gUserInitials = "usr";
  gUserPriviledges = 7;
  // The question comes ahead of the logged-in view even though a user is in force. "usr" belongs
  // to no row, so the caption shows the initials themselves, and with no project set there is no
  // comma.
  frmLogin& again = open();
  ASSERT_TRUE(again.firstAdministratorMode());
  press(again, Cancel);
  EXPECT_EQ(again.caption(), "Logged in as usr");
  EXPECT_EQ(again.tickedRights(), 7);
  EXPECT_FALSE(Shown(box(again, "txtPassword")));
  EXPECT_TRUE(Shown(button(again, LogOut)));
  EXPECT_EQ(usersTable(), before);
  EXPECT_EQ(gUserPriviledges, 7);
  EXPECT_TRUE(configured.rights.isEmpty());
}

TEST_F(LoginTest, TheFirstAdministratorIsAskedForOnlyWhileNoListedUserCanLogIn) {
  struct Case {
    QString what;
    QVariant name, password;
    int systemId;
    bool asked;
  };
  // The question depends on whether some listed row could accept a password. "secret7" has seven
  // characters while typed text is cut to six, so it can match nothing. The hash claiming 51
  // rounds is complete in form, and without a password it cannot be told from a good one, so it
  // counts as a way in; a broken digest does not.
  const Case cases[] = {
      {"a hash", "Bob", QuickHash("pw"), 0, false},
      {"an older clear text", "Bob", "Secret", 0, false},
      {"a hash of another round count", "Bob", Damaged(1, "51"), 0, false},
      {"a locked row", "Bob", users::LockedPassword(), 0, true},
      {"no password", "Bob", QVariant(), 0, true},
      {"an empty clear text", "Bob", "", 0, true},
      {"a clear text longer than six", "Bob", "secret7", 0, true},
      {"a damaged hash", "Bob", Damaged(3, "broken"), 0, true},
      {"a row without a name", QVariant(), QuickHash("pw"), 0, true},
      {"a row that is not listed", "Bob", QuickHash("pw"), 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what.toStdString());
    {
      db::Connection conn(gDatabasePath);
      conn.exec("DELETE FROM Users");
      // Written directly and not through addUser(), because the case needs the System ID column: 0
      // is a listed row and 1 is not.
      db::InsertRow(conn, "Users", {"UserName", "Password", "Initials", "Preferences", "System ID"},
                    {c.name, c.password, "BB", " 63", c.systemId});
    }
    EXPECT_EQ(open().firstAdministratorMode(), c.asked);
    ui::Forms::unloadAll();
  }

  // A master password is a way in for every listed user.
  users::SaveMasterPassword("master");
  // The last case's row is still in the table and led to the question a moment ago, so the saved
  // master password alone changes the answer.
  EXPECT_FALSE(open().firstAdministratorMode());
}

TEST_F(LoginTest, AnAdministratorSetsAndChangesTheMasterPasswordInTheEditor) {
  addUser("Eve", QuickHash("eve"), "EV", " 39");
  addUser("Bob", QuickHash("bob"), "BB", " 7");
  ASSERT_TRUE(check("Eve", "eve"));
  frmLogin& f = *ui::Forms::loaded<frmLogin>();
  EXPECT_FALSE(Shown(masterButton(f))) << "only in the editor";
  press(f, AddEditUsers);
  ASSERT_TRUE(Shown(masterButton(f)));

  ui::press(masterButton(f));
  ASSERT_TRUE(f.settingMasterPassword());
  EXPECT_EQ(f.caption(), "Set the master password");
  EXPECT_FALSE(Shown(names(f)));
  EXPECT_EQ(box(f, "txtPasswordAgain")->echoMode(), QLineEdit::Password);
  // Both texts begin with the same six characters. The confirmation has to compare the whole of
  // what was typed, not the normalised form.
  saveTwice(f, "Opensesame", "Opensesame!");
  EXPECT_EQ(op->asked().back().text, "The two passwords differ. Please type them again.");
  EXPECT_TRUE(f.settingMasterPassword());
  // Cancel goes back one level here, from the master password to the editor. While a user is being
  // edited, the same button closes the editor.
  press(f, Cancel);
  EXPECT_FALSE(f.settingMasterPassword());
  EXPECT_TRUE(f.addEditMode()) << "back in the editor";
  EXPECT_EQ(f.caption(), "Add/Edit User");
  EXPECT_TRUE(Shown(names(f)) && Shown(masterButton(f)));
  EXPECT_TRUE(GetConfig(users::kMasterPasswordKey, "").isEmpty());

  ui::press(masterButton(f));
  saveTwice(f, "Opensesame", "Opensesame");
  EXPECT_EQ(f.caption(), "The master password is saved");
  EXPECT_TRUE(f.addEditMode() && !f.settingMasterPassword());
  EXPECT_TRUE(box(f, "txtPassword")->text().isEmpty() && box(f, "txtPasswordAgain")->text().isEmpty());
  const QString setting = GetConfig(users::kMasterPasswordKey, "");
  EXPECT_TRUE(setting.startsWith("pbkdf2-sha256$"));
  EXPECT_FALSE(setting.contains("opens", Qt::CaseInsensitive));
  ui::Forms::unloadAll();

  // Six characters are enough: "Opensesame" is cut to the same six before it is hashed and before
  // it is compared.
  EXPECT_TRUE(check("Bob", "OPENSE"));
  ui::Forms::unloadAll();
  EXPECT_TRUE(check("Bob", "bob")) << "his own password still opens";
  ui::Forms::unloadAll();

  // Changed: the new one opens, the old one no longer.
  ASSERT_TRUE(check("Eve", "eve"));
  frmLogin& g = *ui::Forms::loaded<frmLogin>();
  press(g, AddEditUsers);
  ui::press(masterButton(g));
  const size_t asked = op->asked().size();
  QTest::keyClick(box(g, "txtPassword"), Qt::Key_Return);  // goes on to the second box, checks nothing
  EXPECT_EQ(op->asked().size(), asked);
  EXPECT_TRUE(g.settingMasterPassword());
  box(g, "txtPassword")->setText("another");
  box(g, "txtPasswordAgain")->setText("another");
  QTest::keyClick(&g, Qt::Key_Escape);  // Esc presses Save
  EXPECT_EQ(g.caption(), "The master password is saved");
  ui::Forms::unloadAll();
  EXPECT_FALSE(check("Bob", "opensesame"));
  ui::Forms::unloadAll();
  EXPECT_TRUE(check("Bob", "anothe"));
}

TEST_F(LoginTest, OnlyAnAdministratorsEditorSetsTheMasterPassword) {
  addUser("Eve", QuickHash("eve"), "EV", " 39");
  addUser("Bob", QuickHash("bob"), "BB", " 7");
  const QString refusal =
      "Only an administrator can set the master password. Log in as an administrator and choose Add/Edit Users.";
  // The command pressed where it is hidden: after a user's check (by his own password and
  // by the master password), in an administrator's logged-in view, and after the editor
  // closed again.
  auto refused = [&](frmLogin& f) {
    // The button is pressed while it is hidden, so the refusal has to come from the command
    // itself. Hiding the button would not be enough to keep it to the editor.
    const size_t asked = op->asked().size();
    ui::press(masterButton(f));
    ASSERT_EQ(op->asked().size(), asked + 1);
    EXPECT_EQ(op->asked().back().text, refusal);
    EXPECT_FALSE(f.settingMasterPassword());
  };
  ASSERT_TRUE(check("Bob", "bob"));
  refused(*ui::Forms::loaded<frmLogin>());
  ui::Forms::unloadAll();

  users::SaveMasterPassword("master");
  // The whole stored text is kept for the comparison at the end. Saving even the same password
  // again would give another salt and so another text.
  const QString master = GetConfig(users::kMasterPasswordKey, "");
  ASSERT_TRUE(check("Bob", "master"));
  refused(*ui::Forms::loaded<frmLogin>());
  ui::Forms::unloadAll();

  gUserInitials = "EV";
  // Rights of 39 include the administrator bit, and the command is refused all the same: being in
  // the editor is what counts.
  gUserPriviledges = 39;
  refused(open());
  ui::Forms::unloadAll();
  gUserInitials.clear();

  ASSERT_TRUE(check("Eve", "eve"));
  frmLogin& f = *ui::Forms::loaded<frmLogin>();
  press(f, AddEditUsers);
  choose(f, "Bob");
  EXPECT_FALSE(Shown(masterButton(f))) << "not while a user is edited";
  press(f, Cancel);  // the editor closes
  ASSERT_FALSE(f.addEditMode());
  refused(f);
  EXPECT_EQ(GetConfig(users::kMasterPasswordKey, ""), master) << "the master password is as it was";
}

// The window the log-in opens over, with a box that must never receive a password.
class LoginFocusTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    dialogs = std::make_shared<ClosingDialogs>();
    // From here on questions open real boxes, so the tests of this fixture read dialogs->shown and
    // not op->asked(). The shared pointer keeps the object readable by the test as well as by the
    // prompts.
    prompts::Install(dialogs);
    below.build({{ui::Kind::TextBox, "txtTitle2", "", 120, 120, 2400, 315}});
    below.setTwipsGeometry(0, 0, 6000, 3000);
    below.show();
    // The lower window is made active with the cursor in its text box before the log-in opens. If
    // the focus were lost when a message box closes, this is where the typed password would land.
    QApplication::setActiveWindow(&below);
    belowBox()->setFocus();
  }
  QLineEdit* belowBox() { return below.ctl<QLineEdit>("txtTitle2"); }
  // After a refusal: the box closed, the keyboard is back in the password box.
  void expectKeysInPassword(frmLogin& f, const QString& typed) {
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &f);
    EXPECT_EQ(QApplication::focusWidget(), box(f, "txtPassword"));
    // The text goes to whatever has the keyboard, not to the box by name. The comparisons that
    // follow thus show that it arrived in the password box in full and nowhere below.
    TypeAtKeyboard(typed);
    EXPECT_EQ(box(f, "txtPassword")->text(), typed);
    EXPECT_EQ(box(f, "txtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(belowBox()->text(), "");
  }

  ui::Form below{"frmBelow"};
  std::shared_ptr<ClosingDialogs> dialogs;
};

TEST_F(LoginFocusTest, AfterEveryRefusalTheNextPasswordGoesIntoThePasswordBoxAndNothingReachesTheWindowBelow) {
  addUser("Anna", QuickHash("secret"), "AN", " 7");
  frmLogin& f = open();
  ASSERT_FALSE(f.firstAdministratorMode());
  typeName(f, "Anna");
  expectKeysInPassword(f, "wrong1");
  // Clicking the window below and typing there while the log-in is open gives it nothing.
  TypeAtKeyboard("abc", below.windowHandle());
  EXPECT_EQ(belowBox()->text(), "");

  // Each pass submits what was typed before it and then types the next one: the first sends
  // "wrong1" and types "wrong2", the second sends "wrong2" and types "secret". The Enter after the
  // loop sends "secret".
  for (const char* next : {"wrong2", "secret"}) {
    SCOPED_TRACE(next);
    EnterAtKeyboard();
    ASSERT_FALSE(dialogs->shown.isEmpty());
    EXPECT_EQ(dialogs->shown.last(), "Invalid Password, try again!");
    EXPECT_EQ(box(f, "txtPassword")->text(), "") << "emptied after the refusal";
    expectKeysInPassword(f, next);
  }
  const qsizetype refusals = dialogs->shown.size();
  EnterAtKeyboard();
  EXPECT_EQ(dialogs->shown.size(), refusals);
  EXPECT_TRUE(Shown(button(f, LogIn)));
  // Once the password is accepted the cursor moves on to the project, the next thing the operator
  // fills in.
  EXPECT_EQ(QApplication::focusWidget(), box(f, "txtProject"));
}

TEST_F(LoginFocusTest, EnterInTheConfirmBoxSavesTheFirstAdministrator) {
  frmLogin& f = open();
  ASSERT_TRUE(f.firstAdministratorMode());
  typeName(f, "Ann Admin");
  box(f, "txtPassword")->setFocus();
  TypeAtKeyboard("Secret1");
  // Enter in the first box moves to the second without saving; Enter there saves. No Save button
  // is pressed in this test.
  EnterAtKeyboard();
  ASSERT_EQ(QApplication::focusWidget(), box(f, "txtPasswordAgain"));
  TypeAtKeyboard("Secret1");
  EnterAtKeyboard();
  ASSERT_EQ(dialogs->shown.size(), 1);
  EXPECT_TRUE(dialogs->shown[0].startsWith("The first administrator, \"Ann Admin\", is saved")) << dialogs->shown[0].toStdString();
  EXPECT_EQ(gUserPriviledges, users::kAdministratorRights);
}

TEST_F(LoginFocusTest, TheFirstAdministratorsPasswordsGoBackIntoTheirBoxAfterTheyDiffer) {
  frmLogin& f = open();
  ASSERT_TRUE(f.firstAdministratorMode());
  typeName(f, "Ann Admin");
  box(f, "txtPassword")->setFocus();
  TypeAtKeyboard("Secret1");
  QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), box(f, "txtPasswordAgain")) << "Tab goes on to the second password";
  TypeAtKeyboard("Secret2");
  // The call comes back after the message box has been closed by its queued click, so the focus
  // can be examined straight away.
  press(f, Save);
  ASSERT_EQ(dialogs->shown.size(), 1);
  EXPECT_EQ(dialogs->shown[0], "The two passwords differ. Please type them again.");
  // Typing the first password again also shows that the box was emptied: with the old text left in
  // front it would read "Secret1Secret1".
  expectKeysInPassword(f, "Secret1");
}
