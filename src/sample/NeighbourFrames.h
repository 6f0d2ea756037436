#pragma once
// What the sample definition's procedures do to the frames beside the sample frame, which
// lie above it: the experiment design's attenuation box, the a'priori sizes, the records'
// porous panel and the live readings. The program installs these over the frames' owners (a
// reset of the shared state keeps them); each raises 91 when nothing is installed, as a
// control of a window not loaded would.
#include <QString>
#include <functional>

namespace sample {

enum class AprioriBox { MeanSize, ExtraSize, StDev };

struct NeighbourFrames {
  std::function<bool()> attenuationMeasured;
  // Ticks or clears the attenuation box; its own handling runs.
  std::function<void(bool)> setAttenuationMeasured;
  std::function<void()> clearAprioriTick;
  std::function<void(AprioriBox, const QString&)> setAprioriText;
  std::function<bool()> aprioriFrameShown;
  std::function<void(bool)> showAprioriFrame;
  std::function<void(bool)> showAprioriExtraSize;
  // The porous panel's void box by the leading-number rule (%), and the porous attenuation
  // coefficient `index` (0..2) shown.
  std::function<double()> voidPercent;
  std::function<void(int index, const QString&)> showPorousCoefficient;
  // The design, procedure and a'priori frames and the live readings made room for (or freed
  // of) the extra phase's rows.
  std::function<void(bool shown)> fitExtraPhaseRows;
};
void InstallNeighbourFrames(NeighbourFrames frames);

// The installed calls, each raising 91 when it is not installed.
namespace beside {
bool AttenuationMeasured();
void SetAttenuationMeasured(bool on);
void ClearAprioriTick();
void SetAprioriText(AprioriBox box, const QString& text);
bool AprioriFrameShown();
void ShowAprioriFrame(bool shown);
void ShowAprioriExtraSize(bool shown);
double VoidPercent();
void ShowPorousCoefficient(int index, const QString& text);
void FitExtraPhaseRows(bool shown);
}  // namespace beside

}  // namespace sample
