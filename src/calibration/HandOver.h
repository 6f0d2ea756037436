#pragma once
// The constants editor's side of HandOverConstants (calibration/state/HandOver.h).
void HandOverConstantsToEditor();
