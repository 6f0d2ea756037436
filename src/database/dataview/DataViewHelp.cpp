/*
 * Looks up a column's help, checking the range before the table is read.
 */
#include "database/dataview/DataViewHelp.h"

#include "database/DataViewColumnTable.h"

namespace dataview {

QString ColumnHelp(int col) {
  if (col < 0 || col >= kColumns || !*kColumnTable[col].help) return {};
  return QString::fromLatin1(kColumnTable[col].help);
}

}  // namespace dataview
