// The rows the writer stores, every field as the database holds it (its type and its text),
// against the rows kept in tests/records/data: a change of speed must not change a record.
#include <QFile>
#include <QSqlQuery>

#include "core/OptionBits.h"
#include "core/CoreState.h"
#include "state/protocol/MeasurementProtocol.h"
#include "records/RecordsTestSupport.h"
#include "state/reduction/ReductionState.h"
#include "state/run/GridArrays.h"

namespace {

class MeasurementRecordBytesTest : public RecordsTest {};

// Each stored row: "field=typeof:quote(value)" lines, the rows in stored order.
QString Dump(db::Connection& c) {
  QString out;
  const QStringList fields = c.fieldNames("Measurements");
  QStringList select;
  // typeof keeps 1 and 1.0 apart (integer:1 against real:1.0), and quote sets a Null (NULL) apart
  // from an empty text ('').
  for (const QString& f : fields) select << "typeof(" + db::Quote(f) + ") || ':' || quote(" + db::Quote(f) + ")";
  QSqlQuery q = c.exec("SELECT " + select.join(", ") + " FROM \"Measurements\" ORDER BY rowid");
  int row = 0;
  while (q.next()) {
    out += "row " + QString::number(++row) + "\n";
    for (int i = 0; i < fields.size(); ++i) out += fields[i] + "=" + q.value(i).toString() + "\n";
  }
  return out;
}

// Fills three grids with values that do not fall on round decimals, presses the write button three
// times and compares the dump of the rows with the kept text, so a changed rounding, type or
// column shows as a difference.
TEST_F(MeasurementRecordBytesTest, StoredRowsAreTheKeptOnes) {
  db::InsertRow(database(), "Experiments", {"System ID", "Experiment Date"}, {1234, "2026-03-14 09:00:00"});
  setText("lblTimeExperimentStarted", "03/14/2026 9:00:10 AM");
  // Has more digits than the row keeps, so the rounding to 25.0 is part of what is compared. The
  // pH below works the same way.
  m.MeasConditions.Temp = 25.004f;
  m.MeasConditions.pH = 7.126f;
  setText("txtConductivity", "0.125");
  setText("TxtDC", "12.5");
  gOptionsUser |= OptionBits::User::SaveRawAttenuationData;
  m.RawDataText = "raw 1\t2\n";
  m.Snum = 3;
  const int32_t params[] = {GridParam::Attenuation, GridParam::CVI, GridParam::Impedance};
  const int fnums[] = {18, 4, 1};
  for (int i = 1; i <= 3; ++i) {
    GridDef(i).param = params[i - 1];
    GridDef(i).fnum = int16_t(fnums[i - 1]);
    GridDef(i).flo = 3.01f * float(i);
    GridDef(i).fhi = 99.5f;
    for (int n = 1; n <= fnums[i - 1]; ++n)
      m.GridResults(n, i) = GridPoint{0.1237f * float(n * i), 1500.25f + float(n), 0.015f * float(n), 0.55f + float(n), int16_t(n), int16_t(2 * n)};
  }
  // Kept at 18 although the last grid has one frequency: with a short list the writer leaves the
  // online attenuation out of the VN fields.
  Freq.redim(1, 18);
  OnlineAttenuation.redim(1, 18);
  OnlineAttenuation(15) = 0.875f;
  for (int i = 0; i < 4; ++i) OnlineAttenCoef(i) = 0.333f * float(i + 1);
  for (int press = 0; press < 3; ++press) {
    // A minute apart, so the three rows get different Measurement Dates and no press has to wait
    // for a free second.
    clk::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 5 + press, 7)));
    // Raises the first attenuation before each press (0.1337, 0.1437, 0.1537), which makes the
    // rows differ in a measured value too.
    m.GridResults(1, 1).magnitude += 0.01f;
    w().ctl<QPushButton>("cmdWritedb")->click();
  }
  const QString dump = Dump(database());
  const QString kept = QStringLiteral(OSTREL_TEST_SOURCE_FOLDER "/tests/records/data/MeasurementRows.txt");
  // With the variable set, the kept rows are replaced by this run's dump before they are read
  // back. Set it only when a record is meant to change.
  if (qEnvironmentVariableIsSet("OSTREL_WRITE_KEPT_ROWS")) {
    QFile out(kept);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(dump.toUtf8());
  }
  QFile in(kept);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no kept rows";
  EXPECT_EQ(dump.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
  // Guards against an empty dump that would equal an empty kept file.
  EXPECT_EQ(dump.count("row "), 3);
}

}  // namespace
