#pragma once
// The editor's snapshot of one material: what the property boxes held when it was taken,
// its checks by material type, and the texts it writes back. Plain values: the window hands
// in its box texts by control name ("txtDensity", "txtV1(0)", "lblFreezingTr") and applies
// what comes back.
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace materials {

// Box texts by control name; an array element is named with its index, "txtV1(3)".
using BoxTexts = QMap<QString, QString>;

// The numbered values of the snapshot, in its order; 1 (the type), 2 (the name) and 36 (the
// comment) are not numbers.
enum Slot : int {
  kType = 1,
  kName,
  kFreezing,
  kBoiling,
  kDensity,
  kDensityC1,
  kDensityC2,
  kFractal,
  kScattering,
  kPorosity,
  kViscosity,
  kHeatCapacity = 14,
  kHeatConductance = 17,
  kThermalExpansion = 20,
  kDielPer = 23,
  kSoundSpeed = 26,
  kA0 = 29,
  kA1,
  kA2,
  kA3,
  kAttC0,
  kAttC1,
  kAttC2,
  kComment,
  kSlots = 36
};

struct MaterialArray {
  // The type rounded half to even; none when its number lies beyond 16 bits.
  std::optional<int16_t> type = int16_t(0);
  QString name;
  QString comment;
  std::array<float, kSlots + 1> value{};  // by slot; the slots that are no number stay 0
};

// The control and field of a numbered slot, in the snapshot's order.
struct SlotBox {
  int slot;
  const char* box;
  const char* field;
};
const std::vector<SlotBox>& NumberSlots();

// Fills the snapshot from the boxes: numbers by the leading-number rule into single, the type
// rounded half to even, the name from the new-name box. The fractal-number box goes to the
// fractal number for type view 1 and to the porosity for view 7; otherwise neither changes.
void create_array(MaterialArray& a, const BoxTexts& boxes, int shownType);

struct Verdict {
  QStringList messages;  // one per failed check, in the checks' order
  bool checkFailed = false;
};
// The checks by the snapshot's type; `a1Text` is the A1 box's text, which for view 7 turns
// an A1 of exactly "0" into 1 in the snapshot.
Verdict verify_array(MaterialArray& a, int shownType, const QString& a1Text);

// "Origin" from the instrument's capabilities.
QString OriginFor(int acousticFlag, int electroacousticFlag);

// The box texts the snapshot writes back in the print form, "txtMaterialName" and
// "lblInstrumentType" included; the fractal-number box only for types 1 and 7.
BoxTexts write_array(const MaterialArray& a, int acousticFlag, int electroacousticFlag);

// The print form of a single-precision value, and that text read back: what a row stores.
QString PrintForm(float v);

// A box's text as a stored number: empty (blanks only) is Null, anything but a whole decimal
// number with blanks around is none.
struct StoredNumber {
  bool ok = true;
  bool null = false;
  double value = 0;
};
StoredNumber StrictNumber(const QString& text);

}  // namespace materials
