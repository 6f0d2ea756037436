#pragma once
// What the sample definition's procedures do to the frames beside the sample frame, which
// lie above it: the experiment design's attenuation box, the a'priori sizes, the records'
// porous panel and the live readings. The main window's layer installs its frames (a reset
// of the shared state keeps them); without them NullFramesBeside stands in and every call
// raises 91, as a control of a window not loaded would.
#include <QString>

namespace sample {

enum class AprioriBox { MeanSize, ExtraSize, StDev };

class FramesBeside {
 public:
  virtual ~FramesBeside() = default;
  virtual bool attenuationMeasured() = 0;
  // Ticks or clears the attenuation box; its own handling runs.
  virtual void setAttenuationMeasured(bool on) = 0;
  virtual void clearAprioriTick() = 0;
  virtual void setAprioriText(AprioriBox box, const QString& text) = 0;
  virtual bool aprioriFrameShown() = 0;
  virtual void showAprioriFrame(bool shown) = 0;
  virtual void showAprioriExtraSize(bool shown) = 0;
  // The porous panel's void box by the leading-number rule (%), and the porous attenuation
  // coefficient `index` (0..2) shown.
  virtual double voidPercent() = 0;
  virtual void showPorousCoefficient(int index, const QString& text) = 0;
  // The design, procedure and a'priori frames and the live readings made room for (or freed
  // of) the extra phase's rows.
  virtual void fitExtraPhaseRows(bool shown) = 0;
};

// No main window: each call raises 91.
class NullFramesBeside final : public FramesBeside {
 public:
  bool attenuationMeasured() override;
  void setAttenuationMeasured(bool on) override;
  void clearAprioriTick() override;
  void setAprioriText(AprioriBox box, const QString& text) override;
  bool aprioriFrameShown() override;
  void showAprioriFrame(bool shown) override;
  void showAprioriExtraSize(bool shown) override;
  double voidPercent() override;
  void showPorousCoefficient(int index, const QString& text) override;
  void fitExtraPhaseRows(bool shown) override;
};

// The frames the procedures reach; nullptr puts the stand-in back. Returns the one replaced
// (nullptr for the stand-in).
FramesBeside* InstallFramesBeside(FramesBeside* frames);
// The installed frames, or the stand-in.
FramesBeside& Beside();

}  // namespace sample
