/*
 * Logs users in and out and edits the user list, all in one window whose controls are rearranged
 * into several views: prompt, logged-in view, user editor and two views for a new password typed
 * twice. Form_Load reads the user table and picks the first view. A passed checkPassword only
 * fills the boxes and raises passwordAccepted_; logIn and logOut are where this window changes
 * gUserInitials, gProject and gUserPriviledges, after which the main window is reconfigured and
 * this one unloads. The mode flags and newPassword_ decide what Enter, Save and Cancel do, so a
 * change of view has to set flags and visible controls together.
 */
#include "main/frmLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "main/MainConfiguration.h"
#include "main/Users.h"
#include "main/frmExpProt.h"
#include "platform/Events.h"
#include "platform/Prompts.h"

namespace {

using ui::Kind;

const char* const kName = "frmLogin";

// The position is the lblLabels index that the showOnly lists use: {0, 1} is the name and password
// pair.
const char* const kLabelCaptions[] = {"User Name:", "&Password:", "Project:", "Initials:", "Email:", "Priviledges:"};
// The order must agree with the LogIn, LogOut, Cancel, Save, ChangePassword and AddEditUsers
// indices that CmdLogIn_Click switches on.
const char* const kButtonCaptions[] = {"Log In", "Log Out", "Cancel", "Save", "Change password", "Add/Edit Users"};
// Position i stands for bit i of a rights value, so "Expert" at 3 is the bit worth 8. Reordering
// the captions would change what stored rights mean on screen.
const char* const kRightCaptions[] = {"Reader", "Guest", "User", "Expert", "Service", "Administrator", "Sales agent"};
const char* const kRightTips[] = {
    "Can look at existing data, but not make measurements",
    "Can make measurements but not define materials",
    "Can make measurements and define new materials",
    "Can see more detailed menusr",
    "Has access to test procedures and diagnostics ",
    "Can define priviledges of new users",
    "Can define priviledges of new users",
};

// The label of each row of the window and the control beside it.
constexpr int kLabelLeft = 120, kLabelWidth = 1230, kBoxLeft = 1440, kBoxWidth = 3120, kRow = 420;
constexpr int kButtonTop = 3120, kButtonWidth = 1155, kButtonHeight = 375;

const char* const kFirstUserText =
    "No user can log in yet. Enter the name of the first administrator and a password, typed twice, then "
    "press Save.";
// Shown only by the views that want them.
const char* const kExtraControls[] = {"lblPasswordAgain", "txtPasswordAgain", "lblFirstUser", "cmdMasterPassword"};

std::vector<ui::ControlSpec> Controls() {
  std::vector<ui::ControlSpec> c = {
      {Kind::ComboBox, "cmbUserName", "", kBoxLeft, 120, kBoxWidth, 315},
      {Kind::TextBox, "txtPassword", "", kBoxLeft, 120 + kRow, kBoxWidth, 315},
      {Kind::TextBox, "txtProject", "", kBoxLeft, 120 + 2 * kRow, kBoxWidth, 315},
      {Kind::TextBox, "txtInitials", "", kBoxLeft, 120 + 3 * kRow, 735, 315},
      {Kind::TextBox, "txtEmail", "", 2940, 120 + 3 * kRow, 1620, 315},
  };
  for (int i = 0; i < 6; ++i) {
    // Label 4 shares the initials row, and label 5 moves up into the place that leaves: label 3
    // and label 4 are at 150 + 3 * 420 = 1410, label 5 at 150 + 4 * 420 = 1830, beside the first
    // rights boxes.
    const int top = i == 4 ? 150 + 3 * kRow : 150 + (i < 4 ? i : 4) * kRow;
    const int left = i == 4 ? 2280 : kLabelLeft;
    c.push_back({Kind::Label, "lblLabels", kLabelCaptions[i], left, top, i == 4 ? 600 : kLabelWidth, 255, i});
  }
  // Two columns, filled row by row: box 5 lands at left 1440 + 1560 = 3000 and top 1800 + 2 * 300
  // = 2400.
  for (int i = 0; i < users::kRightsBoxes; ++i)
    c.push_back({Kind::CheckBox, "chkPriviledge", kRightCaptions[i], kBoxLeft + (i % 2) * 1560, 1800 + (i / 2) * 300,
                 1500, 255, i});
  for (int i = 0; i < 4; ++i)
    c.push_back({Kind::CommandButton, "CmdLogIn", kButtonCaptions[i], 120 + i * 1215, kButtonTop, kButtonWidth,
                 kButtonHeight, i});
  c.push_back({Kind::CommandButton, "CmdLogIn", kButtonCaptions[4], 120, kButtonTop + 480, 2370, kButtonHeight, 4});
  c.push_back({Kind::CommandButton, "CmdLogIn", kButtonCaptions[5], 2550, kButtonTop + 480, 2370, kButtonHeight, 5});
  // The views that take a new password: the second box sits in the project row and the
  // explanation over the rights boxes, both hidden in those views; the editor's own
  // command goes below the rights boxes it shows.
  c.push_back({Kind::Label, "lblPasswordAgain", "Confirm:", kLabelLeft, 150 + 2 * kRow, kLabelWidth, 255});
  c.push_back({Kind::TextBox, "txtPasswordAgain", "", kBoxLeft, 120 + 2 * kRow, kBoxWidth, 315});
  c.push_back({Kind::Label, "lblFirstUser", kFirstUserText, kLabelLeft, 1800, 4800, 840});
  // In the row of rights box 6, which ends at 1440 + 1500 = 2940 and is kept hidden.
  c.push_back({Kind::CommandButton, "cmdMasterPassword", "Master password...", 3000, 2700, 1920, kButtonHeight});
  return c;
}

// Null while the main window is not loaded; logIn and logOut then skip its caption.
frmExpProt* MainWindow() { return ui::Forms::loaded<frmExpProt>(); }

// The main window configured for the new rights.
void ConfigureMainWindow() {
  // A failure is reported by Step and does not hold up the log-in or log-out that called this.
  Step(kName, "configureForm", [] { InstalledMainConfiguration().configureForm(); });
}

// Blanks only, at both ends: a project may hold other white space.
QString TrimBlanks(const QString& text) {
  // The text kept is from up to, but not including, to: "  ab " gives 2 and 4, so "ab". Text of
  // blanks only ends with both equal and comes back empty.
  qsizetype from = 0, to = text.size();
  while (from < to && text[from] == QLatin1Char(' ')) ++from;
  while (to > from && text[to - 1] == QLatin1Char(' ')) --to;
  return text.mid(from, to - from);
}

}  // namespace


