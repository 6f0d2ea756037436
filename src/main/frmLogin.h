#pragma once
// The log-in window: who works at the instrument, with which rights and on which project,
// and the administrator's editor of users. Its results are gUserPriviledges, gUserInitials
// and gProject (CoreState.h); the users and their passwords live in Users.h.
//
// The rights in force change only at Log In after a passed password check (to the rights
// shown) and at Log Out (to none). The editor and the password change never touch them.
//
// While nobody can log in (no listed user's password opens and no master password is set),
// loading asks once for the first administrator instead; Cancel gives the view of an
// ordinary load. An administrator's editor also sets the master password.
#include <QString>
#include <memory>

#include "platform/Form.h"

class QPushButton;

namespace users {
class UserTable;
struct UserRow;
}

class frmLogin : public ui::Form {
  Q_OBJECT
 public:
  frmLogin();
  ~frmLogin() override;

  // Shows the window modeless with the focus, loading it first when it is not loaded.
  static void ShowLogin();
  // Puts the flag that outlives the window back to its start value.

  // Captions the window gives the main window.
  static QString LoggedInMainCaption();
  static QString LoggedOutMainCaption();

  void cmbUserName_GotFocus();
  void cmbUserName_Click();
  void cmbUserName_KeyPress(int& keyAscii);
  void txtPassword_KeyPress(int& keyAscii);
  void txtProject_KeyPress(int& keyAscii);
  void txtInitials_KeyPress(int& keyAscii);
  void txtPasswordAgain_KeyPress(int& keyAscii);
  void CmdLogIn_Click(int index);
  void cmdMasterPassword_Click();
  void Form_KeyPress(int& keyAscii);

  // The window's flags, for the windows and tests that look at its state.
  bool addEditMode() const { return AddEditMode; }
  bool addUserMode() const { return AddUserMode; }
  bool editUserMode() const { return EditUserMode; }
  bool changingPassword() const { return ChangingPassword; }
  bool firstAdministratorMode() const { return newPassword_ == NewPassword::FirstAdministrator; }
  bool settingMasterPassword() const { return newPassword_ == NewPassword::Master; }

  // The sum of 2^i over the ticked rights boxes 0..last.
  int32_t tickedRights(int last = 6) const;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  enum Button { LogIn = 0, LogOut = 1, Cancel = 2, Save = 3, ChangePassword = 4, AddEditUsers = 5 };
  // The views that take a new password typed twice.
  enum class NewPassword { None, FirstAdministrator, Master };

  QPushButton* button(int index) const;
  void fillNameList();
  void setNameText(const QString& text);
  QString nameText() const;
  void setRights(int32_t rights);
  // Visibility of the buttons and labels named; all others are hidden, and so are the
  // controls of the new-password views and the master-password command. The focus goes to
  // `focus` before anything is hidden, so no hidden control hands it on by chance.
  void showOnly(const QList<int>& buttons, const QList<int>& labels, QWidget* focus);
  void showBoxes(int count, bool enabled);
  void promptLayout();
  // The view of an ordinary load: the logged-in view or the log-in prompt.
  void loadedView();
  void firstAdministratorLayout();
  void masterPasswordLayout();
  void newPasswordLayout(const QList<int>& labels, QWidget* focus);
  void leaveNewPassword();
  void saveNewPassword();
  void saveFirstAdministrator();
  void saveMasterPassword();
  void cancelNewPassword();
  void checkPassword();
  void openEditor();
  void editorLayout();
  void editListedUser(const QString& name, const users::UserRow* row);
  void defineNewUser(const QString& name);
  void saveEditor();
  void savePassword();
  void logIn();
  void logOut();

  bool AddEditMode = false;
  bool AddUserMode = false;
  bool EditUserMode = false;
  bool ChangingPassword = false;

  std::unique_ptr<users::UserTable> table_;
  bool loggedInView_ = false;       // loaded while somebody was logged in
  bool passwordAccepted_ = false;   // the check of step 5 passed for checkedRow_
  bool checkedByAdministrator_ = false;
  qint64 checkedRow_ = -1;
  qint64 editedRow_ = -1;
  NewPassword newPassword_ = NewPassword::None;
  bool editorByAdministrator_ = false;  // the open editor was opened after an administrator's check
};
