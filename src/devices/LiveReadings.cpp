/*
 * Reads and writes the main window's reading boxes, keeping the entry mode in the box's Tag
 * property and not in a variable here: "1" is by hand, "0" is by probe. PrepareLiveReadings wires
 * the controls during construction; the other functions look their widgets up through MainWidget
 * and skip those that come back null. The mode binds nobody by itself: SetText writes in either
 * mode, so a caller that must spare a hand entry has to ask Held first.
 */
#include "devices/LiveReadings.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "core/MainFace.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/Palette.h"

namespace readings {

namespace {

// Permittivity leaves the switch for the final return, so every reading gets a control while a
// compiler can still warn of a new Reading without a case.
MainCtl Box(Reading r) {
  switch (r) {
    case Reading::Temperature: return MainCtl::txtTemperature;
    case Reading::PH: return MainCtl::txtChem2;
    case Reading::Conductivity: return MainCtl::txtConductivity;
    case Reading::Permittivity: break;
  }
  return MainCtl::TxtDC;
}

MainCtl Caption(Reading r) {
  switch (r) {
    case Reading::Temperature: return MainCtl::lblTemperature;
    case Reading::PH: return MainCtl::lblChem2;
    case Reading::Conductivity: return MainCtl::lblConductivityx;
    case Reading::Permittivity: break;
  }
  return MainCtl::lblDC;
}

using ui::SetLetters;

void SetForeColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  // A line edit draws its text in the Text role and a label in WindowText; setting the wrong role
  // would leave the visible colour unchanged.
  p.setColor(qobject_cast<QLineEdit*>(w) ? QPalette::Text : QPalette::WindowText, colour);
  w->setPalette(p);
}

}  // namespace

QString Text(Reading r) { return MainText(Box(r)); }
namespace {

// A box that holds the text, untouched since it was set, would come out of setText as it
// went in: each press clears the boxes of the readings it did not take.
bool Settled(const QLineEdit* box, const QString& text) {
  // Equal text is not enough: if the operator typed 7.1 and 7.1 is then set, isModified is still
  // true, so SetText writes and thereby resets the undo history, selection and cursor.
  return box->text() == text && !box->isModified() && !box->hasSelectedText() && !box->isUndoAvailable() &&
         !box->isRedoAvailable() && box->cursorPosition() == text.size() && box->inputMask().isEmpty();
}

}  // namespace

void SetText(Reading r, const QString& text) {
  auto* box = MainWidget<QLineEdit>(Box(r));
  if (box && !Settled(box, text)) box->setText(text);
}

bool ShowsAsSet(Reading r, const QString& text) {
  const auto* box = MainWidget<QLineEdit>(Box(r));
  return box && Settled(box, text);
}

bool Held(Reading r) {
  const QWidget* box = MainWidget<QWidget>(Box(r));
  return box && box->property("Tag").toString() == QLatin1String("1");
}

void SetProbeFed(Reading r) {
  if (QWidget* box = MainWidget<QWidget>(Box(r))) box->setProperty("Tag", "0");
}

void ClearIfProbeFed(Reading r) {
  if (auto* box = MainWidget<QLineEdit>(Box(r)); box && rt::Val(box->property("Tag").toString()) == 0) box->clear();
}

bool FlipEntryMode(Reading r) {
  QWidget* b = MainWidget<QWidget>(Box(r));
  QWidget* l = MainWidget<QWidget>(Caption(r));
  if (!b || !l) return false;
  // A tag other than "0", an unset one included, counts as by hand and flips to "0". So "0" gives
  // "1", red and true, and the next flip gives "0", black and false.
  const bool toManual = b->property("Tag").toString() == QLatin1String("0");
  b->setProperty("Tag", toManual ? "1" : "0");
  SetForeColour(b, toManual ? QColor(255, 0, 0) : QColor(0, 0, 0));
  SetForeColour(l, toManual ? QColor(255, 0, 0) : QColor(0, 0, 0));
  return toManual;
}

void EnterTemperatureByHand(const QString& text) {
  if (auto* box = MainWidget<QLineEdit>(MainCtl::txtTemperature)) {
    // The tag goes first because setText emits textChanged at once, and a slot directly connected
    // to it then already finds the reading held.
    box->setProperty("Tag", "1");
    SetLetters(box, Qt::red);
    box->setText(text);
  }
  if (auto* caption = MainWidget<QWidget>(MainCtl::lblTemperature)) SetLetters(caption, Qt::red);
}

void TemperatureFromProbe() {
  if (auto* box = MainWidget<QLineEdit>(MainCtl::txtTemperature)) {
    box->setProperty("Tag", "0");
    SetLetters(box, Qt::black);
  }
  if (auto* caption = MainWidget<QWidget>(MainCtl::lblTemperature)) SetLetters(caption, Qt::black);
}

void ShowConductivityReading(const QString& conductivity, const QString& permittivity) {
  if (auto* box = MainWidget<QLineEdit>(MainCtl::txtConductivity)) box->setText(conductivity);
  if (auto* label = MainWidget<QWidget>(MainCtl::lblDC)) label->show();
  if (auto* box = MainWidget<QLineEdit>(MainCtl::TxtDC)) {
    box->show();
    box->setText(permittivity);
  }
}

void ShowSimulatedPH(const QString& pH) {
  if (QWidget* label = MainWidget<QWidget>(MainCtl::lblChem2)) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, rt::QBColor(12));
    label->setPalette(pal);
  }
  if (auto* text = MainWidget<QLineEdit>(MainCtl::txtChem2)) {
    text->setProperty("Tag", "1");
    text->setText(pH);
  }
}

// Takes the controls from the form passed in, not through MainWidget, so they must already exist
// in it under these names.
void PrepareLiveReadings(ui::Form& w, Handlers h) {
  w.ctl<QWidget>(NameOf(MainCtl::TxtDC))->setProperty("Tag", "0");
  w.ctl<QWidget>(NameOf(MainCtl::lblDC))->setToolTip("Dielectric constant of the sample. Double click to set manually.");
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::cmdNewInfo)), h.newInfo);
  ui::onDblClick(w.ctl<QWidget>(NameOf(MainCtl::lblConductivityx)), h.conductivityCaptionDblClick);
  ui::onDblClick(w.ctl<QWidget>(NameOf(MainCtl::lblDC)), h.permittivityCaptionDblClick);
  ui::onMouseUp(w.ctl<QWidget>(NameOf(MainCtl::txtConductivity)),
                [click = h.conductivityLeftClick](int button, int, float, float) {
                  // Button 1 is the left one; an empty handler is skipped, since calling an empty
                  // std::function throws.
                  if (button == 1 && click) click();
                });
}

void PressNewInfo() {
  if (auto* newInfo = MainWidget<QPushButton>(MainCtl::cmdNewInfo)) ui::press(newInfo);
}

}  // namespace readings
