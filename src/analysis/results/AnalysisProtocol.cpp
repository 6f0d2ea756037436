/*
 * Carries the Analysis window's settings between its controls and one comma-separated text.
 * AnalysisProtocolText reads the controls into a text; the way back is SplitAnalysisProtocol, then
 * ParseAnalysisProtocol, then ApplyAnalysisProtocol. Only the last of these three touches a
 * control, so a text refused by the parser changes nothing in the window. The name tables below
 * are shared by the writer, the box check and the apply step, and their order fixes each control's
 * item number in the text.
 */
#include "analysis/results/AnalysisProtocol.h"

#include <cmath>

#include "analysis/engine/AnalysisPanel.h"
#include "platform/NumberForms.h"

namespace analysis {

namespace {

struct Ctl {
  const char* name;
  int index;
};

// Position is meaning here: these three are items 14 to 16, kLimits gives 17 to 26, kOptions 27 to
// 36 and kMenus 37 to 43. The arrays of ProtocolValues run parallel to the tables, and the parser
// uses the item numbers as literals. Inserting or moving an entry would therefore make texts
// already stored set the wrong controls.
const Ctl kElectric[] = {{"chkZetaBimodal", -1}, {"chkNewtonianTest", -1}, {"chkRheologyUnits", -1}};
const Ctl kLimits[] = {{"txtFmin", -1},      {"txtFmax", -1},      {"txtDmin", -1},     {"txtDmax", -1},
                       {"txtLogSize", -1},   {"txtLogDev", -1},    {"txtMode1Size", -1}, {"txtMode2Size", -1},
                       {"txtMode1Dev", -1},  {"txtMode2Fr", -1}};
const Ctl kOptions[] = {{"chkVFRsearch", 0},     {"chkVFRsearch", 1}, {"chkVFRsearch", 2}, {"chkScatterAdjust", 0},
                        {"chkScatterAdjust", 1}, {"chkThExpLog", -1}, {"chkThExp", -1},    {"chkVirial", 0},
                        {"chkVirial", 1},        {"chkVirial", 2}};
// The caption the operator reads beside each of kLimits, and its frame.
struct Caption {
  // Looked up by the position of the box in kLimits, so the two tables must keep the same order
  // and length.
  const char* caption;
  const char* frame;
};
// The setup boxes carry no caption: they go by what they hold.
const Caption kLimitCaptions[] = {{"lowest frequency [MHz]", "Setup parameters"},
                                  {"highest frequency [MHz]", "Setup parameters"},
                                  {"smallest size [micron]", "Setup parameters"},
                                  {"largest size [micron]", "Setup parameters"},
                                  {"size median [micron]", "Unimodal"}, {"standard deviation", "Unimodal"},
                                  {"size 1", "Bimodal"},                {"size 2", "Bimodal"},
                                  {"st.dev", "Bimodal"},                {"vfr2/vfr", "Bimodal"}};

// Nothing, or a number the analysis reads whole.
bool NumberOrNothing(const QString& text) {
  // Blank text has to pass, because ApplyAnalysisProtocol puts a single space in the boxes of the
  // set not in use.
  if (text.trimmed().isEmpty()) return true;
  return rt::IsNumeric(text);
}

// The caller passes the box already quoted and with its frame, since the cumulative boxes are
// named by number and the others by caption.
QString NotANumber(const QString& text, const QString& box) {
  return "\"" + text.trimmed() + "\" in " + box +
         " is not a number.\r\n\r\nType a number there, or leave the box empty. Nothing was analysed or stored.";
}

const char* const kMenus[] = {"mnuReport",        "mnulognormalonly", "mnubimodalonly", "mnulognormalbimodal",
                              "mnuSoundSpeedFrm", "mnuAdvansedCVI",   "mnuAutoPrint"};

QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString UpToComma(const QString& text) {
  const qsizetype comma = text.indexOf(',');
  // "0.5,7" is written as "0.5"; keeping the comma would add an item and move each later one up by
  // a place.
  return comma < 0 ? text : text.left(comma);
}

// Accepts the words in either case or a number, where anything but zero is true: "-1" gives true
// and "0" gives false. Other text gives no value, which makes the parser refuse the whole
// protocol.
std::optional<bool> TruthValue(const QString& item) {
  if (item.compare("True", Qt::CaseInsensitive) == 0) return true;
  if (item.compare("False", Qt::CaseInsensitive) == 0) return false;
  if (!rt::IsNumeric(item)) return std::nullopt;
  return rt::CDblText(item) != 0;
}

// The whole number nearest the item's leading number; a check box takes 0, 1 or 2.
std::optional<int> CheckValue(const QString& item) {
  // Rounding comes before the range test, and halves go to the even number: 2.5 becomes 2 and is
  // accepted, while 2.6 becomes 3 and is refused.
  const double v = rt::RoundHalfEven(rt::Val(item));
  if (v != 0 && v != 1 && v != 2) return std::nullopt;
  return int(v);
}

}  // namespace

bool PanelProtocolControls::optionSelected(const QString& name, int index) { return p_.ticked(name, index); }

void PanelProtocolControls::selectOption(const QString& name, int index, bool selected) {
  PanelControl& c = p_.ctl(name, index);
  // No change means no callback, so setting an option that is already selected does not run the
  // click rules again.
  if (c.ticked == selected) return;
  c.ticked = selected;
  // Option buttons of one array are exclusive.
  if (selected)
    for (int other = 0; other < 10; ++other)
      if (other != index && p_.has(name, other)) p_.ctl(name, other).ticked = false;
  // Called after the rest of the array is cleared, so the callback finds one selected button among
  // indexes 0 to 9. Clearing a button reports no click and selects no other in its place.
  if (selected && clicked_) clicked_(name, index);
}

QString PanelProtocolControls::text(const QString& name, int index) { return p_.text(name, index); }
void PanelProtocolControls::setText(const QString& name, int index, const QString& text) {
  p_.setText(name, text, index);
}
// The panel stores a plain tick, so a check value of 2 ticks the box and reads back as 1.
int PanelProtocolControls::checkValue(const QString& name, int index) { return p_.ticked(name, index) ? 1 : 0; }
void PanelProtocolControls::setCheckValue(const QString& name, int index, int value) {
  PanelControl& c = p_.ctl(name, index);
  const bool ticked = value != 0;
  if (c.ticked == ticked) return;
  c.ticked = ticked;
  // Runs for ticking and for clearing alike, unlike selectOption, which reports a selection only.
  if (clicked_) clicked_(name, index);
}
bool PanelProtocolControls::menuTicked(const QString& name) { return p_.ticked(name); }
void PanelProtocolControls::setMenuTicked(const QString& name, bool ticked) { p_.setTicked(name, ticked); }

QString AnalysisProtocolText(ProtocolControls& c) {
  // Items 1 and 2 hold a space each and are not read back; they keep the size flag at item 3.
  QString s = QStringLiteral(" , ,");
  const bool sizes = c.optionSelected("optSize", 0);
  s += TrueFalse(sizes) + ',';
  // Only the set in use is stored. Item 3 tells which one it was, so both sets can share items 4
  // to 12.
  for (int k = 0; k < 9; ++k) s += UpToComma(c.text(sizes ? "txtUserSize" : "txtUserCum", k)) + ',';
  s += QString::number(c.checkValue("chkTripleMixture", -1)) + ',';
  for (const Ctl& x : kElectric) s += QString::number(c.checkValue(x.name, x.index)) + ',';
  for (const Ctl& x : kLimits) s += UpToComma(c.text(x.name, x.index)) + ',';
  for (const Ctl& x : kOptions) s += QString::number(c.checkValue(x.name, x.index)) + ',';
  for (const char* menu : kMenus) s += TrueFalse(c.menuTicked(menu)) + ',';
  s += UpToComma(c.text("txtAnalysisStrategy", -1)) + ',';
  s += UpToComma(c.text("txtErrorSelect", -1)) + ',';
  return s;
}

// Checks the same boxes whose items the parser requires to be numeric, so a text written after
// this check passes the parser's number test. txtAnalysisStrategy is left out because it may hold
// any text.
QString ProtocolBoxProblem(ProtocolControls& c) {
  const bool sizes = c.optionSelected("optSize", 0);
  // The set not in use is not looked at, as it is not written either. Boxes are counted from 1 in
  // the message.
  for (int k = 0; k < 9; ++k) {
    const QString text = c.text(sizes ? "txtUserSize" : "txtUserCum", k);
    if (!NumberOrNothing(text))
      return NotANumber(text, QString("box %1 of \"%2\" (Cumulatives)").arg(k + 1).arg(sizes ? "size" : "cum%"));
  }
  for (size_t k = 0; k < std::size(kLimits); ++k) {
    const QString text = c.text(kLimits[k].name, kLimits[k].index);
    if (!NumberOrNothing(text))
      return NotANumber(text, QString("\"%1\" (%2)").arg(kLimitCaptions[k].caption, kLimitCaptions[k].frame));
  }
  const QString error = c.text("txtErrorSelect", -1);
  if (!NumberOrNothing(error)) return NotANumber(error, "\"error threshold\" (Setup parameters)");
  return {};
}

std::optional<QStringList> SplitAnalysisProtocol(const QString& text) {
  // One item exists before any comma is met, so "a,b" gives two items and an empty text gives one
  // empty item.
  QStringList items(1);
  for (const QChar ch : text) {
    if (ch == ',') {
      if (items.size() == kProtocolItems) return std::nullopt;
      items.append(QString());
    } else {
      if (items.size() > kProtocolItems) return std::nullopt;
      items.last() += ch;
    }
  }
  while (items.size() < kProtocolItems) items.append(QString());
  // The list has its full length by now, which lets the parser index any item without a length
  // test. A text from AnalysisProtocolText has 45 commas, so it splits into 46 items, the last one
  // empty, and four more are added.
  return items;
}

std::optional<ProtocolValues> ParseAnalysisProtocol(const QString& text, QString* why) {
  // Each refusal goes through here, so a caller that passes `why` gets the reason; on success
  // `why` is not touched.
  auto fail = [why](const QString& reason) -> std::optional<ProtocolValues> {
    if (why) *why = reason;
    return std::nullopt;
  };
  const std::optional<QStringList> split = SplitAnalysisProtocol(text);
  if (!split) return fail(QStringLiteral("the protocol has more than %1 items").arg(kProtocolItems));
  const QStringList& item = *split;
  // Takes item numbers counted from 1, as the header and the messages do: at(3) reads item[2].
  auto at = [&item](int number) { return item[number - 1]; };

  ProtocolValues v;
  const auto size = TruthValue(at(3));
  if (!size) return fail(QStringLiteral("item 3 \"%1\" is not True or False").arg(at(3)));
  v.sizeMode = *size;
  // The boxes' items hold a number or nothing, as the boxes do.
  for (int number : {4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 45})
    if (!NumberOrNothing(at(number))) return fail(QStringLiteral("item %1 \"%2\" is not a number").arg(number).arg(at(number)));
  // Kept as text rather than converted, so the boxes later show what was stored, blanks included.
  for (int k = 0; k < 9; ++k) v.userValues[size_t(k)] = at(k + 4);
  for (int k = 0; k < 3; ++k) {
    // The first bad item ends the parse. The values already placed in v are dropped with it, so no
    // caller sees a half-filled set.
    const auto c = CheckValue(at(k + 14));
    if (!c) return fail(QStringLiteral("item %1 \"%2\" is not a check value").arg(k + 14).arg(at(k + 14)));
    v.electric[size_t(k)] = *c;
  }
  for (int k = 0; k < 10; ++k) v.limits[size_t(k)] = at(k + 17);
  for (int k = 0; k < 10; ++k) {
    const auto c = CheckValue(at(k + 27));
    if (!c) return fail(QStringLiteral("item %1 \"%2\" is not a check value").arg(k + 27).arg(at(k + 27)));
    v.options[size_t(k)] = *c;
  }
  for (int k = 0; k < 7; ++k) {
    const auto t = TruthValue(at(k + 37));
    if (!t) return fail(QStringLiteral("item %1 \"%2\" is not True or False").arg(k + 37).arg(at(k + 37)));
    v.menus[size_t(k)] = *t;
  }
  // Taken as it stands, with no test; item 45 has passed the number test above.
  v.strategy = at(44);
  v.errorSelect = at(45);
  return v;
}

void ApplyAnalysisProtocol(const ProtocolValues& v, ProtocolControls& c) {
  c.selectOption("optSize", 0, v.sizeMode);
  // Clearing option 0 does not select its neighbour, so the cum% button is selected here when the
  // protocol is not in size mode.
  if (!c.optionSelected("optSize", 0)) c.selectOption("optSize", 1, true);
  // Read back from the controls, not from v, because selecting an option can run a callback; the
  // boxes then follow the mode the window really has.
  const bool sizes = c.optionSelected("optSize", 0);
  for (int k = 0; k < 9; ++k) {
    // The values go to the set in use and the other set is blanked, so no entries of an earlier
    // protocol stay beside the new ones.
    c.setText("txtUserSize", k, sizes ? v.userValues[size_t(k)] : QStringLiteral(" "));
    c.setText("txtUserCum", k, sizes ? QStringLiteral(" ") : v.userValues[size_t(k)]);
  }
  // A changed check box can run the click callback. The order of these loops therefore matters: a
  // value set later replaces what a callback did to the same control earlier.
  for (int k = 0; k < 3; ++k) c.setCheckValue(kElectric[k].name, kElectric[k].index, v.electric[size_t(k)]);
  for (int k = 0; k < 10; ++k) c.setText(kLimits[k].name, kLimits[k].index, v.limits[size_t(k)]);
  for (int k = 0; k < 10; ++k) c.setCheckValue(kOptions[k].name, kOptions[k].index, v.options[size_t(k)]);
  for (int k = 0; k < 7; ++k) c.setMenuTicked(kMenus[k], v.menus[size_t(k)]);
  c.setText("txtAnalysisStrategy", -1, v.strategy);
  c.setText("txtErrorSelect", -1, v.errorSelect);
}

QString StoredProtocolText(const QVariant& field, const QString& builtIn) {
  if (!field.isValid() || field.isNull()) return builtIn;
  // Only a text of no length falls back to the built-in one; a text of spaces counts as stored and
  // goes on to the parser.
  const QString text = field.toString();
  return text.isEmpty() ? builtIn : text;
}

}  // namespace analysis
