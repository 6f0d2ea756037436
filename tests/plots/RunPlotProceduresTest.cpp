/*
 * Drives the run-plot window's procedures without drawing: SetPlotCommand puts a lambda in place
 * of the plotting, and pressPlot runs it. The tests follow a failure from the thrown number
 * through PlotProcedure to the answered error box, then check the arithmetic that throws, the
 * count of selected records, the text of a field and the data view's sequence of calls. They share
 * the fixture's database and op, which takes the prepared answers and lists the prompts asked. An
 * answer is prepared before the call that asks for it.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include "analysis/materials/MaterialLaw.h"
#include "plots/FieldText.h"
#include "plots/PlotErrors.h"
#include "plots/RunPlotFixture.h"
#include "platform/NumberForms.h"

namespace {

using List = FrmRunPlot::List;

// The text is compared whole, including how the message meets Sub: OverflowSub has no gap,
// Division by zero Sub has one.
TEST_F(RunPlotTest, TheErrorBoxNamesTheNumberAndTheProcedureUnderItsTitle) {
  const struct {
    int number;
    const char* procedure;
    const char* title;
    QString text;
  } cases[] = {
      {6, "calculation_psd", "Graph Error", "OverflowSub calculation_psd"},
      {11, "lognormal_att", "Prediction Error", "Division by zero Sub lognormal_att"},
      {76, "write_xy_graph", "Graph Error", "ERROR 76: That path doesn't exist.Sub write_xy_graph"},
      {3021, "write_att_graph", "Graph Error", "There is no record in the querySub write_att_graph"},
      {13, "write_att_graph", "Graph Error", "ERROR 13 occurred.Sub write_att_graph"},
      {94, "calculation_parameters", "Analysis Error", "ERROR 94 occurred.Sub calculation_parameters"},
  };
  // An own text counts only where the number has no fixed text: 3021 takes the one given here,
  // while 6 still reads Overflow although the map offers another.
  const plots::OwnTexts own = {{3021, "There is no record in the query"}, {6, "never this one"}};
  for (const auto& k : cases) {
    op->answer(prompts::Ignore);
    EXPECT_EQ(plots::report_plot_error(k.number, k.procedure, k.title, own), prompts::Ignore);
    const prompts::Prompt& p = op->asked().back();
    EXPECT_EQ(p.text, k.text);
    EXPECT_EQ(p.title, k.title);
    EXPECT_EQ(p.style, prompts::AbortRetryIgnore | prompts::Critical);
  }
  EXPECT_EQ(plots::PlotErrorText(13), "ERROR 13 occurred.");
}

// Retry does not repeat the failing statement but goes on with the next, so done becomes 13.
// Ignore leaves the procedure, so done stays 1, and the caller continues. Abort leaves it too,
// stops the caller and unloads the window.
TEST_F(RunPlotTest, RetryGoesOnIgnoreReturnsAndAbortEndsThePlotAndTheWindowOnly) {
  // Three statements; the second fails, and the target it would have set keeps its value.
  const struct {
    int answer;
    QString done;
    bool windowStays;
  } cases[] = {{prompts::Retry, "13", true}, {prompts::Ignore, "1", true}, {prompts::Abort, "1", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.answer);
    QString done;
    float target = 7;
    bool outerRanOn = false;
    plots::SetPlotCommand([&](FrmRunPlot& w) {
      // Both procedures share the window's abort state. That is how an Abort answered in p reaches
      // the caller, whose step then returns false.
      plots::PlotProcedure p(w.state().abort, "write_att_graph", "Graph Error");
      p.step([&] { done += "1"; });
      p.step([&] { target = float(materials::Divide(1, 0)); });
      p.step([&] { done += "3"; });
      // The caller's own next step runs only when nothing aborted the plot.
      plots::PlotProcedure caller(w.state().abort, "Command2_Click", "Graph Error");
      outerRanOn = caller.step([] {});
    });
    FrmRunPlot& w = readyToPlot(1);
    op->answer(k.answer);
    w.pressPlot();
    EXPECT_EQ(done, k.done);
    EXPECT_EQ(target, 7.0f);
    EXPECT_EQ(outerRanOn, k.windowStays);
    ASSERT_FALSE(op->asked().empty());
    EXPECT_EQ(op->asked().back().text, "Division by zero Sub write_att_graph");
    // Deferred deletes wait for an event loop and none runs here, so they are delivered by hand
    // before asking whether the window is still loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Forms::loaded<FrmRunPlot>() != nullptr, k.windowStays);
    EXPECT_FALSE(QCoreApplication::closingDown()) << "the application stays up";
    ui::Forms::unloadAll();
  }
}

TEST_F(RunPlotTest, CheckedArithmeticRaisesTheRuntimesNumbers) {
  // Gives the number of the RuntimeError that f throws, or 0 when f returns normally, so a missing
  // error shows as 0 against the expected number.
  const auto number = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const rt::RuntimeError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(number([] { plots::Log(0); }), 5);
  EXPECT_EQ(number([] { plots::Log(-1); }), 5);
  // e to the 1000 is about 10 to the 434, past the double range of about 1.8e308, so this raises
  // overflow instead of returning infinity.
  EXPECT_EQ(number([] { plots::Exp(1000); }), 6);
  EXPECT_EQ(number([] { plots::Number(QVariant()); }), plots::ErrInvalidUseOfNull);
  EXPECT_EQ(number([] { plots::Number(QString("abc")); }), 13);
  EXPECT_EQ(number([] { materials::Divide(1, 0); }), 11);
  EXPECT_DOUBLE_EQ(plots::Log(1), 0);
  EXPECT_DOUBLE_EQ(plots::Exp(0), 1);
  EXPECT_DOUBLE_EQ(plots::Number(QString("2.5")), 2.5);
}

// Counting moves the record set's own cursor. Whatever is selected, it ends on 09:05, the last of
// the day's three records, which run newest first.
TEST_F(RunPlotTest, TheSelectionCountWalksEveryRecordAndStopsOnTheLast) {
  FrmRunPlot& w = readyToPlot(0);
  const struct {
    std::vector<int> selected;
    int count;
  } cases[] = {{{}, 0}, {{0}, 1}, {{2}, 1}, {{0, 1, 2}, 3}, {{0, 2}, 2}};
  for (const auto& k : cases) {
    // selectEntry adds to the selection, so each row clears it first; otherwise the row with entry
    // 2 would still hold entry 0 and count 2.
    w.lstRecordSelect()->clearSelection();
    for (const int i : k.selected) w.selectEntry(List::Record, i);
    w.count_selected_records();
    EXPECT_EQ(w.state().selected_count, k.count);
    EXPECT_EQ(w.state().DataTitle.field("Measurement Date").toString(), "2026-12-16 09:05:00") << "left on the last";
  }
  EXPECT_TRUE(enabled(w.Command2())) << "deselecting every record leaves PLOT as it was";
  // An empty record set is the caller's error 3021.
  w.setQueryText("Latex");
  // Latex is a sample's name and not a stored query, so the refresh leaves no records to walk.
  w.menu("mnuRefreshDatabase")->trigger();
  try {
    w.count_selected_records();
    ADD_FAILURE() << "counted on no records";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), db::ErrNoCurrentRecord);
  }
}

// The column's kind decides the digits. 0.1f widened to double is about 0.10000000149011612: Temp
// shows it with 7 digits as 0.1, PSM_1 with 15 as 0.100000001490116. A date at midnight drops its
// time, and Null reads as empty text.
TEST_F(RunPlotTest, AFieldReadsInItsOrdinaryTextByItsKind) {
  const struct {
    QVariant value;
    const char* column;
    QString text;
  } cases[] = {
      {QVariant(), "Temp", ""},
      {double(0.1f), "Temp", "0.1"},
      {0.1, "PSM_1", "0.1"},
      {double(0.1f), "PSM_1", "0.100000001490116"},
      {123456789.0, "Temp", "1.234568E+08"},
      {"2026-12-16 09:05:00", "Measurement Date", "12/16/2026 9:05:00 AM"},
      {"2026-12-16 00:00:00", "Samples.Sample Date", "12/16/2026"},
      {qlonglong(12), "N_exp", "12"},
      {" none", "Dispersed Phase", " none"},
      {"001", "Rel", "001"},
      {0.25, "a computed column", "0.25"},
      {1, "Used", "True"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(plots::FieldText(k.value, plots::FieldKind(k.column)), k.text) << k.column << " " << k.text.toStdString();
}

// The data view's hand-over, by its typed calls in its order.
TEST_F(RunPlotTest, TheDataViewsHandOverSelectsItsRecordsAndPressesPlot) {
  plots::RunPlotPanel seen;
  int plotted = 0;
  plots::SetPlotCommand([&](FrmRunPlot& w) {
    ++plotted;
    w.count_selected_records();
    seen = w.panel();
  });
  FrmRunPlot& w = window();
  w.showAt(500, 500);
  // At 96 pixels per inch a pixel is 15 twips, so 500 cannot be met exactly: 33 pixels make 495.
  EXPECT_NEAR(ui::twipsGeometry(&w).left(), 500, 15);
  w.selectEntry(List::Field, 2);
  ASSERT_TRUE(w.takeRecordSource("SELECT * FROM \"Data\" WHERE \"measurements.Experiment Date\" = ? ORDER BY \"Measurement Date\"",
                                 {"2026-12-15 10:00:00"}));
  // Setting the text runs no query, so the records taken above stay open under this name.
  w.setQueryText("DataView Selection");
  w.setSubtitle(w.cmbQuery()->currentText());
  // The labels come from the field named here, matched without regard to case, and not from Temp,
  // which is chosen in the field list.
  w.fillRecordLabels("measurement date");
  EXPECT_EQ(entries(w.lstRecordSelect()), (QStringList{"12/15/2026 10:05:00 AM", "12/15/2026 10:10:00 AM"}));
  EXPECT_EQ(w.state().record_label_field, w.lstFieldSelect()->item(2)->text()) << "the field list's choice stays";
  for (int i = 0; i < w.lstRecordSelect()->count(); ++i) EXPECT_TRUE(w.selectEntry(List::Record, i));
  w.state().DataTitle.moveFirst();
  EXPECT_EQ(w.state().DataTitle.field("Rel").toString(), "001");
  w.setCurveTicked(8, true);
  ASSERT_TRUE(w.selectEntry(List::Graph, 0));
  w.selectEntry(List::Legend, 10);
  w.selectEntry(List::LegendExt, 1);
  EXPECT_FALSE(w.selectEntry(List::XAxis, 0)) << "no axis list yet";
  w.pressPlot();
  EXPECT_EQ(plotted, 1);
  EXPECT_EQ(w.state().selected_count, 2);
  EXPECT_EQ(seen.graphText, "PSD");
  EXPECT_EQ(seen.subtitle, "DataView Selection");
  EXPECT_EQ(seen.legend, 10);
  EXPECT_EQ(seen.legendText, w.state().DataTitle.fieldName(10));
  EXPECT_EQ(seen.legendExt, 1);
  EXPECT_EQ(seen.title, "Ostrel, Particle Size Distribution");
  EXPECT_TRUE(seen.curveTicked[8]);
  // Refresh after the hand-over opens nothing.
  w.menu("mnuRefreshDatabase")->trigger();
  EXPECT_EQ(w.lstRecordSelect()->count(), 0);
  EXPECT_TRUE(op->asked().empty());
}

}  // namespace
