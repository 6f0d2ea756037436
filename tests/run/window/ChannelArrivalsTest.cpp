// Where the default constants' point timing puts the conversion gate, each channel's signal
// arrives: a grid of every type measured on the simulated cell reads the channel's own level.
#include <QCheckBox>
#include <map>
#include <gtest/gtest.h>

#include "state/acquisition/PointComputation.h"
#include "acquisition/frmPoint.h"
#include "protocol/SetupPresets.h"
#include "run/RunTestSupport.h"
#include "state/run/GridArrays.h"

namespace {

class ChannelArrivals : public RunTest {};

// Runs a whole grid per case and checks two things for each gap: the multiplexer word in use when
// the point started, and the level read at each frequency.
TEST_F(ChannelArrivals, EveryGridTypeReadsItsChannelsLevel) {
  motor();
  grid();
  m.CurrentGrid = 1;
  // Expected levels come from the simulated cell itself, so they follow its settings.
  const sim::SimCell& cell = sp->cell();
  const double ea = cell.electroacoustic.levelDbm, echoes = cell.cviShortGapEchoes.levelDbm;
  const double conduct = cell.conductivityChannel().levelDbm;
  const double impedance = cell.impedance.levelDbm;
  const struct Case {
    int32_t param;
    bool useCvp;
    // Keyed by gap number; its size is also the number of gaps the preset must produce.
    std::map<int, std::pair<int, double>> muxAndLevelByGap;
  } cases[] = {
      {GridParam::Conductivity, false, {{1, {0x4048, conduct}}, {2, {0x4048, conduct}}}},
      {GridParam::CVI, false, {{1, {0x100C, echoes}}, {2, {0x100C, echoes}}, {3, {0x200C, ea}}}},
      {GridParam::CVI, true, {{1, {0x100C, echoes}}, {2, {0x100C, echoes}}, {3, {0x800C, ea}}}},
      {GridParam::Impedance, false, {{1, {0x101C, impedance}}, {2, {0x101C, impedance}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grid type " << c.param << (c.useCvp ? " with CVP" : ""));
    ThisGrid = SmallAttenuationGrid();
    // The type is set before the preset is applied, because the preset works on the grid as it
    // stands then.
    ThisGrid.param = c.param;
    ApplyBuiltInPreset(ThisGrid, setupmode::MorePrecise);
    ThisGrid.RunLevel = 0;
    main().ctl<QCheckBox>("chkUseCvp")->setChecked(c.useCvp);
    // A run loads the point window.
    if (!ui::Forms::loaded<frmPoint>()) ui::press(grid().ctl<QPushButton>("cmdStart"));
    std::map<int, int> muxByGap;
    QPushButton* point = ui::Forms::loaded<frmPoint>()->ctl<QPushButton>("cmdStart");
    // Notes the word at each point start; the cast keeps 0x800C positive for the comparison.
    const auto seen =
        QObject::connect(point, &QPushButton::clicked, [&] { muxByGap[ThisGrid.gn] = uint16_t(pc.Mux); });
    ui::press(grid().ctl<QPushButton>("cmdStart"));
    // The handler refers to this round's local map, so it must go before the map does.
    QObject::disconnect(seen);
    ASSERT_EQ(ThisGrid.gnum, int(c.muxAndLevelByGap.size()));
    for (const auto& [g, expected] : c.muxAndLevelByGap) {
      EXPECT_EQ(muxByGap[g], expected.first) << "gap " << g;
      for (int f = 1; f <= ThisGrid.fnum; ++f)
        EXPECT_NEAR(SensorLevel(f, g).magnitude, expected.second, 0.1) << "gap " << g << ", frequency " << f;
    }
  }
}

}  // namespace
