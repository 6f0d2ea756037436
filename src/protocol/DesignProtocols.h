#pragma once
// The protocol texts the experiment design writes or tests without opening an editor: the
// built-in "time" protocol of "# measurements ", the start texts of the slots, and the
// "None" test of "Save ". No window is read here.
#include <QString>
#include <QStringList>

// A titration protocol is 52 fields, each followed by one comma, nothing quoted.
constexpr int kTitrationFieldCount = 52;

// Fields 1..52 (index 0 is field 1) in the protocol's text form; missing fields are empty,
// fields past 52 are dropped.
QString JoinTitrationFields(const QStringList& fields);

// The built-in "time" protocol: three points, one sweep, no reagents.
QString BuiltInTimeProtocol();

// The entries of the repetitions list cmbNumMeas.
inline const QStringList kRepetitionEntries = {"0", "1", "2", "3", "4", "5", "6", "10", "15", "20", "30", "50", "99"};

// Start texts of the slots: a one-point "None" titration for 3 and 4, the default
// temperature protocol for 5, "None" for the others.
inline const QString kStartTitrationProtocol = QStringLiteral("None,,,1,,,,,,,, , ,,,,,,,,,");
QString StartProtocolText(int slot);

// True when both raw texts begin with exactly "None" (case-sensitive; a shorter text fails):
// no reagent is dispensed, so the burettes need no reminder.
bool NoReagentsDispensed(const QString& slot3, const QString& slot4);
