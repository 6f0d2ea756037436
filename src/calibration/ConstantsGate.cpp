/*
 * Takes a calibration's computed constants through one check and one file write. Refusal words the
 * first problem, Check shows it, and Save goes on only after Check has passed. Save works on a
 * copy and touches IC last, so an early return leaves the constants in memory unchanged. An empty
 * list of changes passes and still writes the file.
 */
#include "calibration/ConstantsGate.h"

#include <cfloat>

#include "calibration/ConstantsEditor.h"
#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"

namespace icgate {

namespace {
const QString LF = QStringLiteral("\n");
const QString kNothingSaved = QStringLiteral("Nothing was saved: the instrument constants stay as they were.");
}  // namespace

QString Refusal(const std::vector<Change>& changes) {
  const auto& table = ConstantsTable();
  for (const Change& c : changes) {
    if (c.index < kICLower || c.index > kICUpper) continue;
    const ConstantDef& def = table[size_t(c.index)];
    const QString name = def.hidden() ? "IC(" + QString::number(c.index) + ")" : def.name.trimmed();
    const QString limits = "It must be greater than or equal to " + rt::CStrSng(def.minimum) +
                           " and less than or equal to " + rt::CStrSng(def.maximum) + ".";
    // The order of the tests matters: NaN and infinity go first, then the size in double, and only
    // then the narrowing to float. Hidden constants have to pass these first two tests as well.
    if (!std::isfinite(c.value))
      return "The calibration could not compute " + name + ": the step that gives it failed." + LF + limits + LF + LF +
             kNothingSaved;
    if (std::fabs(c.value) > double(FLT_MAX))
      return "The calibration gives " + name + " = " + rt::CStr(c.value) + "." + LF + limits + LF + LF +
             kNothingSaved;
    // Hidden constants carry no limits; the editor never tests them.
    if (def.hidden()) continue;
    // Limits are compared after narrowing because they are singles themselves. The double 0.1 lies
    // just below the single 0.1, so unrounded it would fail a minimum of 0.1 that it equals once
    // narrowed.
    const float v = float(c.value);
    if (OutsideLimits(v, def.minimum, def.maximum))
      return "The calibration gives " + name + " = " + rt::CStrSng(v) + "." + LF + limits + LF + LF + kNothingSaved;
  }
  return {};
}

bool Check(const std::vector<Change>& changes, const QString& title) {
  const QString refusal = Refusal(changes);
  if (refusal.isEmpty()) return true;
  prompts::MsgBox(refusal, prompts::OKOnly | prompts::Exclamation, title);
  return false;
}

Outcome Save(const std::vector<Change>& changes, const QString& window, const QString& procedure,
             const QString& title) {
  if (!Check(changes, title)) return Outcome::Refused;
  rt::Array<float> candidate = IC;
  for (const Change& c : changes) candidate(c.index) = float(c.value);
  // Creating the folder belongs to the same step as the write, so a failure there also ends in
  // NotWritten, before IC is touched.
  const bool written = Step(window, procedure, [&] {
    gSubtask = kICFileName;
    paths::EnsureFolder(paths::ProgramFolder());
    WriteConstantsFile(ICFilePath(), candidate);
  });
  if (!written) return Outcome::NotWritten;
  for (const Change& c : changes) IC(c.index) = candidate(c.index);
  return Outcome::Saved;
}

}  // namespace icgate
