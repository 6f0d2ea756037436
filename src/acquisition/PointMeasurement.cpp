// "Collect point": the pass loop that searches the attenuator and then adds pulses until
// the grid's signal-to-noise target is met, leaving the point's result in pc.
#include "acquisition/PointMeasurement.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <utility>

#include "acquisition/Averaging.h"
#include "acquisition/BasisPoints.h"
#include "acquisition/PointMeasurementWindow.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "state/protocol/GridRecord.h"
#include "state/run/RunState.h"
#include "sp/ApplyPoint.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

// ---- rules ----

std::optional<float> SearchAttenuator(float attErr, float attNoUsed, int minAttNo, int32_t param) {
  // Stays empty when the search has nowhere to go, which tells the caller to leave the panel
  // number alone.
  std::optional<float> next;
  if (attErr > 0) {
    // Too weak: one step less attenuation, never below the lowest number of the search.
    if (attNoUsed > float(minAttNo)) next = attNoUsed - 1;
    // A number already below the floor jumps straight up to it. With a floor of 4, 7 gives 6, 2
    // gives 4, and 4 itself gives no new number.
    if (attNoUsed < float(minAttNo)) next = float(minAttNo);
    return next;
  }
  // These types climb one number at a time. The others go by two while below 12, so 9 gives 11, 11
  // gives 13 and 12 gives 13; from 13 on there is no further step.
  if (param >= GridParam::Attenuation && param <= GridParam::Impedance) {
    if (attNoUsed < float(kTopSearchAttNo)) next = attNoUsed + 1;
  } else if (attNoUsed < 12) {
    next = attNoUsed + 2;
  } else if (attNoUsed < float(kTopSearchAttNo)) {
    next = attNoUsed + 1;
  }
  return next;
}

bool GainAcceptable(float attErr) { return attErr > -1 && attErr < 30; }

// Each slot becomes the mean weighted by pulses: a total of 800 pulses at 2 and a pass of 400 at 5
// give (1600 + 2000) / 1200 = 3.
void MergeCollection(RFRecord& total, const RFRecord& pass) {
  const double n = total(0);
  const double added = pass(0);
  const double sum = n + added;
  // Raised before anything is written, so a merge of two empty records leaves the total untouched.
  if (sum == 0) rt::Raise(rt::ErrOverflow);
  // Slot 0 changes here, but the loop below still weights with the old count because n was copied
  // beforehand.
  total(0) = rt::CSng(sum);
  // Slots above 16 are not merged. They stay stale until the caller has processed the total again.
  for (int k = 1; k <= 16; ++k) total(k) = rt::CSng((n * double(total(k)) + added * double(pass(k))) / sum);
}

namespace {

const QString kProcedure = QStringLiteral(".cmdCollectPoint_Click");

void Do(const std::function<void()>& statement) { Step(kSpObjectName, kProcedure, statement); }

// Returns a reference to the pointer itself, so that the installer can exchange it in place. The
// window is not owned here and has to outlive its installation.
AcousticAlignmentWindow*& InstalledAlignment() {
  static AcousticAlignmentWindow* window = nullptr;
  return window;
}

AcousticAlignmentWindow& Alignment() {
  static NullAcousticAlignmentWindow none;
  return InstalledAlignment() ? *InstalledAlignment() : none;
}

QString Signed(double v) { return rt::Str(v); }
QString Bool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

bool RunStopRequested() { return run::StopRequested(); }

void StatusText(const QString& text) {
  ClearSpStatusLine();
  PrintSpStatusLine(text);
}

// The first condition that holds wins: green for optimum, then blue for acceptable, then orange
// for a basis point, and black when none holds.
void ColourLevel(frmSignalProcessor& w, bool optimum, bool acceptable, int16_t basis) {
  QColor c(0, 0, 0);
  if (optimum) c = QColor(0, 128, 0);
  else if (acceptable) c = QColor(0, 0, 255);
  else if (basis != 0) c = QColor(255, 128, 0);
  QLabel* label = w.lblOutputData(6);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, c);
  label->setPalette(pal);
}

// A point that ends without a result: nothing of the point before may stand for it.
void MarkNotMeasured() {
  // The fields are cleared together because pc is shared with the timing calculation. Resetting
  // CGDelayOptimum there keeps ChannelDelays from trimming the sample delay with an alignment that
  // belongs to another point.
  pc.Measured = false;
  pc.Level = 0;
  pc.Phase = 0;
  pc.SNR = 0;
  pc.Count = 0;
  pc.CGDelayOptimum = kNoCGDelayOptimum;
}

