#pragma once
// The one-line help the Data View's status bar shows for a clicked column.
#include <QString>

namespace dataview {

// The help of a grid column; an empty text for the leading column and any the grid lacks.
QString ColumnHelp(int gridColumn);

}  // namespace dataview
