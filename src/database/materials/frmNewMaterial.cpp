/*
 * Runs the material editor window: it shows a row of "Materials" in boxes, switches them by type,
 * and saves the edits or a new row. Picking a name or a type loads a row through showRow, which
 * also keeps the box texts in shown_ for later comparison. Saving an existing material writes the
 * boxes whose text differs from shown_, while Save As writes a whole row from the snapshot
 * MaterialArray. create_array must run before verify_array, which checks and may adjust that
 * snapshot. ShownType, picked_ and the three Modified flags carry the state between the event
 * handlers.
 */
#include "database/materials/frmNewMaterial.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QRegularExpression>
#include <QVariant>
#include <cmath>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/Database.h"
#include "db/RecordSet.h"
#include "database/materials/MaterialStore.h"
#include "database/materials/Pycnometer.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"

namespace {

const char* const kWindow = "frmNewMaterial";
const char* const kUniqueName = "you must use unique material name, not existing in the Materials table";
const char* const kNoRight =
    "Your log-in does not allow to define materials: this needs the User, Expert, Service or Administrator right.";

// The window's width at load and with the temperature corrections, and the height of its
// client area, which holds the pycnometer frame below the property frame.
constexpr int kNarrowWidth = 6750;
constexpr int kWideWidth = 6750 + kTemperatureFrameWidth + 60;
constexpr int kClientHeight = 9255;

// The order is the index of the reference temperature boxes: 0 gives the field "Density  Tr", with
// two spaces, and 6 gives "S_Speed  Tr".
const char* const kProperties[] = {"Density",         "Viscosity", "Diel_Per", "Heat Capacity", "Thermal Conductivity",
                                   "ThermoExpansion", "S_Speed"};

// The bound controls and their fields, but the name list.
const std::vector<std::pair<QString, QString>>& BoundControls() {
  static const std::vector<std::pair<QString, QString>> bound = [] {
    std::vector<std::pair<QString, QString>> b = {
        {"txtMaterialName", "Name"}, {"txtMaterialTypeIndex", "Rank"}, {"txtComment", "Sub Name"}};
    // The porosity slot gets no binding here; cmdSaveAs_Click stores it from the snapshot for type
    // 7.
    for (const materials::SlotBox& s : materials::NumberSlots())
      if (s.slot != materials::kPorosity) b.push_back({QString::fromLatin1(s.box), QString::fromLatin1(s.field)});
    for (int k = 0; k < 7; ++k)
      b.push_back({QString("txtReferenceTemperature(%1)").arg(k), QString::fromLatin1(kProperties[k]) + "  Tr"});
    b.push_back({"txtReferenceTemperature(7)", "Attenuation Tr"});
    b.push_back({"txtReferenceTemperature(8)", "Conductivity  Tr"});
    b.push_back({"lblDateTime", "RevDate"});
    b.push_back({"lblInstrumentType", "Origin"});
    b.push_back({"lblModifiedScattering", "Attenuation Frequency Err"});
    b.push_back({"lblModifiedThExp", "ThermoExpansion Err"});
    b.push_back({"lblModifiedAttA1", "Attenuation Err"});
    return b;
  }();
  return bound;
}

// These fields skip the number checks when saving; the date counts as text here too.
bool TextField(const QString& field) {
  return field == "Name" || field == "Sub Name" || field == "Origin" || field == "RevDate";
}

// A field as its bound box shows it: Null empty, a number in its single-precision text.
QString FieldText(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return rt::CStrSng(float(v.toDouble()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return QString::number(v.toLongLong());
    default:
      return v.toString();
  }
}

// Values of 32768 and beyond in size give 0, so the callers can narrow the result to 16 bits
// without loss.
int Flag(const QString& caption) {
  const double v = rt::RoundHalfEven(rt::Val(caption));
  return std::isfinite(v) && std::fabs(v) < 32768 ? int(v) : 0;
}

// A stored number from the snapshot's print form.
QVariant Stored(float v) { return rt::Val(materials::PrintForm(v)); }

}  // namespace

frmNewMaterial::frmNewMaterial() : Form(kWindow) {
  setCaption("New Material");
  buildControls();
  wireHandlers();
}

// Splits an array key such as "txtV1(3)" into the name "txtV1" and index 3; a key without an index
// is looked up whole.
QWidget* frmNewMaterial::control(const QString& key) const {
  static const QRegularExpression element(R"(^(\w+)\((\d+)\)$)");
  const auto m = element.match(key);
  if (m.hasMatch()) return ctl<QWidget>(m.captured(1), m.captured(2).toInt());
  return ctl<QWidget>(key);
}

QString frmNewMaterial::boxText(const QString& key) const {
  QWidget* w = control(key);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  // A key that finds no control, or one of another kind, reads as empty text.
  return {};
}

void frmNewMaterial::setBoxText(const QString& key, const QString& text) {
  QWidget* w = control(key);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(text);
    // Back to the start, so that a text longer than the box shows its beginning.
    e->setCursorPosition(0);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(text);
  }
}

