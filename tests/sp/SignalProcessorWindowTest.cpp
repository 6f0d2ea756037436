#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <utility>

#include "acquisition/PointRecord.h"
#include "state/calibration/InstrumentConstants.h"
#include "state/protocol/GridRecord.h"
#include "state/reduction/GridData.h"
#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "platform/Events.h"
#include "platform/SpBus.h"
#include "sim/SimSignalProcessor.h"
#include "sp/ApplyPoint.h"
#include "sp/Attenuators.h"
#include "sp/RefQuickCheck.h"
#include "sp/SpPresets.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/frmSignalProcessor.h"
#include "support/Fixture.h"

namespace {

QStringList Items(const QComboBox* box) {
  QStringList l;
  for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
  return l;
}

const QStringList kPowers = {"1", "2", "4", "8", "16", "32", "64", "128", "256"};
const QStringList kOpto = {"0000", "0001", "0002", "0004", "0008", "0010", "0020", "0040", "0080",
                           "0100", "0200", "0400", "0800", "1000", "2000", "4000", "8000", "FFFF"};

// An operator that does one thing of its own while a given box is up, then answers it.
class ActingOperator : public prompts::ScriptedOperator {
 public:
  QString whileShowing;
  std::function<void()> act;
  int messageBox(const prompts::Prompt& p) override {
    if (act && p.text == whileShowing) std::exchange(act, nullptr)();
    return ScriptedOperator::messageBox(p);
  }
};

}  // namespace

class SignalProcessorWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gUserPriviledges |= UserRight::Service;  // the Test menu's commands need it
    ResetSynthesizerState();
    ResetAttenuatorState();
    ResetApplyPointState();
    ResetPointState();
    ResetPointComputationState();
    board = std::make_shared<sim::SimSignalProcessor>();
    board->powerOn();
    spbus::Install(board);
    SelectSpBus(false);
    gComponentStatus[size_t(kSpComponentIndex)] = 2;
    // The panel's own behaviour: the window's load brings up no board in demo mode.
    gOptionsStartup |= OptionBits::Startup::DemoMode;
    SetUpSynth();  // the synthesizers' reference, as the bring-up leaves it
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    spbus::Install(nullptr);
    AppTest::TearDown();
  }

  static frmSignalProcessor& w() { return ui::Forms::get<frmSignalProcessor>(); }
  // Constants of the simulated board and a one-point grid on the reference channel, so the
  // point measurement can run.
  static void MeasurableCell() {
    IC(19) = 105;
    IC(23) = 1;
    const float pads[8] = {8, 16, 8, 16, 8, 16, 8, 16};
    for (int k = 0; k < 8; ++k) IC(144 + k) = pads[k];
    refcheck::PointSetUp();
  }
  static QComboBox* combo(int k) { return w().cmbData(k); }
  static void choose(const QString& item) { w().menu(item)->trigger(); }
  uint16_t gateControl() const { return board->boardRegister(0); }

  std::shared_ptr<sim::SimSignalProcessor> board;
};

