/*
 * Turns the values of a dose equilibrium into a line of text and appends it to the curve file, one
 * row behind the titration. build fills the row item by item and marks it pending; a later
 * writePending makes the line, clears the mark and appends it, asking the operator again while the
 * file is locked. The caller has to write a pending row before building the next one, because both
 * use the same storage.
 */
#include "titration/controller/TitrationCurve.h"

#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"

namespace titration {

namespace {

const QString kWindow = QStringLiteral("FrmTitContr");
const QString kProcedure = QStringLiteral("CmdCompute_click");

QString Optional(const std::optional<double>& v, const char* mask) { return v ? rt::Format(*v, mask) : QString(); }

}  // namespace

QString FormatText(const QString& text, const char* mask) {
  return rt::IsNumeric(text) ? rt::Format(rt::CDblText(text), mask) : text;
}

void BuildCurveRow(CurveRow& row, const CurveRowValues& v, bool service) {
  // The text is computed inside the step, so an item that raises an error leaves its slot
  // untouched and the next items are still built.
  const auto item = [&row](int k, const std::function<QString()>& text) {
    Step(kWindow, kProcedure, [&] { row[size_t(k)] = text(); });
  };
  item(1, [&] { return rt::FormatDate(v.now, "hh:mm:ss"); });
  item(2, [&] {
    // The start is checked before the difference is taken. The interval code "n" means minutes;
    // "m" would mean months.
    const QDateTime started = rt::ParseDate(v.experimentStarted);
    if (!started.isValid()) rt::Raise(rt::ErrTypeMismatch, QStringLiteral("The experiment's start is not a date"));
    return rt::Format(double(rt::DateDiff("n", started, v.now)), "##0.00");
  });
  item(3, [&] { return FormatText(v.reagentVolume, "##0.000"); });
  item(4, [&] { return rt::Format(double(v.equilibriumPH), "00.00"); });
  item(5, [&] { return rt::Format(double(v.cumMeq), "##0.000"); });
  item(6, [&] { return FormatText(v.temperature, "00.0"); });
  item(7, [&] { return v.deriv; });
  item(8, [&] { return rt::Format(double(v.doseNumAtStart), "#0"); });
  item(9, [&] { return FormatText(v.setPoint, "##.0"); });
  item(10, [&] { return Optional(v.doseUl, "###.#"); });
  item(11, [&] { return FormatText(v.sampleVolume, "###.#"); });
  // Without the service right items 12 to 20 keep what they held, and CurveRowLine leaves them
  // out.
  if (!service) return;
  item(12, [&] { return rt::Format(double(v.setPointMeq), "##0.000"); });
  item(13, [&] { return rt::Format(double(v.polyEstimatedDose), "##0.000"); });
  item(14, [&] { return Optional(v.dose, "##0.000"); });
  item(15, [&] { return rt::Format(v.slope, "##0.000"); });
  item(16, [&] { return rt::Format(v.prevEffectiveSlope, "##0.00"); });
  item(17, [&] { return Optional(v.errorFraction, "0.00"); });
  item(18, [&] { return rt::Format(v.effectiveSlope, "#00.0000"); });
  item(19, [&] { return Optional(v.slopeDilute, "##0.000"); });
  // True is written as -1 and false as 0.
  item(20, [&] { return rt::Format(v.slopeOK ? -1.0 : 0.0, "#0"); });
}

QString CurveRowLine(const CurveRow& row, bool service) {
  const int n = service ? kCurveServiceItems : kCurveItems;
  std::vector<rt::Item> items;
  // Counting starts at 1 because item 0 of the row is unused.
  for (int k = 1; k <= n; ++k) items.emplace_back(row[size_t(k)]);
  return rt::WriteLine(items) + u',';
}

void TitrationCurveFile::AppendLine(const QString& path, const QString& line) {
  rt::SeqWriter f(path, rt::FileMode::Append);
  f.print(line);
  f.close();
}

void TitrationCurveFile::startRun() {
  row = {};
  pending = false;
}

bool TitrationCurveFile::writePending(const QString& path, bool service) {
  // False here means there was nothing to write; a write that failed gives false as well.
  if (!pending) return false;
  // Taken off first: a row that failed for another cause is reported, not written twice.
  pending = false;
  const QString line = CurveRowLine(row, service);
  // Set just before the write, so a report of its failure names the file.
  gSubtask = path;
  // The line is made once, so each retry appends the same text.
  return StepRetryingLocked(kWindow, kProcedure, kCurveLockedMessage, prompts::OKOnly,
                            [&] { append(path, line); });
}

void TitrationCurveFile::build(const CurveRowValues& v, bool service) {
  BuildCurveRow(row, v, service);
  // The row becomes pending even when some of its items failed and were reported.
  pending = true;
}

}  // namespace titration
