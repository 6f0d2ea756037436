#pragma once
// The a'priori size boxes of the main window's sample frame. Leaving one shows or hides
// the frame by the sizes entered and, when the box's text changed since it gained the
// focus, has the electroacoustic grids rebuilt from their presets. The leave handlers are
// also plain procedures of the file loaders, which catch what they raise.
#include <cstdint>

#include "sample/BoxInput.h"

namespace ui {
class Form;
}

void txtAprioriMeanSize_GotFocus();
void txtAprioriMeanSize_Click();
void txtAprioriMeanSize_MouseUp(int button, int shift, float x, float y);
void txtAprioriMeanSize_LostFocus();
// Records the text on focus as the mean-size box does, so that merely leaving the box
// keeps the operator's grid settings.
void txtAprioriExtraSize_GotFocus();
void txtAprioriExtraSize_LostFocus();

// Marks the active electroacoustic grids (rows 1..m.Snum, at most 4) as not defined and
// rebuilds m through the setup editor's OK, the experiment frame held disabled meanwhile;
// "Setup Parameters" is then enabled only while a measured property is ticked.
void RebuildElectroacousticGrids();

// Writes the a'priori mean size box as code does (no focus handling runs); raises 91
// without the main window.
void SetAprioriMeanSize(const QString& text);
// The three boxes' texts; each raises 91 without the main window.
QString AprioriMeanSizeText();
QString AprioriExtraSizeText();
QString AprioriStDevText();

// The size bounds the analysis searches within ("Dmin", "Dmax"); each raises 91 without
// the main window.
QString SizeMinText();
QString SizeMaxText();
// The other two boxes written as code does, the size tick's state (0, 1 or 2, as the
// procedure files keep it; setting it runs its click handler) and the frame shown; each
// raises 91 without the main window.
void SetAprioriExtraSize(const QString& text);
void SetAprioriStDev(const QString& text);
int16_t AprioriSizeTickState();
void SetAprioriSizeTickState(int16_t state);
void ShowAprioriFrame();
void HideAprioriFrame();
// What the mean size, the extra phase's size and the standard deviation boxes take.
const sample::EntryRule& AprioriMeanSizeRule();
const sample::EntryRule& AprioriExtraSizeRule();
const sample::EntryRule& AprioriStDevRule();

// The focus and mouse events of the three boxes; as events, a failing handler is reported
// with its own name and the program goes on.
void WireAprioriSizeBoxes(ui::Form& main);
