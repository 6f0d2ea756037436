#pragma once
// What the records' labels show, for the folders that read them: they ask here, never the
// labels. Empty when the main window is not loaded.
#include <QString>

namespace records {

// When the last measurement was taken, as its label shows it.
QString MeasurementDateText();
// The conductivity's phase and imaginary part the last measurement showed ("KPhase", "KImag").
QString KPhaseText();
QString KImagText();

// The sample's date as its label shows it.
QString SampleDateText();
// The porous choice ticked (0 porosity, 1 pore size, 2 zeta potential), or -1; the porosity box.
int PorousChoice();
QString PorosityText();
// Presses the hidden "Write db" that writes the measurement record; false when it is not there.
bool PressWriteRecord();

}  // namespace records
