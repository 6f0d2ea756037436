/*
 * Compares a size box's text on leaving with the text tagged when it gained the focus, and a
 * difference sends the electroacoustic grids back to undefined and has them rebuilt. The focus
 * handler therefore has to run before the leave handler for the comparison to hold. The frame and
 * its menu item follow the two sizes each time a size box is left. Other code reads and writes the
 * boxes through the small accessors, and the entry rules give the range each box takes.
 */
#include "protocol/AprioriSize.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "protocol/FrmMeasProt.h"
#include "state/protocol/MeasurementProtocol.h"
#include "sample/BoxInput.h"
#include "sample/SampleControls.h"

namespace {

using sample::MenuItem;
using sample::Text;

constexpr int kLastGridRow = 4;

// The frame shows while either size is not exactly 0, and then cannot be hidden through
// the menu.
void FrameAndMenuRule() {
  const double mean = sample::Number(MainCtl::txtAprioriMeanSize);
  const double extra = sample::Number(MainCtl::txtAprioriExtraSize);
  const bool none = mean == 0 && extra == 0;
  sample::SetVisible(MainCtl::FraApriori, !none);
  // Tick and availability are opposites: with both sizes 0 the item is unticked and can be chosen,
  // while 0.5 in either box ticks and locks it.
  MenuItem(MainMenu::mnuVAprioriSize)->setChecked(!none);
  MenuItem(MainMenu::mnuVAprioriSize)->setEnabled(none);
}

void LeaveSizeBox(MainCtl box) {
  // Runs before the comparison, so the frame is brought into line with the sizes even when the
  // text did not change.
  FrameAndMenuRule();
  // Texts are compared, not numbers, so changing "1" to "1.0" also rebuilds the grids.
  if (Text(box) == sample::Tag(box)) return;
  RebuildElectroacousticGrids();
}

// As an event the handler's failure ends at its own boundary.
ui::Handler Event(const char* procedure, void (*handler)()) {
  // The lambda keeps the bare pointer to the name, so the name must live as long as the handler,
  // as a string literal does.
  return [procedure, handler] { Guarded(sample::kMainWindow, QString::fromUtf8(procedure), handler); };
}

}  // namespace

void RebuildElectroacousticGrids() {
  // Rows that measure something other than CVI keep their status. With m.Snum = 2 rows 1 and 2 are
  // looked at, with 6 only rows 1 to 4.
  for (int k = 1; k <= std::min<int>(m.Snum, kLastGridRow); ++k)
    if (GridDef(k).param == GridParam::CVI) GridDef(k).ParamStatus = ProtocolStatus::NotDefined;
  // Held off before the commit and the event pump, so that clicks waiting in the queue meet
  // disabled controls and cannot start another change halfway through the rebuild.
  sample::SetEnabled(MainCtl::fraExperiment, false);
  MenuItem(MainMenu::mnuSetupParameters)->setEnabled(false);
  CommitMeasurementSelection();
  clk::DoEvents();
  sample::SetEnabled(MainCtl::fraExperiment, true);
  // A box in the partly ticked state counts as ticked here. With none ticked the menu item stays
  // disabled from above.
  bool anyTicked = false;
  for (MainCtl box : {MainCtl::ChkAttenuation, MainCtl::ChkCVp, MainCtl::ChkConductivity, MainCtl::chkImpedance})
    anyTicked = anyTicked || sample::Ctl<QCheckBox>(box)->checkState() != Qt::Unchecked;
  if (anyTicked) MenuItem(MainMenu::mnuSetupParameters)->setEnabled(true);
}

// The tag is the reference that LeaveSizeBox compares with.
void txtAprioriMeanSize_GotFocus() { sample::SetTag(MainCtl::txtAprioriMeanSize, Text(MainCtl::txtAprioriMeanSize)); }
// Locks the menu item as soon as the box is clicked, even while both sizes are 0; leaving the box
// applies the usual rule again.
void txtAprioriMeanSize_Click() { MenuItem(MainMenu::mnuVAprioriSize)->setEnabled(false); }
void txtAprioriMeanSize_MouseUp(int, int, float, float) {}
void txtAprioriMeanSize_LostFocus() { LeaveSizeBox(MainCtl::txtAprioriMeanSize); }
void txtAprioriExtraSize_GotFocus() {
  sample::SetTag(MainCtl::txtAprioriExtraSize, Text(MainCtl::txtAprioriExtraSize));
}
void txtAprioriExtraSize_LostFocus() { LeaveSizeBox(MainCtl::txtAprioriExtraSize); }

