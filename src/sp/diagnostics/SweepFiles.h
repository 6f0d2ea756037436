#pragma once
// The sweeps' files are written whole: the new text stands beside the old file until it is
// complete and then takes its place, so a write that fails leaves the earlier file as it was.
#include <QString>
#include <vector>

#include "platform/SeqFile.h"

// Lines in the write form, each ended by CR LF, through rt::WriteBeside. Raises path not
// found (76) for a missing folder, and as WriteBeside does for a file that cannot be created
// or replaced.
void WriteLinesWhole(const QString& path, const std::vector<std::vector<rt::Item>>& lines);
