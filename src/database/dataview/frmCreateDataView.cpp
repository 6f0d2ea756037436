/*
 * Steps the operator through adding, modifying or deleting a custom column set. An option shows
 * the name box or the name list with its instruction; OK on Add or Modify first starts picking in
 * the grid, and a second OK collects the picks, writes the sets file and reads it back into the
 * menu. The grid window's DataViewGenerator flag tells the two halves apart, while
 * CustomFormatIndex carries the slot from one to the other. Delete needs a single OK, and OK with
 * no option chosen searches again and closes the window.
 */
#include "database/dataview/frmCreateDataView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "core/ErrorReport.h"
#include "database/dataview/CustomSets.h"
#include "database/dataview/DataViewColumnSets.h"
#include "database/dataview/frmHFlexgrid.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

namespace {

QString ItemName(int item) { return QStringLiteral("mnuVFields(%1)").arg(item); }

}  // namespace

frmCreateDataView::frmCreateDataView() : Form("frmCreateDataView") {
  using ui::Kind;
  // Fixed border and no control box: the window ends through OK with no option chosen.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  // The name box and the name list share one rectangle, so showNameBox must keep exactly one of
  // them visible. The last number of an indexed control is the index its click handler receives.
  build({{Kind::MultiLineTextBox, "Text1", "", 60, 60, 2715, 1350},
         {Kind::OptionButton, "Option1", "Add", 2880, 45, 960, 255, 1},
         {Kind::OptionButton, "Option1", "Modify", 2880, 300, 960, 255, 2},
         {Kind::OptionButton, "Option1", "Delete", 2880, 555, 960, 255, 3},
         {Kind::TextBox, "txtDataViewName", "", 2880, 915, 2160, 315},
         {Kind::DropDownList, "cmbDataViewName", "", 2880, 915, 2160, 315},
         {Kind::CommandButton, "cmdDataView", "OK", 3960, 60, 1080, 375, 1},
         {Kind::CommandButton, "cmdDataView", "Cancel", 3960, 495, 1080, 375, 3}});
  Text1()->setReadOnly(true);
  ctl<QWidget>("cmdDataView", 3)->hide();
  txtDataViewName()->hide();
  resize(ui::toPixels(5100), ui::toPixels(1500));
  setFixedSize(size());
  ui::onClick(this, "Option1", [this](int index) { Option1_Click(index); });
  ui::onClick(this, "cmdDataView", [this](int index) { cmdDataView_Click(index); });
  ui::onClick(cmbDataViewName(), [this] { cmbDataViewName_Click(); });
}

QPlainTextEdit* frmCreateDataView::Text1() const { return ctl<QPlainTextEdit>("Text1"); }
QRadioButton* frmCreateDataView::Option1(int index) const { return ctl<QRadioButton>("Option1", index); }
QLineEdit* frmCreateDataView::txtDataViewName() const { return ctl<QLineEdit>("txtDataViewName"); }
QComboBox* frmCreateDataView::cmbDataViewName() const { return ctl<QComboBox>("cmbDataViewName"); }

frmHFlexgrid& frmCreateDataView::view() { return ui::Forms::get<frmHFlexgrid>(); }

void frmCreateDataView::Form_Load() {
  setCaption(dataview::kCustomSetsCaption);
  fillNames();
  // Step 1 has no case in the procedure's switch: it shows the opening text and changes nothing
  // else.
  DataViewProcedure(1);
}

void frmCreateDataView::Form_Unload(bool&) {
  // However the window goes, the grid's clicks stop picking.
  if (frmHFlexgrid* v = ui::Forms::loaded<frmHFlexgrid>()) v->DataViewGenerator = false;
}

// Returns 0 when no option is checked, which OK takes as the wish to finish.
int frmCreateDataView::chosen() const {
  for (int k = 1; k <= 3; ++k)
    if (Option1(k)->isChecked()) return k;
  return 0;
}

