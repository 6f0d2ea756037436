// The Data View's "Trends": the marked experiments handed to the monitoring window, its charts
// ticked by what the records hold.
#include <QGuiApplication>
#include <QScreen>

#include "core/ErrorReport.h"
#include "database/dataview/DataViewTrends.h"
#include "database/dataview/frmHFlexgrid.h"
#include "monitoring/frmzp.h"
#include "platform/NumberForms.h"

// Opens the monitoring window on the marked experiments. The record source must be set before
// Requery, and the ticks are worked out from the records that are there afterwards.
void frmHFlexgrid::handOverToMonitoring() {
  QuietStep([this] { MakeExperimentQuery(); });
  if (FirstSelectedExperiment.isEmpty() || !selection_) return;
  frmzp* w = nullptr;
  QuietStep([&] { w = &ui::Forms::get<frmzp>(); });
  if (!w) return;
  QuietStep([&] {
    w->show();
    // Clears only the minimized and maximized bits, so that the position and height set next apply
    // to a normal window.
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  });
  QuietStep([&] { ui::setTwipsTop(w, 0); });
  QuietStep([&] {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const int screenTwips = screen ? ui::toTwips(screen->geometry().height()) : 0;
    // The height is what this window leaves of the screen, less 300 twips: 16200 for the screen
    // and 6000 for this window give 9900.
    ui::setTwipsHeight(w, screenTwips - ui::twipsGeometry(this).height() - 300);
  });
  QuietStep([&] { w->setRecordSource(dataview::MonitoringRecordSource(*selection_)); });
  QuietStep([&] { w->setQueryText(dataview::kMyDataSelection); });
  QuietStep([&] { w->Requery(); });
  // All eight views are unticked first, so ticks from an earlier hand-over do not remain beside
  // the new ones.
  for (int c : {monitoring::kPsd, monitoring::kAtten, monitoring::kZeta, monitoring::kSoundSpeed,
                monitoring::kConductivity, monitoring::kVelocity, monitoring::kWtPercent, monitoring::kFitError})
    QuietStep([&] { w->setViewTicked(c, false); });
  QuietStep([&] {
    const dataview::TrendTicks t = dataview::TicksFromRel(w->records());
    if (t.attenuation) w->setViewTicked(monitoring::kAtten, true);
    if (t.size) w->setViewTicked(monitoring::kPsd, true);
    if (t.conductivity) w->setViewTicked(monitoring::kConductivity, true);
    if (t.zeta) w->setViewTicked(monitoring::kZeta, true);
  });
  QuietStep([&] { w->ReformatGraphs(); });
}
