/*
 * Runs the run-plot window on the fixture's database and checks which controls are shown, enabled
 * and filled after each choice. Choices build on each other: a field fills the record labels, a
 * record brings up the graph list, and a graph type enables PLOT, while a new query or changed
 * records disable PLOT again. A choice made with the mouse has to end in the same state as one
 * made through selectEntry. A query runs when it is chosen or refreshed, not when its name is
 * merely typed. Tests that need a second window unload the first, because the form is otherwise
 * reused.
 */
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "db/Schema.h"
#include "plots/GraphTypes.h"
#include "plots/RunPlotFixture.h"

namespace {

using List = FrmRunPlot::List;

QSize TwipsSize(const QWidget* w) { return ui::twipsGeometry(w).size(); }
// A size in twips as the window keeps it: whole pixels.
QSize Expected(int width, int height) { return {ui::toTwips(ui::toPixels(width)), ui::toTwips(ui::toPixels(height))}; }

TEST_F(RunPlotTest, LoadsOnTodayWithTheFieldsFromTheSecondAndEveryStoredQuerySorted) {
  FrmRunPlot& w = window();
  EXPECT_EQ(w.caption(), "ZQ Graphics");
  EXPECT_EQ(w.cmbQuery()->currentText(), "~Today");
  EXPECT_EQ(w.state().DataTitle.recordCount(), 3);
  const QStringList fields = w.state().DataTitle.fieldNames();
  // The first field is never offered; each entry shows its name without the table and keeps the field.
  QStringList shownFields;
  for (const QString& f : fields.mid(1)) shownFields << plots::ShownFieldName(f);
  EXPECT_EQ(entries(w.lstFieldSelect()), shownFields);
  // Leaving out field 0 shifts the list by one: entry 1, Measurement Date, keeps field 2 of the
  // records.
  for (int i = 0; i < w.lstFieldSelect()->count(); ++i)
    ASSERT_EQ(w.lstFieldSelect()->item(i)->data(Qt::UserRole).toString(), fields[i + 1]) << i;
  EXPECT_EQ(w.lstFieldSelect()->item(1)->text(), "Measurement Date");
  EXPECT_EQ(entries(w.cmbQuery()), (QStringList{"Data", "Latex runs", "~DemoQuery", "~Today"}));
  // The box reads ~Today while no entry is current. Choosing ~Today from the list later therefore
  // still changes the index and runs the query.
  EXPECT_EQ(w.cmbQuery()->currentIndex(), -1) << "filling the list chooses nothing";
  const QRect g = ui::twipsGeometry(&w);
  EXPECT_NEAR(g.left(), FrmRunPlot::kDesignLeft, 15);
  EXPECT_NEAR(g.top(), FrmRunPlot::kDesignTop, 15);
  EXPECT_EQ(g.size(), Expected(plots::start_width, plots::normal_height));
  EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the border is fixed";
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(w.font().bold());
  EXPECT_FALSE(w.lstFieldSelect()->font().bold());
  EXPECT_EQ(w.ctl<QWidget>("lblPropertySelect")->palette().color(QPalette::WindowText), QColor(Qt::red));
  // The state after load.
  for (const char* name : {"lblPropertySelect", "lstFieldSelect", "Command2"}) EXPECT_TRUE(shown(w, name)) << name;
  // isHidden tells what was set on the control itself, not whether it can be seen, so these checks
  // hold although the window has not been shown yet.
  for (const char* name : {"lblRecordSelect", "lstRecordSelect", "lblGraphSelect", "cmbGraph", "frmLegend", "cmbQuery",
                           "frmCurve", "frmOption", "fraExpertOptions", "frmTitle", "chkBest"})
    EXPECT_FALSE(shown(w, name)) << name;
  EXPECT_FALSE(enabled(w.Command2()));
  EXPECT_EQ(w.lstFieldSelect()->currentRow(), -1);
  EXPECT_EQ(entries(w.lstLegend()), QStringList{"none"});
  EXPECT_EQ(w.lstLegend()->currentRow(), 0);
  EXPECT_EQ(w.lstLegendExt()->currentRow(), 0);
  EXPECT_EQ(entries(w.cmbGraph()), plots::GraphNames());
  EXPECT_TRUE(w.chkCurve(0)->isChecked());
  EXPECT_TRUE(w.chkOption(0)->isChecked());
  // The title starts as ~DemoQuery although ~Today is open; it takes the query's name when one is
  // chosen or refreshed.
  EXPECT_EQ(w.lblTitle1()->text(), "~DemoQuery");
  EXPECT_TRUE(w.txtTitle2()->text().isEmpty());
  EXPECT_FALSE(w.ctl<QCheckBox>("chkBest")->isChecked());
  EXPECT_TRUE(w.ctl<QRadioButton>("optLog")->isChecked());
  // Position keeps these out of sight: their left edge lies at or past graph_width, the width the
  // window has once a graph type is chosen.
  for (const char* name : {"frmTitle", "txtRun", "lblRecordProperty", "chkCurveName", "chkTable", "optLog", "optLinear"})
    EXPECT_GE(ui::twipsGeometry(w.ctl<QWidget>(name)).left(), plots::graph_width) << name << " lies beyond the window";
  // Showing the window gives the field list the focus, which chooses nothing.
  w.show();
  w.lstFieldSelect()->setFocus();
  // Pending show and focus events are handled here, so a choice made in answer to the focus would
  // be visible to the checks below.
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown(w, "lstRecordSelect"));
  EXPECT_TRUE(w.lstFieldSelect()->selectedItems().isEmpty());
  EXPECT_TRUE(w.Grid1()->isHidden()) << "below the normal height";
  EXPECT_EQ(w.Grid1()->model()->rowCount(), 3);
  // The grid has a column for field 0 too, so it is one column wider than the field list is long.
  EXPECT_EQ(w.Grid1()->model()->columnCount(), fields.size());
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(RunPlotTest, AnEmptyTodayOpensTheLastDayAndNoDatabaseLeavesTheListsEmpty) {
  // On 20 December ~Today finds nothing, so the load falls back to ~DemoQuery, which gives the
  // three records of the 16th.
  clk::SetNow(QDateTime(kRunDay.addDays(4), QTime(8, 0)));
  {
    FrmRunPlot& w = window();
    EXPECT_EQ(w.cmbQuery()->currentText(), "~DemoQuery");
    EXPECT_EQ(w.state().DataTitle.recordCount(), 3) << "the last day on which anything was measured";
    EXPECT_GT(w.lstFieldSelect()->count(), 100);
  }
  // The lists are filled while a window loads, so the old window has to go before the new path can
  // take effect. With a blank path the window still loads, at its normal size and without an error
  // box.
  ui::Forms::unloadAll();
  gDatabasePath = " ";
  FrmRunPlot& w = window();
  EXPECT_EQ(w.lstFieldSelect()->count(), 0);
  EXPECT_EQ(w.cmbQuery()->count(), 0);
  EXPECT_EQ(w.caption(), "ZQ Graphics");
  EXPECT_EQ(ui::twipsGeometry(&w).size(), Expected(plots::start_width, plots::normal_height));
  // Only the menus work; a graph type cannot even be chosen.
  w.menu("mnuViewDatabase")->trigger();
  EXPECT_EQ(ui::twipsGeometry(&w).size(), Expected(plots::graph_width, plots::database_view_height));
  EXPECT_TRUE(op->asked().empty());
}

// A Null still takes a line, as an empty label. If the 09:10 record were skipped, entry 1 would
// read 0.1, the value of 09:05, while record 1 is 09:10, and the selection would point at the
// wrong run.
TEST_F(RunPlotTest, FieldAndQueryChoicesByOperatorAndByCodeKeepEveryRecordInItsPlace) {
  // Today's records are newest first: 09:15 (24.75), 09:10 (Null), 09:05 (0.1).
  const QStringList temps = {"24.75", "", "0.1"};
  const QStringList dates = {"12/16/2026 9:15:00 AM", "12/16/2026 9:10:00 AM", "12/16/2026 9:05:00 AM"};
  const struct {
    bool byOperator;
    int field;          // entry of the field list
    QString query;      // chosen afterwards from the query list; empty: none
    QStringList labels;
  } cases[] = {
      {false, 2, "", temps},
      {true, 2, "", temps},
      {false, 1, "", dates},
      {true, 1, "Latex runs", QStringList{"12/15/2026 10:05:00 AM", "12/15/2026 10:10:00 AM", "12/16/2026 9:05:00 AM",
                                          "12/16/2026 9:10:00 AM", "12/16/2026 9:15:00 AM"}},
      {false, 2, "~Today", temps},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(QString("%1 %2 %3").arg(k.byOperator).arg(k.field).arg(k.query).toStdString());
    FrmRunPlot& w = window();
    w.show();
    if (k.byOperator) {
      QListWidget* list = w.lstFieldSelect();
      // The click goes to a place in the viewport, so the entry is scrolled into view before its
      // rectangle is taken.
      list->scrollToItem(list->item(k.field));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(k.field)).center());
    } else {
      ASSERT_TRUE(w.selectEntry(List::Field, k.field));
    }
    EXPECT_TRUE(shown(w, "cmbQuery") && shown(w, "lstRecordSelect") && shown(w, "lblRecordSelect"));
    if (!k.query.isEmpty()) {
      const int at = w.cmbQuery()->findText(k.query);
      ASSERT_GE(at, 0);
      if (k.byOperator) {
        // The popup's view is a widget of its own and has to be open before a click can land on
        // one of its entries.
        w.cmbQuery()->showPopup();
        QAbstractItemView* popup = w.cmbQuery()->view();
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(popup->model()->index(at, 0)).center());
      } else {
        w.cmbQuery()->setCurrentIndex(at);
      }
      EXPECT_EQ(w.lblTitle1()->text(), k.query);
    }
    // The window keeps the order of the query. Latex runs sorts by ascending date and covers both
    // days, so its five labels run oldest first, while those of ~Today run newest first.
    EXPECT_EQ(entries(w.lstRecordSelect()), k.labels);
    EXPECT_EQ(w.lstRecordSelect()->count(), w.state().DataTitle.recordCount()) << "entry i is record i";
    // No record is selected yet, so neither the graph list nor PLOT may be offered.
    EXPECT_FALSE(shown(w, "cmbGraph"));
    EXPECT_FALSE(enabled(w.Command2()));
    // Each row starts from a new window, so a choice left by the row before cannot stand in for
    // one that failed.
    ui::Forms::unloadAll();
  }
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(RunPlotTest, AnIndexTheListLacksFailsWithNoOtherEffect) {
  FrmRunPlot& w = window();
  w.selectEntry(List::Field, 2);
  const QStringList before = entries(w.lstRecordSelect());
  // Both indexes have to be turned away before the list is touched: to Qt, row -1 means no current
  // entry, so passing it on would clear the choice of field 2.
  for (const List list : {List::Field, List::Record, List::Graph, List::Legend, List::LegendExt, List::XAxis, List::YAxis})
    for (const int index : {-1, 5000}) EXPECT_FALSE(w.selectEntry(list, index)) << int(list) << " " << index;
  EXPECT_EQ(w.lstFieldSelect()->currentRow(), 2);
  EXPECT_EQ(entries(w.lstRecordSelect()), before);
  EXPECT_TRUE(w.lstRecordSelect()->selectedItems().isEmpty());
  EXPECT_FALSE(shown(w, "cmbGraph"));
  EXPECT_EQ(w.lstLegend()->currentRow(), 0);
}

