#include "sample/BoxInput.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "platform/ScopeExit.h"
#include "sample/SampleControls.h"

namespace sample {

namespace {

const char* const kTitle = "Sample definition";
const char* const kDensityRange = "density of dispersion must be in between 0.3 to 20 g/cm.cu";

constexpr double kAmount = 100000;  // grams or millilitres: far above any cell

bool densityBoxDecidesItself() {
  // The single-phase message and a frame a run owns come before any range.
  return MenuItem(MainMenu::mnuVExtraDispersedPhase)->isChecked() || !IsEnabled(MainCtl::fraSampleComposition);
}

const std::vector<EntryRule>& Rules() {
  static const char* const pct = "a percentage from 0 to 100";
  static const char* const grams = "a weight in grams from 0 to 100000";
  static const char* const ml = "a volume in millilitres from 0 to 100000";
  static const std::vector<EntryRule> rules = {
      {MainCtl::Temperature, "The sample temperature", "a temperature in degrees C from -50 to 200", -50, 200, false,
       false},
      {MainCtl::txtGivenSoundSpeed, "The given sound speed", "a sound speed in m/s above 0 and up to 20000", 0, 20000,
       true, false},
      {MainCtl::Weight_P_M, "The medium's %wt", pct, 0, 100, false, true, true},
      {MainCtl::Weight_P_2, "The dispersed phase's %wt", pct, 0, 100, false, true, true},
      {MainCtl::Weight_P_3, "The extra dispersed phase's %wt", pct, 0, 100, false, true, true},
      {MainCtl::Volume_P_M, "The medium's %vl", pct, 0, 100, false, true, true},
      {MainCtl::Volume_P_2, "The dispersed phase's %vl", pct, 0, 100, false, true, true},
      {MainCtl::Volume_P_3, "The extra dispersed phase's %vl", pct, 0, 100, false, true, true},
      {MainCtl::txtWeightFractionTotal, "The dispersed system's total %wt", pct, 0, 100, false, true, true},
      {MainCtl::WEIGHT_G_M, "The medium's weight (gm)", grams, 0, kAmount},
      {MainCtl::WEIGHT_G_2, "The dispersed phase's weight (gm)", grams, 0, kAmount},
      {MainCtl::WEIGHT_G_3, "The extra dispersed phase's weight (gm)", grams, 0, kAmount},
      {MainCtl::VOLUME_M_M, "The medium's volume (ml)", ml, 0, kAmount},
      {MainCtl::VOLUME_M_2, "The dispersed phase's volume (ml)", ml, 0, kAmount},
      {MainCtl::VOLUME_M_3, "The extra dispersed phase's volume (ml)", ml, 0, kAmount},
      {MainCtl::Total_Weight, "The sample's total weight (gm)", grams, 0, kAmount},
      {MainCtl::Total_Volume, "The sample's total volume (ml)", ml, 0, kAmount},
      {MainCtl::txtDensityDispersion, "", "", 0.3, 20, false, false, false, kDensityRange, &densityBoxDecidesItself},
  };
  return rules;
}

// The number in the text, and through `ok` whether the rule takes the text.
double Taken(const EntryRule& r, const QString& text, bool& ok) {
  ok = false;
  QString t = text.trimmed();
  if (r.percent && t.endsWith(QLatin1Char('%'))) t.chop(1);
  if (t.isEmpty()) {
    ok = r.emptyOk;
    return 0;
  }
  // The strict conversion reads "," as a thousands separator and "&H" as hexadecimal; in a
  // sample box either is a slip ("12,5" meant 12.5), never a number.
  if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('&'))) return 0;
  double v = 0;
  try {
    v = rt::CDblText(t);
  } catch (const rt::RuntimeError&) {
    return 0;
  }
  if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return 0;
  const bool aboveLo = r.loOpen ? v > r.lo : v >= r.lo;
  ok = aboveLo && v <= r.hi;
  return v;
}

const char* const kEntered = "EntryCheckEntered";
const char* const kTyped = "EntryTypedText";

QPointer<QLineEdit>& LastTyped() {
  static QPointer<QLineEdit> box;
  return box;
}
const char* const kRefused = "EntryCheckRefused";
const char* const kChecked = "EntryCheckDone";

// A value left as it was entered gives nothing new to derive: deriving again from the rounded
// amounts would change what the operator typed elsewhere (10 %wt as 9.99). An empty box still
// takes its handlers' normal form ("0.0").
bool LeftAsFound(const QLineEdit* box) {
  return !box->text().trimmed().isEmpty() && box->text() == box->property(kEntered).toString();
}

