/*
 * Turns constants into the text rows of the editor's list and turns rows and typed entries back
 * into numbers. The index travels inside the row text itself, so the layout that ConstantRowText
 * writes and the one that RowIndex splits must change together. The limit test here also decides
 * the error mark.
 */
#include "calibration/ConstantsEditor.h"

#include <QStringList>
#include <cfloat>
#include <cmath>

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace {
// These stand ahead of the texts below, which are built from them: namespace-scope objects in one
// file are initialised in order of definition.
const QString TAB = QStringLiteral("\t");
const QString LF = QStringLiteral("\n");
}  // namespace

const QString kConstantsHeader = "Calibration Constant" + TAB + TAB + TAB + "Value" + TAB + TAB + "Min Value" + TAB +
                                 TAB + "Max Value   Error" + TAB + TAB + "Line#";

// The lower test is negated because comparisons with NaN are false: written as v < minimum, it
// would let NaN through as inside.
bool OutsideLimits(float v, float minimum, float maximum) { return v > maximum || !(v >= minimum); }

QString ConstantMark(float v, float minimum, float maximum) {
  return OutsideLimits(v, minimum, maximum) ? kOutsideMark : QString();
}

QString ConstantRowText(int k, const QString& name, float v, float minimum, float maximum) {
  return name + TAB + rt::Format(double(v), "0.000E+00") + TAB + rt::Format(double(minimum), "0.000E+00") + TAB +
         rt::Format(double(maximum), "0.000E+00") + "  " + ConstantMark(v, minimum, maximum) + TAB + TAB +
         rt::Format(double(k), "00");
}

// Split keeps empty pieces, and the two TABs before the index leave one: name 0, value 1, minimum
// 2, maximum with mark 3, empty 4, index 5. A row ending in "07" thus gives 7; dropping empty
// pieces would move the index to 4.
std::optional<int> RowIndex(const QString& row) {
  const QStringList pieces = row.split(TAB);
  if (pieces.size() < 6) return std::nullopt;
  bool ok = false;
  const int k = pieces[5].trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return k;
}

QString ConstantValueText(float v) { return rt::CStrSng(v); }

std::optional<float> EntryValue(const QString& text) {
  double v = 0;
  try {
    v = rt::Val(text);
  } catch (const rt::RuntimeError&) {
    return std::nullopt;
  }
  // The range is tested in double, before narrowing: 1e39 is finite here but exceeds FLT_MAX,
  // about 3.4e38, and has no single-precision value.
  if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return std::nullopt;
  return float(v);
}

QString LimitsMessage(const QString& name, float minimum, float maximum) {
  return name + LF + "must be greater than or equal to " + rt::CStrSng(minimum) + " and less than or equal to" +
         rt::CStrSng(maximum);
}

const QString kConstantsCheckTitle = QStringLiteral("Some Instrument Constants are incorrect");
const QString kConstantsCheckText =
    "One or more Instrument constants are outside allowable limits. Incorrect values are marked with '####'" + LF +
    LF + "Select incorrect constants, click on 'Default' button to enter default value, click on 'Save' button" + LF +
    LF + "All instrument functions will work using nominal instrument constants" + LF +
    "However, some functions will need to be recalibrated if nominal values are used.";

const QString kDefaultQuestion = "Replace ALL selected constants with default values" + LF;
const QString kSaveWithErrorsQuestion = QStringLiteral(
    "You still have some unreasonable Instrument Constants. Do you want to save partial corrections and exit now?");
const QString kCancelQuestion =
    QStringLiteral("You have edited some values. Are you sure you want to Cancel without saving changes?");
const QString kSavingStatus = QStringLiteral(" Modified Instrument Constants being saved");
