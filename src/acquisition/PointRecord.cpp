/*
 * Turns the current grid point into gate delays, widths and a repetition period, all kept in the
 * shared record pc. ComputePointTiming is the centre: it first fixes the transmit gate and the
 * delays of the selected channel, then builds the receive gate, the conversion gate and the period
 * on them, and last takes the starting attenuator from the point's stored flags. The text
 * functions format pc for display, and StorePointEntry takes checked operator input back into it.
 * A small adapter, installed once by WireAcquisition, lets the signal-processor driver call the
 * collection procedures without depending on them.
 */
#include "acquisition/PointRecord.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "acquisition/Averaging.h"
#include "acquisition/PointMeasurement.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "platform/NumberForms.h"
#include "state/protocol/GridRecord.h"
#include "state/reduction/GridData.h"
#include "sp/ApplyPoint.h"
#include "sp/SpPointMeasurement.h"

// Copies the settings of the point only; results such as Level, Phase and SNR are not handed over.
PointSpec PointSpecOf(const PointComputation& p) {
  return PointSpec{.Freq = p.Freq,
                   .Mux = p.Mux,
                   .AttNo = p.AttNo,
                   .Count = p.Count,
                   .TGPeriod = p.TGPeriod,
                   .TGWidth = p.TGWidth,
                   .RGDelay = p.RGDelay,
                   .RGWidth = p.RGWidth,
                   .CGDelay = p.CGDelay,
                   .SoundVelocityError = p.SoundVelocityError};
}

namespace {

// The driver sits below the point measurement and cannot include it: the signal-processor
// window's collection buttons and "Get point spec" (which reads pc) reach it through this.
class PointMeasurementForSp final : public SpPointMeasurement {
 public:
  void collectPoint(frmSignalProcessor& w) override { CollectPoint(w); }
  void collectNoPulses(frmSignalProcessor& w) override { CollectPulses(w); }
  void calGate(frmSignalProcessor& w) override { CalibrateGate(w); }
  void nullAD(frmSignalProcessor& w) override { NullConverter(w); }
  void nullCVI(frmSignalProcessor& w) override { NullElectroacoustic(w); }
  float autoGateAlign(frmSignalProcessor& w, int16_t gate) override { return AutoGateAlign(w, gate); }
  // The shared AverageReply is passed directly, so unlike the self-test below a collection without
  // a reply leaves the earlier word standing.
  int16_t average(int16_t hundreds, RFRecord& rf) override { return AVERAGE(hundreds, rf, AverageReply); }
  // The older board's self-test judges its 500-pulse collection by the reply word. A
  // collection that gives no reply leaves 0, not the reply of an earlier one.
  int32_t selfTestAverage(int16_t hundreds, RFRecord& rf) override {
    int16_t reply = 0;
    AVERAGE(hundreds, rf, reply);
    AverageReply = reply;
    return int32_t(reply);
  }
  PointSpec pointSpec() override { return PointSpecOf(pc); }
};

}  // namespace

void WireAcquisition() {
  // Static because the installer is given its address: the object has to exist after this function
  // returns. A second call installs the same object again.
  static PointMeasurementForSp measurement;
  InstallSpPointMeasurement(&measurement);
}

