/*
 * Shows a start-up window with one label whose welcome text depends on the instrument's model
 * code. The constructor builds the controls and hides the picture box; loading then sets caption,
 * font, text and size. Loading runs as a chain of steps, and the text is chosen after the step
 * that reads the model code.
 */
#include "main/frmSplash.h"

#include <QFont>
#include <QLabel>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/SettingsKeys.h"

frmSplash::frmSplash() : Form("frmSplash") {
  // CustomizeWindowHint drops the default title bar buttons, so with only the title hint added the
  // window has a title but no close button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  build({{ui::Kind::Label, "Label1", "", 180, 105, 7590, 1770},
         {ui::Kind::PictureBox, "Picture1", "", 180, 1950, 7590, 1200}});
  ctl<QWidget>("Picture1")->hide();
  QFont f = ctl<QLabel>("Label1")->font();
  f.setFamily("MS Sans Serif");
  ctl<QLabel>("Label1")->setFont(f);
}

QString frmSplash::Message(const QString& modelCode) {
  const QString LF = "\n";
  const QString T = "Welcome! ..... Please wait a moment while your instrument is tested......";
  if (modelCode == QLatin1String("W0"))
    return T + LF + LF + "This technology for characterizing porous materials is brought to you by " + LF +
           "Corvath, the leader in Acoustic and ElectroAcoustic Spectroscopy " + LF +
           "Tesmoor Corporation, the leader in Porous materials characterization.";
  return T + LF + LF + "This technology for characterizing particle size, zeta potential and rheology" + LF +
         "of concentrated colloids, dispersions, and emulsions is brought to you by " + LF +
         "Corvath, the leader in Acoustic and ElectroAcoustic Spectroscopy.";
}

void frmSplash::Form_Load() {
  auto step = [this](const std::function<void()>& f) { Step(objectName(), ".load", f); };
  step([] { ReadModelCode(); });
  step([this] {
    gSubtask = "Welcome";
    setCaption("Start Up - Corvath Instrument");
  });
  // Declared outside the steps because one lambda fills it and the next one reads it.
  QString message;
  step([&] { message = Message(gModelCode); });
  step([&] {
    gSubtask = "Font not found";
    auto* label = ctl<QLabel>("Label1");
    QFont f = label->font();
    f.setPixelSize(ui::designPixels(11));
    label->setFont(f);
    label->setText(message);
  });
  step([] { gSubtask = "Display background image"; });
  step([] { gSubtask = "Display overlay"; });
  step([this] {
    setTwipsGeometry(0, 4100, 8100, 3550);
    // Pins the size just set, so this has to follow the geometry call.
    setFixedSize(size());
  });
}