// The text is looked up among the stored queries without regard to case, so latex RUNS opens the
// five records of Latex runs. Measurements is a table and not a stored query, so it opens nothing,
// just like the SQL texts.
TEST_F(RunPlotTest, ATypedQueryTextRunsOnlyWhenItNamesAStoredQuery) {
  // Counted over a connection of its own, so the comparison at the end sees the stored rows and
  // not what the window holds.
  const int stored = measurementCount();
  const struct {
    QString text;
    int records;  // -1: the list stays empty
  } cases[] = {
      {"latex RUNS", 5},
      {"DELETE FROM \"Measurements\"", -1},
      {"SELECT * FROM \"Measurements\"", -1},
      {"DataView Selection", -1},
      {"Measurements", -1},
      {"~DemoQuery", 3},
  };
  FrmRunPlot& w = window();
  w.selectEntry(List::Field, 2);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text.toStdString());
    w.setQueryText(k.text);
    EXPECT_EQ(w.lstRecordSelect()->count(), 3) << "setting the text runs no query";
    w.menu("mnuRefreshDatabase")->trigger();
    // A text that opens nothing empties both the list and the record set, so no old label outlasts
    // its record.
    EXPECT_EQ(w.lstRecordSelect()->count(), std::max(k.records, 0));
    EXPECT_EQ(w.state().DataTitle.recordCount(), std::max(k.records, 0));
    EXPECT_EQ(w.lblTitle1()->text(), k.text);
    // Going back to ~Today gives the next row three records to lose, and shows that a refused text
    // leaves the window usable.
    w.setQueryText("~Today");
    w.menu("mnuRefreshDatabase")->trigger();
    EXPECT_EQ(w.lstRecordSelect()->count(), 3);
  }
  EXPECT_EQ(measurementCount(), stored) << "no typed text reaches the database";
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(RunPlotTest, APlotClickQueuedDuringAQueryIsDropped) {
  int plots = 0;
  plots::SetPlotCommand([&](FrmRunPlot&) { ++plots; });
  FrmRunPlot& w = readyToPlot(0);
  w.show();
  ASSERT_TRUE(enabled(w.Command2()));
  // postEvent leaves the press and the release waiting in the queue, like a click made while a
  // query is running; QTest::mouseClick would deliver them at once. The queue owns the events from
  // then on. A mouse event reports the buttons held after it, hence NoButton for the release.
  const auto queueClick = [&] {
    const QPointF at = w.Command2()->rect().center();
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(w.Command2(), new QMouseEvent(t, at, w.Command2()->mapToGlobal(at), Qt::LeftButton,
                                                                t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                                Qt::NoModifier));
  };
  // Outside a query the same click plots.
  queueClick();
  QCoreApplication::sendPostedEvents();
  // This shows that the made-up click does reach the button. Without it, the unchanged count below
  // could simply mean that the click never worked.
  ASSERT_EQ(plots, 1);
  queueClick();
  // The query runs inside this call, with the click already waiting.
  w.cmbQuery()->setCurrentIndex(w.cmbQuery()->findText("Latex runs"));
  // Whatever is still waiting is delivered now, so the count below also covers a click that was
  // only put off until after the query.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(plots, 1) << "the click waited while the query ran";
  EXPECT_EQ(w.lstRecordSelect()->count(), 5);
  for (const char* name : {"lstFieldSelect", "lstRecordSelect", "cmbQuery", "cmbGraph"})
    EXPECT_TRUE(enabled(w.ctl<QWidget>(name))) << name << " is given back";
  EXPECT_TRUE(w.menu("mnuDatabase")->isEnabled());
  EXPECT_FALSE(enabled(w.Command2())) << "a new query asks for a graph type again";
}