materials::BoxTexts frmNewMaterial::boxTexts() const {
  materials::BoxTexts t;
  for (const auto& [key, field] : BoundControls()) t[key] = boxText(key);
  // The new-name box has no field in the row and so is no bound control, but the snapshot takes
  // its name from it.
  t["txtNewMaterialName"] = boxText("txtNewMaterialName");
  return t;
}

void frmNewMaterial::showRow(const std::optional<QSqlRecord>& row) {
  {
    ui::InitGuard guard(*this);
    // Without a row every bound box is emptied, so nothing of the previous material stays on
    // screen.
    for (const auto& [key, field] : BoundControls()) setBoxText(key, row ? FieldText(row->value(field)) : QString());
  }
  row_ = row;
  // Read back from the controls, not from the row, so that saving compares text with text and the
  // display form of a number does not count as an edit.
  shown_ = boxTexts();
}

void frmNewMaterial::applyView(const materials::View& view) {
  // Every name in the view must be a control of this window, as the pointer is used at once.
  for (auto it = view.visible.begin(); it != view.visible.end(); ++it) control(it.key())->setVisible(it.value());
  if (view.label12Caption) ctl<QLabel>("Label12")->setText(*view.label12Caption);
  if (view.label14Caption) ctl<QLabel>("Label14", 0)->setText(*view.label14Caption);
}

void frmNewMaterial::Form_Load() {
  const QString procedure = ".Form_Load";
  // Takes material types, which count from 1; the option buttons count from 0.
  auto hide = [this](std::initializer_list<int> types) {
    for (int t : types) ctl<QWidget>("optMaterial", t - 1)->setVisible(false);
  };
  auto caption = [this](int type, const char* text) { ctl<QAbstractButton>("optMaterial", type - 1)->setText(text); };
  if (gModelCode == "R00" || gModelCode == "R01" || gModelCode == "R10") {
    hide({2, 3, 5, 6, 7});
    caption(1, "new particle");
    caption(4, "new liquid");
  } else if (gModelCode == "U0") {
    hide({1, 2, 3, 5, 6, 7});
    caption(4, "new liquid");
  }
  if (gSampleMode == SampleMode::Porous) {
    hide({1, 2, 3, 4, 5, 6});
    caption(7, "porous particles");
  }
  ctl<QWidget>("frmSpecifyValue")->setVisible(false);
  ctl<QWidget>("frmPyncnometer")->setVisible(false);
  for (const char* b : {"cmdSave", "cmdCancel", "cmdSaveAs"}) ctl<QWidget>(b)->setEnabled(false);
  ctl<QWidget>("txtMaterialTypeIndex")->setEnabled(false);
  Step(kWindow, procedure, [this] {
    fill_material_names();
    // The data control stands on the last row of the table.
    const auto rows = materials::AllMaterialRows(materials::MaterialsFile());
    // An empty table has no last row to show, so this is raised as an error before rows.back() is
    // reached.
    if (rows.empty()) rt::Raise(db::ErrNoCurrentRecord, "No current record.");
    showRow(rows.back());
  });
  // The two flags decide which properties the type views show. A model that matches none of these
  // prefixes leaves both as they were.
  const QString family = gModelCode.left(2);
  if (family.startsWith("R0")) {
    ElectroacousticFlag = 1;
    AcousticFlag = 0;
  } else if (family.startsWith('S')) {
    AcousticFlag = 1;
    ElectroacousticFlag = 0;
  } else if (family.startsWith('Q')) {
    AcousticFlag = 1;
    ElectroacousticFlag = 1;
  }
  // The menu bar takes its height from the window, so it is added to keep the client area at full
  // height.
  const int menuTwips = ui::toTwips(menuBar()->sizeHint().height());
  const QRect g = ui::twipsGeometry(this);
  setTwipsGeometry(g.left(), g.top(), kNarrowWidth, kClientHeight + menuTwips);
  clk::DoEvents();
}