namespace {

// Not owned. While it is null, CurrentPointTimingSwitches answers from NullPointTimingWindows.
PointTimingWindows* gTimingWindows = nullptr;

// Seconds of a constant in microseconds, summed in double precision.
double Us(double seconds) { return 1e6 * seconds; }
double Ic(int k) { return double(IC(k)); }

// Gap / soundvelocity in microseconds; a sound velocity of 0 is a division by zero.
double GapDelayUs() {
  // A gap of 0 over a velocity of 0 raises overflow; any other gap over 0 raises division by zero.
  if (pc.soundvelocity == 0) rt::Raise(pc.Gap == 0 ? rt::ErrOverflow : rt::ErrDivisionByZero);
  // Millimetres over metres per second give milliseconds, hence the factor 1000: 3 mm at 1500 m/s
  // is 2 us.
  return 1000.0 * double(pc.Gap) / double(pc.soundvelocity);
}

QString SoundSpeedDetailLine(double uncorrected) {
  return rt::Format(pc.soundvelocity, "####.#") + "," + rt::Format(pc.CGDelayOptimum, "##0.0") + "," +
         rt::Format(pc.CGDelay, "##0.0") + "," + rt::Format(pc.OntheFlySSCorrection, "##0.00") + "," +
         rt::Format(pc.SampleDelay, "##0.00") + "," + rt::Format(uncorrected, "##0.00");
}

// Transmit gate width and gate margin (us) of the measurement type.
double TransmitGate() {
  // Writes pc.TGWidth in units of 100 ns but returns the margin in microseconds. It must run
  // before the receive gate width and the video response are computed from that width. A type
  // outside the four keeps the width pc already had.
  switch (ThisGrid.param) {
    case GridParam::Attenuation: pc.TGWidth = 25; return 1.0;
    case GridParam::Conductivity: pc.TGWidth = 40; return 1.0;
    case GridParam::CVI: pc.TGWidth = IC(icx::ElectroAcousticGap) != 0 ? 40 : 25; return 1.0;
    case GridParam::Impedance: pc.TGWidth = 10; return 0.5;
    default: return 1.0;
  }
}

// Sets the transducer and sample delays for the channel in pc.Mux. A channel that matches no case
// keeps both values from the calculation before.
void ChannelDelays(const std::function<void(const QString&)>& soundSpeedLine, PointTimingDetail& detail) {
  const int16_t gn = ThisGrid.gn;
  switch (pc.Mux) {
    case MuxCode::Acoustic: {
      pc.TransducerDelay = rt::CSng(Us(Ic(icx::AcousticReceiveDelay) + Ic(icx::AcousticTransmitDelay)));
      // The previous point's gate alignment trims the sample delay while it stays close.
      if (pc.CGDelayOptimum != kNoCGDelayOptimum) {
        // CGDelay still holds the value of the previous calculation here, because
        // ComputePointTiming replaces it later. Both are in 100 ns units, hence the division by
        // 10: an optimum of 236 against 230 adds 0.6 us. The correction accumulates from call to
        // call, and differences of 20 (2 us) or more are ignored.
        const double d = double(pc.CGDelayOptimum) - double(pc.CGDelay);
        if (std::fabs(d) < 20) pc.OntheFlySSCorrection = rt::CSng(double(pc.OntheFlySSCorrection) + d / 10.0);
      }
      const double uncorrected = GapDelayUs();
      // Kept apart from pc.SampleDelay so that the display can show the delay before the
      // correction is added.
      detail.uncorrectedSampleDelayUs = uncorrected;
      pc.SampleDelay = rt::CSng(uncorrected + double(pc.OntheFlySSCorrection));
      if (soundSpeedLine) soundSpeedLine(SoundSpeedDetailLine(uncorrected));
      break;
    }
    case MuxCode::CVI_ACO:
      pc.TransducerDelay = rt::CSng(Us(Ic(icx::ElectroAcousticTransmitDelay) + Ic(icx::ElectroAcousticBufferRodDelay) +
                                        Ic(icx::AcousticTransmitDelay)));
      pc.SampleDelay = rt::CSng(GapDelayUs());
      break;
    case MuxCode::CVP:
    case MuxCode::CVI:
      pc.TransducerDelay = rt::CSng(Us(Ic(icx::ElectroAcousticTransmitDelay) + Ic(icx::ElectroAcousticBufferRodDelay)));
      // With the gap constant at 0 no division is made, so a sound velocity of 0 raises no error
      // on this path.
      pc.SampleDelay = IC(icx::ElectroAcousticGap) != 0 ? rt::CSng(GapDelayUs()) : 0.0f;
      break;
    case MuxCode::CviShortGap:
      // Only gn 1 and 2 set the transducer delay, and gn 2 adds the buffer rod; for other values
      // it stays as it was.
      if (gn == 1) pc.TransducerDelay = rt::CSng(2.0 * Us(Ic(icx::ElectroAcousticTransmitDelay)));
      else if (gn == 2)
        pc.TransducerDelay =
            rt::CSng(2.0 * Us(Ic(icx::ElectroAcousticTransmitDelay) + Ic(icx::ElectroAcousticBufferRodDelay)));
      pc.SampleDelay = 0;
      break;
    case MuxCode::Impedance:
      pc.TransducerDelay = rt::CSng(2.0 * Us(Ic(icx::ImpedanceTransmitDelay)));
      // Any gn other than 1 adds twice the buffer rod delay.
      pc.SampleDelay = gn == 1 ? 0.0f : rt::CSng(2.0 * Us(Ic(icx::ImpedanceBufferRodDelay)));
      break;
    case MuxCode::Reference:
    case MuxCode::Conduct:
      pc.TransducerDelay = 0;
      pc.SampleDelay = 0;
      break;
    default:
      break;
  }
}

// Delay of the RF amplifier: log-linear in the frequency below 10 MHz, flat above.
double RfAmpDelayUs() {
  // The ratio is held at 0.1, so the delay stops changing below 1 MHz as well: log10 gives -1
  // there and the result is C0 - C1. At 10 MHz the logarithm is 0, so the sloped part meets the
  // flat one at C0 without a jump.
  double x = double(pc.Freq) / 10.0;
  if (x < 0.1) x = 0.1;
  return x < 1 ? Us(Ic(icx::SpRfDelayC0) + Ic(icx::SpRfDelayC1) * std::log10(x)) : Us(Ic(icx::SpRfDelayC0));
}

}  // namespace