frmLogin::frmLogin() : Form(kName) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Shown without waiting for it, but while it is open nothing typed or clicked reaches
  // another window: a password goes into its box or nowhere.
  setWindowModality(Qt::ApplicationModal);
  build(Controls());
  setTwipsGeometry(0, 0, 5175, 4500);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  auto* password = ctl<QLineEdit>("txtPassword");
  password->setEchoMode(QLineEdit::Password);
  // 42 is the character code of the asterisk shown for each typed character.
  password->setStyleSheet("lineedit-password-character: 42");
  ctl<QLabel>("lblLabels", 1)->setBuddy(password);
  auto* again = ctl<QLineEdit>("txtPasswordAgain");
  again->setEchoMode(QLineEdit::Password);
  again->setStyleSheet("lineedit-password-character: 42");
  ctl<QLabel>("lblPasswordAgain")->setBuddy(again);
  setTabOrder(password, again);  // Tab goes on to the second password, not past it
  for (const char* extra : kExtraControls) ctl<QWidget>(extra)->hide();
  ctl<QLineEdit>("txtProject")->setMaxLength(25);
  // The same limit as the left(3) in defineNewUser, saveEditor and saveFirstAdministrator.
  ctl<QLineEdit>("txtInitials")->setMaxLength(3);
  // No view brings the e-mail box back, and no showOnly list names its label 4.
  ctl<QLineEdit>("txtEmail")->hide();
  ctl<QLabel>("lblLabels", 4)->hide();
  for (int i = 0; i < users::kRightsBoxes; ++i) ctl<QCheckBox>("chkPriviledge", i)->setToolTip(kRightTips[i]);
  // Never visible, yet it carries its bit: setRights ticks it and logIn reads it back with
  // tickedRights(6).
  ctl<QCheckBox>("chkPriviledge", 6)->hide();

  auto* names = ctl<QComboBox>("cmbUserName");
  ui::onGotFocus(names, [this] { cmbUserName_GotFocus(); });
  ui::onClick(names, [this] { cmbUserName_Click(); });
  ui::onKeyPress(names, [this](int& k) { cmbUserName_KeyPress(k); });
  ui::onKeyPress(password, [this](int& k) { txtPassword_KeyPress(k); });
  ui::onKeyPress(ctl<QLineEdit>("txtProject"), [this](int& k) { txtProject_KeyPress(k); });
  ui::onKeyPress(ctl<QLineEdit>("txtInitials"), [this](int& k) { txtInitials_KeyPress(k); });
  ui::onKeyPress(again, [this](int& k) { txtPasswordAgain_KeyPress(k); });
  ui::onClick(this, "CmdLogIn", [this](int index) { CmdLogIn_Click(index); });
  ui::onClick(ctl<QPushButton>("cmdMasterPassword"), [this] { cmdMasterPassword_Click(); });
  ui::onKeyPress(this, [this](int& k) { Form_KeyPress(k); });
}

// Defined here, where Users.h is included, because destroying table_ needs the complete UserTable
// type.
frmLogin::~frmLogin() = default;

void frmLogin::ShowLogin() {
  frmLogin& f = ui::Forms::get<frmLogin>();
  f.show();
  f.raise();
  f.activateWindow();
}

QString frmLogin::LoggedInMainCaption() { return MainWindowCaption(gModelCode, gModelTitle, HomeCaption::LoggedIn); }
QString frmLogin::LoggedOutMainCaption() { return MainWindowCaption(gModelCode, gModelTitle, HomeCaption::LoggedOut); }

// ---- helpers ----

