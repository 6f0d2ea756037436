#pragma once
// The titration window's spreadsheet copies: the titration data and curve files of the data
// folder copied into its "Excel" folder, named by the experiment's start or by the operator.
// The folder is the operator's to create; nothing here creates it.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace titration {

inline const QString kTitDataFileName = QStringLiteral("TitData.csv");

// The data folder's files and its spreadsheet folder (each in the spelling found on disk).
QString TitDataPath();
QString TitCurvePath();
QString SpreadsheetFolder();

// "yymmddHhmm" of the experiment's start as its label shows it; a text that is not a date
// raises Type mismatch.
QString StartStamp(const QString& started);
// Only these titrations keep a curve worth a copy (the mode text compared exactly).
bool CopiesCurve(const QString& titMode);

// Copies `from` to `to`, replacing a file there; whole or not at all (a copy beside the
// target renamed into place). Raises as the runtime's file statements do: 53 no source,
// 76 no target folder, 70 a target or source that cannot be opened, 57 a failed write.
void CopyReplacing(const QString& from, const QString& to);

// The message the automatic copy shows for an error number.
QString CopyErrorMessage(long number);

// Why a typed name cannot name the copies (a folder in it, ".."), worded for the operator;
// none when it is a bare file name. An empty name is the caller's (nothing is saved).
std::optional<QString> SaveAsNameProblem(const QString& name);

// One copy of the automatic save: a failure shows its message with OK and Cancel; OK tries
// again, Cancel skips this copy and tells `status` so. Returns whether the copy was made.
bool CopyRetrying(const QString& from, const QString& to, const std::function<void(const QString&)>& status);

}  // namespace titration
