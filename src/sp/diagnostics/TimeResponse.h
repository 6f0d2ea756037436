#pragma once
// "Time Response": 25 collections at fixed settings as one table.
#include <QString>
#include <vector>

#include "sp/diagnostics/PanelReading.h"

inline constexpr int kTimeResponseRows = 25;

// The header and one line per reading, numbered from 1.
QString TimeResponseText(const std::vector<PanelReading>& rows);
