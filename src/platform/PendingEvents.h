#pragma once
// A look at the event loop that hands nothing out.

namespace clk {

// Whether a turn of the event loop would find something now: the operator's input, a due
// timer, a posted event. False where the event loop cannot be asked without running it.
bool EventsWaiting();

}  // namespace clk
