#pragma once
// The titration protocol editor: the protocol of slot 4 shown in its boxes, the set-point
// path computed and drawn as the path boxes change, the reagents checked against the
// burettes, and OK storing the protocol in the slot of the window's Tag. Three instances
// (slot 3, slot 4, the data view's), each a window loaded at its first use and unloaded
// by its OK.
#include <QString>
#include <memory>
#include <optional>

#include "platform/Form.h"
#include "protocol/TitrationEditor.h"

class QCheckBox;
class QComboBox;
class QLabel;
namespace ui {
class Chart;
}

class FrmTitProt : public ui::Form {
  Q_OBJECT
 public:
  FrmTitProt();

  // The slot OK writes: "3" or "4"; empty for the data view's editor, which writes none.
  QString Tag;
  // On while a path box's text was edited and its schedule not yet rebuilt on leaving.
  bool PathChanged = false;

  void Form_Load() override;
  void cmdOK_Click();
  int checkReagents();
  void cmbType_Click();
  void CalcTargetPoints();
  void MakeGraph();
  void chkUserDefinedSched_Click();
  void Graph1_DblClick();
  void mnuVDetails_Click();
  void chkReagent_Click(int index);

  void cmbMin_Change();
  void CmbMax_Change();
  void CmbPoints_Change();
  void CmbSweeps_Change();
  void cmbMin_Click();
  void CmbMax_Click();
  void CmbPoints_Click();
  void CmbSweeps_Click();
  void cmbScale_Click();
  void cmbIniDir_Click();
  void cmbIniPoint_Click();
  void cmbFinPoint_Click();
  void cmbMin_LostFocus();
  void CmbMax_LostFocus();
  void CmbPoints_LostFocus();
  void CmbSweeps_LostFocus();
  void cmbScale_LostFocus();

  QComboBox* box(const char* name) const;
  QCheckBox* chkReagent(int i) const;
  QLabel* label(const char* name, int index = -1) const;
  ui::Chart* Graph1() const;
  int typeIndex() const;

 protected:
  void Form_Unload(bool& cancel) override;

 private:
  void wire();
  // The type's own layout and defaults, between the common steps of cmbType_Click.
  void applyTypeLayout();
  void setText(const char* name, const QString& text);
  // OK's own refusals: a "," in a box or a reagent label, a user schedule longer than the
  // protocol holds.
  bool refusesToStore();
};

// The design frame and (outside demo mode) the Run button enabled again, as OK leaves them.
void GiveBackDesignAfterTitrationEditor();

// One editor object of the experiment design: its window made and loaded at each first use
// after an unload.
class TitProtEditor : public TitrationEditorWindow {
 public:
  FrmTitProt& window();
  void setTag(const QString& slot) override;
  void setCaption(const QString& caption) override;
  void show() override;
  void chooseType(int index) override;
  void choosePoints(int index) override;
  void pressOK() override;

 private:
  std::unique_ptr<FrmTitProt> window_;
};

// The maker the wiring installs for the experiment design.
std::unique_ptr<TitrationEditorWindow> MakeTitProtEditor();
// The data view's editor (no Tag: it stores into no slot).
TitProtEditor& DataViewTitProt();

// Why a protocol text cannot be run with the reagents the burettes hold now; none when it can.
std::optional<QString> InstalledProtocolProblem(const QString& protocol);
// The data view's hand-over of a stored protocol: checked whole first; a protocol that fails
// is refused with its message and slot 4 keeps what it held. Otherwise it goes into slot 4
// and the data view's editor shows it. Whether it was taken.
bool HandOverTitrationProtocol(const QString& protocol);
void ResetTitProtState();
