// The bimodal searches, the choice of unimodal or bimodal, the theory of a mixture of
// dispersed materials and the triple-mixture search, on the run's variables and the window.
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/size/BestChoice.h"
#include "analysis/size/BimodalAhead.h"
#include "analysis/size/BimodalSearch.h"
#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/TripleSearch.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"

namespace analysis {

namespace {

// Callers here ignore the returned bool, so a variable set inside a step needs a usable value
// before it.
bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

constexpr uint32_t kWindowBackground = 0x80000005;
// In &HBBGGRR order 0x80FFFF is blue 80, green FF and red FF, which shows as light yellow.
constexpr uint32_t kLightYellow = 0x80FFFF;
constexpr uint32_t kLightPink = 0xFFC0FF;
// The boxes recoloured while the triple search runs; the inputs for modes 1 and 2 keep their
// colours.
const char* const kTripleResults[] = {"txtMode1Free", "txtMode2Free", "txtMode3Size", "txtMode3Dev", "lblBiErr"};

// The yield and show callbacks hold host and p_ by reference, so the returned input must not
// outlive either of them.
BimodalInput MakeBimodalInput(AnalysisHost& host, AnalysisState& s_, AnalysisPanel& p_) {
  BimodalInput in;
  // Either tick of the control array, index 0 or 1, turns the scatter adjustment on.
  Step([&] { in.scatterAdjust = p_.ticked("chkScatterAdjust", 0) || p_.ticked("chkScatterAdjust", 1); });
  in.keepMode1 = s_.Mode1SizeFixed == 1;
  Step([&] {
    // The box's width is taken only for a prediction with mixture_kind 1; otherwise mode2_dev
    // keeps the default BimodalInput gives it.
    if (p_.ticked("chkPrediction") && s_.mixture_kind == 1) in.mode2_dev = rt::CSng(p_.value("txtMode2Dev"));
  });
  in.mixture = [](Theory& th) { AttenuationBimodalMixture(th); };
  in.yield = [&host] { Step([&] { host.DoEvents(); }); };
  // One width s is reported for both modes, so the two deviation boxes get the same text. The
  // error arrives as a fraction and is shown in percent: 0.034 becomes "3.4".
  in.show = [&p_](float P1, float P2, float F, float s, float error) {
    Step([&] { p_.setText("txtMode1Size", rt::Format(P1, "0.0000")); });
    Step([&] { p_.setText("txtMode2Size", rt::Format(P2, "0.0000")); });
    Step([&] { p_.setText("txtMode1Dev", rt::Format(s, "0.000")); });
    Step([&] { p_.setText("txtMode2Dev", rt::Format(s, "0.000")); });
    Step([&] { p_.setText("txtMode2Fr", rt::Format(F, "0.00")); });
    Step([&] { p_.setText("lblBiErr", rt::Format(100 * double(error), "0.0")); });
  };
  return in;
}

}  // namespace

BimodalInput AnalysisEngine::bimodal_input() { return MakeBimodalInput(host_, s_, p_); }

// With an ahead object the call goes through it, with null straight to the search; both routes get
// the same theory, variables and input. The input is built anew on each call, so it follows the
// ticks and boxes as they stand now.
void AnalysisEngine::psd_bi_select_start(BimodalAhead* ahead) {
  const BimodalInput in = MakeBimodalInput(host_, s_, p_);
  Theory th = theory();
  if (ahead)
    ahead->selectStart(th, s_, s_, in);
  else
    PsdBiSelectStart(th, s_, s_, in);
}

void AnalysisEngine::psd_bi_directions(BimodalAhead* ahead) {
  const BimodalInput in = MakeBimodalInput(host_, s_, p_);
  Theory th = theory();
  if (ahead)
    ahead->directions(th, s_, s_, in);
  else
    PsdBiDirections(th, s_, s_, in);
}

void AnalysisEngine::attenuation_bimodal_mixture() {
  Theory th = theory();
  AttenuationBimodalMixture(th);
}

// Gathers the fit results and the limits from the boxes, lets BimodalChosen decide, then carries
// the decision through the menu ticks to the frames, their colours and txtPsdChoice. The ticks
// must be set before the frames, because the display code reads them back from the panel.
void AnalysisEngine::choose_best_psd() {
  ChoiceInput in;
  Step([&] { in.error_select = rt::CSng(p_.value("txtErrorSelect")); });
  Step([&] { in.dmin_box = rt::CSng(p_.value("txtDmin")); });
  Step([&] { in.dmax_box = rt::CSng(p_.value("txtDmax")); });
  in.lognormal_median = s_.lognormal_median;
  in.lognormal_st_dev = s_.lognormal_st_dev;
  in.lognormal_fit_error = s_.lognormal_fit_error;
  in.bimodal_size1 = s_.psd.bimodal_size1;
  in.bimodal_size2 = s_.psd.bimodal_size2;
  in.bimodal_fraction2 = s_.psd.bimodal_fraction2;
  in.bimodal_fit_error = s_.bimodal_fit_error;
  in.particle_density = s_.particle_density;
  in.mixture_kind = s_.mixture_kind;
  in.fractal_particles = s_.fractal_particles;
  in.medium_sound_speed = s_.medium_sound_speed;
  in.volume_fraction = s_.volume_fraction;
  bool bimodal = BimodalChosen(s_, in);

  Step([&] { host_.DoEvents(); });
  Step([&] {
    // A triple mixture overrides the comparison of fit errors: it is shown as bimodal even where
    // the log-normal fit was chosen. The tick is read after DoEvents, so its state at that moment
    // counts.
    if (p_.ticked("chkTripleMixture")) bimodal = true;
  });
  // Exactly one of these two ends up ticked, and the tick for showing both is cleared.
  Step([&] { p_.setTicked("mnulognormalonly", !bimodal); });
  Step([&] { p_.setTicked("mnubimodalonly", bimodal); });
  Step([&] { p_.setTicked("mnulognormalbimodal", false); });

  // Gives the cumulative-size frame, its six labels and its two option buttons one background, so
  // their colour tells which distribution they belong to.
  const auto colourCumulatives = [&](uint32_t colour) {
    Step([&] { p_.setVisible("frmUserDefinedOutput", true); });
    Step([&] { p_.ctl("frmUserDefinedOutput").backColor = colour; });
    for (int i = 0; i <= 5; ++i) Step([&] { p_.ctl("Label17", i).backColor = colour; });
    for (int i = 0; i <= 1; ++i) Step([&] { p_.ctl("optSize", i).backColor = colour; });
    Step([&] { p_.setTicked("mnulognormalbimodal", false); });
  };
  bool shown = false;
  Step([&] { shown = p_.ticked("mnulognormalonly"); });
  if (shown) {
    colourCumulatives(kLightYellow);
    Step([&] { p_.setVisible("frmbimodal", false); });
    Step([&] { p_.setVisible("frmlognormal", true); });
    Step([&] { p_.ctl("frmlognormal").backColor = kLightYellow; });
  } else {
    // The variable is reused for the second tick; if neither tick is set, both frames stay as they
    // were.
    Step([&] { shown = p_.ticked("mnubimodalonly"); });
    if (shown) {
      colourCumulatives(kLightPink);
      Step([&] { p_.setVisible("frmbimodal", true); });
      Step([&] { p_.setVisible("frmlognormal", false); });
    }
  }
  Step([&] { p_.setText("txtPsdChoice", p_.ticked("mnubimodalonly") ? QStringLiteral("1") : QStringLiteral("0")); });
}

// Searches for the third mode, or in a prediction computes it from the boxes, then stores the
// result in the record and hands it on as the bimodal result. Modes 1 and 2 enter with the sizes
// and widths already in their boxes.
void AnalysisEngine::psd_triple_mixture() {
  const auto colours = [&](uint32_t back, uint32_t fore) {
    for (const char* name : kTripleResults)
      Step([&] {
        PanelControl& c = p_.ctl(name);
        c.backColor = back;
        c.foreColor = fore;
      });
    // A turn for the window lets the new colours appear before the long work begins.
    Step([&] { host_.DoEvents(); });
  };
  colours(kBlue, kLightGrey);

  const auto box = [&](const char* name) {
    float v = 0;
    // v stays 0 if the step does not complete.
    Step([&] { v = rt::CSng(p_.value(name)); });
    return v;
  };
  TripleInput in;
  Step([&] { in.prediction = p_.ticked("chkPrediction"); });
  in.D1 = box("txtMode1Size");
  in.D2 = box("txtMode2Size");
  in.s1 = box("txtMode1Dev");
  in.s2 = box("txtMode2Dev");
  // Only a prediction takes the free fractions and the third mode from the boxes; in a search
  // these are results.
  if (in.prediction) {
    in.free1 = box("txtMode1Free");
    in.free2 = box("txtMode2Free");
    in.size3 = box("txtMode3Size");
    in.dev3 = box("txtMode3Dev");
  }
  in.mixture = [](Theory& th) { AttenuationBimodalMixture(th); };
  in.yield = [&] { Step([&] { host_.DoEvents(); }); };
  in.show = [&](float free1, float free2, float D3, float s3, float error, bool first) {
    Step([&] { p_.setText("txtMode1Free", rt::Format(free1, "0.0")); });
    Step([&] { p_.setText("txtMode2Free", rt::Format(free2, "0.0")); });
    Step([&] { p_.setText("txtMode3Size", rt::Format(D3, "0.000")); });
    // The first report gives the third width to three decimals, later ones to two.
    Step([&] { p_.setText("txtMode3Dev", rt::Format(s3, first ? "0.000" : "0.00")); });
    Step([&] { p_.setText("lblBiErr", rt::Format(100 * double(error), "0.00")); });
  };
  if (!in.prediction) s_.reported_shell = 1;
  Theory th = theory();
  const TripleResult r = PsdTripleSearch(th, s_, s_, in);
  const float fb = s_.psd.bimodal_fraction2;

  // The record keeps the result.
  Step([&] { host_.Edit(); });
  // Written between Edit and Update, so that the texts of bound boxes go into the record with this
  // store.
  Step([&] { p_.setText("txtMode1Free", rt::Format(r.free1, "0.0")); });
  Step([&] { p_.setText("txtMode2Free", rt::Format(r.free2, "0.0")); });
  Step([&] { p_.setText("txtMode3Size", rt::Format(r.D3, "0.000")); });
  Step([&] { p_.setText("txtMode3Dev", rt::Format(r.s3, "0.00")); });
  // The inputs are written back rounded, sizes to three decimals and widths to two: a width of
  // 0.234 becomes "0.23", which the next run then reads.
  Step([&] { p_.setText("txtMode1Size", rt::Format(in.D1, "0.000")); });
  Step([&] { p_.setText("txtMode2Size", rt::Format(in.D2, "0.000")); });
  Step([&] { p_.setText("txtMode1Dev", rt::Format(in.s1, "0.00")); });
  Step([&] { p_.setText("txtMode2Dev", rt::Format(in.s2, "0.00")); });
  Step([&] { p_.setText("txtMode2Fr", rt::Format(fb, "0.00")); });
  Step([&] { p_.setText("lblBiErr", rt::Format(100 * double(r.error), "0.00")); });
  Step([&] { host_.Update(); });
  colours(kWindowBackground, kBlue);

  // The triple mixture is the bimodal result the graphs and reports show.
  const int n = std::min<int>(s_.freq_count, 21);
  for (int i = 1; i <= n; ++i) s_.theory_bimodal[size_t(i)] = s_.theory_attenuation[size_t(i)];
  for (size_t j = 1; j <= 21; ++j) {
    s_.dbi[j] = s_.psd.class_diameter[j];
    s_.psdbi[j] = s_.psd.class_psd[j];
    s_.cumbi[j] = s_.cum_value[j];
  }
  // Both spectra are converted in place, so a second pass over the same values would scale them
  // twice.
  for (int i = 1; i <= n; ++i)
    for (auto* spectrum : {&s_.exp_attenuation, &s_.theory_bimodal})
      Step([&] {
        float& value = (*spectrum)[size_t(i)];
        // From the reduced unit to dB/cm/MHz, the factor being 2 3.14159e6 phi / c_m. With phi 0.1
        // and c_m 1500 it is about 418.9, so 0.001 becomes about 0.419.
        value = rt::CSng(double(value) / s_.medium_sound_speed * 1e6 * 2 * 3.14159 * s_.volume_fraction);
      });
  Step([&] { choose_best_psd(); });
  Step([&] { host_.draw_psd_graph(); });

  // The whole file is one step: a heading, then one row for each of the 21 size classes with the
  // total distribution and the share of each mode.
  Step([&] {
    rt::SeqWriter file(paths::DataFile(QStringLiteral("spsd_tri.csv")), rt::FileMode::Output);
    file.write({"d", "psd", "psd1", "psd2", "psd3"});
    const PsdModel& m = s_.psd;
    for (size_t j = 1; j <= 21; ++j)
      file.write({m.class_diameter[j], m.class_psd[j], m.mode1_psd[j], m.mode2_psd[j], m.mode3_psd[j]});
    file.close();
  });
}

}  // namespace analysis