void frmNewMaterial::fill_material_names() {
  auto* list = ctl<QComboBox>("cmbMaterialName");
  // The index is kept before clear() loses it; cmbMaterialName_LostFocus uses it to go back to the
  // earlier choice.
  list->setProperty("Tag", QString::number(list->currentIndex()));
  ui::InitGuard guard(*this);
  list->clear();
  const auto rows = materials::AllMaterialRows(materials::MaterialsFile());
  list->addItems(materials::MaterialNames(rows, menu("mnuStandardMaterials")->isChecked()));
}

void frmNewMaterial::select_material() {
  const QString name = ctl<QComboBox>("cmbMaterialName")->currentText();
  // A name with no row gives none, and showRow then empties the boxes.
  showRow(materials::MaterialRow(materials::MaterialsFile(), name));
}

void frmNewMaterial::visibility_change() {
  applyView(materials::visibility_change(ShownType, AcousticFlag, ElectroacousticFlag));
}

// ShownType is not changed, so the next visibility_change returns to the view of the type.
void frmNewMaterial::mnuAllProperties_Click() { applyView(materials::AllPropertiesView()); }

void frmNewMaterial::create_array() { materials::create_array(MaterialArray, boxTexts(), ShownType); }

void frmNewMaterial::verify_array() {
  // The check may change the snapshot as well as judge it. The callers learn the outcome from
  // CheckFailed, and the messages are shown here.
  const materials::Verdict v = materials::verify_array(MaterialArray, ShownType, boxText("txtIntrinsicAttenuation(1)"));
  CheckFailed = v.checkFailed ? 1 : 0;
  for (const QString& m : v.messages) prompts::MsgBox(m, prompts::OKOnly);
}

void frmNewMaterial::write_array() {
  const materials::BoxTexts t = materials::write_array(MaterialArray, AcousticFlag, ElectroacousticFlag);
  for (auto it = t.begin(); it != t.end(); ++it) setBoxText(it.key(), it.value());
}

void frmNewMaterial::showPycnometerFor(int type) {
  // A type without a mode keeps the mode used before, and the frame is still shown and laid out by
  // it.
  if (const auto mode = materials::PycnometerModeOf(type)) PycnometerMode = int16_t(*mode);
  ctl<QWidget>("frmPyncnometer")->setVisible(true);
  pyncnometer_setup();
}

