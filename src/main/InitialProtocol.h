#pragma once
// The measurement protocol at start-up: the default grids, none active yet, and the
// frequency, gap and raw-point arrays sized for the first grid, so that every window that
// shows or measures a grid finds them consistent before the operator has chosen anything.
// Each step that fails is reported and the next one runs.
void SetInitialMeasurementProtocol();
