// The grid window's browser of raw data stored with earlier measurements: a stored query
// chosen by name, its records listed by one field, a chosen record's RawData reduced again
// as an attenuation grid.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/Database.h"
#include "gridview/RawDataBrowser.h"
#include "gridview/frmGrid.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Hourglass.h"
#include "platform/Prompts.h"
#include "state/protocol/GridRecord.h"
#include "state/reduction/GridData.h"
#include "reduction/RawDataText.h"
#include "state/run/GridArrays.h"

namespace {

constexpr int kBaseHeight = 6800;
constexpr int kOpenHeight = 3200;

// An array without dimensions counts as 0, so the parser gets a limit of 0 instead of a read of
// missing bounds.
int UpperOr0(const rt::Array<float>& a) { return a.dimensioned() ? a.ubound() : 0; }

}  // namespace

void frmGrid::buildPreviousRawData() {
  build({{ui::Kind::Frame, "fraPreviousRawData", "Previous RawData", 100, 6120, 9360, 3000},
         {ui::Kind::DropDownList, "cmbQuery", "", 120, 240, 2655, 315, -1, "fraPreviousRawData"},
         {ui::Kind::ListBox, "lstFieldSelect", "", 120, 600, 2655, 2280, -1, "fraPreviousRawData"},
         {ui::Kind::ListBox, "lstRecordSelect", "", 2895, 240, 2655, 2640, -1, "fraPreviousRawData"},
         {ui::Kind::Label, "lblRawData", "", 5670, 240, 3570, 2640, -1, "fraPreviousRawData"},
         {ui::Kind::Label, "lblRecordProperty", "", 5670, 2760, 1200, 195, -1, "fraPreviousRawData"}});
  Data1.setConnect(QStringLiteral("Access"));
  ctl<QWidget>("fraPreviousRawData")->hide();
  // Stays hidden because it only carries text: ShowBoundFields writes the chosen field into it,
  // and cmbQuery_Click copies it from there into the record list.
  ctl<QWidget>("lblRecordProperty")->hide();
  ctl<QLabel>("lblRawData")->setFrameShape(QFrame::Box);
  ctl<QWidget>("lstFieldSelect")->setToolTip("Select field to view data and then select Query");
  ctl<QWidget>("lstRecordSelect")->setToolTip("Click on measurement to see raw data");
}

void frmGrid::wirePreviousRawData() {
  menu("mnuFViewPreviousRawData")->setCheckable(true);
  ui::onClick(menu("mnuFViewPreviousRawData"), [this] { mnuFViewPreviousRawData_Click(); });
  ui::onClick(ctl<QComboBox>("cmbQuery"), [this] { cmbQuery_Click(); });
  ui::onClick(ctl<QListWidget>("lstRecordSelect"), [this] { lstRecordSelect_Click(); });
}

// Errors pass to the caller, so calls belong inside a QuietStep, as in ConnectData1 and
// cmbQuery_Click.
void frmGrid::SetData1RecordSource(const QString& name) {
  // Built aside and taken only when it ran: a query that fails leaves Data1 as it was.
  db::Connection c(gDatabasePath, db::Connection::ReadOnly);
  db::RecordSet next;
  next.setQuery(StoredQuerySelect(c, name));
  c.close();
  next.refresh(gDatabasePath);
  // The new record set replaces Data1 whole, so the connect setting has to be carried over first.
  next.setConnect(Data1.connect());
  Data1 = std::move(next);
  data1Source_ = name;
  ShowBoundFields();
}

void frmGrid::ShowBoundFields() {
  // Each label has a quiet step of its own, so a field that can't be read in one doesn't keep the
  // other from being updated.
  QuietStep([&] { ctl<QLabel>("lblRawData")->setText(FieldText(Data1.field(QStringLiteral("RawData")))); });
  QuietStep([&] { ctl<QLabel>("lblRecordProperty")->setText(FieldText(Data1.field(boundField_))); });
}

void frmGrid::ConnectData1() {
  auto* box = ctl<QComboBox>("cmbQuery");
  QuietStep([&] {
    db::Connection c(gDatabasePath, db::Connection::ReadOnly);
    const QStringList names = SortedStoredQueryNames(c);
    c.close();
    // Keeps the clearing and filling of the box from running cmbQuery_Click.
    ui::InitGuard quiet(*this);
    box->clear();
    box->addItems(names);
    // Adding items to an empty combo box selects the first one; -1 leaves nothing chosen until a
    // record source is set.
    box->setCurrentIndex(-1);
  });
  Data1.setConnect(RecordBrowserConnect(gAccessFormat, Data1.connect()));
  // The box shows the record source without running its query a second time.
  auto show = [&](const QString& name) {
    ui::InitGuard quiet(*this);
    box->setCurrentIndex(box->findText(name));
  };
  QuietStep([&] {
    SetData1RecordSource(QStringLiteral("~Today"));
    show(data1Source_);
    // The demo query is tried only when "~Today" ran and gave no rows; if "~Today" fails, the
    // whole step ends before this line. If the demo query fails, Data1 and the box stay on
    // "~Today".
    if (Data1.recordCount() == 0) {
      SetData1RecordSource(QStringLiteral("~DemoQuery"));
      show(data1Source_);
    }
  });
}

