#pragma once
// The operator's own column sets without their windows: the instruction texts of the steps
// that add, modify or delete one, the column list that the picked cells give, and the file
// "DataViewFormat.txt" written whole.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace dataview {

inline const QString kCustomSetsCaption = QStringLiteral("Add/Modify/Delete DataView Format");
inline const QString kCreateDataViewItem = QStringLiteral("Add/ Modify/ Delete a Custom View of your data");
inline const QString kShortSetName = QStringLiteral(
    " Please enter more descriptive name for your custom format (at least 6 characters)");
inline const QString kSixSetsOnly = QStringLiteral(
    "Sorry, you can only define six Custom Formats. You should delete one of existing formats before proceeding.");
inline constexpr int kShortestSetName = 6;

// The instruction of a step (1 to 6 and 8 to 10); none for another number.
QString SetStepText(int step);

// The column list of the picks, given the colours of the picking row's cells by grid
// column: a Measurements column whose cell is the pick colour, in column order, each as
// three digits and a comma; "," when nothing is picked.
QString PickedColumnList(const std::vector<int>& rowColours);

// The file's text for the slots 1 to `last`: a line "name,list" and CR LF for each slot
// whose list is not empty, the name at list index slot - 1.
QByteArray CustomSetsFileText(const QStringList& names, const std::array<QString, 7>& lists, int last);

// Replaces the file with `text`, or leaves it as it was and says why.
bool WriteCustomSetsFile(const QString& path, const QByteArray& text, QString* why);
// The message of a file that could not be written.
QString CustomSetsNotSaved(const QString& path, const QString& why);

}  // namespace dataview
