/*
 * Turns a measurement point into the texts of the hardware panel and puts the fields that changed
 * on the signal processor. A field's tag holds the text last applied, and a field is due when its
 * text and tag differ in value. SetHardware takes the fields in a fixed order, giving ApplyPanel a
 * panel in which only the current group can differ, and merges the outcomes. Only then does it
 * draw the gates, wait for the hardware to settle and tell the operator. The failures of one press
 * are kept for the next, so a repeated failure is not announced again.
 */
#include "sp/ApplyPoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/ErrorReport.h"
#include "core/Services.h"
#include "platform/Prompts.h"
#include "sp/Attenuators.h"
#include "sp/SpRegisters.h"
#include "sp/SpPointMeasurement.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"

namespace {

using namespace PanelField;

const QString kGetProc = QStringLiteral(".cmdGetPointSpec_Click");
const QString kSetProc = QStringLiteral(".cmdSetHardware_Click");
const QString kMessageTitle = QStringLiteral("cmdSetHardware");
const QString kNoticeTitle = QStringLiteral("Set hardware");

constexpr float kLo1Min = 140, kLo1Max = 240;
constexpr float kLo2Min = 130, kLo2Max = 150;
constexpr double kMuxMinTicks = 3;
constexpr int16_t kAllOnes = -1;

// The failures of the press before. Each collection pass presses "Set hardware": a field
// that keeps failing is tried every time, but the operator is told once.
QStringList gLastFailures;

// The fields of "Set hardware" in the order they go on; the receive gate's two go together.
const std::vector<std::vector<int>> kFieldsInTurn = {
    {Lo1}, {Lo2}, {Mux}, {AttNo}, {Period}, {TGWidth}, {RGDelay, RGWidth}, {CGDelay}};

enum class Why { OutOfRange, NotTaken };

// The operator's names of the fields.
QString FieldName(int k) {
  switch (k) {
    case Lo1: return QStringLiteral("Lo1");
    case Lo2: return QStringLiteral("Lo2");
    case Mux: return QStringLiteral("Mux");
    case AttNo: return QStringLiteral("Att#");
    case Period: return QStringLiteral("Period");
    case TGWidth: return QStringLiteral("TG Width");
    case RGDelay: return QStringLiteral("receive gate delay");
    case RGWidth: return QStringLiteral("receive gate width");
    case CGDelay: return QStringLiteral("conversion gate delay");
    default: return QStringLiteral("field ") + QString::number(k);
  }
}

// A value a 16-bit register takes, rounded half to even; none when it does not fit.
std::optional<int16_t> Word(double v) {
  const double r = rt::RoundHalfEven(v);
  // Written as a negated range test so that NaN is refused too. The test follows the rounding: 2.5
  // gives 2, while 32767.5 rounds to 32768 and does not fit.
  if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
  return int16_t(r);
}

std::optional<float> Single(double v) {
  if (!(std::fabs(v) <= double(FLT_MAX))) return std::nullopt;
  return float(v);
}

// A value in single precision, infinite where it is beyond it.
float SingleOrInfinite(double v) {
  if (auto f = Single(v)) return *f;
  return v > 0 ? HUGE_VALF : -HUGE_VALF;
}

// A register written whole and read back: false when the board did not take the value.
bool Put(int16_t reg, int16_t value) {
  writeIo(reg, value, kAllOnes, 1);
  // Starting from the complement means a read that leaves the variable untouched cannot pass for a
  // match.
  int16_t back = int16_t(~value);
  readIO(reg, back);
  return back == value;
}

class Press {
 public:
  explicit Press(HardwarePanel& p) : p_(p) {}

  // Compares values, not characters, so retyping the same number in another form does not write to
  // the board.
  bool changed(int k) const { return TextValue(p_.tag[size_t(k)]) != TextValue(p_.text[size_t(k)]); }
  double value(int k) const { return TextValue(p_.text[size_t(k)]); }
  const QString& text(int k) const { return p_.text[size_t(k)]; }

  // Moving the text into the tag makes changed() false until the operator or the next point alters
  // the field.
  void applied(int k) {
    p_.tag[size_t(k)] = p_.text[size_t(k)];
    c_.applied |= 1u << k;
  }
  // Leaves the tag alone, so the field still differs and is tried again at the next press.
  void failed(int k, Why why) {
    c_.notApplied |= 1u << k;
    const QString reason = why == Why::OutOfRange ? QStringLiteral("the value is outside what the board can take")
                                                  : QStringLiteral("the signal processor did not take it");
    c_.failures += FieldName(k) + " \"" + text(k) + "\": " + reason;
  }
  // The settling wait, a 16-bit count of ticks.
  void setWait(double ticks) {
    const auto t = Word(ticks);
    // A wait beyond 32767 ticks raises an overflow error instead of wrapping to a wrong count.
    if (!t) rt::Raise(rt::ErrOverflow, "Settling wait of " + rt::CStr(ticks) + " ticks");
    c_.settlingTicks = *t;
  }