void frmCreateDataView::unselectOptions() {
  for (int k = 1; k <= 3; ++k) {
    QRadioButton* option = Option1(k);
    // Qt does not let the checked button of an auto-exclusive group be unchecked, so exclusivity
    // is lifted for the change. The signals are blocked so that clearing an option sets off no
    // handler.
    const QSignalBlocker quiet(option);
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
  }
}

void frmCreateDataView::enableOptions(bool on) {
  for (int k = 1; k <= 3; ++k) Option1(k)->setEnabled(on);
}

void frmCreateDataView::showNameBox(bool box) {
  txtDataViewName()->setVisible(box);
  cmbDataViewName()->setVisible(!box);
}

// The names of the stored sets, as the View menu shows them, in slot order.
void frmCreateDataView::fillNames() {
  QComboBox* names = cmbDataViewName();
  ui::InitGuard quiet(*this);
  names->clear();
  frmHFlexgrid& v = view();
  // Steps 6 and 10 take the list position plus one as the slot, which is right as long as the
  // visible items run without a gap from the first custom item.
  for (int k = dataview::kFirstCustomItem; k <= dataview::kSetItems; ++k)
    if (QAction* item = v.menu(ItemName(k)); item->isVisible()) names->addItem(item->text());
  if (names->count() > 0) names->setCurrentIndex(0);
}

void frmCreateDataView::Option1_Click(int index) {
  if (index == 1) {
    showNameBox(true);
    DataViewProcedure(2);
  } else if (index == 2 || index == 3) {
    showNameBox(false);
    DataViewProcedure(index == 2 ? 3 : 4);
  }
}

void frmCreateDataView::cmdDataView_Click(int index) {
  if (index != 1) return;
  // Read before the switch, because the steps change the flag. An Add runs step 5 on the first OK
  // and step 8 on the second; a Modify runs 6, then 9.
  const bool picking = view().DataViewGenerator;
  switch (chosen()) {
    case 1:
      if (txtDataViewName()->text().size() < dataview::kShortestSetName) {
        prompts::MsgBox(dataview::kShortSetName, prompts::OKOnly);
        return;
      }
      if (!dataview::CustomSetNameFits(txtDataViewName()->text())) {
        prompts::MsgBox("The name of a custom format may not hold a comma or a control character.", prompts::OKOnly);
        return;
      }
      DataViewProcedure(picking ? 8 : 5);
      break;
    case 2: DataViewProcedure(picking ? 9 : 6); break;
    case 3: DataViewProcedure(10); break;
    default: {
      frmHFlexgrid& v = view();
      // Picking ends before the search, which recolours the grid and so removes the pick marks.
      v.DataViewGenerator = false;
      v.cmdGo_Click();
      unload();
    }
  }
}

