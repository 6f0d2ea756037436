/*
 * Supplies the texts and the file output for editing custom column sets. PickedColumnList turns
 * picked cells into a column list, CustomSetsFileText joins names and lists into lines, and
 * WriteCustomSetsFile puts them on disk. When that fails, the reason it hands back goes into the
 * message of CustomSetsNotSaved.
 */
#include "database/dataview/CustomSets.h"

#include <QFileInfo>
#include <QSaveFile>

#include "database/dataview/DataViewColumns.h"
#include "database/dataview/DataViewSelection.h"
#include "platform/Paths.h"

namespace dataview {

QString SetStepText(int step) {
  const QString twice = QStringLiteral("\r\n\r\n");
  const QString next = twice + "What do you want to do next?" + twice + "Press OK to Quit";
  switch (step) {
    case 1:
      return "Select whether you want to Add new format, or Modify or Delete an existing format. " + twice +
             "Press OK to exit";
    case 2: return QStringLiteral("Enter name of new format that you wish to add and then press OK.");
    case 3: return QStringLiteral("Select name of existing format that you wish to modify and then press OK");
    case 4: return QStringLiteral("Select name of existing format that you wish to delete and press OK.");
    case 5:
      return "Click on each field  in DataView that you want to include in your custom view." + twice +
             "Press OK when you have finished your selections";
    case 6: return QStringLiteral("Press OK when you have finished your selections");
    case 8: return "Your new format has been saved" + next;
    case 9: return "Your existing format has been modified as you requested" + next;
    case 10: return "Your existing Format has been deleted per your request" + next;
    default: return {};
  }
}

QString PickedColumnList(const std::vector<int>& rowColours) {
  QString list;
  // Numbers count from the first Measurements column. Picks 0 and 12 build ",000,012", which loses
  // its first comma and gains a last one: "000,012,".
  for (int c = kFirstMeasurementColumn; c < kColumns && c < int(rowColours.size()); ++c)
    if (rowColours[size_t(c)] == kPicked) list += QStringLiteral(",%1").arg(c - kFirstMeasurementColumn, 3, 10, QChar('0'));
  if (list.startsWith(',')) list.remove(0, 1);
  // With no picks this is a lone comma, which is not empty, so CustomSetsFileText still writes the
  // set.
  return list + ',';
}

QByteArray CustomSetsFileText(const QStringList& names, const std::array<QString, 7>& lists, int last) {
  QByteArray text;
  for (int k = 1; k <= last && k < int(lists.size()); ++k) {
    // An unused slot leaves no line, so on reading back the sets after it move up one slot.
    if (lists[size_t(k)].isEmpty()) continue;
    const QString name = k - 1 < names.size() ? names[k - 1] : QString();
    // Name "Size" with list "000,001," becomes the line "Size,000,001,".
    text += (name + ',' + lists[size_t(k)]).toLatin1() + "\r\n";
  }
  return text;
}

bool WriteCustomSetsFile(const QString& path, const QByteArray& text, QString* why) {
  paths::EnsureFolder(QFileInfo(path).absolutePath() + '/');
  // QSaveFile writes to a temporary file and puts it in place of the old one only at commit, so
  // each early return leaves the old file as it was. The reason is set only on failure.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *why = file.errorString();
    return false;
  }
  // The flush is checked here: a commit after a failed flush (a full disk) would put a cut
  // file in place of the old one.
  if (file.write(text) != text.size() || !file.flush()) {
    *why = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    *why = file.errorString();
    return false;
  }
  return true;
}

QString CustomSetsNotSaved(const QString& path, const QString& why) {
  return "Your custom formats could not be saved in " + path + ":\r\n\r\n" + why +
         "\r\n\r\nThe formats stored before are kept.";
}

}  // namespace dataview
