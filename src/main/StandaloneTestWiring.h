#pragma once
// The grid raw-data window as the signal processor's standalone test reaches it.
void WireStandaloneTest();