PointTimingWindows* InstallPointTimingWindows(PointTimingWindows* windows) {
  // Returns the previous pointer, so a caller can put it back afterwards.
  return std::exchange(gTimingWindows, windows);
}

PointTimingSwitches CurrentPointTimingSwitches() {
  static NullPointTimingWindows none;
  return (gTimingWindows ? *gTimingWindows : none).switches();
}

// The order of the steps matters. ChannelDelays needs the old CGDelay for its trim, the receive
// gate needs both channel delays, and the period is built on the new CGDelay.
void ComputePointTiming(bool autoPeriod, const std::function<void(const QString&)>& soundSpeedLine,
                        PointTimingDetail& detail) {
  // Cleared first, so that a channel that fills in no uncorrected delay shows none from the point
  // before.
  detail = PointTimingDetail{};
  const double margin = TransmitGate();
  ChannelDelays(soundSpeedLine, detail);
  // The acoustic case has already stored this value. For the others it serves the detail output
  // alone, so a velocity of 0 is skipped instead of raising an error.
  if (pc.Mux != MuxCode::Acoustic && pc.soundvelocity != 0) detail.uncorrectedSampleDelayUs = GapDelayUs();

  detail.rfAmpDelayUs = RfAmpDelayUs();
  const double system = Us(Ic(icx::SpCableDelays)) + double(pc.TransducerDelay) + detail.rfAmpDelayUs;

  // Opens the receive gate one margin before the signal is due: a system delay of 5 us, a sample
  // delay of 2 us and a margin of 1 us give 60, in units of 100 ns. The clamp keeps the delay at 1
  // or more.
  int16_t rgDelay = rt::CInt(10.0 * (system + double(pc.SampleDelay) - margin));
  pc.RGDelay = std::clamp<int16_t>(rgDelay, 1, 32000);
  // The transmit width plus one margin on each side: a width of 25 and a margin of 1 us give 10 x
  // (2.5 + 2) = 45.
  pc.RGWidth = rt::CInt(10.0 * (double(pc.TGWidth) / 10.0 + 2.0 * margin));

  // The video times are no fields of pc: they stay double, so CGDelay rounds the double sum.
  const double videoResponse = 0.05 * double(pc.TGWidth);
  // Half the transmit gate width in microseconds: a width of 25 gives 1.25.
  detail.videoResponseUs = videoResponse;
  // Rounded to whole 100 ns units here. The process delay below uses the rounded value, so 1.5e-6
  // s becomes 15 and is added as 1.5 us.
  pc.VideoAdjDelay = rt::CInt(1e7 * Ic(icx::SpVideoDelay));
  pc.ProcessDelay = rt::CSng(system + 3.0 + 2.0 + videoResponse + 0.1 * double(pc.VideoAdjDelay));

  const double totalVideo = double(pc.ProcessDelay) + double(pc.SampleDelay);
  detail.totalVideoDelayUs = totalVideo;
  // The sample delay is added here because ProcessDelay leaves it out.
  pc.CGDelay = rt::CInt(10.0 * totalVideo);

  // The base period leaves 450 units (45 us) after the conversion gate delay and is never below
  // 100: a delay of 128 gives 578.
  const int16_t p0 = rt::CInt(std::max(100.0, double(pc.CGDelay) + 450.0));
  detail.basePeriod = p0;
  // The period spans the echoes of the sample gap when the gap is long enough to matter.
  if (pc.SampleDelay > 1) {
    // Takes the first period of (2j + 1.25) sample delays that is no shorter than the base. With a
    // delay of 10 us and a base of 650, j = 2 gives 525 and j = 3 gives 725, which is used. The
    // loop ends because the delay is above 1 and t grows with j.
    for (int j = 1;; ++j) {
      const float t = rt::CSng((2.0 * j + 1.25) * double(pc.SampleDelay));
      if (10.0 * double(t) >= double(p0)) {
        pc.TGPeriod = rt::CInt(10.0 * double(t));
        break;
      }
    }
  } else {
    pc.TGPeriod = p0;
  }
  // Has the last word on the period. Automatic mode goes back to the base, and three measurement
  // types get fixed values, so the echo period found above stands only for the remaining types
  // with automatic mode off.
  if (autoPeriod) {
    pc.TGPeriod = p0;
  } else {
    switch (ThisGrid.param) {
      case GridParam::Attenuation: pc.TGPeriod = 401; break;
      case GridParam::Conductivity: pc.TGPeriod = 450; break;
      case GridParam::CVI: pc.TGPeriod = 800; break;
      default: break;
    }
  }

  // The basis of the point keeps the attenuator to start from in the top four flag bits.
  const int16_t flags = SensorLevel(ThisGrid.fn, ThisGrid.gn).flags;
  // The flags go through an unsigned type so that a set top bit is not carried down as a sign. The
  // result is held within the attenuator range, so stored bits of 0 start at 4 and 15 starts at
  // 13.
  pc.AttNo = std::clamp<int16_t>(int16_t((uint16_t(flags) >> GridFlags::AttNoShift) & 0xF), 4, 13);
}