void frmNewMaterial::pyncnometer_setup() {
  const auto layout = materials::pyncnometer_setup(PycnometerMode);
  if (!layout) return;
  ctl<QGroupBox>("frmPyncnometer")->setTitle(layout->caption);
  for (int k = 0; k <= 10; ++k) {
    auto* box = ctl<QLineEdit>("txtPyncnometer", k);
    box->setVisible(layout->visible[size_t(k)]);
    QPalette p = box->palette();
    // The normal colour is set explicitly as well, or a box would stay red from the mode before.
    p.setColor(QPalette::Text, layout->red[size_t(k)] ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    box->setPalette(p);
  }
  for (auto it = layout->texts.begin(); it != layout->texts.end(); ++it)
    setBoxText(QString("txtPyncnometer(%1)").arg(it.key()), it.value());
}

void frmNewMaterial::pyncnometer() {
  std::array<QString, 11> boxes;
  for (int k = 0; k <= 10; ++k) boxes[size_t(k)] = boxText(QString("txtPyncnometer(%1)").arg(k));
  const materials::PycnometerResult r = materials::pyncnometer(PycnometerMode, boxes, boxText("txtDensity"));
  if (r.message) prompts::MsgBox(*r.message, prompts::OKOnly);
  // Applied even when there is a message, because some failed checks put a "0" into their result
  // box.
  for (auto it = r.boxes.begin(); it != r.boxes.end(); ++it)
    setBoxText(QString("txtPyncnometer(%1)").arg(it.key()), it.value());
  for (auto it = r.properties.begin(); it != r.properties.end(); ++it) setBoxText(it.key(), it.value());
  // Kept at full precision in the snapshot for now; in view 7 the next create_array takes the
  // porosity from the box again, with its two decimals.
  if (r.porosity) MaterialArray.value[materials::kPorosity] = *r.porosity;
}

void frmNewMaterial::cmdPyncnometer_Click() { pyncnometer(); }

void frmNewMaterial::cmbMaterialName_DropDown() {
  // Opening the list chooses the path of editing an existing material: the frame for creating one
  // is hidden and Save is enabled.
  ctl<QWidget>("frmSpecifyValue")->setVisible(true);
  ctl<QWidget>("frmCreateNewMaterial")->setVisible(false);
  ctl<QWidget>("cmdSave")->setEnabled(true);
  ctl<QWidget>("cmdCancel")->setEnabled(true);
  fill_material_names();
}

void frmNewMaterial::cmbMaterialName_Click() {
  // Edits to the row shown before are dropped with it.
  select_material();
  // False when the name has no row; cmdSave_Click then closes the window without storing.
  picked_ = row_.has_value();
  // The type must be known before the view and the snapshot, which both depend on it.
  ShownType = int16_t(row_ ? materials::WholeField(*row_, "Rank") : 0);
  ctl<QWidget>("txtMaterialTypeIndex")->setEnabled(true);
  visibility_change();
  create_array();
  showPycnometerFor(ShownType);
  // Read last, from the labels the row has just filled, so the stored flags replace whatever was
  // set while the boxes changed.
  ModifiedScattering = int16_t(Flag(boxText("lblModifiedScattering")));
  ModifiedThExp = int16_t(Flag(boxText("lblModifiedThExp")));
  ModifiedAttA1 = int16_t(Flag(boxText("lblModifiedAttA1")));
}

void frmNewMaterial::cmbMaterialName_LostFocus() {
  auto* list = ctl<QComboBox>("cmbMaterialName");
  if (!list->currentText().isEmpty()) return;
  const int previous = int(rt::Val(list->property("Tag").toString()));
  // Covers a saved -1, when nothing had been chosen, and a list that has since become shorter.
  if (previous < 0 || previous >= list->count()) return;
  {
    ui::InitGuard guard(*this);
    // Going through -1 makes the next call a real change of index, as Qt signals nothing when the
    // index stays the same. That second call is made outside the guard.
    list->setCurrentIndex(-1);
  }
  list->setCurrentIndex(previous);
}

bool frmNewMaterial::mayDefineMaterials() {
  using namespace UserRight;
  // One of the four rights is enough. A refusal has already been reported here, so the callers
  // just return.
  if (gUserPriviledges & (User | Expert | Service | Administrator)) return true;
  prompts::MsgBox(kNoRight, prompts::OKOnly | prompts::Exclamation);
  return false;
}

void frmNewMaterial::cmdSave_Click() {
  if (!mayDefineMaterials()) return;
  // The boxes the operator changed, as the row stores them; a text that is no number is
  // refused before anything is checked or stored.
  QStringList fields;
  QVariantList values;
  for (const auto& [key, field] : BoundControls()) {
    // Handled apart: the name is the key of the update, the type is added below once it is
    // checked, and the date and flags are set by this method itself.
    if (field == "Name" || field == "Rank" || field == "RevDate" || key.startsWith("lblModified")) continue;
    const QString text = boxText(key);
    // An untouched box is skipped, so a stored number with more digits than the box shows is not
    // overwritten by its shorter text.
    if (text == shown_.value(key)) continue;
    if (TextField(field)) {
      fields << field;
      // A cleared text box is stored as Null, not as an empty string.
      values << (text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
      continue;
    }
    const materials::StoredNumber n = materials::StrictNumber(text);
    if (!n.ok) {
      prompts::MsgBox(QString("%1: \"%2\" is not a number").arg(BoxCaption(key, field), text), prompts::OKOnly);
      return;
    }
    fields << field;
    values << (n.null ? QVariant(QMetaType::fromType<double>()) : QVariant(n.value));
  }
  create_array();
  // A type beyond 16 bits becomes 0 here and is refused below; a typed 2.5 becomes 2, and the box
  // is set to show it.
  ShownType = MaterialArray.type ? *MaterialArray.type : int16_t(0);
  {
    ui::InitGuard guard(*this);
    setBoxText("txtMaterialTypeIndex", QString::number(ShownType));
  }
  if (!MaterialArray.type || ShownType < 1 || ShownType > 7) {
    prompts::MsgBox("Material type must be integer from 1 to 7", prompts::OKOnly);
    ui::InitGuard guard(*this);
    setBoxText("txtMaterialTypeIndex", "1");
    return;
  }
  verify_array();
  if (CheckFailed == 1) return;
  // The boxes then show a prototype or no row at all, so there is nothing to update: the window
  // closes and nothing is written.
  if (!picked_) {
    unload();
    return;
  }
  // The type is compared as text with what the row showed, so "Rank" is written only when it
  // differs.
  if (QString::number(ShownType) != shown_.value("txtMaterialTypeIndex")) {
    fields << "Rank";
    values << int(ShownType);
  }
  const QDateTime now = clk::Now();
  // The revision date moves only when one of the three flagged properties was changed; other edits
  // leave it alone.
  if (ModifiedScattering == 1 || ModifiedThExp == 1 || ModifiedAttA1 == 1) {
    setBoxText("lblDateTime", db::DateText(now));
    fields << "RevDate";
    values << db::DateValue(now);
  }
  setBoxText("lblModifiedScattering", QString::number(ModifiedScattering));
  setBoxText("lblModifiedThExp", QString::number(ModifiedThExp));
  setBoxText("lblModifiedAttA1", QString::number(ModifiedAttA1));
  // The flags go into every update, so the field list is never empty when it reaches
  // UpdateMaterial.
  fields << "Attenuation Frequency Err"
         << "ThermoExpansion Err"
         << "Attenuation Err";
  values << int(ModifiedScattering) << int(ModifiedThExp) << int(ModifiedAttA1);
  try {
    // The row is found by the name it was loaded with, not by the text in the name box. picked_
    // was set from row_.has_value(), so row_ holds a row here.
    materials::UpdateMaterial(materials::MaterialsFile(), row_->value("Name").toString(), fields, values);
  } catch (const std::exception& e) {
    // The window stays open after a failure, with the edits still in the boxes.
    prompts::MsgBox(QString::fromUtf8(e.what()), prompts::OKOnly | prompts::Exclamation);
    return;
  }
  unload();
}

void frmNewMaterial::cmdCancel_Click() { unload(); }

void frmNewMaterial::optMaterial_Click(int index) {
  ctl<QWidget>("frmSpecifyValue")->setVisible(true);
  ctl<QWidget>("frmModifyExistingMaterial")->setVisible(false);
  // The reset view comes first, with DoEvents below letting it be drawn before the prototype is
  // loaded and its type view applied.
  ShownType = 0;
  visibility_change();
  ShownType = int16_t(index + 1);
  clk::DoEvents();
  showRow(materials::PrototypeRow(materials::AllMaterialRows(materials::MaterialsFile()), ShownType));
  // A prototype is only a starting point: with this false, cmdSave_Click does not write to its
  // row.
  picked_ = false;
  visibility_change();
  showPycnometerFor(ShownType);
  // Cleared after the boxes are filled, so that loading the prototype does not count as a change
  // of the operator's.
  ModifiedScattering = ModifiedThExp = ModifiedAttA1 = 0;
}

// Stays enabled even if the name is erased again; cmdSaveAs_Click refuses a blank name itself.
void frmNewMaterial::txtNewMaterialName_Change() { ctl<QWidget>("cmdSaveAs")->setEnabled(true); }
// This flag and the two below mark a property as changed since the row was shown. Both ways of
// saving store them, and in cmdSave_Click one of them is enough to renew the date.
void frmNewMaterial::txtScatteringCoefficient_Change() { ModifiedScattering = 1; }
void frmNewMaterial::txtThermalExpansion_Change() { ModifiedThExp = 1; }
void frmNewMaterial::txtIntrinsicAttenuation_Change(int) { ModifiedAttA1 = 1; }

void frmNewMaterial::cmdSaveAs_Click() {
  if (!mayDefineMaterials()) return;
  // A new material needs its name and its type, and every box a number or nothing: what is
  // stored is read back by the analysis as it stands.
  if (boxText("txtNewMaterialName").trimmed().isEmpty()) {
    prompts::MsgBox("Type the name of the new material first.", prompts::OKOnly);
    return;
  }
  if (ShownType < 1 || ShownType > 7) {
    prompts::MsgBox("Choose the type of the new material (or a material to start from) first.", prompts::OKOnly);
    return;
  }
  // Unlike cmdSave_Click, this checks unchanged boxes too, because the new row takes its numbers
  // from all of them.
  for (const auto& [key, field] : BoundControls()) {
    if (TextField(field) || field == "Rank" || key.startsWith("lbl")) continue;
    const QString text = boxText(key);
    if (!materials::StrictNumber(text).ok) {
      prompts::MsgBox(QString("%1: \"%2\" is not a number").arg(BoxCaption(key, field), text), prompts::OKOnly);
      return;
    }
  }
  // Copied now because write_array sets these same boxes further down; the insert uses the copies,
  // and they are put back at the end.
  const int16_t scattering = ModifiedScattering, thExp = ModifiedThExp, attA1 = ModifiedAttA1;
  create_array();
  verify_array();
  if (CheckFailed == 1) return;
  const materials::MaterialArray& a = MaterialArray;
  QStringList f;
  QVariantList v;
  // f and v run in parallel: each field added here needs its value at the same place in v.
  f << "Name"
    << "Rank"
    << "Sub Name"
    << "Origin"
    << "Freezing Tr"
    << "Boiling  Tr";
  v << a.name << int(a.type ? *a.type : 0) << a.comment << materials::OriginFor(AcousticFlag, ElectroacousticFlag)
    << Stored(a.value[materials::kFreezing]) << Stored(a.value[materials::kBoiling]);
  for (const materials::SlotBox& s : materials::NumberSlots()) {
    // Both are already in the list above, and a column may be named only once in an INSERT.
    if (s.slot == materials::kFreezing || s.slot == materials::kBoiling) continue;
    // The two share one box, so each is stored only for its own type; for the others the column is
    // left out of the INSERT. A missing type also counts as different from 1 and 7.
    if (s.slot == materials::kFractal && a.type != 1) continue;
    if (s.slot == materials::kPorosity && a.type != 7) continue;
    f << QString::fromLatin1(s.field);
    v << Stored(a.value[size_t(s.slot)]);
  }
  // Taken once, so that the stored date and the one shown in the label are the same.
  const QDateTime now = clk::Now();
  f << "RevDate"
    << "Attenuation Frequency Err"
    << "ThermoExpansion Err"
    << "Attenuation Err";
  v << db::DateValue(now) << int(scattering) << int(thExp) << int(attA1);
  try {
    // False means the name is already taken, in whatever case; the window stays open so that
    // another can be typed.
    if (!materials::InsertMaterial(materials::MaterialsFile(), f, v)) {
      prompts::MsgBox(kUniqueName, prompts::OKOnly);
      return;
    }
  } catch (const std::exception& e) {
    prompts::MsgBox(QString::fromUtf8(e.what()), prompts::OKOnly | prompts::Exclamation);
    return;
  }
  // The reset view turns all boxes on before the stored values are written back into them.
  ShownType = 0;
  visibility_change();
  {
    ui::InitGuard guard(*this);
    write_array();
    setBoxText("lblDateTime", db::DateText(now));
  }
  ModifiedScattering = scattering;
  ModifiedThExp = thExp;
  ModifiedAttA1 = attA1;
  unload();
}

void frmNewMaterial::cmdExit_Click() { unload(); }

void frmNewMaterial::mnuViewTCorrections_Click() {
  const QRect g = ui::twipsGeometry(this);
  // Only the width changes, which uncovers the temperature corrections; position and height stay.
  setTwipsGeometry(g.left(), g.top(), kWideWidth, g.height());
}

void frmNewMaterial::mnuStandardMaterials_Click() {
  QAction* item = menu("mnuStandardMaterials");
  // Only the tick changes here; the list follows it at the next fill_material_names, for instance
  // when it is dropped down.
  item->setChecked(!item->isChecked());
}
