/*
 * Shows the test data screen: eight image frames and five map copies at fixed places in a window
 * of fixed size. The constructor lays out the controls, and Form_Load fills them, reading the
 * graphs from files and taking the maps straight from the grid window if that is loaded. Along the
 * way it writes the attenuator map to a bitmap in the data folder. Close unloads the form, so the
 * next showing fills it afresh.
 */
#include "gridview/frmTstData.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "core/ErrorReport.h"
#include "gridview/GridReport.h"
#include "records/RecordsState.h"
#include "state/gridview/GridViewState.h"
#include "gridview/frmGrid.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Picture.h"

namespace {

constexpr int kWidth = 12420;
constexpr int kHeight = 11250;

// The maps copied, Picture1(0) to Picture1(4).
const char* const kCopiedMaps[] = {"picSN", "PicStatus", "picAttNo", "picNoPulses", "picResidual"};

}  // namespace

frmTstData::frmTstData() : Form("frmTstData") {
  // Laid out in four columns and three rows that neither overlap nor leave the window; the
  // residual map takes the place of the sensor-level phase graph it would cover.
  build({{ui::Kind::CommandButton, "cmdClose", "Close", 11685, 75, 615, 390},
         {ui::Kind::Image, "Image1", "", 0, 0, 2775, 3360, 0},
         {ui::Kind::Image, "Image1", "", 2955, 0, 2775, 3360, 1},
         {ui::Kind::Image, "Image1", "", 5910, 0, 2775, 3360, 2},
         {ui::Kind::Image, "Image1", "", 8805, 0, 2775, 3360, 3},
         {ui::Kind::Image, "Image1", "", 0, 3400, 2775, 3660, 4},
         {ui::Kind::Image, "Image1", "", 2955, 3400, 2775, 3660, 5},
         {ui::Kind::Image, "Image1", "", 5910, 3400, 2775, 3660, 6},
         {ui::Kind::Image, "Image1", "", 8805, 3600, 2820, 3750, 7}});
  for (int i = 0; i < 8; ++i) ctl<QLabel>("Image1", i)->setScaledContents(true);
  // Picture1(0) to (3) form the bottom row. Picture1(4) stands in the fourth column of the middle
  // row, ending at 3400 + 3660 = 7060, just above the bottom row at 7100.
  const int lefts[5] = {0, 2925, 5880, 8835, 8805};
  const int tops[5] = {7100, 7100, 7100, 7100, 3400};
  const int widths[5] = {2900, 2925, 2925, 2950, 2950};
  const int heights[5] = {3705, 3660, 3660, 3660, 3660};
  for (int i = 0; i < 5; ++i) build({{ui::Kind::Picture, "Picture1", "", lefts[i], tops[i], widths[i], heights[i], i}});
  // Its place is taken by Picture1(4). The frame still exists, so Form_Load can put an eighth
  // image into it by index.
  ctl<QLabel>("Image1", 7)->hide();
  setCaption(QStringLiteral("Test Data"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  ui::onClick(ctl<QPushButton>("cmdClose"), [this] { cmdClose_Click(); });
}

void frmTstData::Form_Load() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int screenTwips = screen ? ui::toTwips(screen->geometry().width()) : kWidth;
  // Aligns the window with the right edge: a screen 28800 twips wide gives a left of 16380.
  // Without a screen the width falls back to kWidth and the left to 0.
  setTwipsGeometry(screenTwips - kWidth, 0, kWidth, kHeight);
  setFixedSize(size());
  setCaption(gridreport::CaptionLine(SampleTitle, QStringLiteral("Version %1.%2.%3")
                                                      .arg(kVersionMajor)
                                                      .arg(kVersionMinor)
                                                      .arg(kVersionRevision)));
  // A missing or unreadable image leaves its frame empty.
  const QStringList& files = gridreport::TestDataChartFiles();
  // The position in the file list is the frame's index, so the list may hold at most eight names.
  for (int i = 0; i < files.size(); ++i) {
    QPixmap image;
    image.load(paths::ProgramFile(files[i]));
    ctl<QLabel>("Image1", i)->setPixmap(image);
  }
  // Asks only for a loaded grid window. Without one the map copies stay blank and no bitmap is
  // written.
  frmGrid* grid = ui::Forms::loaded<frmGrid>();
  for (int i = 0; i < 5; ++i) {
    auto* copy = ctl<ui::Picture>("Picture1", i);
    ui::Picture* map = grid ? grid->picture(QString::fromLatin1(kCopiedMaps[i])) : nullptr;
    if (!map) continue;
    copy->setImage(map->image());
    if (i == 2)
      Step(objectName(), QStringLiteral("Form_Load"), [&] {
        // SaveBmp reports failure by its result; raising turns that into an error inside Step,
        // under this form's name.
        if (!map->SaveBmp(paths::DataFile(QStringLiteral("picattno.bmp"))))
          rt::Raise(rt::ErrPathFileAccess, QStringLiteral("Path/File access error"));
      });
  }
}
