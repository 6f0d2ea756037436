#pragma once
// A control held disabled for a while and given back, at its release, the state it had
// before the hold (one the hold did not see comes back enabled).
#include <QVariant>
#include <QWidget>

namespace ui {

inline void HoldDisabled(QWidget* w, bool held) {
  if (held) {
    w->setProperty("EnabledBeforeLock", w->isEnabled());
    w->setEnabled(false);
  } else {
    const QVariant before = w->property("EnabledBeforeLock");
    w->setEnabled(before.isValid() ? before.toBool() : true);
    w->setProperty("EnabledBeforeLock", QVariant());
  }
}

// A held control to come back enabled at its release, whatever it was before; nothing for
// one not held.
inline void ReleaseEnabled(QWidget* w) {
  if (w->property("EnabledBeforeLock").isValid()) w->setProperty("EnabledBeforeLock", true);
}

}  // namespace ui
