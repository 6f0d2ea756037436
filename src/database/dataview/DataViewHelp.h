#pragma once
// The one-line help the Data View's status bar shows for a clicked column.
#include <QString>

namespace dataview {

// The help of grid column 1 to 130; an empty text for any other column.
QString ColumnHelp(int gridColumn);

}  // namespace dataview
