#pragma once
// Moves the keyboard focus between the controls of a shown window as the operator's Tab
// does, so a test runs a box's handlers in the toolkit's order: the leaving box's
// Validate, its LostFocus, then the new box's GotFocus.
//
//   FocusDriver focus(window);
//   focus.fill("Weight_P_2", "12.5%");   // enter, type, leave
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Form.h"

class FocusDriver {
 public:
  // `parking` is a control without handlers that takes the focus when a box is left.
  explicit FocusDriver(ui::Form& window, QString parking = QStringLiteral("txtPresentUser"))
      : window_(window), parking_(std::move(parking)) {
    window_.show();
    QApplication::setActiveWindow(&window_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    move(parking_);
  }

  // Gives the control the focus.
  void enter(const QString& name) { move(name); }
  // Replaces the text of the box (or editable combo box) in focus, as typing would (no focus
  // event).
  void type(const QString& text) {
    if (auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget()); combo && combo->isEditable()) {
      combo->setEditText(text);
      return;
    }
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr) << "no text box has the focus";
    box->setText(text);
  }
  // Leaves the control in focus for the parking control.
  void leave() { move(parking_); }
  void fill(const QString& name, const QString& text) {
    enter(name);
    type(text);
    leave();
  }
  QWidget* focused() const { return QApplication::focusWidget(); }

 private:
  void move(const QString& name) {
    QWidget* w = window_.ctl<QWidget>(name);
    w->setFocus(Qt::TabFocusReason);
  }

  ui::Form& window_;
  QString parking_;
};
