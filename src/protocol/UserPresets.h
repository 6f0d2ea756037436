#pragma once
// The six user presets of the setup editor, one text file each in the program folder:
// line 1 the name, line 2 NomParamStatus, RepeatCount, Snum, then four lines a grid (its
// schedule, fn and gn, run parameters, reduction limits), in the write form.
#include <QString>
#include <optional>

#include "state/protocol/GridRecord.h"

constexpr int kUserPresetSlots = 6;

// "Setup_01.txt" .. "Setup_06.txt".
QString UserPresetFileName(int slot);
QString UserPresetPath(int slot);

// Empty when the name can be stored; else the operator's message.
QString UserPresetNameProblem(const QString& name);

// Writes the slot's file from the protocol's header and its active grids; the old file is
// replaced only once the new one is whole. Raises a file error when it cannot be written.
void WriteUserPreset(int slot, const QString& name, const MeasurementProtocol& protocol);

struct UserPreset {
  QString name;
  MeasurementProtocol record;  // header items and grids 1..Snum as read; the rest zero
};

// Reads the slot's file. No file: nullopt with an empty problem. A file that is short, has a
// line of the wrong length, a number that is not one or does not fit its field, or a grid
// count outside 0..4: nullopt, and `problem` says what, for the operator.
std::optional<UserPreset> ReadUserPreset(int slot, QString* problem);
