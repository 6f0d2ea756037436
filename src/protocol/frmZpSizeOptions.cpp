/*
 * Asks how the particle size for a zeta potential measurement is to be found and writes the answer
 * into the a priori size boxes and, for the automatic choice, into the measurement grids as well.
 * The click on a radio button is itself the decision: an accepted choice stores its values and
 * unloads the dialog, so there is no OK button. Sizes for the second choice must therefore be
 * typed before it is clicked.
 */
#include "protocol/frmZpSizeOptions.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>

#include "core/CoreState.h"
#include "core/MainFace.h"
#include "platform/Events.h"
#include "platform/Modal.h"
#include "platform/Prompts.h"
#include "state/protocol/MeasurementProtocol.h"
#include "sample/SampleControls.h"

namespace {

using ui::Kind;

constexpr int kLastGridRow = 4;

// The frame shows the chosen sizes and cannot be hidden through the menu.
void ShowAprioriFrameLocked() {
  sample::SetVisible(MainCtl::FraApriori, true);
  sample::MenuItem(MainMenu::mnuVAprioriSize)->setChecked(true);
  sample::MenuItem(MainMenu::mnuVAprioriSize)->setEnabled(false);
}

}  // namespace

frmZpSizeOptions::frmZpSizeOptions() : Form("frmZpSizeOptions") {
  setCaption("Zeta potential measurement, size info");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  build({
      {Kind::OptionButton, "Option1", "Particle size is less than 0.3 micron", 240, 240, 5900, 255, 1},
      {Kind::OptionButton, "Option1", "Particle size is known:", 240, 660, 2300, 255, 2},
      {Kind::TextBox, "txtSize", " ", 2640, 630, 800, 315},
      {Kind::Label, "Label1", "micons", 3540, 660, 900, 255},
      {Kind::TextBox, "txtStDev", " ", 2640, 1020, 800, 315},
      {Kind::Label, "Label2", "std dev", 3540, 1050, 900, 255},
      {Kind::OptionButton, "Option1", "Make automatic particle size corrections using CVI spectrum", 240, 1500, 5900,
       255, 3},
  });
  setTwipsGeometry(0, 0, 6420, 2310);
  setFixedSize(size());
  ui::onClick(this, "Option1", [this](int index) { Option1_Click(index); });
}

void frmZpSizeOptions::Form_Load() {
  // Each test that holds overrides the ones before; with none, the option stays shown.
  struct Rule {
    int32_t right;
    bool shown;
  };
  // Rights are bits and can be combined, so the order matters: with User and Expert both set, the
  // third rule hides the option and the fourth shows it again.
  const Rule rules[] = {{UserRight::Reader, false}, {UserRight::Guest, false}, {UserRight::User, false},
                       {UserRight::Expert, true}, {UserRight::Service, true}, {UserRight::Administrator, true}};
  QRadioButton* automatic = ctl<QRadioButton>("Option1", 3);
  for (const Rule& r : rules)
    if (gUserPriviledges & r.right) automatic->setVisible(r.shown);
}

void frmZpSizeOptions::Option1_Click(int index) {
  switch (index) {
    case 1:
      sample::SetText(MainCtl::txtAprioriMeanSize, "0.1");
      sample::SetText(MainCtl::txtAprioriStDev, "0.3");
      ShowAprioriFrameLocked();
      unload();
      return;
    case 2: {
      const QString size = ctl<QLineEdit>("txtSize")->text(), stDev = ctl<QLineEdit>("txtStDev")->text();
      // The boxes are built holding one blank, so a lone blank means nothing was typed.
      if (stDev == " " || size == " ") {
        QRadioButton* known = ctl<QRadioButton>("Option1", 2);
        // Qt does not let the checked button of an exclusive group be cleared, so exclusivity is
        // lifted for a moment; once cleared, the button can be chosen again.
        known->setAutoExclusive(false);
        known->setChecked(false);
        known->setAutoExclusive(true);
        prompts::MsgBox(" Enter median size and stdev, then make this choice again",
                        prompts::OKOnly | prompts::Information, "Zeta Potential info");
        return;
      }
      sample::SetText(MainCtl::txtAprioriMeanSize, size);
      sample::SetText(MainCtl::txtAprioriStDev, stDev);
      ShowAprioriFrameLocked();
      unload();
      return;
    }
    case 3: {
      sample::SetText(MainCtl::txtAprioriMeanSize, "0");
      sample::SetText(MainCtl::txtAprioriStDev, "0");
      sample::SetVisible(MainCtl::FraApriori, true);
      // Without an active electroacoustic grid the values land in row 0, which is measured by nobody.
      int row = 0;
      // The last matching grid wins: with CVI in grids 1 and 3, row becomes 3. The glo, ghi and
      // gnum of that grid are left alone.
      for (int k = 1; k <= std::min<int>(m.Snum, kLastGridRow); ++k)
        if (GridDef(k).param == GridParam::CVI) row = k;
      GridDef(row).flo = 3.3f;
      GridDef(row).fhi = 10.0f;
      GridDef(row).fnum = 4;
      unload();
      return;
    }
    default: return;
  }
}

void ShowZpSizeOptionsModal() {
  frmZpSizeOptions& f = ui::Forms::get<frmZpSizeOptions>();
  // Shifts the dialog by the distance between the two frame centres: main centre x 500, dialog
  // centre x 300 and position x 100 give 300.
  if (const QWidget* main = MainFrame())
    f.move(main->frameGeometry().center() - f.frameGeometry().center() + f.pos());
  ui::keepOnScreen(&f);
  ui::RunModal(&f);
}