// The first six texts stand in the order of the box numbers that StorePointEntry accepts, so the
// two must be changed together. The last five are kept in 100 ns units and divided by 10 to show
// microseconds.
std::array<QString, 15> PointParameterTexts() {
  return {rt::Format(pc.Freq, "###.000"),
          rt::Format(pc.Gap, "###.000"),
          rt::Format(pc.Mux, "####0"),
          rt::Format(pc.AttNo, "###"),
          rt::Format(pc.soundvelocity, "0000.00"),
          rt::Format(pc.Count, "######"),
          rt::Format(pc.SampleDelay, "#00.00"),
          rt::Format(pc.TransducerDelay, "#00.00"),
          rt::Format(pc.ProcessDelay, "#00.00"),
          rt::Format(pc.VideoAdjDelay, "#00.00"),
          rt::Format(pc.TGPeriod / 10.0, "00.0"),
          rt::Format(pc.TGWidth / 10.0, "00.0"),
          rt::Format(pc.RGDelay / 10.0, "00.0"),
          rt::Format(pc.RGWidth / 10.0, "00.0"),
          rt::Format(pc.CGDelay / 10.0, "00.0")};
}

QString PointDebugText(const PointTimingDetail& d) {
  QString t;
  // The tab count is given per line because the labels differ in length and the values should line
  // up in a column.
  auto line = [&t](const char* label, int tabs, const QString& value) {
    t += QString::fromLatin1(label) + QString(tabs, '\t') + value + "\n";
  };
  line("ThisGrid.fn  ", 2, rt::Str(ThisGrid.fn));
  line("ThisGrid.gn  ", 2, rt::Str(ThisGrid.gn));
  line("TotalVideoDelay, us ", 1, rt::Format(d.totalVideoDelayUs, "#0.00"));
  line("VideoResponseTime, us ", 1, rt::Format(d.videoResponseUs, "##0.###"));
  line("RFAmpDelay, us ", 2, rt::Format(d.rfAmpDelayUs, "##0.000"));
  line("uncorr sample delay ", 1, rt::Format(d.uncorrectedSampleDelayUs, "##0.00"));
  t += "    pc() values\n";
  line("pc.TransducerDelay, us", 1, rt::Format(pc.TransducerDelay, "##0.##"));
  line("pc.ProcessDelay, us ", 1, rt::StrSng(pc.ProcessDelay));
  line("pc.SampleDelay, us ", 1, rt::StrSng(pc.SampleDelay));
  line("pc.soundvelocity, m/s ", 1, rt::Format(pc.soundvelocity, "####.#"));
  line("pc.SoundVelocityError, m/s ", 1, rt::Format(pc.SoundVelocityError, "##0.00"));
  t += "    pc() values, Gate timing\n";
  line("pc.TGPeriod x100ns", 1, rt::Format(pc.TGPeriod, "####"));
  line("pc.TGWidth, x100ns", 1, rt::Format(pc.TGWidth, "##0"));
  line("pc.RGDelay x100ns", 2, rt::Format(pc.RGDelay, "##0"));
  line("pc.RGWidth x100ns", 2, rt::Format(pc.RGWidth, "##0"));
  line("pc.VideoAdjDelay, x100ns ", 1, rt::Str(pc.VideoAdjDelay));
  line("pc.CGDelay x100ns ", 1, rt::Format(pc.CGDelay, "##0"));
  line("pc.CGDelayOptimum ", 1, rt::Format(pc.CGDelayOptimum, "##0"));
  line("pc.OntheFlySSCorrection, ? ", 1, rt::Format(pc.OntheFlySSCorrection, "##0.00"));
  return t;
}