void frmLogin::fillNameList() {
  ui::InitGuard guard(this);
  auto* names = ctl<QComboBox>("cmbUserName");
  // Clearing the list also empties the edit field, so the typed name is saved first and put back
  // at the end.
  const QString text = names->currentText();
  names->clear();
  if (table_) {
    // Each entry keeps its row, so rows whose names differ only in case stay apart.
    std::vector<const users::UserRow*> listed;
    for (const users::UserRow& r : table_->rows())
      if (!r.userName.isNull() && r.userName.isValid()) listed.push_back(&r);
    // A stable sort leaves names that compare equal without regard to case in table order.
    std::stable_sort(listed.begin(), listed.end(), [](const users::UserRow* a, const users::UserRow* b) {
      return a->listedName().compare(b->listedName(), Qt::CaseInsensitive) < 0;
    });
    // The row id goes along as item data; cmbUserName_Click finds the row by it, which works even
    // when two rows share a name.
    for (const users::UserRow* r : listed) names->addItem(r->listedName(), r->rowId);
  }
  // An empty combo box selects the first entry added to it, so the choice is taken back before the
  // text is restored.
  names->setCurrentIndex(-1);
  names->setEditText(text);
}

void frmLogin::setNameText(const QString& text) {
  ui::InitGuard guard(this);
  auto* names = ctl<QComboBox>("cmbUserName");
  // Changing the index rewrites the edit field, so the text has to be set second. With index -1
  // cmbUserName_Click goes by the text.
  names->setCurrentIndex(-1);
  names->setEditText(text);
}

QString frmLogin::nameText() const { return ctl<QComboBox>("cmbUserName")->currentText(); }

// Box i shows bit i: a value of 5, binary 101, ticks "Reader" and "User". The boxes, hidden ones
// included, are where the window holds the rights until logIn or saveEditor reads them.
void frmLogin::setRights(int32_t rights) {
  ui::InitGuard guard(this);
  for (int i = 0; i < users::kRightsBoxes; ++i) ctl<QCheckBox>("chkPriviledge", i)->setChecked((rights >> i) & 1);
}

// last is inclusive. Hidden and disabled boxes count as well, so a right that a view does not show
// is still kept.
int32_t frmLogin::tickedRights(int last) const {
  int32_t sum = 0;
  for (int i = 0; i <= last && i < users::kRightsBoxes; ++i)
    if (ctl<QCheckBox>("chkPriviledge", i)->isChecked()) sum |= int32_t(1) << i;
  return sum;
}

void frmLogin::showOnly(const QList<int>& buttons, const QList<int>& labels, QWidget* focus) {
  // The wanted controls are shown and focused before the others are hidden. Hiding a control that
  // has the focus passes it on, and if it reached the name box, cmbUserName_GotFocus would empty
  // the name.
  for (int i : buttons) ctl<QPushButton>("CmdLogIn", i)->show();
  for (int i : labels) ctl<QLabel>("lblLabels", i)->show();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
  for (int i = 0; i < 6; ++i) {
    if (!buttons.contains(i)) ctl<QPushButton>("CmdLogIn", i)->hide();
    if (!labels.contains(i)) ctl<QLabel>("lblLabels", i)->hide();
  }
  // The new-password views and the editor show theirs again afterwards.
  for (const char* extra : kExtraControls) ctl<QWidget>(extra)->hide();
}

// A count of 5 shows "Reader" to "Service", 6 adds "Administrator", 0 hides them all; box 6 is
// left out whatever the count. The ticks are not touched.
void frmLogin::showBoxes(int count, bool enabled) {
  for (int i = 0; i < users::kRightsBoxes; ++i) {
    auto* box = ctl<QCheckBox>("chkPriviledge", i);
    box->setEnabled(enabled);
    box->setVisible(i < count && i < 6);
  }
}

// The log-in prompt for the name in the box: only the password is asked for.
void frmLogin::promptLayout() {
  auto* password = ctl<QLineEdit>("txtPassword");
  password->clear();
  password->setEchoMode(QLineEdit::Password);
  password->setEnabled(true);
  password->setReadOnly(false);
  password->show();
  showOnly({Cancel}, {0, 1}, password);
  ctl<QLineEdit>("txtProject")->hide();
  ctl<QLineEdit>("txtInitials")->hide();
  showBoxes(0, false);
  // A password accepted for one name must not serve the next: CmdLogIn_Click tests these flags
  // before it changes a password or opens the editor.
  passwordAccepted_ = false;
  checkedByAdministrator_ = false;
  checkedRow_ = -1;
}

// ---- loading ----

void frmLogin::Form_Load() {
  auto* password = ctl<QLineEdit>("txtPassword");
  auto* project = ctl<QLineEdit>("txtProject");
  auto* initials = ctl<QLineEdit>("txtInitials");
  password->hide();
  project->hide();
  initials->hide();
  for (int i = 0; i < 6; ++i) ctl<QPushButton>("CmdLogIn", i)->hide();
  ChangingPassword = AddEditMode = AddUserMode = EditUserMode = false;
  loggedInView_ = passwordAccepted_ = checkedByAdministrator_ = editorByAdministrator_ = false;
  checkedRow_ = editedRow_ = -1;
  newPassword_ = NewPassword::None;

  table_.reset();
  bool needsAdministrator = false;
  // table_ is set only when all the steps before it worked. After a failure it stays null and
  // needsAdministrator stays false, so an unreadable database is not taken for one without users
  // and the ordinary view appears.
  Step(kName, "Form_Load", [&] {
    auto table = std::make_unique<users::UserTable>(gDatabasePath);
    table->EnsureRoleAccounts();
    needsAdministrator = !table->anyoneCanLogIn();
    table_ = std::move(table);
  });
  fillNameList();
  if (needsAdministrator)
    firstAdministratorLayout();
  else
    loadedView();
}