  HardwarePanel& p_;
  HardwareChanges c_;
};

// graGates' data: the starts and then the ends of the transmit, receive and conversion gates.
std::array<double, 6> GateChartOf(const HardwarePanel& p) {
  auto v = [&p](int k) { return TextValue(p.text[size_t(k)]); };
  // The chart's figures are not quite the registers': the transmit gate is drawn from 1, though
  // its register takes 0, and the conversion gate ends at delay + 3, though its register takes
  // delay + 2.
  return {1, v(RGDelay), v(CGDelay), v(TGWidth), v(RGWidth) + v(RGDelay), v(CGDelay) + 3};
}

QString NoticeOf(const QStringList& failures) {
  if (failures.isEmpty()) return {};
  return "These settings could not be put on the signal processor:\n    " + failures.join("\n    ") +
         "\nThe board keeps its earlier settings for them. They will be tried again at the next Set hardware.";
}

// The rest of the press: the settling wait, the engineering box and the notice of the
// fields not applied.
void SettleHardware(const HardwareChanges& changes) {
  // The wait comes before the boxes, so it does not depend on when the operator answers them.
  Step(kSpObjectName, kSetProc, [&] { WaitTicks(changes.settlingTicks); });
  Step(kSpObjectName, kSetProc, [&] {
    if (SpMessageBoxes && !changes.message.isEmpty())
      prompts::MsgBox(changes.message, prompts::Information, kMessageTitle);
  });
  Step(kSpObjectName, kSetProc, [&] {
    bool fresh = false;
    // A failure's text holds the field, its value and the reason, so the same field with another
    // bad value counts as new. One new failure is enough to show the whole notice. The list is
    // replaced even by an empty one, so a failure that returns after a good press is told again.
    for (const QString& f : changes.failures) fresh = fresh || !gLastFailures.contains(f);
    gLastFailures = changes.failures;
    if (fresh) prompts::MsgBox(changes.notice, prompts::Exclamation, kNoticeTitle);
  });
}

}  // namespace

PointSpec CurrentPointSpec() { return PointMeasurementAbove().pointSpec(); }

// Writes the texts only and leaves the tags, which is what lets the next press see which fields
// differ. Lo2 stays at 140 and Lo1 is 140 plus the point's frequency: 50 MHz gives "190.000" and
// "140.000".
void GetPointSpec(const PointSpec& point, HardwarePanel& panel) {
  auto set = [&](int k, const std::function<QString()>& make) {
    Step(kSpObjectName, kGetProc, [&] { panel.text[size_t(k)] = make(); });
  };
  set(Lo1, [&] { return rt::Format(double(float(140.0f + point.Freq)), "000.000"); });
  set(Lo2, [] { return rt::Format(140.0, "000.000"); });
  set(Mux, [&] { return "&H" + rt::Hex16(point.Mux); });
  set(AttNo, [&] { return rt::Format(point.AttNo, "##0"); });
  set(Pulses, [&] { return rt::Format(point.Count, "######0"); });
  set(Period, [&] { return rt::Format(point.TGPeriod, "##0"); });
  set(TGWidth, [&] { return rt::Format(point.TGWidth, "##0"); });
  set(RGDelay, [&] { return rt::Format(point.RGDelay, "##0"); });
  set(RGWidth, [&] { return rt::Format(point.RGWidth, "##0"); });
  set(CGDelay, [&] { return rt::Format(point.CGDelay, "##0"); });
  Step(kSpObjectName, kGetProc,
       [&] { panel.soundSpeedErrorCaption = rt::Format(double(point.SoundVelocityError), "##0.00"); });
}

