#pragma once
// The toolkit's 16-colour table: colour numbers 0-15 as the graphs and the maps give them.
#include <QColor>

namespace rt {

// Colour number n of the table; a number outside 0-15 is taken modulo 16.
QColor QBColor(int n);

}  // namespace rt
