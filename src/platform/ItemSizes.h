#pragma once
// Lists whose entries' sizes are worked out once a text: laying out the text of each of a
// hundred thousand entries costs a list most of its fill, and a window's record lists are
// filled with the same texts more than once and repeat a text down their rows.
#include <initializer_list>

class QListWidget;

namespace ui {

// The lists share what their items' sizes were worked out to; each size is the one the
// list's own delegate gives, for the text, font, style and direction it was worked out in.
void ShareItemSizes(std::initializer_list<QListWidget*> lists);

}  // namespace ui