// Puts every field whose text differs from its tag on the board, and updates the tags in the
// caller's panel. It neither waits nor shows the notice; the settling ticks and failures go back
// to the caller.
HardwareChanges ApplyPanel(HardwarePanel& panel) {
  Press press(panel);
  HardwareChanges& c = press.c_;
  bool gateWritten = false;
  auto step = [&](const std::function<void()>& statement) { Step(kSpObjectName, kSetProc, statement); };

  // Each field goes on whole or not at all; its tag follows only when it went on, so a
  // field that failed is tried again at the next press.
  step([&] {
    // A value beyond single precision counts as infinite here, so the difference is infinite too
    // and the field goes on to be reported as out of range.
    const float d = std::fabs(SingleOrInfinite(TextValue(panel.tag[Lo1])) - SingleOrInfinite(press.value(Lo1)));
    if (!(d > 0)) return;
    auto lo1 = Single(press.value(Lo1));
    if (!lo1) return press.failed(Lo1, Why::OutOfRange);
    // A frequency outside the limits is not a failure: 250 goes on as 240. The tag still takes the
    // typed text, so the field counts as applied, while the message shows the frequency actually
    // set.
    float f = std::clamp(*lo1, kLo1Min, kLo1Max);
    if (SetLO(1, f) != 0) return press.failed(Lo1, Why::NotTaken);
    press.applied(Lo1);
    c.message += "freq \t" + rt::Format(f, "###.#") + "\n";
    // The wait grows with the size of the step: 10 MHz with a delay setting of 0.1 gives 10 * 18 *
    // 0.1 + 1 = 19 ticks. It is worked out after the field is marked applied, because the
    // oscillator has already moved.
    step([&] { press.setWait(double(d) * 18.0 * TextValue(panel.freqDelayText) + 1.0); });
  });

  step([&] {
    if (!press.changed(Lo2)) return;
    auto lo2 = Single(press.value(Lo2));
    if (!lo2) return press.failed(Lo2, Why::OutOfRange);
    // Limited like Lo1, but a change of Lo2 asks for no settling wait.
    float f = std::clamp(*lo2, kLo2Min, kLo2Max);
    if (SetLO(2, f) != 0) return press.failed(Lo2, Why::NotTaken);
    press.applied(Lo2);
    c.message += "LO2\t" + rt::Format(f, "###.#") + "\n";
  });

  step([&] {
    if (!press.changed(Mux)) return;
    const auto code = Word(press.value(Mux));
    if (!code) return press.failed(Mux, Why::OutOfRange);
    // The mask chooses which part of the multiplexer word is replaced. The reverse and forward
    // codes touch only the receive field whatever the options say, and the receive-only option
    // comes before the transmit-only one.
    int16_t mask = MuxMask::Whole;
    if (*code == MuxCode::Reverse || *code == MuxCode::Forward) {
      mask = MuxMask::Receive;
    } else if (panel.setOnlyRcMux) {
      prompts::MsgBox(QStringLiteral("set only Rc mux"));
      mask = MuxMask::Receive;
    } else if (panel.setOnlyTxMux) {
      prompts::MsgBox(QStringLiteral("set only Tx mux"));
      mask = MuxMask::Transmit;
    }
    if (SetSensorAttn(*code, mask) != 0) return press.failed(Mux, Why::NotTaken);
    // Read before applied() overwrites the tag, since the message needs the earlier code.
    const double old = TextValue(panel.tag[Mux]);
    press.applied(Mux);
    // Raises a shorter wait to 3 ticks but keeps a longer one from Lo1.
    if (c.settlingTicks < kMuxMinTicks) press.setWait(kMuxMinTicks);
    c.message += "Mux was changed from " + rt::Hex32(rt::CLng(old)) + " to " + rt::Hex32(rt::CLng(press.value(Mux))) + "\n";
  });

  step([&] {
    if (!press.changed(AttNo)) return;
    const auto n = Word(press.value(AttNo));
    if (!n) return press.failed(AttNo, Why::OutOfRange);
    if (SetAtten(*n) != 0) return press.failed(AttNo, Why::NotTaken);
    press.applied(AttNo);
    const double attDelay = TextValue(panel.attDelayText);
    // The waits overlap instead of adding up: 19 ticks for Lo1 and 5 here leave 19.
    if (attDelay > c.settlingTicks) press.setWait(attDelay);
    c.message += "Attenuator set to " + press.text(AttNo) + "\n";
  });

  step([&] {
    if (!press.changed(Period)) return;
    const auto v = Word(press.value(Period));
    if (!v) return press.failed(Period, Why::OutOfRange);
    if (!Put(SPPortMap.PeriodReg, *v)) return press.failed(Period, Why::NotTaken);
    press.applied(Period);
    c.message += "Period was changed to " + press.text(Period) + "\n";
  });

  step([&] {
    if (!press.changed(TGWidth)) return;
    // The transmit gate starts at 0, so its width is also its end.
    const auto end = Word(0 + press.value(TGWidth));
    if (!end) return press.failed(TGWidth, Why::OutOfRange);
    // Set before the writes, because one of the two registers may change even when the field
    // fails.
    gateWritten = true;
    const bool took = Put(SPPortMap.TGStartReg, 0);
    // The end register is written first in the condition, so a refused start does not skip it.
    if (!(Put(SPPortMap.TGEndReg, *end) && took)) return press.failed(TGWidth, Why::NotTaken);
    press.applied(TGWidth);
    c.message += "Transmit gate width changed to " + press.text(TGWidth) + "\n";
  });

  step([&] {
    // The end depends on both fields, so a change to either rewrites both registers: delay 20 and
    // width 10 give 20 and 30.
    if (!press.changed(RGDelay) && !press.changed(RGWidth)) return;
    const auto start = Word(press.value(RGDelay));
    const auto end = Word(press.value(RGDelay) + press.value(RGWidth));
    if (!start || !end) {
      // When the start fits, the width is blamed for the end: delay 32760 and width 10 would end
      // at 32770, past the register's 32767.
      press.failed(start ? RGWidth : RGDelay, Why::OutOfRange);
      return;
    }
    gateWritten = true;
    const bool took = Put(SPPortMap.RGStartReg, *start);
    if (!(Put(SPPortMap.RGEndReg, *end) && took)) {
      press.failed(RGDelay, Why::NotTaken);
      // The width gets only its bit, so the pair makes a single line in the notice.
      c.notApplied |= 1u << RGWidth;
      return;
    }
    press.applied(RGDelay);
    press.applied(RGWidth);
    c.message += "RG was changed to " + press.text(RGDelay) + "\n";
  });

  step([&] {
    if (!press.changed(CGDelay)) return;
    const auto start = Word(press.value(CGDelay));
    // The end is start + 2 in 16-bit arithmetic.
    const auto end = start ? Word(double(*start) + 2) : std::nullopt;
    // A start of 32766 fits by itself but its end, 32768, does not, so neither register is
    // written.
    if (!end) return press.failed(CGDelay, Why::OutOfRange);
    gateWritten = true;
    const bool took = Put(SPPortMap.CGStartReg, *start);
    if (!(Put(SPPortMap.CGEndReg, *end) && took)) return press.failed(CGDelay, Why::NotTaken);
    press.applied(CGDelay);
    c.message += "CGdelay was changed to " + press.text(CGDelay) + "\n";
  });

  step([&] {
    if (panel.viewDetails && gateWritten) c.gateChart = GateChartOf(panel);
  });

  c.notice = NoticeOf(c.failures);
  return c;
}

