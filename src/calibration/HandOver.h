#pragma once
// The constants editor's side of HandOverConstants (state/calibration/HandOver.h).
void HandOverConstantsToEditor();
// Installs it as the hand-over the gap motor and the porous-body panel call.
void WireConstantsHandOver();
