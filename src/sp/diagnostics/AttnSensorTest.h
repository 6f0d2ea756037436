#pragma once
// The interface multiplexer stepped bit by bit: the words 0x0001 to 0x0100 in turn, a third
// of a second each, then 0x8000; no verdict. The status picture says when it is done.
void AttnSensorTest();
