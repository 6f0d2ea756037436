#pragma once
// The texts the diagnostics show in their message boxes: tables of tab-separated fields,
// every line ended by a line feed.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "sp/Attenuators.h"

// Runs one statement of a procedure; false when it failed (and was reported).
using DiagnosticStep = std::function<bool(const std::function<void()>&)>;

// One row of "Attenuator Control": number, drive word in decimal and in hexadecimal (the
// 16 bits unsigned), total in dB.
QString AttenControlLine(int number, const AttenSetting& setting);
// The header and the rows of attenuator numbers 1..13, each built as one step: a row whose
// step fails is left out, the others stand.
QString AttenControlText(const std::function<AttenSetting(int)>& row, const DiagnosticStep& step);

// "Read 24 elements SP RAM": the header and one line per word read, from address 1.
QString ReadRamText(const std::vector<int16_t>& words);
