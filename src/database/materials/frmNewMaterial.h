#pragma once
// The material editor: modify a row of "Materials" (pick a name, change, Save or Cancel) or
// add one from its type's prototype (pick a type, change, name it, Save As or Exit). The row
// is read when a name or type is picked and written only by Save or Save As; every other
// end of the window, the close box included, leaves the table as it was.
#include <QSqlRecord>
#include <QString>
#include <cstdint>
#include <optional>

#include "database/materials/MaterialArray.h"
#include "database/materials/MaterialViews.h"
#include "platform/Form.h"

// The temperature-correction frame in twips: its coefficients and the reference temperatures
// beside them.
constexpr int kTemperatureFrameWidth = 4020;

class frmNewMaterial : public ui::Form {
  Q_OBJECT
 public:
  frmNewMaterial();

  void visibility_change();
  void create_array();
  // The caption the operator reads beside a bound box ("density in g/cm.cu"); the box's
  // field when it has none.
  static QString BoxCaption(const QString& key, const QString& field);
  void verify_array();
  void write_array();
  void fill_material_names();
  void select_material();
  void pyncnometer_setup();
  void pyncnometer();

  void cmbMaterialName_DropDown();
  void cmbMaterialName_Click();
  void cmbMaterialName_LostFocus();
  void cmdSave_Click();
  void cmdCancel_Click();
  void optMaterial_Click(int index);
  void txtNewMaterialName_Change();
  void cmdSaveAs_Click();
  void cmdExit_Click();
  void cmdPyncnometer_Click();
  void txtScatteringCoefficient_Change();
  void txtThermalExpansion_Change();
  void txtIntrinsicAttenuation_Change(int index);
  void mnuViewTCorrections_Click();
  void mnuAllProperties_Click();
  void mnuStandardMaterials_Click();
  // A click on a property's caption: its help text.
  void HelpCaption_Click(const QString& label);

  int16_t ShownType = 0;
  int16_t AcousticFlag = 0;
  int16_t ElectroacousticFlag = 0;
  int16_t ModifiedScattering = 0;
  int16_t ModifiedThExp = 0;
  int16_t ModifiedAttA1 = 0;
  int16_t CheckFailed = 0;
  int16_t PycnometerMode = 0;
  materials::MaterialArray MaterialArray;

  // A control's text by name, an array element as "txtV1(3)": a text box's or a label's.
  QString boxText(const QString& key) const;
  void setBoxText(const QString& key, const QString& text);

 protected:
  void Form_Load() override;

 private:
  void buildControls();
  void wireHandlers();
  QWidget* control(const QString& key) const;
  materials::BoxTexts boxTexts() const;
  // Shows a row in the bound boxes (nothing for none) under the window's guard, and keeps
  // what they then show, against which Save finds the changed boxes.
  void showRow(const std::optional<QSqlRecord>& row);
  void applyView(const materials::View& view);
  void showPycnometerFor(int type);
  bool mayDefineMaterials();

  std::optional<QSqlRecord> row_;  // the row the boxes show
  bool picked_ = false;            // a name was picked, so Save has a row to write
  materials::BoxTexts shown_;      // the bound boxes as the row filled them
};
