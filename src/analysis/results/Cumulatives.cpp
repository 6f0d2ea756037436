/*
 * Takes the stored unimodal or bimodal cumulative curve, writes it to a file, formats its
 * percentiles and interpolates the user's nine values on it. The first 21 classes are copied into
 * local arrays that both interpolations read, so the copy has to come first. For the bimodal curve
 * class_count is multiplied on the way and set to a fixed value at the end.
 */
#include "analysis/results/Cumulatives.h"

#include <cmath>

#include "analysis/engine/AnalysisPanel.h"
#include "analysis/size/RunAbort.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"

namespace analysis {

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

float Sng(double v) {
  if (!std::isfinite(v)) throw std::domain_error("no number");
  return rt::CSng(v);
}

}  // namespace

QString UserSizeText(float size) {
  // The limits test the unrounded size, so 99.996 takes the second form and shows as "100.00".
  if (size >= 100) return rt::Format(size, "0.0");
  if (size >= 10) return rt::Format(size, "0.00");
  return rt::Format(size, "0.000");
}

CumulativeOutputs calculation_cumulatives(AnalysisState& s, const CumulativeInputs& in) {
  CumulativeOutputs out;
  PsdModel& g = s.psd;
  // If both flags are set the unimodal curve wins, and `bi` is false.
  const bool uni = in.unimodal, bi = !in.unimodal && in.bimodal;
  std::array<float, 22> cumA{}, dA{};

  std::unique_ptr<rt::SeqWriter> file;
  // A failed open leaves `file` null; the later steps test for that, so the boxes are still
  // filled.
  Step([&] { file = std::make_unique<rt::SeqWriter>(paths::DataFile("acum.dat")); });
  Step([&] {
    if (file) file->print(rt::PrintLine().item("size").zone().item("percent").text());
  });
  if (uni || bi) {
    int count = g.class_count;
    if (bi) Step([&] { count = int(g.class_count) * s.class_multiplier; });
    const auto& d = uni ? s.dlog : s.dbi;
    const auto& cum = uni ? s.cumlog : s.cumbi;
    // The file can take up to 121 classes, while the interpolation arrays keep only the first 21.
    for (int k = 1; k <= count && k <= 121; ++k) {
      if (k <= 21) {
        dA[size_t(k)] = d[size_t(k)];
        cumA[size_t(k)] = cum[size_t(k)];
      }
      Step([&] {
        if (file)
          file->print(rt::Format(d[size_t(k)], "0.0000") + QStringLiteral("        ") +
                      rt::Format(cum[size_t(k)], "0.0000"));
      });
    }
  }
  Step([&] {
    if (file) file->close();
  });
  file.reset();

  if (uni || bi) {
    // Percentile slots 5 to 9 belong to the unimodal curve and 10 to 14 to the bimodal one.
    const int first = uni ? 5 : 10;
    std::array<QString, 5> decades;
    for (int j = 0; j < 5; ++j) decades[size_t(j)] = rt::Format(s.percentile[size_t(first + j)], "0.000");
    out.decades = decades;
    out.mean = rt::Format(uni ? s.mean_log : s.mean_bi, "0.000");
  }
  if (bi) Step([&] { g.class_count = rt::CInt(double(g.class_count) * s.class_multiplier); });
  const int n = std::min<int>(g.class_count, 21);

  if (in.bySize) {
    for (int k = 0; k < 9; ++k) {
      float c = 0;
      Step([&] {
        const float size = Sng(rt::Val(in.userSize[size_t(k)]));
        if (size <= dA[1]) {
          c = 0;
          return;
        }
        for (int p = 1; p <= n; ++p) {
          // 100 is provisional: it stands if no class is larger than the size, else the first
          // larger class replaces it. With 0.2 at 1 micron and 0.4 at 2 micron, a size of 1.5
          // gives 100 * (0.2 + 0.5 * 0.2) = 30. Sizes up to the first class have already left with
          // 0, so p - 1 is a real class here.
          if (size >= dA[size_t(p)]) {
            c = 100;
            continue;
          }
          const double c0 = cumA[size_t(p - 1)], d0 = dA[size_t(p - 1)];
          c = Sng(100 * (c0 + (size - d0) * (cumA[size_t(p)] - c0) / (dA[size_t(p)] - d0)));
          break;
        }
      });
      out.userCum[size_t(k)] = rt::Format(c, "0.000");
      // Blue marks the computed column and red the entered one; the other mode swaps them.
      out.userCumColour[size_t(k)] = kBlue;
      out.userSizeColour[size_t(k)] = kRed;
    }
  } else if (in.byPercent) {
    for (int k = 0; k < 9; ++k) {
      float size = 0;
      Step([&] {
        const float c = Sng(rt::Val(in.userCum[size_t(k)]));
        // These three come straight from the percentile slots, rounded as displayed, so the box
        // agrees with the decades above it. For the unimodal curve, 50 reads slot 5 + 2 = 7.
        if (c == 10 || c == 50 || c == 90) {
          const int e = c == 10 ? 0 : c == 50 ? 2 : 4;
          if (uni || bi) size = Sng(rt::Val(rt::Format(s.percentile[size_t((uni ? 5 : 10) + e)], "0.000")));
          return;
        }
        // The percentages of the classes in single precision, as the comparisons take them.
        const auto pc = [&](int p) { return 100.0f * cumA[size_t(p)]; };
        if (pc(1) >= c) {
          size = 0;
          return;
        }
        // A percentage the last class does not exceed lies at the largest class.
        size = dA[size_t(n)];
        for (int p = 1; p <= n; ++p) {
          // Stops at the first class strictly above c, so the divisor below is positive even where
          // the curve is flat. With 20 % at 1 micron and 40 % at 2 micron, c = 30 gives 1 + 10 * 1
          // / 20 = 1.5.
          if (pc(p) <= c) continue;
          const double c0 = pc(p - 1), d0 = dA[size_t(p - 1)];
          size = Sng(d0 + (c - c0) * (dA[size_t(p)] - d0) / (double(pc(p)) - c0));
          break;
        }
      });
      out.userSize[size_t(k)] = UserSizeText(size);
      out.userSizeColour[size_t(k)] = kBlue;
      out.userCumColour[size_t(k)] = kRed;
    }
  }
  // Undoes the bimodal multiplication, which would otherwise build up from call to call.
  g.class_count = 21;
  return out;
}

}  // namespace analysis