void frmLogin::loadedView() {
  auto* password = ctl<QLineEdit>("txtPassword");
  auto* project = ctl<QLineEdit>("txtProject");
  auto* initials = ctl<QLineEdit>("txtInitials");
  // Initials in force mean that someone is logged in. If no row has them, or there is no table,
  // the initials themselves stand in for the name.
  if (!gUserInitials.isEmpty()) {
    // The logged-in view shows the rights in force; no password was given here.
    const users::UserRow* row = table_ ? table_->findByInitials(gUserInitials) : nullptr;
    const QString name = row ? row->listedName() : gUserInitials;
    setNameText(name);
    initials->setText(row ? row->initialsText() : gUserInitials);
    initials->setReadOnly(true);
    initials->show();
    project->setText(gProject);
    project->setReadOnly(false);
    project->show();
    setRights(gUserPriviledges);
    setCaption("Logged in as " + name + (gProject.isEmpty() ? QString() : ", " + gProject));
    showOnly({LogIn, LogOut, Cancel}, {0, 2, 3, 5}, project);
    showBoxes(6, false);
    // Lets logIn and logOut go ahead without a password. passwordAccepted_ stays false, so logIn
    // can change the project here but not the rights.
    loggedInView_ = true;
    return;
  }

  // The log-in prompt; the Guest row only fills the boxes, the rights in force stay.
  const users::UserRow* guest = table_ ? table_->findByName("Guest") : nullptr;
  setNameText(guest ? guest->listedName() : QString());
  initials->setText(guest ? guest->initialsText() : QString());
  project->setText(gProject);
  setRights(guest ? guest->rights() : 0);
  setCaption("Log in, enter password, press Enter...");
  showOnly({Cancel}, {0, 1}, nullptr);
  showBoxes(0, false);
  password->clear();
  password->show();
  password->setFocus(Qt::OtherFocusReason);
  show();
  // Asked for again once the window is shown, so that the cursor ends up in the password box and
  // not in the name box, which empties itself on focus.
  password->setFocus(Qt::OtherFocusReason);
}

void frmLogin::Form_Unload(bool& cancel) {
  (void)cancel;
  // Row pointers obtained from the table end with it; checkedRow_ and editedRow_ are ids for that
  // reason and not pointers.
  table_.reset();
}

// ---- handlers ----

void frmLogin::cmbUserName_GotFocus() {
  // The first administrator's name is typed here; coming back to correct it keeps it.
  if (newPassword_ == NewPassword::FirstAdministrator) return;
  // Coming back to the box starts a new name. A log-in already checked does not suffer, since
  // logIn takes the initials and not this text.
  setNameText(QString());
}

void frmLogin::cmbUserName_Click() {
  if (newPassword_ != NewPassword::None) return;
  auto* names = ctl<QComboBox>("cmbUserName");
  const int index = names->currentIndex();
  const QString chosen = index >= 0 ? names->itemText(index) : names->currentText();
  // Set before either branch: checkPassword uses it to withhold "Change password", editListedUser
  // to lock the rights boxes.
  IsRoleAccount = users::IsRoleAccountChoice(chosen);
  if (!AddEditMode) {
    promptLayout();
    return;
  }
  const users::UserRow* row = nullptr;
  // A list entry is looked up by its row id, typed text by name. Without a table row stays null
  // and editListedUser does nothing.
  if (table_) row = index >= 0 ? table_->findById(names->itemData(index).toLongLong()) : table_->findByName(chosen);
  editListedUser(chosen, row);
}

void frmLogin::cmbUserName_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  // Zero swallows the key, so Enter has no further effect; the other key handlers do the same.
  keyAscii = 0;
  if (newPassword_ != NewPassword::None) {
    ctl<QLineEdit>("txtPassword")->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Outside the editor, Enter in the name box counts as an attempt to create a user. Only the
  // exact text "sales agent", which checkPassword treats specially, passes without the message.
  if (!AddEditMode) {
    if (nameText() != QLatin1String("sales agent"))
      prompts::MsgBox("Sorry, you must have Administrator priviledges to create new user");
    return;
  }
  // While a listed user is edited, changed text is a new name for that row and waits for Save; it
  // must not start a new user.
  if (!EditUserMode) defineNewUser(nameText());
}

void frmLogin::txtPassword_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  keyAscii = 0;
  if (newPassword_ != NewPassword::None) {
    ctl<QLineEdit>("txtPasswordAgain")->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (AddUserMode) {
    auto* initials = ctl<QLineEdit>("txtInitials");
    if (!initials->isHidden()) initials->setFocus(Qt::OtherFocusReason);
    return;
  }
  // In these modes the box holds a new password or belongs to the editor, so Enter must not
  // compare it with the stored one; Save writes it.
  if (ChangingPassword || EditUserMode || AddEditMode) return;
  checkPassword();
}

void frmLogin::txtProject_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  keyAscii = 0;
  ctl<QPushButton>("CmdLogIn", LogIn)->setFocus(Qt::OtherFocusReason);
}

void frmLogin::txtInitials_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  keyAscii = 0;
  ctl<QPushButton>("CmdLogIn", Save)->setFocus(Qt::OtherFocusReason);
}

