#pragma once
// "Get point spec" and "Set hardware" of the signal-processor window, over a plain copy of
// the panel: the window reads its controls into a HardwarePanel, calls these, and writes the
// texts, tags and gate chart back through the calls it hands in. Nothing here touches a
// widget.
//
//   void frmSignalProcessor::cmdGetPointSpec_Click() {
//     HardwarePanel p = readPanel();                // texts (and tags) of cmbData(0..14)
//     GetPointSpec(CurrentPointSpec(), p);          // texts 0..9 and the sound-speed error caption
//     writeTexts(p);  lblSoundSpeedError->setText(p.soundSpeedErrorCaption);
//   }
//   void frmSignalProcessor::cmdSetHardware_Click() {
//     SetHardware(HardwareWindow{readPanel, setPanelTag, graGates->setGates});  // as lambdas
//   }
//
// "&Message Boxes" is SpMessageBoxes (sp/SpState.h).
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/NumberForms.h"
#include "platform/SpProtocol.h"

// Indexes of cmbData.
namespace PanelField {
constexpr int Lo1 = 0;
constexpr int Lo2 = 1;
constexpr int Mux = 2;
constexpr int AttNo = 3;
constexpr int Pulses = 4;
constexpr int Period = 5;
constexpr int TGWidth = 6;
constexpr int RGDelay = 7;
constexpr int RGWidth = 8;
constexpr int CGDelay = 9;
constexpr int Count = 15;  // cmbData(0..14)
}  // namespace PanelField

// The tag of a combo not yet applied; it reads as 0.
inline const QString kTagNotApplied = QStringLiteral("$$");

// The number a panel text stands for: the leading number, blanks ignored anywhere, "&H"
// hexadecimal (four digits give a signed 16-bit value), 0 when there is no number.
inline double TextValue(const QString& text) { return rt::Val(text); }

struct HardwarePanel {
  std::array<QString, PanelField::Count> text;  // cmbData(k).Text
  std::array<QString, PanelField::Count> tag;   // cmbData(k).Tag: the text last applied
  QString freqDelayText = QStringLiteral(".05");  // txtFreqDelay: seconds per MHz of LO1 change
  QString attDelayText = QStringLiteral("1");     // txtAttDelay: ticks after an attenuator change
  bool setOnlyRcMux = false;                      // mnuTDSetOnlyRcMux
  bool setOnlyTxMux = false;                      // mnuTDSetOnlyTxMux
  bool viewDetails = false;                       // mnuTDetails
  QString soundSpeedErrorCaption;                 // lblSoundSpeedError (written by GetPointSpec)
};

// What one "Set hardware" did. Bit k of a mask stands for cmbData(k).
struct HardwareChanges {
  uint32_t applied = 0;       // written to the board, tag updated
  uint32_t notApplied = 0;    // changed but could not be written; the tag keeps its old text
  double settlingTicks = 0;   // the one wait, in ticks of 1/18 s
  QString message;            // the engineering message text, one line per field applied
  // New data for graGates when "View Details" is ticked and a gate was written: the starts
  // and then the ends of the transmit, receive and conversion gates, in 100 ns.
  std::optional<std::array<double, 6>> gateChart;
  // One line a field not applied, and the operator's notice of them (empty when all went
  // on). The notice is shown only when a field fails that did not fail at the press before.
  QStringList failures;
  QString notice;
};

// The fields of the point being measured that "Get point spec" copies; named and typed as
// in the point record.
struct PointSpec {
  float Freq = 0;                // MHz
  int16_t Mux = 0;               // MuxCode
  int16_t AttNo = 0;
  int32_t Count = 0;             // pulses
  int16_t TGPeriod = 0;          // x100 ns
  int16_t TGWidth = 0;           // x100 ns
  int16_t RGDelay = 0;           // x100 ns
  int16_t RGWidth = 0;           // x100 ns
  int16_t CGDelay = 0;           // x100 ns
  float SoundVelocityError = 0;  // m/s
};

// Where "Get point spec" finds the point being measured: the point measurement owns the
// point record (SpPointMeasurement); without it the point is empty.
PointSpec CurrentPointSpec();

// Copies the point into the panel texts 0..9 and the sound-speed error caption.
void GetPointSpec(const PointSpec& point, HardwarePanel& panel);

// The board writes of "Set hardware" for every changed field of `panel` in the fixed order,
// each tag set right after its field went on. No wait and no box but the "set only" ones.
HardwareChanges ApplyPanel(HardwarePanel& panel);

// What "Set hardware" reads and writes of the window.
struct HardwareWindow {
  std::function<HardwarePanel()> read;                          // the panel as it stands
  std::function<void(int field, const QString& tag)> setTag;    // cmbData(field).Tag
  std::function<void(const std::array<double, 6>&)> drawGates;  // graGates
};

// The press of "Set hardware". The fields go on one at a time in their order (LO1, LO2, Mux,
// Att#, Period, TG, the receive gate's two together, CG), each as the panel shows it when
// its turn comes, and its tag is written back before the next: a field's boxes and reports
// run the event loop, and a press nested in them must find the fields before it applied
// and leave this press nothing to redo. Then the gate chart (when "View Details" is ticked
// and a gate was written), one settling wait, the longest any field asked for, the
// engineering box, and one notice naming every field that could not be put on.
HardwareChanges SetHardware(const HardwareWindow& window);
// The same press over a panel held as values: its tags follow, and the gate chart is left
// in the result.
HardwareChanges SetHardware(HardwarePanel& panel);

// Forgets the notice last shown (a new window).
void ResetApplyPointState();