// The check of a box being left: false when the text was refused (and put back).
bool CheckLeaving(QLineEdit* box, const EntryRule& r) {
  box->setProperty(kChecked, true);
  const QString previous = box->property(kEntered).toString();
  const QString text = box->text();
  if (text == previous) return true;
  if (r.ownHandlerDecides && r.ownHandlerDecides()) return true;
  const QString refusal = EntryRefusal(r, text, previous);
  if (refusal.isEmpty()) return true;
  box->setProperty(kRefused, true);
  box->setText(previous);
  prompts::MsgBox(refusal, r.ownMessage ? prompts::OKOnly : prompts::OKOnly | prompts::Exclamation,
                  r.ownMessage ? QString() : QString::fromUtf8(kTitle));
  return false;
}

}  // namespace

const EntryRule& SampleEntryRule(MainCtl box) {
  for (const EntryRule& r : Rules())
    if (r.box == box) return r;
  rt::Raise(rt::ErrInvalidCall, NameOf(box) + " has no entry rule");
}

const EntryRule& DispersedWeightRule() { return SampleEntryRule(MainCtl::Weight_P_2); }
const EntryRule& ExtraWeightRule() { return SampleEntryRule(MainCtl::Weight_P_3); }

QString EntryRefusal(const EntryRule& r, const QString& text, const QString& previous) {
  bool ok = false;
  Taken(r, text, ok);
  if (ok) return {};
  if (r.ownMessage) return QString::fromUtf8(r.ownMessage);
  const QString label = QString::fromUtf8(r.label);
  const QString takes = QString::fromUtf8(r.takes);
  QString m = text.trimmed().isEmpty() ? label + " cannot be left empty: it takes " + takes + "."
                                       : label + " takes " + takes + "; \"" + text + "\" is not one.";
  if (text.contains(QLatin1Char(','))) m += "\r\nNumbers are written with \".\" as the decimal point.";
  m += previous.isEmpty() ? QStringLiteral("\r\nThe box is left empty.")
                          : "\r\nThe box keeps its previous value \"" + previous + "\".";
  return m;
}

bool EntryTaken(const EntryRule& r, const QString& text) {
  bool ok = false;
  Taken(r, text, ok);
  return ok;
}

QString EntryTakes(const EntryRule& r) { return QString::fromUtf8(r.takes); }

void WireCheckedBox(ui::Form& w, MainCtl sampleBox, BoxHandlers own) {
  WireCheckedBox(w, SampleEntryRule(sampleBox), std::move(own));
}

void WireCheckedBox(ui::Form& w, const EntryRule& rule, BoxHandlers own) {
  auto* box = w.ctl<QLineEdit>(NameOf(rule.box));
  const EntryRule r = rule;  // the box's own copy, whoever made the rule
  ui::onGotFocus(box, [box, got = own.got] {
    box->setProperty(kEntered, box->text());
    box->setProperty(kRefused, false);
    box->setProperty(kChecked, false);
    // What the box's own handler leaves (its guard may empty the content) is what a
    // refused text gives way to.
    const ScopeExit record([box] { box->setProperty(kEntered, box->text()); });
    if (got) got();
  });
  ui::onValidate(box, [box, r, validate = own.validate](bool& cancel) {
    if (!CheckLeaving(box, r)) return;
    if (LeftAsFound(box)) return;
    if (validate) validate(cancel);
  });
  ui::onLostFocus(box, [box, r, lost = own.lost] {
    const bool refused = box->property(kRefused).toBool();
    const bool checked = box->property(kChecked).toBool();
    box->setProperty(kRefused, false);
    box->setProperty(kChecked, false);
    if (refused) return;
    // Left for a control that causes no validation: the check comes here.
    if (!checked && !CheckLeaving(box, r)) {
      box->setProperty(kRefused, false);
      return;
    }
    const bool typed = box->text() != box->property(kEntered).toString();
    const bool asFound = LeftAsFound(box);
    box->setProperty(kEntered, box->text());
    if (lost && !asFound) lost();
    if (typed) {
      box->setProperty(kTyped, box->text());
      LastTyped() = box;
    }
  });
}

bool TypedByOperator(QLineEdit* box) {
  const QVariant typed = box->property(kTyped);
  // A calculation that writes the same value again in its own pattern ("5." for "5.0")
  // leaves it the operator's.
  return typed.isValid() && !box->text().trimmed().isEmpty() &&
         (typed.toString() == box->text() || rt::Val(typed.toString()) == rt::Val(box->text()));
}

QLineEdit* LastTypedBox() { return LastTyped() && TypedByOperator(LastTyped()) ? LastTyped().data() : nullptr; }

void WirePlainCheckedBoxes(ui::Form& w) {
  for (MainCtl box : {MainCtl::Temperature, MainCtl::txtGivenSoundSpeed}) WireCheckedBox(w, box);
}

}  // namespace sample