// A value outside the limits of its box returns false and leaves pc as it was. Nothing is
// recalculated here: the gate times in pc stay as they are until ComputePointTiming runs again.
bool StorePointEntry(int box, const QString& text) {
  const double v = rt::Val(text);
  switch (box) {
    case 0:
      if (v < 1 || v > 100) return false;
      pc.Freq = float(v);
      return true;
    case 1:
      if (v < 0.1 || v > 20) return false;
      pc.Gap = float(v);
      return true;
    case 2:
      // The range is checked before the fraction is removed, so 2.7 is taken as 2 while 3.2 is
      // refused.
      if (v < 0 || v > 3) return false;
      pc.Mux = int16_t(rt::Int(v));
      return true;
    case 3:
      // Wider than the 4 to 13 that ComputePointTiming allows. That function takes the attenuator
      // from the stored flags, so an entry made here lasts until its next run.
      if (v <= 0 || v >= 128) return false;
      pc.AttNo = rt::CInt(v);
      return true;
    case 4:
      // Both limits are excluded. This also keeps out a velocity of 0, which GapDelayUs could not
      // divide by.
      if (v <= 500 || v >= 2000) return false;
      pc.soundvelocity = float(v);
      return true;
    case 5:
      if (v <= 0 || v > 1000000) return false;
      pc.Count = rt::CLng(v);
      return true;
    default:
      // The remaining values are calculated ones and cannot be entered.
      return false;
  }
}

// Forgets the installed windows only; pc and the wired measurement object are not touched.
void ResetPointState() { gTimingWindows = nullptr; }
