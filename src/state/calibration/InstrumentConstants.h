#pragma once
// The instrument constants IC(0..180) and their file "IC.dat" in the program folder: 180
// lines, line k holding IC(k) in the print form (" 2.2E-06 ", "-38 "), CR LF line ends.
// IC(0) is never stored. "IC_Def.dat" beside the program holds the defaults in the same form.
#include <QString>
#include <vector>

#include "state/calibration/ConstantsTable.h"
#include "platform/Array.h"

// Every conversion of raw readings reads its constants here, by index.
extern rt::Array<float> IC;

// IC back to its start values: all 0, bounds 0..180.
void ResetCalibrationState();

inline const QString kICFileName = QStringLiteral("IC.dat");
inline const QString kICDefaultFileName = QStringLiteral("IC_Def.dat");

// "IC.dat" in the program folder, whatever the letter case of the existing file.
QString ICFilePath();
// "IC_Def.dat" in the share folder.
QString ICDefaultFilePath();

// What a constants file holds. Items are the numbers of the file in order, separated by
// blanks, commas or line ends; blank lines hold none.
struct ConstantsFileContent {
  std::vector<float> values;  // the items up to the first one that is not a constant
  int items = 0;              // every item of the file
  int badItem = 0;            // the first item (from 1) that is not a constant; 0 when none
  int badLine = 0;            // its line (from 1)
  QString badText;            // its text
  int badError = 0;           // Type mismatch (13) for no number, Overflow (6) outside single range
};

// Reads a constants file; raises the file errors when it cannot be opened (53 missing, 75
// not a readable file). Never changes IC.
ConstantsFileContent ReadConstantsFile(const QString& path);

// Writes values(1..180) to `path` in the file's form. The file is replaced whole or not at all:
// the lines go to a new file beside it that then takes its place, so a full disk cannot leave a
// short file behind. Raises when a value is not finite (6), when an existing file is read-only
// (75) or when the write fails; the old file is then unchanged.
void WriteConstantsFile(const QString& path, const rt::Array<float>& values);

// Writes IC(1..180) to "IC.dat" (gSubtask "IC.dat"). Raises as WriteConstantsFile.
void WriteICFile();

// Reloads IC(1), IC(2), ... from "IC.dat" until the file ends or IC(180) is filled, without
// messages. A file that cannot be read, or one that holds an item that is not a constant among
// its first 180, raises (53, 75, 13 or 6) and IC keeps every value it had.
void RereadICFile();

// Copies "IC_Def.dat" to `target` (53 when the default file is missing, 75 when the copy
// fails). The copy is writable whatever the default file's permissions, so the constants can
// be saved over it.
void CopyDefaultConstantsFile(const QString& target);