void frmCreateDataView::DataViewProcedure(int step) {
  const QString text = dataview::SetStepText(step);
  // A step without a text returns here, before any control or set is touched.
  if (text.isEmpty()) return;
  Text1()->setPlainText(text);
  frmHFlexgrid& v = view();
  auto& lists = dataview::CustomFormats;
  switch (step) {
    case 2:
      txtDataViewName()->setFocus();
      txtDataViewName()->clear();
      break;
    case 3:
    case 4: cmbDataViewName()->setFocus(); break;
    case 5: {
      // The new set follows the sets stored: an Add abandoned by Esc leaves no slot used.
      int stored = 0;
      for (int k = dataview::kFirstCustomItem; k <= dataview::kSetItems; ++k)
        if (v.menu(ItemName(k))->isVisible()) ++stored;
      // With two sets stored the new one takes slot 3, at list position 2. With six stored the
      // slot would be 7, so the add stops below before the name list is changed.
      const int slot = stored + 1;
      v.LastUsedCustomFormat = slot;
      CustomFormatIndex = slot;
      if (slot > dataview::kCustomSets) {
        prompts::MsgBox(dataview::kSixSetsOnly, prompts::OKOnly);
        unselectOptions();
        Text1()->setPlainText(dataview::SetStepText(1));
        return;
      }
      enableOptions(false);
      {
        ui::InitGuard quiet(*this);
        // Names beyond the stored sets are left from an abandoned Add; they go first, so that the
        // new name lands at position slot - 1.
        QComboBox* names = cmbDataViewName();
        while (names->count() > stored) names->removeItem(names->count() - 1);
        names->addItem(txtDataViewName()->text());
        showNameBox(false);
        names->setCurrentIndex(slot - 1);
      }
      preparePicking();
      break;
    }
    case 6:
      enableOptions(false);
      // An empty list has current index -1, which gives slot 0; that lies outside the slots from 1
      // up that finishChange writes.
      CustomFormatIndex = cmbDataViewName()->currentIndex() + 1;
      preparePicking();
      break;
    case 8:
    case 9: {
      unselectOptions();
      v.DataViewGenerator = false;
      // The clamp keeps the index inside the array, as CustomFormatIndex is a public field that
      // other code can set.
      const int slot = std::clamp(CustomFormatIndex, 0, dataview::kCustomSets);
      lists[size_t(slot)] = v.collectPicks();
      // An Add writes up to its own slot, the last one in use; a Modify writes all the slots, so
      // that the sets after the changed one are kept.
      finishChange(step == 8 ? slot : dataview::kCustomSets);
      break;
    }
    case 10: {
      // The slot is taken before finishChange refills the name list, which moves the selection
      // back to the first name.
      CustomFormatIndex = cmbDataViewName()->currentIndex() + 1;
      v.DataViewGenerator = false;
      lists[size_t(std::clamp(CustomFormatIndex, 0, dataview::kCustomSets))].clear();
      finishChange(dataview::kCustomSets);
      unselectOptions();
      break;
    }
    default: break;
  }
}

void frmCreateDataView::preparePicking() {
  frmHFlexgrid& v = view();
  // "All fields" alone, so that every Measurements column can be picked; the search
  // recolours the grid, which wipes the marks of an earlier pick.
  v.menu(ItemName(1))->setChecked(false);
  v.mnuVFields_Click(1);
  v.cmdGo_Click();
  v.startPicking();
  // The old columns are dropped here; step 8 or 9 puts the new picks in their place.
  dataview::CustomFormats[size_t(std::clamp(CustomFormatIndex, 0, dataview::kCustomSets))].clear();
}

// Writes the slots 1 to `last`, reads the file back into the View menu and the name list, and
// opens the options again.
void frmCreateDataView::finishChange(int last) {
  frmHFlexgrid& v = view();
  // After a failed write the text returns to step 1, and the menu and names are still read back,
  // so the window follows the file and not the change that was lost.
  if (!writeSets(last)) Text1()->setPlainText(dataview::SetStepText(1));
  v.readFormat();
  fillNames();
  enableOptions(true);
}

bool frmCreateDataView::writeSets(int last) {
  frmHFlexgrid& v = view();
  gSubtask = dataview::kCustomSetsFile;
  QStringList names;
  // Position k in the list names slot k + 1, so the names must stand in slot order when the file
  // text is made.
  for (int k = 0; k < cmbDataViewName()->count(); ++k) names << cmbDataViewName()->itemText(k);
  // Slot k belongs to menu item 8 + k: slot 1 is item 9 and slot 6 is item 14. An emptied slot
  // loses its item here.
  for (int k = 1; k <= last && k <= dataview::kCustomSets; ++k)
    if (dataview::CustomFormats[size_t(k)].isEmpty()) v.menu(ItemName(8 + k))->setVisible(false);
  const QString path = paths::ProgramFile(dataview::kCustomSetsFile);
  QString why;
  if (dataview::WriteCustomSetsFile(path, dataview::CustomSetsFileText(names, dataview::CustomFormats, last), &why))
    return true;
  prompts::MsgBox(dataview::CustomSetsNotSaved(path, why), prompts::OKOnly | prompts::Exclamation);
  return false;
}
