/*
 * Connects the sample definition's widgets to their handlers. PrepareSampleDefinition hides the
 * boxes that start out of view, wires the phase lists, the name lists and the calculate button,
 * and then passes the form on for the content boxes. SampleMenuHandlers attaches nothing itself
 * but returns item names paired with handlers.
 */
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/Events.h"
#include "platform/Form.h"
#include "sample/BoxInput.h"
#include "sample/ContentBoxes.h"
#include "sample/SampleDefinition.h"

namespace sample {

void PrepareSampleDefinition(ui::Form& w) {
  // The volume percent handlers take a hidden Weight_P_3 as the sign of a two-phase sample, so
  // this also sets the starting mode.
  for (MainCtl hidden : {MainCtl::WEIGHT_G_3, MainCtl::Weight_P_3, MainCtl::VOLUME_M_3, MainCtl::Volume_P_3,
                         MainCtl::txtWeightFractionTotal})
    w.ctl<QWidget>(NameOf(hidden))->hide();
  auto* medium = w.ctl<QComboBox>(NameOf(MainCtl::Medium));
  auto* phase2 = w.ctl<QComboBox>(NameOf(MainCtl::phase_2));
  auto* phase3 = w.ctl<QComboBox>(NameOf(MainCtl::phase_3));
  ui::onDropDown(medium, [] { medium_dropdown(); });
  ui::onDropDown(phase2, [] { phase_2_DropDown(); });
  ui::onDropDown(phase3, [] { phase_3_DropDown(); });
  ui::onClick(medium, [] { medium_click(); });
  ui::onClick(phase2, [] { phase_2_Click(); });
  ui::onClick(phase3, [] { phase_3_Click(); });
  ui::onLostFocus(phase2, [] { phase_2_LostFocus(); });
  ui::onLostFocus(phase3, [] { phase_3_LostFocus(); });
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::cmdCalculateSampleContent)),
              [] { cmdCalculateSampleContent_Click(); });
  ui::onDropDown(w.ctl<QComboBox>(NameOf(MainCtl::Chemical_Name)), [] { Chemical_Name_DropDown(); });
  ui::onDropDown(w.ctl<QComboBox>(NameOf(MainCtl::Manufacturer)), [] { Manufacturer_DropDown(); });
  ui::onDropDown(w.ctl<QComboBox>(NameOf(MainCtl::Trade_Name)), [] { Trade_Name_DropDown(); });
  WireContentBoxes(w);
  WirePlainCheckedBoxes(w);
}

std::vector<std::pair<QString, std::function<void()>>> SampleMenuHandlers(ui::Form& w) {
  // The toolkit ticks a checkable item before its handler runs; these handlers tick it
  // themselves from the state the operator saw, so the toolkit's tick is taken back first.
  auto ownCheck = [&w](MainMenu item, void (*handler)()) {
    // The form is captured by reference and must outlive the returned handlers.
    return std::pair{NameOf(item), std::function<void()>([&w, item, handler] {
      QAction* a = w.menu(NameOf(item));
      {
        // The blocker keeps the correction from sending signals, and its scope ends before the
        // handler runs. An unticked item that is clicked arrives ticked, is unticked here, and the
        // handler sees it unticked.
        const QSignalBlocker quiet(a);
        a->setChecked(!a->isChecked());
      }
      handler();
    })};
  };
  return {ownCheck(MainMenu::mnuVExtraDispersedPhase, &mnuVExtraDispersedPhase_Click),
          ownCheck(MainMenu::mnuVExtraSampleDef, &mnuVExtraSampleDef_Click)};
}

}  // namespace sample