// Works through the window one group at a time, then waits and reports once for the whole press.
HardwareChanges SetHardware(const HardwareWindow& window) {
  HardwareChanges press;
  bool gateWritten = false;
  for (const std::vector<int>& fields : kFieldsInTurn) {
    Step(kSpObjectName, kSetProc, [&] {
      // Read again for each group, so each field goes on with the text the window holds at its
      // turn.
      HardwarePanel p = window.read();
      // Setting the other fields' texts to their tags makes them look unchanged, which confines
      // ApplyPanel to this group.
      for (int k = 0; k < PanelField::Count; ++k)
        if (std::find(fields.begin(), fields.end(), k) == fields.end()) p.text[size_t(k)] = p.tag[size_t(k)];
      p.viewDetails = true;  // a chart comes back when a gate was written
      const HardwareChanges c = ApplyPanel(p);
      // Only applied fields get a new tag in the window; the others stay due.
      for (int k : fields)
        if (c.applied & (1u << k)) window.setTag(k, p.tag[size_t(k)]);
      press.applied |= c.applied;
      press.notApplied |= c.notApplied;
      // The longest wait covers all groups, as they settle at the same time.
      press.settlingTicks = std::max(press.settlingTicks, c.settlingTicks);
      press.message += c.message;
      press.failures += c.failures;
      gateWritten = gateWritten || c.gateChart.has_value();
    });
  }
  press.notice = NoticeOf(press.failures);
  Step(kSpObjectName, kSetProc, [&] {
    if (!gateWritten) return;
    // A fresh reading is needed because the panels in the loop held tags in place of the other
    // fields' texts. It also brings back the window's own choice of viewing details.
    const HardwarePanel p = window.read();
    if (!p.viewDetails) return;
    press.gateChart = GateChartOf(p);
    if (window.drawGates) window.drawGates(*press.gateChart);
  });
  SettleHardware(press);
  return press;
}

// Runs the same press on a plain panel. Tags go straight into it, and with no drawing function set
// the gate chart is only returned.
HardwareChanges SetHardware(HardwarePanel& panel) {
  HardwareWindow window;
  window.read = [&panel] { return panel; };
  window.setTag = [&panel](int k, const QString& tag) { panel.tag[size_t(k)] = tag; };
  return SetHardware(window);
}

// After this, the next failure is announced even if it repeats the one before.
void ResetApplyPointState() { gLastFailures.clear(); }
