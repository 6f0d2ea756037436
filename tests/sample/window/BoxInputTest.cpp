// Every number box of the sample frame against the texts an operator may leave in it: a text
// the box cannot take is answered with one message and the box keeps what it held; a text
// it takes reaches its own handlers; nothing typed ends in an error report.
#include <QLineEdit>

#include "state/calibration/InstrumentConstants.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "sample/SampleTestSupport.h"
#include "support/FocusDriver.h"

namespace {

class BoxInputTest : public SampleTest {
 protected:
  void SetUp() override {
    SampleTest::SetUp();
    twoPhase({"water"}, {"silica", 1500, 2500, 4, 1, 2.5});
    IC(178) = 40;
    op->clear();
  }
  // The prompts of the case but the guard's question, which is the boxes' own.
  QStringList said() {
    QStringList out;
    for (const auto& p : op->asked())
      if (!p.text.startsWith("Sample will be over-defined")) out << p.text;
    return out;
  }
};

enum Takes { Empty = 1, Zero = 2, Big = 4, Negative = 8 };  // which of "", "0", "150" and "-3" it takes

TEST_F(BoxInputTest, EveryBoxRefusesWhatItCannotTakeAndKeepsItsValue) {
  const QString density = "density of dispersion must be in between 0.3 to 20 g/cm.cu";
  const QString voids = "Value of the particles deposits voids must be between 25% and 45%";
  const struct {
    const char* box;
    const char* previous;
    int takes;
    QString needle;  // what the message says
    bool guard;      // entering it with a value asks the guard's question
  } boxes[] = {
      {"Temperature", "25", Zero | Big | Negative, "The sample temperature", false},
      {"txtGivenSoundSpeed", "1500", Big, "The given sound speed", false},
      {"Weight_P_M", "20", Empty | Zero, "The medium's %wt", true},
      {"Weight_P_2", "20", Empty | Zero, "The dispersed phase's %wt", true},
      {"Weight_P_3", "5", Empty | Zero, "The extra dispersed phase's %wt", true},
      {"Volume_P_M", "20", Empty | Zero, "The medium's %vl", true},
      {"Volume_P_2", "20", Empty | Zero, "The dispersed phase's %vl", true},
      {"Volume_P_3", "5", Empty | Zero, "The extra dispersed phase's %vl", true},
      {"txtWeightFractionTotal", "25", Empty | Zero, "The dispersed system's total %wt", true},
      {"WEIGHT_G_M", "5", Empty | Zero | Big, "The medium's weight (gm)", true},
      {"WEIGHT_G_2", "5", Empty | Zero | Big, "The dispersed phase's weight (gm)", true},
      {"WEIGHT_G_3", "5", Empty | Zero | Big, "The extra dispersed phase's weight (gm)", true},
      {"VOLUME_M_M", "5", Empty | Zero | Big, "The medium's volume (ml)", true},
      {"VOLUME_M_2", "5", Empty | Zero | Big, "The dispersed phase's volume (ml)", true},
      {"VOLUME_M_3", "5", Empty | Zero | Big, "The extra dispersed phase's volume (ml)", true},
      {"Total_Weight", "5", Empty | Zero | Big, "The sample's total weight (gm)", false},
      {"Total_Volume", "5", Empty | Zero | Big, "The sample's total volume (ml)", false},
      {"txtDensityDispersion", "1.15", 0, density, false},
      {"txtAprioriMeanSize", "0.1", Empty | Zero | Big, "The a'priori mean size", false},
      {"txtAprioriExtraSize", "0.2", Empty | Zero | Big, "The a'priori size of the extra phase", false},
      {"txtAprioriStDev", "0.2", Empty | Zero | Big, "The a'priori standard deviation", false},
      // Its own handler answers the numbers outside its range with the same message.
      {"txtVoid", "40", 0, voids, false},
  };
  const struct {
    QString text;
    int taken;  // the Takes bit that lets a box take it; 0: no box takes it
  } texts[] = {{"", Empty}, {"abc", 0}, {"12,5", 0}, {QString(QChar(0x2212)) + "3", 0},
               {"-3", Negative},   {"150", Big}, {"1e40", 0}, {"0", Zero}};
  FocusDriver focus(w());
  for (const auto& b : boxes) {
    auto* box = w().ctl<QLineEdit>(b.box);
    for (QWidget* p = box; p && p != &w(); p = p->parentWidget()) p->show();
    for (const auto& t : texts) {
      const std::string at = std::string(b.box) + " <- \"" + t.text.toStdString() + "\"";
      // The box alone holds a value, so what it derives depends on it alone.
      for (const auto& other : boxes)
        if (other.guard || QString(other.box).startsWith("Total_")) setText(other.box, "");
      setText(b.box, b.previous);
      op->clear();
      if (b.guard) op->answer(prompts::Cancel);
      focus.fill(b.box, t.text);
      const bool taken = t.taken & b.takes;
      const QStringList messages = said();
      if (b.needle == voids || b.needle == density) {
        // The box's own message, whoever gives it; the number stays.
        ASSERT_EQ(messages.size(), 1) << at;
        EXPECT_EQ(messages[0], b.needle) << at;
        EXPECT_EQ(rt::Val(text(b.box)), rt::Val(b.previous)) << at;
      } else if (taken) {
        for (const QString& m : messages) EXPECT_FALSE(m.contains(b.needle)) << at << ": " << m.toStdString();
      } else {
        ASSERT_EQ(messages.size(), 1) << at;
        EXPECT_TRUE(messages[0].startsWith(b.needle)) << at << ": " << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString("keeps its previous value \"%1\"").arg(b.previous)))
            << at << ": " << messages[0].toStdString();
        EXPECT_EQ(text(b.box), b.previous) << at;
      }
      ASSERT_EQ(reports().size(), 0u) << at << ": " << reports()[0].description.toStdString();
    }
  }
}

// A box left unchanged is not checked, whatever it holds; a percentage may close with "%".
TEST_F(BoxInputTest, AnUnchangedTextAndAClosingPercentPass) {
  setText("txtGivenSoundSpeed", " given ss");
  FocusDriver focus(w());
  focus.enter("txtGivenSoundSpeed");
  focus.leave();
  EXPECT_TRUE(op->asked().empty());
  focus.fill("Weight_P_2", "12.5%");
  EXPECT_EQ(text("Weight_P_2"), "12.5");
  EXPECT_EQ(text("Weight_P_M"), "87.5");
  EXPECT_TRUE(said().isEmpty()) << said().join("|").toStdString();
}

}  // namespace
