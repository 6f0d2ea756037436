#pragma once
// The sample frame's sizes, in twips. The frame is taller than its design by a row of
// captions over the sample's values and wider by the a'priori boxes' captions and by the
// room its phase rows give their headings; the window grows with it. The experiment frame
// keeps its design height.
namespace sample::layout {

inline constexpr int kCaptionRow = 240;
inline constexpr int kWider = 1500;

inline constexpr int kFrameWidth = 4800 + kWider;
inline constexpr int kWideFrameWidth = 7450 + kWider;
inline constexpr int kFrameHeight = 2460 + kCaptionRow;
inline constexpr int kExtraPhaseFrameHeight = 3160 + kCaptionRow;
// The content and a'priori frames, which stand side by side at the frame's right.
inline constexpr int kSideFrameHeight = 1770 + kCaptionRow;
inline constexpr int kExtraPhaseContentHeight = 2500 + kCaptionRow;
inline constexpr int kExtraPhaseAprioriHeight = 2510 + kCaptionRow;
inline constexpr int kWindowHeight = 4100 + kCaptionRow;
inline constexpr int kExtraPhaseWindowHeight = 4800 + kCaptionRow;
// The tall layout, which shows the run's status boxes and records below the live readings.
inline constexpr int kTallWindowHeight = 8500 + kCaptionRow;
// The live readings just below the frames.
inline constexpr int kLiveTop = 3120 + kCaptionRow;
inline constexpr int kExtraPhaseLiveTop = 3820 + kCaptionRow;

}  // namespace sample::layout
