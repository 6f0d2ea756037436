#pragma once
// The main window. Its load runs the whole start-up (Startup.cpp); its controls are those
// the start-up and the windows of the other subsystems act on.
#include <QLabel>
#include <QToolBar>
#include <functional>
#include <map>
#include <set>

#include "platform/Form.h"

class QAction;

// What a data control of the main window is bound to; the record-set behaviour comes with
// the windows that move through its rows.
struct DataControl {
  QString connect;
  QString databaseName;
  QString recordSource;
};

// Runs configureForm on the main window when it is loaded (log-in, options).
void RunMainConfigureForm();

// The main window's caption for the model: after the start-up and an automatic log-in (the
// model W0 leaves out the maker's name), and after the log-in window logs in or out.
enum class HomeCaption { Started, LoggedIn, LoggedOut };
QString MainWindowCaption(const QString& code, const QString& title, HomeCaption when = HomeCaption::Started);

class frmExpProt : public ui::Form {
  Q_OBJECT
 public:
  frmExpProt();

  // Panel 1 or 2 of the status bar.
  QLabel* statusPanel(int panel) const;
  // Also seen by the status observer of the core (tests read the succession of texts).
  void setStatusText(const QString& text);
  // Sample-mode tool-bar button k (1..5).
  QAction* toolbarButton(int k) const;
  QToolBar* toolbar() const { return toolbar_; }
  // A control, menu item or tool-bar button by the names the model table uses.
  void setItemVisible(const QString& name, bool visible);
  bool itemVisible(const QString& name) const;

  // Data1 ("Materials"), Data2, Data3 and DataMeas.
  DataControl& dataControl(const QString& name);
  void bindDataControls(const QString& connect, const QString& databaseName);

  // True for a menu that holds items and for an item with a handler.
  bool hasAction(const QString& name) const;

  // The menus the start-up holds disabled until it is done.
  static const QStringList& heldDisabledMenus();

  // Sets menus and controls from the shared state (model, rights, options); the rules of
  // the main-window configuration fill it as their windows come.
  void configureForm();

  void mnuAbout_Click();
  void mnuHOpManualPdf_Click();
  void mnuHOpManualDoc_Click();
  void mnuHQuickStart_Click();
  void mnuHOpManualOstrel_Click();
  void mnuCStatus_Click();
  void mnuSetupParameters_Click();
  void mnuVSet_Click();
  // Sample-mode tool bar button (1..5): the mode, then configureForm.
  void ExpProtToolbar_ButtonClick(int button);
  // The live temperature and pH boxes between probe readings (Tag "0", black) and manual
  // entry (Tag "1", red).
  void lblTemperature_DblClick();
  void lblChem2_DblClick();
  // Tools > "Content Wizard".
  void mnuTContent_Click();
  // File > Exit: the set-up is kept, then the operator is asked (not in Start Again mode)
  // before the window closes and the program ends.
  void mnu_File_Exit_Click();
  // View toggles (the item's mark before the click decides): marked, the mark goes and the
  // window is hidden, kept loaded; unmarked, the window is restored and shown and marked.
  void mnuVGrid_Click();
  void mnuVTemperatureControl_Click();
  void mnuVChem1Control_Click();
  void mnuVBuretteControl_Click();
  void mnuVMotorControl_Click();
  void mnuVSignalProcessor_Click();
  void mnuVDAQ_Click();
  // Tools > "RS232 Communication": the remote-control window, toggled like the View items.
  void mnuTRS232_Click();
  void mnuVOnline_Click();
  // View > "&Analysis": the Analysis window, shown at the screen's right.
  void mnuVAnalysis_Click();
  // The panel toggles of this window.
  void mnuVAprioriSize_Click();
  void mnuVRunTimeAnal_Click();
  // The automatic start: attenuation, the set-up editor (modal), the second user preset,
  // the time protocol in slot 4, and Run. A failing step ends it (the caller reports).
  void AutoStart();

  // The database utilities (frmExpProtDatabaseUtilities.cpp): the database in use opened with its
  // program, the switches between the own and an exported database, and the update of the
  // own database to the shipped materials. The switches and the update ask for the Service right.
  void mnu_F_DATABASE_Click();
  void mnuVDatabase_Click();
  void mnuTDViewZQ_aco_Click();
  void mnuTDMinibase_Click();
  void mnuTDupdate_Click();

  // The highest controller slot a run fills: 5 when the temperature controller takes part.
  int16_t LastControllerSlot = 0;

 protected:
  void Form_Load() override;
  // A close while a run goes asks first (frmExpProtShutdown.cpp); a close during the shutdown
  // is ignored.
  void Form_QueryUnload(bool& cancel) override;
  void Form_Unload(bool& cancel) override;
  // A close (the close box, File > Exit, the session's end) runs the shutdown sequence; an
  // unload from code, which only the tests' clean-up does, ends without it.
  void closeEvent(QCloseEvent* event) override;

 private:
  QToolBar* toolbar_ = nullptr;
  QLabel* panel1_ = nullptr;
  QLabel* panel2_ = nullptr;
  std::map<QString, DataControl> data_;
  std::set<QString> wired_;
  bool closing_ = false;
  void wire(const QString& name, std::function<void()> handler);
  // The View, Tools and top-level items of frmExpProtMenus.cpp.
  void wireMainMenus();
  void wireDatabaseUtilities();
};