void frmLogin::txtPasswordAgain_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  keyAscii = 0;
  // The second password is the last thing typed: Enter saves, as the Save button would.
  if (newPassword_ != NewPassword::None) {
    saveNewPassword();
    return;
  }
  ctl<QPushButton>("CmdLogIn", Save)->setFocus(Qt::OtherFocusReason);
}

void frmLogin::Form_KeyPress(int& keyAscii) {
  if (keyAscii != 27) return;
  // Esc presses Save here, not Cancel. When Save is hidden the key is passed on untouched.
  auto* save = ctl<QPushButton>("CmdLogIn", Save);
  if (save->isHidden()) return;
  keyAscii = 0;
  ui::press(save);
}

QPushButton* frmLogin::button(int index) const { return ctl<QPushButton>("CmdLogIn", index); }

void frmLogin::CmdLogIn_Click(int index) {
  // In the new-password views only Save and Cancel act, and they never reach the switch below.
  if (newPassword_ != NewPassword::None) {
    if (index == Save)
      saveNewPassword();
    else if (index == Cancel)
      cancelNewPassword();
    return;
  }
  switch (index) {
    case LogIn: logIn(); break;
    case LogOut: logOut(); break;
    case Cancel:
      // Cancel while editing a listed user ends the editor and prompts for that user's password.
      // The administrator's standing is dropped, so opening the editor again takes a new log-in.
      // In the other views, including a new user being defined, Cancel closes the window.
      if (EditUserMode) {
        AddEditMode = EditUserMode = editorByAdministrator_ = false;
        editedRow_ = -1;
        // Worked out again because the name may have been retyped since it was chosen.
        IsRoleAccount = users::IsRoleAccountChoice(nameText());
        promptLayout();
        setCaption("Please Log in");
      } else {
        unload();
      }
      break;
    case Save:
      // Tested first; with none of the three flags set, Save does nothing.
      if (ChangingPassword)
        savePassword();
      else if (AddUserMode || EditUserMode)
        saveEditor();
      break;
    case ChangePassword:
      if (passwordAccepted_ && !button(ChangePassword)->isHidden()) {
        auto* password = ctl<QLineEdit>("txtPassword");
        password->clear();
        password->setEnabled(true);
        password->setReadOnly(false);
        password->show();
        ctl<QLabel>("lblLabels", 1)->show();
        setCaption("Change password...");
        // From here on Enter in the password box no longer checks it, and Save goes to
        // savePassword.
        ChangingPassword = true;
        for (int i = 0; i < 6; ++i)
          if (i != Save) ctl<QPushButton>("CmdLogIn", i)->hide();
        ctl<QPushButton>("CmdLogIn", Save)->show();
        password->setFocus(Qt::OtherFocusReason);
      }
      break;
    case AddEditUsers:
      // Needs a check passed in this window by a user with the administrator right; the logged-in
      // view alone is not enough.
      if (passwordAccepted_ && checkedByAdministrator_ && !button(AddEditUsers)->isHidden()) openEditor();
      break;
    default: break;
  }
}

// ---- the password check ----

