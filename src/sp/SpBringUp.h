#pragma once
// The signal processor at start-up and shutdown. The window's load is the board's bring-up
// (PCI card or older board, firmware and self-test, component status, start-up exercises);
// these are the steps of the main window's start-up and shutdown that load, test and unload
// it, for the stages that will call them.

// The attenuator exercise of the start-up: the drive words of attenuators 1..18 set to each
// pad in turn and every attenuator number stepped through, a third of a second each (or a
// box each while "&Message Boxes" is ticked); attenuator 2 at the end. No verdict.
void AttnSPTest();

// Start-up, hardware path: with a signal processor that is not "not installed", loads the
// window (which brings the board up and sets its component status), waits a second and
// enables View > "&Signal Processor Control"; otherwise says it is not installed and disables
// that item. Then two seconds.
void StartSignalProcessor();

// Start-up, the reference-channel stage: outside demo mode, with a status of 2 or more,
// presses "Ref QTest", or with the bypass option only says so and pauses five seconds.
void StartupReferenceChannelTest();

// Shutdown: unloads the window unless the signal processor's status is negative (then it
// was never started), then a two-second pause.
void ShutDownSignalProcessor();
