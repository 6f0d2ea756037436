#pragma once
// What each number box of the sample frame takes, and the entry check in front of its own
// focus handlers: a text the box cannot take is answered with one message, the box gets
// back the text it held when it was entered, and its own Validate and LostFocus do not
// run, so no formula ever sees the refused text. A text left unchanged is never checked.
#include <QString>
#include <functional>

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

// The message for a text the box cannot take; empty when it takes it.
QString EntryRefusal(const QString& name, const QString& text, const QString& previous);
// Whether the box's rule takes the text, and what the rule takes, in the words of its
// message ("a percentage from 0 to 100"), for the files that restore the box.
bool EntryTaken(const QString& name, const QString& text);
QString EntryTakes(const QString& name);
// Wires the box's own focus handlers behind its entry check.
void WireCheckedBox(ui::Form& w, const QString& name, BoxHandlers own = {});
// Whether the box holds the text the operator last typed into it (not one a calculation
// wrote since), and the box the operator typed into last while it still does.
bool TypedByOperator(QLineEdit* box);
QLineEdit* LastTypedBox();
// The boxes of the sample frame without focus handlers of their own.
void WirePlainCheckedBoxes(ui::Form& w);

}  // namespace sample
