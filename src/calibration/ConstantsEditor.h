#pragma once
// What the constants editor shows and checks, apart from its window: the rows of its list,
// the error mark, the index a row carries, the range check and the operator's messages.
#include <QString>
#include <optional>

// The column header of the editor's list.
extern const QString kConstantsHeader;

// The mark of a constant outside its limits; a value equal to a limit is inside.
inline const QString kOutsideMark = QStringLiteral("#####");

// True when v lies outside [minimum, maximum] in single precision (a value that is not a
// number is outside too).
bool OutsideLimits(float v, float minimum, float maximum);
QString ConstantMark(float v, float minimum, float maximum);

// One row of the list: name, value, limits and mark, the index after the fifth TAB.
QString ConstantRowText(int k, const QString& name, float v, float minimum, float maximum);

// The index a row carries after its fifth TAB; nullopt when the row carries none.
std::optional<int> RowIndex(const QString& row);

// The value text of the edit box: general number form, up to seven significant digits.
QString ConstantValueText(float v);

// An entry of the edit box as the single-precision value it stands for: the number it begins
// with (0 when none); nullopt when that number is too large for a single.
std::optional<float> EntryValue(const QString& text);

// The box that refuses an entry outside the limits.
QString LimitsMessage(const QString& name, float minimum, float maximum);

// The check's box when a shown constant is outside its limits.
extern const QString kConstantsCheckTitle;
extern const QString kConstantsCheckText;

// The questions and status text of the editor's buttons.
extern const QString kDefaultQuestion;
extern const QString kSaveWithErrorsQuestion;
extern const QString kCancelQuestion;
extern const QString kSavingStatus;
