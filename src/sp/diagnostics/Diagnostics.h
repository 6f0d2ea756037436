#pragma once
// The 29 numbered diagnostics at the end of "&Diagnostic Tests": each runs one operation of
// the board's lower layer by hand. The starred ones run pass after pass while "do * tests
// below continuously" is ticked, with a pass line in the status picture; the others run
// their operation once and show nothing of its code.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class frmSignalProcessor;

enum class DiagnosticKind {
  Looped,     // the pass frame around one operation
  Once,       // the operation once, its code dropped
  FrameOnly,  // nothing between the frame's steps
  Hidden,     // never shown, runs nothing
  Special,    // a sequence of its own, around the pass frame or in its place (2, 3, 12, 27, 28, 29)
};

struct DiagnosticEntry {
  int index;
  const char* caption;  // as the menu shows it, trailing blanks included
  DiagnosticKind kind;
  // The looped entries' texts: the start line, the procedure-log text, the pass label
  // and the end line (entry 2's are those of the older board).
  const char* startLine = "";
  const char* logText = "";
  const char* passLabel = "";
  const char* endLine = "";
};

constexpr int kDiagnosticEntries = 29;
const std::array<DiagnosticEntry, kDiagnosticEntries>& DiagnosticEntries();
const DiagnosticEntry& Diagnostic(int index);

// The pass line of a looped entry: label, count, " times", " ;  LastError  = ", code, each
// number in the plain form.
QString DiagnosticPassLine(const DiagnosticEntry& entry, int32_t passes, int16_t lastResult);
// The line a bus wait's code is shown in.
QString BusWaitLine(const QString& what, int16_t code);

// Entry 8's hundreds of pulses from the "#Pulses" text: the number over 100, a half to the
// even neighbour; none for a text that is no number.
std::optional<int16_t> AverageHundreds(const QString& pulsesText);

// What entry 29 shows on the older board, which has no LED register.
inline constexpr const char* kLedFlashNeedsPci = "   LED flash needs the PCI card";
// The setting naming the PCI card's test program, and the program by default.
inline const QString kSpPciTestProgramKey = QStringLiteral("SP PCI Test Program");
inline const QString kSpPciTestProgramDefault = QStringLiteral("sp_pci_test");
// The test program's absolute path: the setting, or the default in the program folder.
QString SpPciTestProgram();

// The click of mnuTDiagnostic(index).
void mnuTDiagnostic_Click(frmSignalProcessor& window, int16_t index);
// Wires the 29 entries through the Test-menu helper.
void WireNumberedDiagnostics(frmSignalProcessor& window);
