#pragma once
// Which property boxes and labels the editor shows for a material type and the instrument's
// capabilities, as plain values: the controls by name ("txtV1(3)", "Label15(2)") with their
// visibility, and the two captions a view sets.
#include <QMap>
#include <QString>
#include <optional>

namespace materials {

struct View {
  QMap<QString, bool> visible;  // the controls a view sets, by name
  std::optional<QString> label12Caption;
  std::optional<QString> label14Caption;  // of Label14(0)
  bool empty() const { return visible.isEmpty() && !label12Caption && !label14Caption; }
};

// The view of `shownType`: 1..7 a type view, 0 the reset view, anything else no view at all.
View visibility_change(int shownType, int acousticFlag, int electroacousticFlag);
// Every property control shown.
View AllPropertiesView();

// Every control the views set, in the rows' order.
QStringList PropertyControls();

}  // namespace materials