namespace {
constexpr double kSize = 10000;  // micrometres
}  // namespace

void SetAprioriMeanSize(const QString& text) { sample::Ctl<QLineEdit>(MainCtl::txtAprioriMeanSize)->setText(text); }
QString AprioriMeanSizeText() { return Text(MainCtl::txtAprioriMeanSize); }
QString AprioriExtraSizeText() { return Text(MainCtl::txtAprioriExtraSize); }
QString AprioriStDevText() { return Text(MainCtl::txtAprioriStDev); }

QString SizeMinText() { return Text(MainCtl::txtDmin); }
QString SizeMaxText() { return Text(MainCtl::txtDmax); }
void SetAprioriExtraSize(const QString& text) { sample::SetText(MainCtl::txtAprioriExtraSize, text); }
void SetAprioriStDev(const QString& text) { sample::SetText(MainCtl::txtAprioriStDev, text); }
int16_t AprioriSizeTickState() { return sample::CheckValue(MainCtl::chkAprioriSize); }
void SetAprioriSizeTickState(int16_t state) { sample::SetCheckValue(MainCtl::chkAprioriSize, state); }
// Showing or hiding the frame this way leaves the menu item's tick and availability alone, unlike
// leaving a size box.
void ShowAprioriFrame() { sample::SetVisible(MainCtl::FraApriori, true); }
void HideAprioriFrame() { sample::SetVisible(MainCtl::FraApriori, false); }

// Each rule is built on the first call and then lives until the program ends, so the returned
// reference can be kept.
const sample::EntryRule& AprioriMeanSizeRule() {
  static const sample::EntryRule rule{MainCtl::txtAprioriMeanSize, "The a'priori mean size",
                                      "a size in micrometres from 0 to 10000", 0, kSize};
  return rule;
}
const sample::EntryRule& AprioriExtraSizeRule() {
  static const sample::EntryRule rule{MainCtl::txtAprioriExtraSize, "The a'priori size of the extra phase",
                                      "a size in micrometres from 0 to 10000", 0, kSize};
  return rule;
}
const sample::EntryRule& AprioriStDevRule() {
  static const sample::EntryRule rule{MainCtl::txtAprioriStDev, "The a'priori standard deviation",
                                      "a number from 0 to 10000", 0, kSize};
  return rule;
}

void WireAprioriSizeBoxes(ui::Form& main) {
  auto* mean = main.ctl<QLineEdit>(NameOf(MainCtl::txtAprioriMeanSize));
  sample::WireCheckedBox(main, AprioriMeanSizeRule(),
                         {Event(".txtAprioriMeanSize_GotFocus", &txtAprioriMeanSize_GotFocus), {},
                          Event(".txtAprioriMeanSize_LostFocus", &txtAprioriMeanSize_LostFocus)});
  ui::onMouseUp(mean, [](int button, int shift, float x, float y) {
    txtAprioriMeanSize_MouseUp(button, shift, x, y);
    // A click in a text box is the left button let go over it.
    if (button == 1) Guarded(sample::kMainWindow, ".txtAprioriMeanSize_Click", &txtAprioriMeanSize_Click);
  });
  sample::WireCheckedBox(main, AprioriExtraSizeRule(),
                         {Event(".txtAprioriExtraSize_GotFocus", &txtAprioriExtraSize_GotFocus), {},
                          Event(".txtAprioriExtraSize_LostFocus", &txtAprioriExtraSize_LostFocus)});
  // Wired without focus handlers, so a change of the standard deviation neither moves the frame
  // nor rebuilds the grids.
  sample::WireCheckedBox(main, AprioriStDevRule());
}
