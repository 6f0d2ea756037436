#pragma once
// The start-up's sample: the preset sample kept at the last shutdown ("Sample.txt") when
// the start-up option asks for it, otherwise water with no dispersed phase; then the
// weight check, the experiment protocol's name, the extra phase's rows and the window's
// first configuration.
class frmExpProt;

void SetStartupSample(frmExpProt& w);