TEST_F(RunPlotTest, ActivationRebuildsTheListOnlyWhenTheRecordsChanged) {
  FrmRunPlot& w = readyToPlot(1);
  w.selectEntry(List::Record, 1);
  // readyToPlot had selected record 0, so two entries are selected here. The records are
  // unchanged, so the list is not rebuilt, which would have cleared both.
  w.Form_Activate();
  EXPECT_EQ(w.lstRecordSelect()->selectedItems().size(), 2) << "the same records keep their selection";
  EXPECT_TRUE(enabled(w.Command2()));
  {
    // The inner scope ends this connection before the window looks at the database again.
    db::Connection c(gDatabasePath);
    addMeasurement(c, "2026-12-16 09:00:00", "2026-12-16 11:00:00", 30.5, "001");
  }
  // The 11:00 record comes first and moves the others down: entry 0 was 24.75 and is now 30.5.
  // Keeping entries 0 and 1 selected would mean other runs than the operator picked, so the
  // selection is dropped and the graph type has to be chosen again.
  w.Form_Activate();
  EXPECT_EQ(entries(w.lstRecordSelect()), (QStringList{"30.5", "24.75", "", "0.1"})) << "newest first";
  EXPECT_TRUE(w.lstRecordSelect()->selectedItems().isEmpty());
  EXPECT_FALSE(shown(w, "cmbGraph"));
  EXPECT_FALSE(enabled(w.Command2())) << "no plot of the old selection on shifted records";
}

