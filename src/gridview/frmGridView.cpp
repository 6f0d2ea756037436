// The grid window's View menu: twenty views stacked at one place, one of them visible,
// with the option panel that belongs to it.
#include <QAction>

#include "gridview/frmGrid.h"

#include "platform/Chart.h"
#include "platform/Events.h"

namespace {

// Switches the grid window between its views from the View menu. One table ties each menu item to
// a view, an option panel and a handler; wireViewMenu connects the items, and each handler looks
// its own row up again by name and passes it to ShowView. Switching only changes visibility:
// nothing is calculated or plotted anew, so a graph appears as it was last filled.
constexpr const char* kPanels[] = {"chkCalibrateCviSpectra", "FraSoundSpeedSearch", "FraLossResidual"};

struct ViewItem {
  const char* item;
  const char* view;
  const char* panel;  // empty: none
  void (frmGrid::*handler)();
};

// Several items share a view. Attenuation and relative dynamic mobility both show
// graColloidAttenuation and differ in the panel; velocity and mobility phase share
// graColloidSoundSpeed in the same way. View names have to match GraphNames or MapNames to the
// letter, or ShowView hides everything.
const ViewItem kViewItems[] = {
    {"mnuVSensorLevel", "graSensorLevel", "", &frmGrid::mnuVSensorLevel_Click},
    {"mnuVSensorLoss", "graSensorLoss", "", &frmGrid::mnuVSensorLoss_Click},
    {"mnuVColloidLoss", "graColloidLoss", "", &frmGrid::mnuVColloidLoss_Click},
    {"mnuVResidualLoss", "graLossResidual", "FraLossResidual", &frmGrid::mnuVResidualLoss_Click},
    {"mnuVTransducerLoss", "GraTransducerLoss", "", &frmGrid::mnuVTransducerLoss_Click},
    {"mnuVAttenuation", "graColloidAttenuation", "", &frmGrid::mnuVAttenuation_Click},
    {"mnuVRelativeDynamicMobility", "graColloidAttenuation", "chkCalibrateCviSpectra",
     &frmGrid::mnuVRelativeDynamicMobility_Click},
    {"mnuVSensorLevelPhase", "graSensorLevelPhase", "", &frmGrid::mnuVSensorLevelPhase_Click},
    {"mnuVSensorPhase", "graSensorLevelPhase", "", &frmGrid::mnuVSensorPhase_Click},
    {"mnuVColloidPhase", "graColloidPhase", "", &frmGrid::mnuVColloidPhase_Click},
    {"mnuVVelocity", "graColloidSoundSpeed", "FraSoundSpeedSearch", &frmGrid::mnuVVelocity_Click},
    {"mnuVTimeofFlight", "graTimeofFlight", "", &frmGrid::mnuVTimeofFlight_Click},
    {"mnuVDynMobPhase", "graColloidSoundSpeed", "", &frmGrid::mnuVDynMobPhase_Click},
    {"mnuVSignalToNoise", "picSN", "", &frmGrid::mnuVSignalToNoise_Click},
    {"mnuVStatus", "PicStatus", "", &frmGrid::mnuVStatus_Click},
    {"mnuVStausVelocity", "picStatusVelocity", "", &frmGrid::mnuVStausVelocity_Click},
    {"mnuVThisMask", "picThisMask", "", &frmGrid::mnuVThisMask_Click},
    {"mnuVNextMask", "picNextMask", "", &frmGrid::mnuVNextMask_Click},
    {"mnuVAttNo", "picAttNo", "", &frmGrid::mnuVAttNo_Click},
    {"mnuVNoPulses", "picNoPulses", "", &frmGrid::mnuVNoPulses_Click},
    {"mnuVResiduals", "picResidual", "", &frmGrid::mnuVResiduals_Click},
};

// Compares case-sensitively. A name without a row yields the first one, so the returned reference
// is valid for any input.
const ViewItem& itemOf(const char* name) {
  for (const ViewItem& v : kViewItems)
    if (qstrcmp(v.item, name) == 0) return v;
  return kViewItems[0];
}

}  // namespace

// Goes through all views and panels and shows just the named ones, so it needs no record of what
// was visible before.
void frmGrid::ShowView(const QString& shown, const QString& panel) {
  for (const QStringList* views : {&GraphNames(), &MapNames()})
    for (const QString& name : *views) view(name)->setVisible(name == shown);
  for (const char* name : kPanels) ctl<QWidget>(QString::fromLatin1(name))->setVisible(panel == QLatin1String(name));
  // graVelError is not among the switched views, so it gets its draw call here, when the search
  // panel appears.
  if (panel == QLatin1String("FraSoundSpeedSearch")) chart(QStringLiteral("graVelError"))->setDrawMode(3);
}

// Defines one handler per item. The item name serves twice: joined with _Click as the method, and
// as a string for the table lookup. A new item therefore needs its table row, a line below and a
// declaration in the class.
#define GRID_VIEW_HANDLER(item)                                     \
  void frmGrid::item##_Click() {                                    \
    const ViewItem& v = itemOf(#item);                              \
    ShowView(QString::fromLatin1(v.view), QString::fromLatin1(v.panel)); \
  }
GRID_VIEW_HANDLER(mnuVSensorLevel)
GRID_VIEW_HANDLER(mnuVSensorLoss)
GRID_VIEW_HANDLER(mnuVColloidLoss)
GRID_VIEW_HANDLER(mnuVResidualLoss)
GRID_VIEW_HANDLER(mnuVTransducerLoss)
GRID_VIEW_HANDLER(mnuVAttenuation)
GRID_VIEW_HANDLER(mnuVRelativeDynamicMobility)
GRID_VIEW_HANDLER(mnuVSensorLevelPhase)
GRID_VIEW_HANDLER(mnuVSensorPhase)
GRID_VIEW_HANDLER(mnuVColloidPhase)
GRID_VIEW_HANDLER(mnuVVelocity)
GRID_VIEW_HANDLER(mnuVTimeofFlight)
GRID_VIEW_HANDLER(mnuVDynMobPhase)
GRID_VIEW_HANDLER(mnuVSignalToNoise)
GRID_VIEW_HANDLER(mnuVStatus)
GRID_VIEW_HANDLER(mnuVStausVelocity)
GRID_VIEW_HANDLER(mnuVThisMask)
GRID_VIEW_HANDLER(mnuVNextMask)
GRID_VIEW_HANDLER(mnuVAttNo)
GRID_VIEW_HANDLER(mnuVNoPulses)
GRID_VIEW_HANDLER(mnuVResiduals)
#undef GRID_VIEW_HANDLER

void frmGrid::wireViewMenu() {
  for (const ViewItem& v : kViewItems) {
    // Copied so that the lambda holds the member pointer itself and not a reference to the loop
    // variable.
    auto handler = v.handler;
    ui::onClick(menu(QString::fromLatin1(v.item)), [this, handler] { (this->*handler)(); });
  }
  ui::onClick(menu("mnuVAllGraphs"), [this] { mnuVAllGraphs_Click(); });
  ui::onClick(menu("mnuVSavetoWord"), [this] { mnuVSavetoWord_Click(); });
}