void frmLogin::checkPassword() {
  auto* password = ctl<QLineEdit>("txtPassword");
  const QString name = nameText();
  users::UserTable::Check check;
  if (table_) {
    Step(kName, "txtPassword_KeyPress", [&] { check = table_->checkPassword(name, password->text()); });
  }
  if (!check.passed || !check.row) {
    // One message, whether the name or the password did not fit.
    prompts::MsgBox("Invalid Password, try again!", prompts::OKOnly, "Login");
    password->clear();
    password->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A copy, since setPassword below may change the rows that check.row points into.
  const users::UserRow row = *check.row;
  // A match marked legacyMatch has its password stored again in normalised form. If that write
  // fails it is reported and the log-in goes on.
  if (check.legacyMatch) {
    const QString normalised = users::NormalisePassword(password->text());
    Step(kName, "txtPassword_KeyPress", [&] { table_->setPassword(row.rowId, normalised); });
  }
  checkedRow_ = row.rowId;
  passwordAccepted_ = true;

  // The exact name "sales agent" gets the SalesAgent right whatever its row says. The rights go
  // only into the boxes here; they come into force in logIn.
  const int32_t rights = name == QLatin1String("sales agent") ? int32_t(users::SalesAgent) : row.rights();
  setRights(rights);
  checkedByAdministrator_ = (rights & users::Administrator) != 0;

  auto* project = ctl<QLineEdit>("txtProject");
  auto* initials = ctl<QLineEdit>("txtInitials");
  project->setReadOnly(false);
  project->show();
  initials->setText(row.initialsText());
  // Read-only because logIn takes the initials as the user's identity.
  initials->setReadOnly(true);
  initials->show();
  QList<int> buttons = {LogIn, LogOut, Cancel};
  // A role account (however it was named) keeps the password its administrator gave it.
  if (name != QLatin1String("Administrator") && !IsRoleAccount && !users::IsRoleAccountName(row.listedName()))
    buttons << ChangePassword;
  if (checkedByAdministrator_) buttons << AddEditUsers;
  showOnly(buttons, {0, 1, 2, 3, 5}, project);
  showBoxes(5, false);
}

void frmLogin::savePassword() {
  auto* password = ctl<QLineEdit>("txtPassword");
  const QString normalised = users::NormalisePassword(password->text());
  bool saved = false;
  // checkedRow_ is the row whose password was accepted, -1 if none. Without it or the table
  // nothing is written and the view stays as it is.
  if (table_ && checkedRow_ >= 0)
    saved = Step(kName, "CmdLogIn_Click", [&] { table_->setPassword(checkedRow_, normalised); });
  if (!saved) return;
  // Save stays shown and the new password stays in its box, so a second Save writes the
  // same password again.
  auto* logIn = ctl<QPushButton>("CmdLogIn", LogIn);
  // passwordAccepted_ still holds, so Log In works straight after the change. "Change password"
  // and "Add/Edit Users" stay hidden.
  for (int i : {LogIn, LogOut, Cancel}) ctl<QPushButton>("CmdLogIn", i)->show();
  logIn->setFocus(Qt::OtherFocusReason);
  ctl<QLabel>("lblLabels", 1)->hide();
  password->hide();
  setCaption("New password is saved");
}

// ---- log in and out ----

void frmLogin::logIn() {
  // One of two grounds is needed: a user already logged in when the window opened, or a password
  // accepted since.
  if (!loggedInView_ && !passwordAccepted_) return;
  gUserInitials = ctl<QLineEdit>("txtInitials")->text();
  if (frmExpProt* main = MainWindow()) main->setCaption(LoggedInMainCaption());
  const QString project = TrimBlanks(ctl<QLineEdit>("txtProject")->text());
  // A project that is empty or all blanks is stored as one blank: "   " becomes " ", while " ab "
  // becomes "ab".
  gProject = project.isEmpty() ? QStringLiteral(" ") : project;
  // Only an accepted password brings the boxes into force, box 6 included. From the logged-in view
  // the present rights stay.
  if (passwordAccepted_) gUserPriviledges = tickedRights(6);
  // Comes after the globals are set, because the main window is configured from the new rights.
  ConfigureMainWindow();
  unload();
}

void frmLogin::logOut() {
  if (!loggedInView_ && !passwordAccepted_) return;
  gUserInitials.clear();
  gProject.clear();
  // Has to be 0 before ConfigureMainWindow, or the main window would be set up for the old rights.
  gUserPriviledges = 0;
  if (frmExpProt* main = MainWindow()) main->setCaption(LoggedOutMainCaption());
  ConfigureMainWindow();
  unload();
}

// ---- the user editor ----

void frmLogin::openEditor() {
  AddEditMode = true;
  AddUserMode = EditUserMode = false;
  // Taken over before the next line clears both flags. From then on the check no longer stands for
  // whatever name is typed, but the master password command still knows who opened the editor.
  editorByAdministrator_ = passwordAccepted_ && checkedByAdministrator_;
  passwordAccepted_ = checkedByAdministrator_ = false;
  editedRow_ = -1;
  setCaption("Add/Edit User");
  setRights(gUserPriviledges);
  editorLayout();
}

// The editor before a user is chosen or defined.
void frmLogin::editorLayout() {
  setNameText(QString());
  auto* password = ctl<QLineEdit>("txtPassword");
  password->clear();
  auto* names = ctl<QComboBox>("cmbUserName");
  names->show();
  showOnly({Cancel}, {0}, names);
  password->hide();
  ctl<QLineEdit>("txtProject")->hide();
  ctl<QLineEdit>("txtInitials")->hide();
  showBoxes(0, false);
  // Must follow showOnly, which hides this button with the other extra controls.
  if (editorByAdministrator_) ctl<QPushButton>("cmdMasterPassword")->show();
}

void frmLogin::editListedUser(const QString& name, const users::UserRow* row) {
  if (!row) return;
  // Choosing a listed name edits that row, even after a new name was typed.
  EditUserMode = true;
  AddUserMode = false;
  editedRow_ = row->rowId;
  setCaption("Edit User " + name);
  auto* password = ctl<QLineEdit>("txtPassword");
  // Left empty, it means that the old password stays; saveEditor then passes none.
  password->clear();
  password->setReadOnly(false);
  // The password of "Administrator" cannot be typed here, so saving that row leaves it unchanged.
  password->setEnabled(name != QLatin1String("Administrator"));
  password->show();
  auto* initials = ctl<QLineEdit>("txtInitials");
  initials->setText(row->initialsText());
  initials->setReadOnly(true);
  initials->show();
  ctl<QLineEdit>("txtProject")->hide();
  setRights(row->rights());
  showOnly({Cancel, Save}, {0, 1, 3, 5}, nullptr);
  // The "Administrator" box is not shown, but its tick is set and saveEditor reads it, so editing
  // an administrator keeps that right. For a role account the boxes can be seen but not changed.
  showBoxes(5, !IsRoleAccount);
}

void frmLogin::defineNewUser(const QString& name) {
  if (name.trimmed().isEmpty()) return;
  // Stops before AddUserMode is set, so after the message the editor is as it was and another name
  // can be typed.
  if (table_ && table_->nameTaken(name)) {
    prompts::MsgBox("There is already a user named \"" + name.trimmed() +
                        "\". Choose the name from the list to edit that user, or type another name.",
                    prompts::OKOnly | prompts::Exclamation);
    return;
  }
  AddUserMode = true;
  editedRow_ = -1;
  setCaption("Defining new user '" + name + "'");
  auto* password = ctl<QLineEdit>("txtPassword");
  password->clear();
  password->setEnabled(true);
  password->setReadOnly(false);
  password->show();
  auto* initials = ctl<QLineEdit>("txtInitials");
  // Only a suggestion that can be overtyped: "Operator" gives "Ope".
  initials->setText(name.left(3));
  initials->setReadOnly(false);
  initials->show();
  auto* project = ctl<QLineEdit>("txtProject");
  project->setText(" ");
  project->hide();
  setRights(users::Reader | users::Guest | users::User);
  showOnly({Cancel, Save}, {0, 1, 3, 5}, password);
  showBoxes(5, true);
}

void frmLogin::saveEditor() {
  const QString name = nameText();
  auto* password = ctl<QLineEdit>("txtPassword");
  const QString initialsText = ctl<QLineEdit>("txtInitials")->text();
  if (initialsText.isEmpty()) {
    prompts::MsgBox("Please specify initials for user.");
    return;
  }
  if (name.trimmed().isEmpty()) {
    prompts::MsgBox("Please specify a name for user.");
    return;
  }
  // An older database may already hold two rows of one name; editing one under its own
  // name adds no duplicate.
  const users::UserRow* edited = table_ && !AddUserMode ? table_->findById(editedRow_) : nullptr;
  const bool renamed = !edited || !users::SameUserName(edited->userName.toString(), name);
  // The second argument leaves the edited row out of the comparison; -1 leaves out none.
  if (table_ && renamed && table_->nameTaken(name, AddUserMode ? -1 : editedRow_)) {
    prompts::MsgBox("There is already a user named \"" + name.trimmed() + "\". Please choose another name.",
                    prompts::OKOnly | prompts::Exclamation);
    return;
  }
  const QString initials = initialsText.left(3);
  // Boxes 0 to 5, ticks of hidden boxes included; box 6 is not saved from the editor.
  const int32_t rights = tickedRights(5);
  const bool adding = AddUserMode;
  const bool saved = Step(kName, "CmdLogIn_Click", [&] {
    // Raised inside Step, so a missing table is reported the same way as a failed write.
    if (!table_) rt::Raise(rt::ErrDatabase, "The list of users could not be read from the database");
    if (adding)
      table_->addUser(name, users::NormalisePassword(password->text()), initials, rights);
    else
      table_->updateUser(editedRow_, name,
                         password->text().isEmpty() ? std::nullopt
                                                    : std::optional<QString>(users::NormalisePassword(password->text())),
                         initials, rights);
  });
  // After a failure the view and all that was typed stay, so Save can be tried again.
  if (!saved) return;
  setCaption(adding ? "New user " + name + " is saved" : "Edits to user " + name + " are saved");
  fillNameList();
  password->clear();
  showOnly({Cancel}, {0}, ctl<QPushButton>("CmdLogIn", Cancel));
  password->hide();
  ctl<QLineEdit>("txtProject")->hide();
  ctl<QLineEdit>("txtInitials")->hide();
  showBoxes(0, false);
  // Saving also ends the editor: only Cancel is left, and choosing a name brings the log-in
  // prompt. The next user takes a new log-in as administrator.
  EditUserMode = AddUserMode = AddEditMode = editorByAdministrator_ = false;
  editedRow_ = -1;
}

// ---- new passwords typed twice: the first administrator and the master password ----

void frmLogin::newPasswordLayout(const QList<int>& labels, QWidget* focus) {
  auto* password = ctl<QLineEdit>("txtPassword");
  auto* again = ctl<QLineEdit>("txtPasswordAgain");
  for (QLineEdit* box : {password, again}) {
    box->clear();
    box->setEchoMode(QLineEdit::Password);
    box->setEnabled(true);
    box->setReadOnly(false);
    box->show();
  }
  ctl<QLineEdit>("txtProject")->hide();
  ctl<QLineEdit>("txtInitials")->hide();
  showBoxes(0, false);
  showOnly({Cancel, Save}, labels, focus);
  ctl<QLabel>("lblPasswordAgain")->show();
  // Shown a second time because showOnly has just hidden it with the other extra controls; label
  // and box must follow that call.
  again->show();
}

void frmLogin::firstAdministratorLayout() {
  // Set before the name box gets the focus, so that cmbUserName_GotFocus leaves its text alone and
  // Enter goes on to the password.
  newPassword_ = NewPassword::FirstAdministrator;
  auto* names = ctl<QComboBox>("cmbUserName");
  {
    // The list holds only accounts nobody can open; the administrator's name is a new one.
    ui::InitGuard guard(this);
    names->clear();
  }
  setNameText(QString());
  setCaption("Create the first administrator");
  newPasswordLayout({0, 1}, names);
  // Comes after newPasswordLayout, whose showOnly call would hide it again.
  ctl<QLabel>("lblFirstUser")->show();
  show();
  names->setFocus(Qt::OtherFocusReason);
}

void frmLogin::masterPasswordLayout() {
  newPassword_ = NewPassword::Master;
  setCaption("Set the master password");
  auto* password = ctl<QLineEdit>("txtPassword");
  newPasswordLayout({1}, password);
  // The master password belongs to no user: no name beside it.
  ctl<QComboBox>("cmbUserName")->hide();
}

void frmLogin::leaveNewPassword() {
  // Ends the view for all handlers. The caller has to lay out the next one; only the passwords are
  // wiped here and the name box, hidden for the master password, is brought back.
  newPassword_ = NewPassword::None;
  ctl<QLineEdit>("txtPassword")->clear();
  ctl<QLineEdit>("txtPasswordAgain")->clear();
  ctl<QComboBox>("cmbUserName")->show();
}

void frmLogin::cancelNewPassword() {
  // Remembered because leaveNewPassword resets it, and the way back depends on it.
  const NewPassword was = newPassword_;
  leaveNewPassword();
  if (was == NewPassword::Master) {
    setCaption("Add/Edit User");
    // AddEditMode and editorByAdministrator_ are still set, so this is the editor with its master
    // password command.
    editorLayout();
    return;
  }
  // Nothing was written: the window goes on as an ordinary load would have left it.
  fillNameList();
  for (const char* box : {"txtPassword", "txtProject", "txtInitials"}) ctl<QLineEdit>(box)->hide();
  loadedView();
}

void frmLogin::saveNewPassword() {
  auto* password = ctl<QLineEdit>("txtPassword");
  auto* again = ctl<QLineEdit>("txtPasswordAgain");
  if (newPassword_ == NewPassword::FirstAdministrator) {
    // The name is checked before the passwords, so a bad name does not cost what was typed in
    // them. A missing table counts as a problem too, which lets saveFirstAdministrator use table_
    // untested.
    const QString problem =
        table_ ? table_->firstAdministratorNameProblem(nameText())
               : QStringLiteral("The list of users could not be read from the database.");
    if (!problem.isEmpty()) {
      prompts::MsgBox(problem, prompts::OKOnly | prompts::Exclamation);
      ctl<QComboBox>("cmbUserName")->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  const QString problem = users::NewPasswordProblem(password->text(), again->text());
  if (!problem.isEmpty()) {
    prompts::MsgBox(problem, prompts::OKOnly | prompts::Exclamation);
    // Both boxes are emptied, since hidden characters give no hint which of them was mistyped.
    password->clear();
    again->clear();
    password->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (newPassword_ == NewPassword::FirstAdministrator)
    saveFirstAdministrator();
  else
    saveMasterPassword();
}

void frmLogin::saveFirstAdministrator() {
  auto* password = ctl<QLineEdit>("txtPassword");
  const QString name = nameText().trimmed();
  // Worked out before the boxes are cleared; they are emptied whether or not the save succeeds.
  const QString normalised = users::NormalisePassword(password->text());
  password->clear();
  ctl<QLineEdit>("txtPasswordAgain")->clear();
  qint64 rowId = -1;
  // One row in one statement: the account is there whole or not at all.
  const bool saved = Step(kName, "CmdLogIn_Click", [&] {
    rowId = table_->addUser(name, normalised, name.left(3), users::kAdministratorRights);
  });
  const users::UserRow* row = saved ? table_->findById(rowId) : nullptr;
  // newPassword_ is still set, so the same view stays open and the passwords can be typed again.
  if (!row) {
    password->setFocus(Qt::OtherFocusReason);
    return;
  }
  leaveNewPassword();
  // Logged in as the new administrator, as after a passed check and Log In.
  checkedRow_ = row->rowId;
  // logIn reads all it needs from these flags and the boxes, so rights, initials and project must
  // be filled before it is called.
  passwordAccepted_ = checkedByAdministrator_ = true;
  setRights(row->rights());
  ctl<QLineEdit>("txtInitials")->setText(row->initialsText());
  ctl<QLineEdit>("txtProject")->setText(gProject);
  prompts::MsgBox("The first administrator, \"" + name +
                      "\", is saved and logged in. To add users, log in again as \"" + name +
                      "\" and choose Add/Edit Users.",
                  prompts::OKOnly | prompts::Information);
  // Must stay last: logIn unloads the window, which frees the table that row points into.
  logIn();
}

void frmLogin::saveMasterPassword() {
  auto* password = ctl<QLineEdit>("txtPassword");
  const QString typed = password->text();
  password->clear();
  ctl<QLineEdit>("txtPasswordAgain")->clear();
  // Checked again at the moment of saving, so a call outside an administrator's editor writes
  // nothing.
  if (!AddEditMode || !editorByAdministrator_) {
    cancelNewPassword();
    return;
  }
  // Handed over as typed, without NormalisePassword. On failure the view stays, with both boxes
  // already empty.
  if (!Step(kName, "CmdLogIn_Click", [&] { users::SaveMasterPassword(typed); })) {
    password->setFocus(Qt::OtherFocusReason);
    return;
  }
  leaveNewPassword();
  editorLayout();
  setCaption("The master password is saved");
}

void frmLogin::cmdMasterPassword_Click() {
  // The command is shown only in an administrator's editor; the right is checked anyway.
  if (!AddEditMode || !editorByAdministrator_) {
    prompts::MsgBox(
        "Only an administrator can set the master password. Log in as an administrator and choose Add/Edit Users.",
        prompts::OKOnly | prompts::Exclamation);
    return;
  }
  // Not while a user is being added or edited, since the other layout would clear the password
  // typed there.
  if (AddUserMode || EditUserMode || newPassword_ != NewPassword::None) return;
  masterPasswordLayout();
}