TEST_F(RunPlotTest, DatabaseViewSizesTheWindowInEveryStateAndCutTailsExplains) {
  FrmRunPlot& w = window();
  QAction* view = w.menu("mnuViewDatabase");
  EXPECT_EQ(view->text(), "View ");
  const auto size = [&] { return ui::twipsGeometry(&w).size(); };
  view->trigger();
  EXPECT_TRUE(view->isChecked());
  EXPECT_EQ(size(), Expected(plots::graph_width, plots::database_view_height)) << "before any graph type";
  view->trigger();
  EXPECT_FALSE(view->isChecked());
  // Switching the view off changes only the height; the width stays at graph_width, even with no
  // graph type chosen.
  EXPECT_EQ(size(), Expected(plots::graph_width, plots::normal_height));
  // readyToPlot takes the form that is already loaded, so w and size still look at the window it
  // changes.
  readyToPlot(2);
  EXPECT_EQ(size(), Expected(plots::graph_width, plots::normal_height));
  view->trigger();
  EXPECT_EQ(size(), Expected(plots::graph_width, plots::database_view_height));
  w.selectEntry(List::Field, 1);
  EXPECT_EQ(size(), Expected(plots::graph_width, plots::database_view_height)) << "a new field keeps the size";
  view->trigger();
  EXPECT_EQ(size(), Expected(plots::graph_width, plots::normal_height));

  w.menu("mnuCutTails")->trigger();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
  EXPECT_EQ(op->asked()[0].title, prompts::ApplicationTitle());
  EXPECT_EQ(op->asked()[0].text,
            "Sometimes PSD plot with this program has either very lomg tails if distribution is very wide. In the "
            "opposite extreme of the very narrow PSD program sometimes fails to plot a smooth PSD. It happens because of "
            "the wrong truncation (cutting) PSD tails. It is impossible to set up a one cutting treshold for both "
            "extremely wide and extremely narrow PSD. User has an option to change this treshold manualy. It is setup in "
            "the box which is placed on the left hand side from the label {cut tails} on the right bottom corner of the "
            "form");
}