TEST_F(SignalProcessorWindowTest, PanelListsAndInitialEntries) {
  struct Case {
    QString combo;  // "cmbData(k)" or a name
    QStringList items;
    int entry;      // -1: no entry chosen
    QString text;
  };
  const Case cases[] = {
      {"0",
       {"141.0", "141.9", "142.0", "142.1", "142.3", "142.4", "143.0", "144.0", "145.0", "146.0", "147.0", "148.0",
        "149.0", "150.5", "160.5", "170.5", "180.5", "190.5", "200.5", "210.5", "220.5", "230.5", "239.5"},
       13,
       "150.5"},
      {"1",
       {"138.0", "138.3", "138.5", "139.0", "139.4", "139.5", "139.6", "139.7", "139.8", "139.9", "140.0",
        "140.1", "140.2", "140.3", "140.4", "140.5", "140.6", "141.0", "141.5", "141.7", "142.0"},
       10,
       "140.0"},
      {"2",
       {"&H2000 - Reference", "&H8020 - Acoustic", "&H200C - CVI", "&H4048 - Conduct ", "&H101C - Impedance",
        "&H1024 - Reverse", "&H1020 - Forward", "&H800C - CVP", "&H8008 - CVI_ACO"},
       0,
       "&H2000 - Reference"},
      {"3", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, 5, "6"},
      {"4",
       {"100", "200", "400", "800", "1,600", "3,200", "6,400", "12,800", "25,600", "51,200", "100,000", "200,000",
        "400,000", "800,000", "1,600,000", "3,200,000"},
       3,
       "800"},
      {"5", {"100", "200", "300", "400", "500", "1000"}, 4, "500"},
      {"6", kPowers, 5, "32"},
      {"7", kPowers, 1, "2"},
      {"8", kPowers, 6, "64"},
      {"9", kPowers, -1, "88"},
      {"10", {"Manual", "Auto", "Hold"}, 0, "Manual"},
      {"11", kOpto, 0, "0000"},
      {"12", kOpto, 0, "0000"},
      {"13", kOpto, 0, "0000"},
      {"14",
       {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " 10", " 11", " 12", " 13", " 14", " 15", " 16", " 17",
        " 18"},
       6,
       " 7"},
      {"cmbSoundSpeed", {"Off", "Fix Ref", "Mea Acous", "Fix Acous"}, 2, "Mea Acous"},
      {"cmbAttSchedule", {"1", "2", "3", "4"}, -1, ""},
  };
  for (const Case& c : cases) {
    bool isIndex = false;
    const int k = c.combo.toInt(&isIndex);
    QComboBox* box = isIndex ? combo(k) : w().ctl<QComboBox>(c.combo);
    SCOPED_TRACE(c.combo.toStdString());
    EXPECT_EQ(Items(box), c.items);
    EXPECT_EQ(box->currentIndex(), c.entry);
    EXPECT_EQ(box->currentText(), c.text);
    if (isIndex) {
      EXPECT_TRUE(box->isEditable());
      EXPECT_TRUE(w().panelTag(k).isEmpty()) << "the load applies nothing";
    }
  }
  // The other fields of the input frame and the switches as the load leaves them.
  EXPECT_EQ(w().ctl<QLineEdit>("txtFreqDelay")->text(), ".05");
  EXPECT_EQ(w().ctl<QLineEdit>("txtAttDelay")->text(), "1");
  EXPECT_EQ(w().ctl<QLineEdit>("txtMinAttNo")->text(), "4");
  for (const char* box : {"chkRefresh", "ChkTransmit", "chkRGEnable", "ChkRandom", "chkAutoPeriod", "ChkResetBasis"})
    EXPECT_FALSE(w().check(box)->isChecked()) << box;
  EXPECT_TRUE(w().ctl<QRadioButton>("optAutoGateAlign", 2)->isChecked());
  EXPECT_FALSE(w().ticked("mnuTMB"));
  EXPECT_EQ(w().caption(), "Signal Processor Control");
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(SignalProcessorWindowTest, TextValueReadsThePanelTexts) {
  const std::pair<QString, double> cases[] = {
      {combo(2)->itemText(1), -32736},  // "&H8020 - Acoustic"
      {combo(2)->itemText(0), 8192},    // "&H2000 - Reference"
      {combo(2)->itemText(5), 4132},    // "&H1024 - Reverse"
      {"1,600", 1},                     // the separator ends the number
      {" 7", 7},
      {"Manual", 0},
      {"150.5", 150.5},
      {"$$", 0},
      {"1 5 0", 150},  // blanks are ignored inside the number
      {"\t1\n5", 15},   // and so are tabs and line feeds
      {"&O17", 15},
      {"&HFFFF", -1},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(TextValue(text), value) << text.toStdString();
}

TEST_F(SignalProcessorWindowTest, DisplayRFWritesElevenLabels) {
  struct Row {
    int label;
    int slot;
    float value;
    QString shown;
    QString shownForZero;
  };
  const Row rows[] = {
      {2, rfslot::VideoMagnitude, 0.0123456f, "0.012346", "0.000000"},
      {3, rfslot::AttNoUsed, 6, "6", "0"},
      {4, rfslot::AttErr, -1.5f, "-1.500", ".000"},
      {5, rfslot::VideoPhase, 123.4567f, "123.457", ".000"},
      {6, rfslot::SensorLevelDbm, -12.345f, "-12.345", ".000"},
      {7, rfslot::SNR, 45.25f, "45.250", ".000"},
      {8, rfslot::NoPulsesMeasd, 1600000, "1,600,000", "0"},
      {9, rfslot::NoPulsestoTarget, 12800, "12,800", "0"},
      {10, rfslot::AGCSignal, 0.5f, ".500", ".000"},
      {11, rfslot::PhaseNoise, 2.25f, "2.3", ".0"},
      {14, rfslot::VideoNoise, -80.125f, "-80.125", ".000"},
  };
  RFRecord zero;
  w().DisplayRF(zero);
  for (const Row& r : rows) EXPECT_EQ(w().lblOutputData(r.label)->text(), r.shownForZero) << r.label;

  RFRecord rf;
  for (const Row& r : rows) rf[r.slot] = r.value;
  rf[rfslot::VideoSin] = 0.7f;  // not on the panel through DisplayRF
  w().DisplayRF(rf);
  for (const Row& r : rows) EXPECT_EQ(w().lblOutputData(r.label)->text(), r.shown) << r.label;
  // Sine, cosine, sound speed and accumulated gate error belong to other writers.
  for (int label : {0, 1, 12, 13}) EXPECT_EQ(w().lblOutputData(label)->text(), "0.0") << label;
  // Each data label sits beside its name label.
  const std::pair<int, QString> names[] = {{6, "Signal Level, dbm"}, {15, "Noise Level, dbm"}, {14, "Phase Noise, %"}};
  for (const auto& [name, caption] : names) EXPECT_EQ(w().lblOutputName(name)->text(), caption);
  EXPECT_EQ(w().lblOutputName(15)->y(), w().lblOutputData(14)->y());
  EXPECT_EQ(w().lblOutputName(14)->y(), w().lblOutputData(11)->y());
  // The caption "Scope" and the oscilloscope chart complete the frame, under the rows.
  auto* frame = w().ctl<QWidget>("Frame1");
  QWidget* scope = frame->findChild<QWidget*>("GraScope");
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(frame->findChild<QLabel*>("lblScope")->text(), "Scope");
  EXPECT_GT(scope->y(), w().lblOutputName(14)->y());
}

TEST_F(SignalProcessorWindowTest, ScrollBarFollowsTheFocusedList) {
  frmSignalProcessor& f = w();
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  QScrollBar* bar = f.hscData();
  auto focus = [&](int k) {
    combo(12)->setFocus(Qt::TabFocusReason);  // somewhere else first, so the focus really moves
    combo(k)->setFocus(Qt::TabFocusReason);
  };

  // Lo1 "150.5": range 140..240 and the value 150 (a half goes to the even neighbour).
  focus(0);
  EXPECT_EQ(f.scrollTag(), "0");
  EXPECT_EQ(bar->minimum(), 140);
  EXPECT_EQ(bar->maximum(), 240);
  EXPECT_EQ(bar->pageStep(), 10);
  EXPECT_EQ(bar->singleStep(), 1);
  EXPECT_EQ(bar->value(), 150);
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_TRUE(f.scrollLinkArmed());
  EXPECT_EQ(f.panelText(0), "150.5") << "focusing writes nothing back";

  // The right arrow writes "151"; with Auto Set ticked LO1 is retuned at once.
  f.check("chkRefresh")->setChecked(true);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(f.panelText(0), "151");
  EXPECT_EQ(f.panelTag(0), "151");
  EXPECT_NEAR(board->lo1Mhz(), 151.0, 1e-6);
  f.check("chkRefresh")->setChecked(false);

  // A value outside the range leaves the scroll bar where it stood, still enabled.
  f.setPanelText(0, "250");
  focus(0);
  EXPECT_EQ(bar->value(), 151);
  EXPECT_TRUE(bar->isEnabled());

  // The multiplexer: choosing from the list disables the bar; the focus enables it, 0..4095.
  f.selectEntry(combo(2), 1);
  EXPECT_FALSE(bar->isEnabled());
  focus(2);
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 4095);
  bar->setValue(4095);
  EXPECT_EQ(f.panelText(2), "4095") << "written as a plain decimal number";
  EXPECT_DOUBLE_EQ(TextValue(f.panelText(2)), 4095);

  // Combos 10..14 keep the previous combo's range; a move writes a number into them.
  focus(3);
  focus(13);
  EXPECT_EQ(f.scrollTag(), "13");
  EXPECT_EQ(bar->maximum(), 128);
  bar->setValue(7);
  EXPECT_EQ(f.panelText(13), "7");

  // Only the focused combo is red.
  focus(3);
  for (int k = 0; k < PanelField::Count; ++k)
    EXPECT_EQ(combo(k)->palette().color(QPalette::Text), k == 3 ? QColor(Qt::red) : QColor(Qt::black)) << k;
}

TEST_F(SignalProcessorWindowTest, ListChoiceAppliesOnlyWithAutoSet) {
  frmSignalProcessor& f = w();
  f.selectEntry(combo(PanelField::Period), 5);  // "1000"
  EXPECT_TRUE(f.panelTag(PanelField::Period).isEmpty());
  EXPECT_NE(board->period100ns(), 1000);
  EXPECT_EQ(f.scrollTag(), "5");

  f.check("chkRefresh")->setChecked(true);
  f.selectEntry(combo(PanelField::Period), 0);  // "100"
  EXPECT_EQ(board->period100ns(), 100);
  EXPECT_EQ(f.panelTag(PanelField::Period), "100");
}

TEST_F(SignalProcessorWindowTest, GetPointSpecAndSetHardwareGoThroughThePanel) {
  frmSignalProcessor& f = w();
  pc.Freq = 10.5f;
  pc.Mux = MuxCode::Acoustic;
  pc.AttNo = 7;
  pc.Count = 800;
  pc.TGPeriod = 500;
  pc.TGWidth = 32;
  pc.RGDelay = 40;
  pc.RGWidth = 64;
  pc.CGDelay = 100;
  pc.SoundVelocityError = 1.5f;
  choose("mnuTDetails");
  ASSERT_TRUE(f.ticked("mnuTDetails"));

  ui::press(f.button("cmdGetPointSpec"));
  const QStringList texts = {"150.500", "140.000", "&H8020", "7", "800", "500", "32", "40", "64", "100"};
  for (int k = 0; k < texts.size(); ++k) EXPECT_EQ(f.panelText(k), texts[k]) << k;
  EXPECT_EQ(f.ctl<QLabel>("lblSoundSpeedError")->text(), "1.50");
  EXPECT_TRUE(f.panelTag(0).isEmpty()) << "Get point spec applies nothing";

  ui::press(f.button("cmdSetHardware"));
  EXPECT_NEAR(board->frequencyMhz(), 10.5, 1e-4);
  EXPECT_EQ(board->channelCode(), 0x8020);
  EXPECT_EQ(board->attenuatorNumber(), 7);
  EXPECT_EQ(board->rgDelay100ns(), 40);
  EXPECT_EQ(board->rgWidth100ns(), 64);
  EXPECT_EQ(board->cgDelay100ns(), 100);
  for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(f.panelTag(k), f.panelText(k)) << k;
  ASSERT_TRUE(f.graGates()->gates().has_value());
  const std::array<double, 6> gates{1, 40, 100, 32, 104, 103};
  EXPECT_EQ(*f.graGates()->gates(), gates);
  EXPECT_TRUE(op->asked().empty());
}

// The "set only" box runs the event loop in the middle of a press: a press nested in it
// finds the fields before the multiplexer applied, and the outer press then finds what the
// nested one applied.
TEST_F(SignalProcessorWindowTest, PressNestedInTheMuxBoxFindsEarlierFieldsApplied) {
  frmSignalProcessor& f = w();
  ui::press(f.button("cmdSetHardware"));
  size_t loads = board->synthLoads().size();
  f.setPanelText(PanelField::Lo1, "155.5");
  ui::press(f.button("cmdSetHardware"));
  const size_t perRetune = board->synthLoads().size() - loads;
  ASSERT_GT(perRetune, 0u);

  auto acting = std::make_shared<ActingOperator>();
  prompts::Install(acting);
  choose("mnuTDSetOnlyRcMux");
  f.check("chkRefresh")->setChecked(true);
  f.setPanelText(PanelField::Lo1, "160.5");
  f.setPanelText(PanelField::Mux, combo(PanelField::Mux)->itemText(1));  // Acoustic
  f.setPanelText(PanelField::Period, "1000");
  acting->whileShowing = "set only Rc mux";
  acting->act = [&] { f.selectEntry(combo(PanelField::Period), 0); };  // "100", applied at once by Auto Set
  loads = board->synthLoads().size();
  ui::press(f.button("cmdSetHardware"));

  EXPECT_EQ(board->synthLoads().size() - loads, perRetune) << "LO1 is tuned once";
  EXPECT_NEAR(board->lo1Mhz(), 160.5, 1e-4);
  EXPECT_EQ(board->period100ns(), 100) << "the period chosen during the box stays on the board";
  EXPECT_EQ(board->receiveField(), 0x8020 & 0xF004);
  for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(f.panelTag(k), f.panelText(k)) << k;
  ASSERT_EQ(acting->asked().size(), 2u);
  for (const auto& box : acting->asked()) EXPECT_EQ(box.text, "set only Rc mux");
}

TEST_F(SignalProcessorWindowTest, FieldsNotAppliedAreNamedInOneNotice) {
  frmSignalProcessor& f = w();
  ui::press(f.button("cmdSetHardware"));
  f.setPanelText(PanelField::AttNo, "9");
  f.setPanelText(PanelField::Period, "1000");
  f.setPanelText(PanelField::CGDelay, "32766");  // its end is beyond 16 bits
  board->present = false;
  HardwarePanel oneGo = f.readPanel();
  const QString expected = ApplyPanel(oneGo).notice;
  ASSERT_FALSE(expected.isEmpty());
  ui::press(f.button("cmdSetHardware"));
  board->present = true;
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, expected);
  for (int k : {PanelField::AttNo, PanelField::Period, PanelField::CGDelay})
    EXPECT_NE(f.panelTag(k), f.panelText(k)) << k;
}