void frmGrid::mnuFViewPreviousRawData_Click() {
  auto* frame = ctl<QWidget>("fraPreviousRawData");
  if (!menu("mnuFViewPreviousRawData")->isChecked()) {
    frame->hide();
    PreviousRawDataHeight = 0;
  } else {
    frame->show();
    PreviousRawDataHeight = kOpenHeight;
    auto* queries = ctl<QComboBox>("cmbQuery");
    auto* fields = ctl<QListWidget>("lstFieldSelect");
    QuietStep([&] {
      queries->clear();
      db::Connection c(gDatabasePath, db::Connection::ReadOnly);
      queries->addItems(SortedStoredQueryNames(c));
    });
    QuietStep([&] {
      // Refilling drops the earlier selection, so a query run before a field is picked again lists
      // the date.
      fields->clear();
      db::Connection c(gDatabasePath, db::Connection::ReadOnly);
      fields->addItems(OfferedFields(c, data1Source_));
    });
  }
  // With one status line and maps at normal height, the window is 6800 twips closed and 6800 +
  // 3200 = 10000 open; maps at double height make that 15000.
  ui::setTwipsHeight(this, int(kBaseHeight + MapExtraHeight + PreviousRawDataHeight) + StatusExtraHeight());
  AlignStatusBar();
}

void frmGrid::cmbQuery_Click() {
  auto* records = ctl<QListWidget>("lstRecordSelect");
  const QString name = ctl<QComboBox>("cmbQuery")->currentText();
  // If the query fails, Data1 keeps its earlier rows, and those are what gets listed below.
  QuietStep([&] { SetData1RecordSource(name); });
  clk::DoEvents();
  if (Data1.recordCount() == 0) {
    prompts::MsgBox(QStringLiteral(" No records to select"), prompts::OKOnly | prompts::Information);
    records->clear();
    return;
  }
  // The list follows the field selected now; with none selected it shows the date.
  QString selected;
  if (QListWidgetItem* item = ctl<QListWidget>("lstFieldSelect")->currentItem()) selected = item->text();
  // Must be set before the walk, because ShowBoundFields reads this field for every record.
  boundField_ = RecordListField(selected);
  SelectedField = selected;
  records->clear();
  QuietStep([&] { Data1.moveFirst(); });
  // Adds one list row per record in record order. lstRecordSelect_Click depends on this, as it
  // finds a record by its row number alone.
  while (!Data1.eof()) {
    ShowBoundFields();
    records->addItem(ctl<QLabel>("lblRecordProperty")->text());
    // A failed move might not advance the record set, so the loop ends here instead of repeating
    // the same record without end.
    if (!QuietStep([&] { Data1.moveNext(); })) break;
  }
}

void frmGrid::lstRecordSelect_Click() {
  // A click while a reduction waits must not change the grid under it.
  if (reducing_) return;
  ui::Hourglass pointer;
  PrintStatus(QStringLiteral("Getting previously saved rawdata from database"));
  const int index = ctl<QListWidget>("lstRecordSelect")->currentRow();
  QuietStep([&] { Data1.moveFirst(); });
  ShowBoundFields();
  // Row 0 is the first record, so row 2 takes two moves. With no row selected the index is -1, no
  // move is made and the first record is used.
  for (int steps = 0; steps < index && !Data1.eof(); ++steps) {
    QuietStep([&] { Data1.moveNext(); });
    ShowBoundFields();
    clk::DoEvents();
  }

  // The text comes from the label that ShowBoundFields filled, and the upper bounds of Freq and
  // Gap are passed as limits. A refused text returns before ThisGrid or SensorLevel is touched, so
  // the present grid survives.
  ParsedRawData parsed = ParseRawDataText(ctl<QLabel>("lblRawData")->text(), UpperOr0(Freq), UpperOr0(Gap));
  if (!parsed.ok()) {
    prompts::MsgBox(parsed.refusal, prompts::OKOnly | prompts::Exclamation);
    return;
  }
  // Only attenuation grids store their raw data, so the record is reduced as one.
  ThisGrid.fnum = int16_t(parsed.fnum);
  ThisGrid.gnum = int16_t(parsed.gnum);
  ThisGrid.param = 1;
  // Grid size, type and levels must all be in place before CalculateArrays, which takes no
  // arguments and works from this shared state.
  SensorLevel = std::move(parsed.level);
  CalculateArrays();
  // Printed after the reduction because PrintStatus clears the bar first; an earlier message could
  // be overwritten.
  const QString missing = MissingItemsStatus(parsed);
  if (!missing.isEmpty()) PrintStatus(missing);
}