TEST_F(RunPlotTest, EachGraphTypeSetsUpItsControlsAndKeepsTheOperatorsChoices) {
  FrmRunPlot& w = window();
  w.selectEntry(List::Field, 2);
  w.selectEntry(List::Record, 0);
  EXPECT_TRUE(shown(w, "cmbGraph"));
  const QStringList fields = w.state().DataTitle.fieldNames();
  QStringList shownFields;
  for (const QString& f : fields.mid(1)) shownFields << plots::ShownFieldName(f);
  // Makes sure that a field with a table prefix exists; without one, the check that no shown name
  // carries the prefix would prove nothing.
  ASSERT_TRUE(fields.contains("measurements.Experiment Date"));
  EXPECT_TRUE(shownFields.contains("Experiment Date"));
  EXPECT_FALSE(shownFields.join(' ').contains("measurements."));
  const auto curveTexts = [&] {
    QStringList out;
    for (int k = 0; k < 10; ++k) out << w.chkCurve(k)->text();
    return out;
  };
  // One digit for each curve, curve 0 leftmost: 0000000010 means that only curve 8 is ticked.
  const auto ticked = [&] {
    QString out;
    for (int k = 0; k < 10; ++k) out += w.chkCurve(k)->isChecked() ? '1' : '0';
    return out;
  };
  // Read the same way: 1000111100 means that curves 0, 4, 5, 6 and 7 are shown.
  const auto visible = [&] {
    QString out;
    for (int k = 0; k < 10; ++k) out += w.chkCurve(k)->isHidden() ? '0' : '1';
    return out;
  };
  const auto options = [&] {
    QStringList out;
    for (int k = 0; k < 4; ++k) out << w.chkOption(k)->text();
    return out;
  };
  const QStringList psdCurves = {"Unimodal", "Unimodal cumulative", "Bimodal", "Bimodal cumulative", "Mode 1",
                                 "Mode 1 cumulative", "Mode 2", "Mode 2 cumulative", "PSD", "Cumulative"};
  const QStringList attCurves = {"Experiment", "monodisperse", "lognormal", "bimodal", "Mode 1",
                                 "Mode 1 cumulative", "Mode 2", "Mode 2 cumulative", "", ""};
  const QStringList psdOptions = {"weight", "number", "volume", "area"};
  const QStringList attOptions = {"decibels/cm/MHz", "decibels/cm", "nepers/cm", "decibels/cm/MHz*Co/vfr"};
  // The rows run in order in one window, and what a graph type does not set carries over. Option
  // 2, picked in the second row, lasts until the sixth picks 1. Type 2 unticks curve 0 but leaves
  // curve 8, so the fourth row has no ticks while the last keeps the one from PSD. Label3 reads
  // Plotted Parameter from type 3 on, through type 0, until type 2 sets it back.
  const struct {
    int graph;
    int pickOption;  // the operator's choice after the set-up; -1 none
    QString ticks, visible;
    QStringList curves, options;
    int option;  // chosen afterwards
    bool curveFrame, optionFrame, legend, expert, xAxis, yAxis;
    QString xCaption, title;
  } cases[] = {
      {0, -1, "0000000010", "1111111111", psdCurves, psdOptions, 0, true, true, true, true, false, false, "X axis",
       "Ostrel, Particle Size Distribution"},
      {0, 2, "0000000010", "1111111111", psdCurves, psdOptions, 2, true, true, true, true, false, false, "X axis",
       "Ostrel, Particle Size Distribution"},
      {1, -1, "1000000000", "1000111100", attCurves, attOptions, 2, true, true, true, false, false, false, "X axis",
       "Ostrel, Attenuation Spectra"},
      {2, -1, "0000000000", "1000111100", attCurves, attOptions, 2, false, false, false, false, true, true, "X axis",
       "Ostrel," + fields[1] + " versus " + fields[1]},
      {3, -1, "0000000000", "1000111100", attCurves, attOptions, 2, false, false, false, false, true, false,
       "Plotted Parameter", "Ostrel," + fields[1]},
      {0, 1, "0000000010", "1111111111", psdCurves, psdOptions, 1, true, true, true, true, false, false, "Plotted Parameter",
       "Ostrel, Particle Size Distribution"},
      {2, -1, "0000000010", "1111111111", psdCurves, psdOptions, 1, false, false, false, false, true, true, "X axis",
       "Ostrel," + fields[1] + " versus " + fields[1]},
  };
  // On load the legend lists hold only none; a first set-up fills them, so that entry 3 can be
  // chosen here and looked for after every row.
  w.selectEntry(List::Graph, 0);
  ASSERT_TRUE(w.selectEntry(List::Legend, 3));
  for (const auto& k : cases) {
    SCOPED_TRACE(QString("graph %1 option %2").arg(k.graph).arg(k.pickOption).toStdString());
    w.selectEntry(List::Graph, k.graph);
    if (k.pickOption >= 0) w.chkOption(k.pickOption)->setChecked(true);
    EXPECT_TRUE(enabled(w.Command2()));
    EXPECT_EQ(ui::twipsGeometry(&w).width(), Expected(plots::graph_width, 0).width());
    EXPECT_EQ(ticked(), k.ticks);
    EXPECT_EQ(visible(), k.visible);
    EXPECT_EQ(curveTexts(), k.curves);
    EXPECT_EQ(options(), k.options);
    EXPECT_TRUE(w.chkOption(k.option)->isChecked());
    EXPECT_EQ(shown(w, "frmCurve"), k.curveFrame);
    EXPECT_EQ(shown(w, "frmOption"), k.optionFrame);
    EXPECT_EQ(shown(w, "frmLegend"), k.legend);
    EXPECT_EQ(shown(w, "fraExpertOptions"), k.expert);
    EXPECT_EQ(shown(w, "lstXAxis") && shown(w, "Label3"), k.xAxis);
    EXPECT_EQ(shown(w, "lstYAxis") && shown(w, "Label4"), k.yAxis);
    EXPECT_EQ(w.ctl<QLabel>("Label3")->text(), k.xCaption);
    EXPECT_EQ(w.txtTitle2()->text(), k.title);
    // Every name once, without its table, each entry keeping the field it names; the
    // legends' selection kept.
    EXPECT_EQ(entries(w.lstLegend()), QStringList{"none"} + shownFields);
    EXPECT_EQ(entries(w.lstLegendExt()), QStringList{"none"} + shownFields);
    // The entry none takes the place of field 0, so legend entry i keeps field i. The axis lists
    // have no such entry and begin with field 1.
    for (int i = 1; i < w.lstLegend()->count(); ++i)
      ASSERT_EQ(w.lstLegend()->item(i)->data(Qt::UserRole).toString(), fields[i]) << i;
    EXPECT_EQ(w.lstLegend()->currentRow(), 3);
    EXPECT_EQ(w.lstLegendExt()->currentRow(), 0);
    // The axis lists show the names as the legends do; the script and the data take the field.
    if (k.xAxis) EXPECT_EQ(entries(w.lstXAxis()), shownFields);
    if (k.yAxis) EXPECT_EQ(entries(w.lstYAxis()), shownFields);
    if (k.xAxis) ASSERT_EQ(w.lstXAxis()->item(0)->data(Qt::UserRole).toString(), fields[1]);
  }
  EXPECT_EQ(ui::twipsGeometry(w.ctl<QWidget>("frmCurve")).height(), 2895);
  if (const auto* frame = w.ctl<QGroupBox>("frmOption")) EXPECT_EQ(frame->title(), "PSD Basis");
  // The axis lists set the title; a typed graph text sets nothing up.
  w.selectEntry(List::XAxis, 2);
  // X entry 2 is field 3. The Y name comes first in the title, and Y still stands on its first
  // entry, field 1.
  EXPECT_EQ(w.txtTitle2()->text(), "Ostrel," + fields[1] + " versus " + fields[3]);
  w.selectEntry(List::YAxis, 1);
  EXPECT_EQ(w.txtTitle2()->text(), "Ostrel," + fields[2] + " versus " + fields[3]);
  EXPECT_EQ(w.panel().xAxisText, fields[3]);
  EXPECT_EQ(w.panel().yAxisText, fields[2]);
  w.cmbGraph()->lineEdit()->setText("PSD");
  EXPECT_FALSE(shown(w, "frmCurve")) << "typing a type's name runs no set-up";
  EXPECT_EQ(w.panel().graphText, "PSD");
  // The axis choice goes by the graph text, which now reads PSD, so the title is not rebuilt from
  // the axes.
  w.selectEntry(List::XAxis, 0);
  EXPECT_EQ(w.txtTitle2()->text(), "Ostrel," + fields[2] + " versus " + fields[3]) << "the title is left for PSD";
  // The expert options of the size plot.
  w.selectEntry(List::Graph, 0);
  for (const char* name : {"chkHistogram", "txtNopoints", "lblnumpoints", "chkBin"}) EXPECT_TRUE(shown(w, name)) << name;
  EXPECT_EQ(w.panel().cutTail, "0.001");
  EXPECT_EQ(w.panel().binWidth, "10");
  EXPECT_TRUE(op->asked().empty());
}

// Refreshing under an unknown name leaves a record source without fields. The legends' step needs
// the field names and fails with 91, but a failure ends only its own step, so the title is still
// set and PLOT enabled.
TEST_F(RunPlotTest, ASetUpOnARecordSourceWithoutFieldsShowsItsNumberAndGoesOn) {
  FrmRunPlot& w = window();
  w.selectEntry(List::Field, 2);
  w.setQueryText("no such query");
  w.menu("mnuRefreshDatabase")->trigger();
  // The answer is prepared first, because the box asks from inside the selectEntry call below.
  op->answer(prompts::OK);
  w.selectEntry(List::Graph, 1);
  ASSERT_EQ(op->asked().size(), 1u) << "the legends' step fails, the others run";
  EXPECT_EQ(op->asked()[0].text, "ERROR 91 occurred.");
  EXPECT_EQ(op->asked()[0].style, prompts::OKOnly);
  EXPECT_EQ(op->asked()[0].title, prompts::ApplicationTitle());
  EXPECT_EQ(w.txtTitle2()->text(), "Ostrel, Attenuation Spectra") << "the steps after the failing one ran";
  EXPECT_TRUE(enabled(w.Command2()));
}

}  // namespace