// Nor may the outputs of its passes, or of the point before, read as its result.
void ClearOutputs(frmSignalProcessor& w) {
  // Each label is cleared in a step of its own. Labels 12 and 13 are not in the list and keep
  // their text.
  for (int label : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14}) Do([&] { w.lblOutputData(label)->clear(); });
  ColourLevel(w, false, false, 0);
}

}  // namespace

AcousticAlignmentWindow* InstallAcousticAlignmentWindow(AcousticAlignmentWindow* window) {
  return std::exchange(InstalledAlignment(), window);
}

// The outer loop runs once per repetition of the point, the inner one once per pass. GainSetOK
// steers the passes: at 0 the attenuator is still being searched and each pass replaces the last,
// at 1 the pass just made is the first at the final gain, and above 1 passes are merged into
// RFTotal. Results go to pc after the inner loop has ended normally; a stop or repeated failure
// clears them instead.
void CollectPoint(frmSignalProcessor& w) {
  CollectionWindowState& state = WindowState(w);
  QPushButton* pointButton = w.button("cmdCollectPoint");
  QPushButton* pulsesButton = w.button("CmdCollectNoPulses");

  // 1..4
  gSubtask = "start procedure";
  if (w.check("ChkResetBasis")->isChecked()) Do([] { ResetBasisPoint(); });
  RFRecord RF, RFTotal;
  int MinAttNo = 0;
  Do([&] { MinAttNo = rt::CInt(TextValue(w.ctl<QLineEdit>("txtMinAttNo")->text())); });
  bool RepeatPoint = false;
  Do([&] { RF(rfslot::AttNoUsed) = rt::CSng(TextValue(w.panelText(PanelField::AttNo))); });
  Do([&] { RF(rfslot::NoPulsesMeasd) = rt::CSng(TextValue(w.panelText(PanelField::Pulses))); });
  RF(rfslot::TargetSNR) = 40;
  // Taken once before the loop, so all log rows written by the repetitions of one click carry the
  // same start time.
  const QDateTime StartTime = clk::Now();
  int followUpRepeats = 0;
  // The previous results stop standing for the point the moment a new measurement begins.
  pc.Measured = false;

  bool stopped = false, failed = false;
  for (;;) {
    // 5, 6, 7: a repetition.
    SetBusy(pointButton, true, {});
    SetBusy(pulsesButton, true, {});
    // The search starts afresh in each repetition. LastAttErr is the exception: it lives in the
    // window state and survives from one press to the next.
    int CollectionPass = 1;
    bool GainSetOptimum = false, GainSetAcceptable = false;
    int GainSetOK = 0;
    int16_t BasisPointExists = 0;
    bool SetNewBasisPoint = false;
    float NextCount = 0;
    int failedInARow = 0;
    const QString header = " Mux   " + w.panelText(PanelField::Mux) + "\n\n";

    do {
      // 8, 9: set up the pass.
      QString report = header;
      if (CollectionPass == 1) {
        // The search starts from pc.AttNo, not from the number on the panel. After a successful
        // repetition that is the attenuator its result was measured with.
        Do([&] { w.setPanelText(PanelField::AttNo, QString::number(pc.AttNo)); });
        w.setPanelText(PanelField::Pulses, QString::number(kStandardPulseCount));
        w.setPanelText(10, "Manual");
        Do([&] { RF(rfslot::AttNoUsed) = rt::CSng(TextValue(w.panelText(PanelField::AttNo))); });
        report += "Starting First Collection Pass!\nCount set to STANDARD_PULSE_COUNT.\nAGCMode to Auto.\n"
                  "Initial Atten setting " +
                  Signed(TextValue(w.panelText(PanelField::AttNo))) +
                  "\nNew pulse data will overwrite any old data.\n";
      } else if (GainSetOK == 1) {
        report += "GainSetOptimum for first time on last pass\nGain will be set to that used for last pass\n"
                  "Count will be set to hopefully collect sufficient pulses to reach goal.\n"
                  "New pulse data will be added to previous data.\n";
        // The gain must not change any more, since pulses taken at different attenuations could
        // not be averaged into one total.
        Do([&] { w.setPanelText(PanelField::AttNo, rt::Format(RF(rfslot::AttNoUsed), "###")); });
        // NextCount is the number of pulses still missing, not the whole target: with 5000 needed
        // and 800 measured the next pass asks for 4200.
        Do([&] { w.setPanelText(PanelField::Pulses, rt::Format(NextCount, "######")); });
        w.setPanelText(10, "Manual");
      } else if (GainSetOK > 1) {
        report += "GainSetOptimum again on last pass.\nGain will be set to that used last time\n"
                  "Count will be adjusted again to collect sufficient pulses to reach goal.\n"
                  "New pulse data will be added to previous data.\n";
        Do([&] { w.setPanelText(PanelField::AttNo, rt::CStrSng(RF(rfslot::AttNoUsed))); });
        Do([&] { w.setPanelText(PanelField::Pulses, rt::Format(NextCount, "######")); });
        w.setPanelText(10, "Manual");
      } else {
        report += "Gain set incorrectly in auto AGCmode, change and measure again. \n"
                  "New pulse data will overwrite old data.\n";
        // When the search returns nothing the panel keeps its number and the pass is made again at
        // the same attenuation.
        Do([&] {
          const auto next = SearchAttenuator(RF(rfslot::AttErr), RF(rfslot::AttNoUsed), MinAttNo, ThisGrid.param);
          if (next) w.setPanelText(PanelField::AttNo, rt::CStrSng(*next));
        });
        w.setPanelText(PanelField::Pulses, QString::number(kStandardPulseCount));
        w.setPanelText(10, "Manual");
        // Read back after the panel has changed, because the next search step starts from this
        // slot.
        Do([&] { RF(rfslot::AttNoUsed) = rt::CSng(TextValue(w.panelText(PanelField::AttNo))); });
      }

      // 10, 11
      w.cmdSetHardware_Click();
      const int16_t rc = CollectNoPulses(RF, w.panelText(PanelField::Pulses));
      if (rc != 0) {
        // The record still holds the pass before: judging or merging it again would count
        // old pulses as new ones. The pass is made again, up to a limit.
        WaitTicks(3);
        // A requested stop is checked before the failure count, so it ends the point without
        // waiting for further attempts.
        if (RunStopRequested()) {
          stopped = true;
          break;
        }
        // The count is raised before the test: the first and second failures in a row are tried
        // again, the third gives up. A good pass sets it back to 0.
        if (++failedInARow >= kFailedPassesToGiveUp) {
          failed = true;
          break;
        }
        // In a do-while loop this jumps to the condition at the bottom, not to the top. The
        // condition still holds, since neither NextCount nor GainSetOK has changed since it let
        // this pass begin. CollectionPass is not raised either, so a failed first pass is set up
        // as a first pass again.
        continue;
      }
      failedInARow = 0;

      // 12, 13
      gSubtask = " Determining Gain properties";
      if (GainSetOK == 0) {
        Do([&] { ProcessOnPanel(w, RF); });
        // The optimum is the pass where the error turns from negative to positive, for example
        // from -2 to 1 after the attenuator was raised a step. Requiring a pass above 1 keeps out
        // the LastAttErr left by an earlier repetition or press.
        GainSetOptimum = RF(rfslot::AttErr) > 0 && CollectionPass > 1 && state.LastAttErr < 0;
        if (GainSetOptimum) Do([] { StatusText("Attenuation is Optimum"); });
        state.LastAttErr = RF(rfslot::AttErr);
        gSubtask = "Determine if GainSetAcceptable";
        Do([&] { BasisPointExists = TestBasisPoint(); });
        if (!GainAcceptable(RF(rfslot::AttErr))) {
          GainSetAcceptable = false;
          // A basis point does not count when the measured gain is unacceptable; the search goes
          // on as if there were none.
          BasisPointExists = 0;
          Do([] { StatusText("Attenuation is not Acceptable!"); });
        } else {
          GainSetAcceptable = true;
          Do([] { StatusText("Attenuation is Acceptable"); });
        }
        report += "\n";
        SetNewBasisPoint = false;
        int AttNo = 0;
        Do([&] { AttNo = rt::CInt(TextValue(w.panelText(PanelField::AttNo))); });
        // At either end the search can offer no further number, so more passes would repeat the
        // same attenuation.
        const bool AttAtLimit = AttNo <= MinAttNo || AttNo >= kTopSearchAttNo;
        if (BasisPointExists != 0) {
          GainSetOK = 1;
          report += "Existing basis point succeeded!\n";
        } else if (GainSetOptimum || (CollectionPass > 5 && AttAtLimit) || CollectionPass >= 13) {
          GainSetOK = 1;
          SetNewBasisPoint = true;
          report += "Basis point did not yet exist, created it since GainSetOK = 1\n";
        } else {
          SetNewBasisPoint = true;
          report += "Basis point did not yet exist, create it as soon as GainSetOK = 1\n";
        }
        // 14
        gSubtask = "Set attno and basis";
        // Reached with GainSetOK at 1 only in the pass that ends the search. Later passes take the
        // other branch, so a repetition creates one basis point at most.
        if (SetNewBasisPoint && GainSetOK == 1) Do([&] { CreateBasisPoint(int16_t(AttNo), report); });
      } else {
        // The first pass after the search makes this 2, which switches the code below from
        // replacing the total to merging into it.
        ++GainSetOK;
      }

      // 15
      gSubtask = " Average data";
      // Search passes overwrite the total, so pulses taken at a rejected gain never enter it. The
      // pass that settles the gain becomes its first contribution.
      if (GainSetOK <= 1) {
        RFTotal = RF;
      } else {
        // Merging has to come first: processing then derives the level, signal-to-noise ratio and
        // pulse target from the enlarged total, and NextCount below depends on that target.
        Do([&] { MergeCollection(RFTotal, RF); });
        Do([&] { ProcessOnPanel(w, RFTotal); });
      }
      // 16, 17, 18
      w.DisplayRF(RFTotal);
      ColourLevel(w, GainSetOptimum, GainSetAcceptable, BasisPointExists);
      // May be negative once more pulses were measured than needed. Fewer than 100 missing ends
      // the loop: a target of 2350 with 2300 measured leaves 50.
      Do([&] { NextCount = rt::CSng(double(RFTotal(rfslot::NoPulsestoTarget)) - double(RFTotal(rfslot::NoPulsesMeasd))); });

      // 19, 20
      report = "\n" + report + "\nCollection Pass\t" + Signed(CollectionPass) + "\n" + "BasisPointExists\t" +
               Signed(BasisPointExists) + "\n" + "GainSetOK\t" + Signed(GainSetOK) + "\n" + "GainSetOptimum\t" +
               Bool(GainSetOptimum) + "\n" + "GainSetAcceptable\t" + Bool(GainSetAcceptable) + "\n" +
               "SetNewBasisPoint\t" + Bool(SetNewBasisPoint);
      if (SpMessageBoxes) Do([&] { prompts::MsgBox(report, prompts::OKOnly | prompts::Information, "Attenuator logic"); });

      // 21, 22
      ++CollectionPass;
      WaitTicks(3);
      // Also checked after a pass that met the target, so a stopped point is discarded even when
      // its data were complete.
      if (RunStopRequested()) {
        stopped = true;
        break;
      }
    } while (NextCount >= 100 || GainSetOK == 0);  // 23
    if (stopped || failed) break;

    // 24, 25
    Do([&] { pc.Level = RFTotal(rfslot::SensorLevelDbm); });
    Do([&] { pc.Phase = RFTotal(rfslot::VideoPhase); });
    Do([&] { pc.SNR = RFTotal(rfslot::SNR); });
    // Besides recording the result, this gives the next repetition its starting attenuator.
    Do([&] { pc.AttNo = rt::CInt(RFTotal(rfslot::AttNoUsed)); });
    // Stores the pulses needed to reach the target, which can differ from the number actually
    // collected.
    Do([&] { pc.Count = rt::CLng(RFTotal(rfslot::NoPulsestoTarget)); });
    // Set before the follow-up, which works on the results standing in pc.
    pc.Measured = true;
    w.DisplayRF(RFTotal);
    ColourLevel(w, GainSetOptimum, GainSetAcceptable, BasisPointExists);

    // 26..29
    RunPointFollowUp(w, RepeatPoint);
    const bool repeatTicked = w.ticked("mnuTDRepeatCollectPoint");
    if (repeatTicked && MainMenuChecked(MainMenu::mnuCAcousticAlign)) Do([] { Alignment().drawBargraph(); });
    if (repeatTicked) Do([&] { AppendTestLogRow(PanelTestLogRow(w, StartTime)); });
    // Repeats ticked by the operator are not counted: they go on until the item is unticked, a
    // stop is requested or collections keep failing. Those asked for by the follow-up are limited
    // to four, so without the tick one click measures a point five times at most.
    if (repeatTicked) continue;
    // A repetition asked for by the follow-up whose condition no longer holds would stand
    // for ever; a few are enough for the gate to settle.
    if (RepeatPoint && ++followUpRepeats <= kFollowUpRepeatsPerClick) continue;
    break;
  }
  if (stopped || failed) {
    MarkNotMeasured();
    ClearOutputs(w);
  }

  // 30
  SetBusy(pointButton, false, QStringLiteral("Collect point"));
  // A finished, stopped or failed point all leave the loop by a break and arrive here, so both
  // buttons get their captions back.
  SetBusy(pulsesButton, false, QStringLiteral("Coll # pulses"));
}