TEST_F(SignalProcessorWindowTest, GateBoxesSetOnlyTheirBit) {
  const std::pair<const char*, uint16_t> boxes[] = {
      {"ChkTransmit", 0x8000}, {"chkRGEnable", 0x4000}, {"ChkRandom", 0x1000}};
  for (const auto& [name, bit] : boxes) {
    SCOPED_TRACE(name);
    const uint16_t others = gateControl() & ~bit;
    w().check(name)->setChecked(true);
    EXPECT_EQ(gateControl() & bit, bit);
    EXPECT_EQ(gateControl() & ~bit, others);
  }
  w().check("chkRGEnable")->setChecked(false);
  EXPECT_EQ(gateControl() & 0xD000, 0x9000);
}

TEST_F(SignalProcessorWindowTest, StandardTestConditionsFillThePanel) {
  frmSignalProcessor& f = w();
  f.check("ChkRandom")->setChecked(true);
  const int attBefore = board->attenuatorNumber();
  const uint16_t muxBefore = board->muxWord();
  choose("mnuTDstandardconditions");

  // The panel holds the preset's values: read back as the computation sees them.
  const SpPanelPreset& p = SpPreset(SpPresetId::StandardConditions);
  const HardwarePanel panel = f.readPanel();
  const QString expected[] = {p.lo1,    p.lo2,     "&H2000 - Reference", "13",      p.pulses,
                              p.period, p.tgWidth, p.rgDelay,           p.rgWidth, p.cgDelay};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(panel.text[size_t(k)], expected[k]) << k;
  const QStringList table = {"150", "140", "800", "500", "64", "2", "128", "70"};
  EXPECT_EQ(QStringList({p.lo1, p.lo2, p.pulses, p.period, p.tgWidth, p.rgDelay, p.rgWidth, p.cgDelay}), table);

  EXPECT_TRUE(f.check("chkRefresh")->isChecked());
  EXPECT_FALSE(f.check("ChkRandom")->isChecked());
  EXPECT_TRUE(f.check("ChkTransmit")->isChecked());
  EXPECT_TRUE(f.check("chkRGEnable")->isChecked());
  EXPECT_EQ(gateControl() & 0xD000, 0xC000);
  EXPECT_TRUE(f.ctl<QRadioButton>("optAutoGateAlign", 2)->isChecked());
  // Schedule 1 is in the board at once; multiplexer and attenuator wait for "Set hardware".
  EXPECT_EQ(f.ctl<QComboBox>("cmbAttSchedule")->currentText(), "1");
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(board->sramWord(n), AttenSchedule(1)[size_t(n - 1)]) << n;
  EXPECT_EQ(board->attenuatorNumber(), attBefore);
  EXPECT_EQ(board->muxWord(), muxBefore);

  ui::press(f.button("cmdSetHardware"));
  EXPECT_EQ(board->attenuatorNumber(), 13);
  EXPECT_EQ(board->channelCode(), 0x2000);
  EXPECT_EQ(board->tgWidth100ns(), 64);
}

