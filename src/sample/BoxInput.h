#pragma once
// What each number box of the sample frame takes, and the entry check in front of its own
// focus handlers: a text the box cannot take is answered with one message, the box gets
// back the text it held when it was entered, and its own Validate and LostFocus do not
// run, so no formula ever sees the refused text. A text left unchanged is never checked.
#include <QString>
#include <functional>

#include "core/MainFace.h"

class QLineEdit;

namespace ui {
class Form;
}

namespace sample {

struct BoxHandlers {
  std::function<void()> got;
  std::function<void(bool& cancel)> validate;
  std::function<void()> lost;
};

// What a number box takes. The sample frame's boxes have theirs here; a box of another
// frame brings its own, from its frame's owner.
struct EntryRule {
  MainCtl box;
  const char* label;  // names the box for the operator
  const char* takes;  // what it takes, as the message says it
  double lo, hi;      // inclusive, unless loOpen
  bool loOpen = false;
  bool emptyOk = true;
  bool percent = false;  // a closing "%" is allowed
  // A message of the box's own that answers every refusal.
  const char* ownMessage = nullptr;
  // The box's own handler answers every text itself while this holds.
  bool (*ownHandlerDecides)() = nullptr;
};
// The rule of a number box of the sample frame; raises for a box without one.
const EntryRule& SampleEntryRule(MainCtl box);
// The rules of the dispersed and the extra dispersed phase's %wt, for the files that
// restore them.
const EntryRule& DispersedWeightRule();
const EntryRule& ExtraWeightRule();

// The message for a text the box cannot take; empty when it takes it.
QString EntryRefusal(const EntryRule& rule, const QString& text, const QString& previous);
// Whether the rule takes the text, and what the rule takes, in the words of its message
// ("a percentage from 0 to 100"), for the files that restore the box.
bool EntryTaken(const EntryRule& rule, const QString& text);
QString EntryTakes(const EntryRule& rule);
// Wires the box's own focus handlers behind its entry check.
void WireCheckedBox(ui::Form& w, const EntryRule& rule, BoxHandlers own = {});
void WireCheckedBox(ui::Form& w, MainCtl sampleBox, BoxHandlers own = {});
// Whether the box holds the text the operator last typed into it (not one a calculation
// wrote since), and the box the operator typed into last while it still does.
bool TypedByOperator(QLineEdit* box);
QLineEdit* LastTypedBox();
// The boxes of the sample frame without focus handlers of their own.
void WirePlainCheckedBoxes(ui::Form& w);

}  // namespace sample
