#pragma once
// What the grid raw-data display keeps between grids.
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

// The sample's given sound speed, m/s.
extern float GivenSoundSpeed;

void ResetGridViewState();

// The caption of the grid window's lblTOF_f (the position, in the attenuation grid's
// frequency list, of the frequency nearest 10 MHz) for readers beyond the window; empty
// while the window is not loaded or has no such label. The grid window, above this folder,
// installs the source at start-up.
void SetGridTOFFrequencySource(std::function<QString()> source);
QString GridTOFFrequencyCaption();

// Where the grid window stands, in twips, while it is loaded; nothing without the source the
// grid window installs.
void SetGridWindowPlaceSource(std::function<std::optional<QRect>()> source);
std::optional<QRect> GridWindowPlace();

// The run's sample title for the test-data captions; the records, above this folder, own
// it and install the source at start-up. Without one the title is empty.
void SetSampleTitleSource(std::function<QString()> source);
QString GridSampleTitle();