// The measurement set-ups measure the point twice on the simulated cell, align the
// conversion gate and move it by the error the alignment shows.
TEST_F(SignalProcessorWindowTest, MeasurementPresetsCorrectTheConversionGate) {
  struct Case {
    const char* item;
    SpPresetId id;
    int muxWord;        // on the board after the set-up's measurement
    double gateError;   // where the channel's signal arrives, from the preset's gate
    double shortGapArrival = 106.5;
  };
  // The reference arrives at 62.5 (x100 ns), the short gap's first echo at 106.5; the
  // alignment of an attenuation grid looks 20 either side, so a gate 33 late finds the edge
  // of its range.
  const Case cases[] = {
      {"mnuTDSetupRefChan", SpPresetId::ReferenceChannel, 0x2000, -7.5},
      {"mnuTDSetupCVITrans", SpPresetId::CviTransducer, 0x100C, -6.5},
      {"mnuTDSetupCVITrans", SpPresetId::CviTransducer, 0x100C, -20, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ui::Forms::unloadAll();
    MeasurableCell();
    board->cell().cviShortGapArrival100ns = c.shortGapArrival;
    frmSignalProcessor& f = w();
    ASSERT_TRUE(f.button("cmdTest")->isEnabled());
    f.selectEntry(f.ctl<QComboBox>("cmbSoundSpeed"), 0);  // "Off": no follow-up of the point
    f.selectEntry(f.ctl<QComboBox>("cmbAttSchedule"), 0);  // the attenuator table, as the bring-up loads it
    f.ctl<QLabel>("lblGateAlignError")->setText("-3.40");
    choose(c.item);
    const SpPanelPreset& p = SpPreset(c.id);
    const QString shownError = f.ctl<QLabel>("lblGateAlignError")->text();
    EXPECT_NEAR(TextValue(shownError), c.gateError, 0.05);
    EXPECT_EQ(f.panelText(PanelField::CGDelay), CorrectedCGDelayText(p.cgDelay, shownError));
    EXPECT_EQ(f.panelText(PanelField::Lo1), "150.5");
    EXPECT_EQ(f.panelText(PanelField::RGDelay), p.rgDelay);
    EXPECT_EQ(combo(PanelField::Mux)->currentIndex(), p.muxListIndexes.back());
    EXPECT_EQ(board->muxWord(), uint16_t(c.muxWord));
    EXPECT_TRUE(pc.Measured);
    EXPECT_EQ(f.panelText(PanelField::AttNo), QString::number(pc.AttNo)) << "the point's searched attenuator";
    EXPECT_FALSE(f.check("chkRefresh")->isChecked());
    EXPECT_FALSE(f.check("ChkResetBasis")->isChecked());
    EXPECT_FALSE(f.button("cmdTest")->isEnabled());
    EXPECT_TRUE(f.ctl<QRadioButton>("optAutoGateAlign", 2)->isChecked());
  }
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(CorrectedCGDelayText("70", "-3.40"), "67");
  EXPECT_EQ(CorrectedCGDelayText("70", "2.60"), "73");
  EXPECT_EQ(CorrectedCGDelayText("5", "-2"), "03");
}

TEST_F(SignalProcessorWindowTest, ReceiveOnlyAndTransmitOnlyExcludeEachOther) {
  struct Step {
    const char* click;
    bool rc, tx;
  };
  const Step steps[] = {
      {"mnuTDSetOnlyRcMux", true, false}, {"mnuTDSetOnlyTxMux", false, true}, {"mnuTDSetOnlyTxMux", false, false},
      {"mnuTDSetOnlyRcMux", true, false}, {"mnuTDSetOnlyRcMux", false, false},
  };
  for (const Step& s : steps) {
    choose(s.click);
    EXPECT_EQ(w().ticked("mnuTDSetOnlyRcMux"), s.rc) << s.click;
    EXPECT_EQ(w().ticked("mnuTDSetOnlyTxMux"), s.tx) << s.click;
  }
  // A call from code toggles the same way as the menu.
  w().mnuTDSetOnlyTxMux_Click();
  EXPECT_TRUE(w().ticked("mnuTDSetOnlyTxMux"));

  // With "Set only Transmit Mux" the multiplexer change reaches the transmit field alone.
  const uint16_t receive = board->receiveField();
  w().check("chkRefresh")->setChecked(true);
  w().selectEntry(combo(PanelField::Mux), 1);  // 0x8020 - Acoustic
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "set only Tx mux");
  EXPECT_EQ(board->receiveField(), receive);
  EXPECT_EQ(board->transmitField(), 0x8020 & 0x0078);
}

TEST_F(SignalProcessorWindowTest, MenuSwitchesShowTheStateTheDriverReads) {
  choose("mnuTMB");
  EXPECT_TRUE(SpMessageBoxes);
  EXPECT_TRUE(w().menu("mnuTMB")->isChecked());
  // The processing's Cancel unticks the switch behind the menu's back; the menu follows.
  SpMessageBoxes = false;
  emit w().menu("mnuTest")->menu()->aboutToShow();
  EXPECT_FALSE(w().menu("mnuTMB")->isChecked());

  choose("mnuTSynRes(1)");  // "0.05 MHz"
  for (int i = 0; i < kSynthResolutionItems; ++i) {
    EXPECT_EQ(mnuTSynResChecked[size_t(i)], i == 1) << i;
    EXPECT_EQ(w().menu(QStringLiteral("mnuTSynRes(%1)").arg(i))->isChecked(), i == 1) << i;
  }
  EXPECT_EQ(board->referenceDivider(), 200);
  EXPECT_FALSE(w().menu("mnuTSynRes(6)")->isVisible());
}
