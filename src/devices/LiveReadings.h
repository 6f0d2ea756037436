#pragma once
// The main window's live readings, which the probes fill: temperature, pH, conductivity and
// permittivity, each a box with its caption. The folders that read or write them ask here,
// never the boxes. Without the main window the texts are empty and nothing is written.
#include <QString>
#include <functional>

namespace ui {
class Form;
}

namespace readings {

enum class Reading { Temperature, PH, Conductivity, Permittivity };

QString Text(Reading r);
void SetText(Reading r, const QString& text);
// Whether SetText(r, text) would leave the box as it is: it shows the text, untouched since.
bool ShowsAsSet(Reading r, const QString& text);
// Entered by hand (the box's tag "1"): a probe's reading leaves it alone.
bool Held(Reading r);
// Fed by its probe again (tag "0"); the colours stay.
void SetProbeFed(Reading r);
// Clears a reading its probe feeds (tag 0); one entered by hand stays.
void ClearIfProbeFed(Reading r);
// Flips a reading between entered by hand (box and caption red) and fed by its probe
// (black); true when it is now entered by hand, false without the boxes.
bool FlipEntryMode(Reading r);

// The temperature typed by hand (red, tag 1), or fed by the probe again (black, tag 0).
void EnterTemperatureByHand(const QString& text);
void TemperatureFromProbe();
// The conductivity probe's reading, with the permittivity pair shown.
void ShowConductivityReading(const QString& conductivity, const QString& permittivity);
// The pH a simulated titration shows: typed by hand (tag 1) and its caption red.
void ShowSimulatedPH(const QString& pH);

// The readings' start state and handlers (the window's construction).
struct Handlers {
  std::function<void()> newInfo, conductivityCaptionDblClick, permittivityCaptionDblClick, conductivityLeftClick;
};
void PrepareLiveReadings(ui::Form& main, Handlers handlers);
// Presses "New info" as the operator would; nothing without the main window.
void PressNewInfo();

}  // namespace readings
