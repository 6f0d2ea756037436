// The titration curve file's row: its 20 texts by mask, the line the file gets, and the
// writer's handling of a file another program holds.
#include <QFile>
#include <gtest/gtest.h>

#include "platform/RuntimeError.h"
#include "support/Fixture.h"
#include "titration/controller/TitrationCurve.h"

namespace {

using titration::CurveRow;
using titration::CurveRowValues;

// A complete baseline row in which each field holds a value, so a case states only what it
// changes. It returns a fresh object on each call, and no test can alter another's data.
CurveRowValues Values() {
  CurveRowValues v;
  // This is 11 min 35 s after experimentStarted, and item 2 is expected as "12.00": the elapsed
  // time goes out as whole minutes. The case with 09:05:59, 29 s after the start, expects "0.00".
  v.now = QDateTime(QDate(2026, 3, 14), QTime(9, 17, 5));
  v.experimentStarted = "03/14/2026 09:05:30";
  v.reagentVolume = "0.1234";
  v.equilibriumPH = 6.128f;
  // 0.0625 is exact in binary, so it lies right between two results at three decimals. The
  // expected "0.063" pins ties going up; rounding half to even would give "0.062".
  v.cumMeq = 0.0625f;
  v.temperature = "24.96";
  v.deriv = "6.5";
  v.doseNumAtStart = 3;
  v.setPoint = "6.000";
  v.doseUl = 12.34;
  v.sampleVolume = "100.12";
  v.setPointMeq = 1.5f;
  v.polyEstimatedDose = 0.25f;
  v.dose = 0.0125;
  v.slope = 2.5;
  v.prevEffectiveSlope = 3.25;
  v.errorFraction = 0.33;
  v.effectiveSlope = 3.25;
  v.slopeDilute = 0.5;
  v.slopeOK = true;
  return v;
}

// Items count from 1, as in the file's row, so index 0 is never read here. The caller keeps n
// within the row's size.
QStringList Items(const CurveRow& row, int n) {
  QStringList out;
  for (int k = 1; k <= n; ++k) out << row[size_t(k)];
  return out;
}

class TitrationCurveTest : public AppTest {};

TEST_F(TitrationCurveTest, TheRowsTextsByMask) {
  struct Case {
    const char* name;
    bool service;
    std::function<void(CurveRowValues&)> change;
    QStringList items;
  };
  // The length of each expected list sets how many items are compared: 11 without the service
  // right, 20 with it.
  const Case cases[] = {
      {"other user", false, [](CurveRowValues&) {},
       {"09:17:05", "12.00", "0.123", "06.13", "0.063", "25.0", "6.5", "3", "6.0", "12.3", "100.1"}},
      {"service", true, [](CurveRowValues&) {},
       {"09:17:05", "12.00", "0.123", "06.13", "0.063", "25.0", "6.5", "3", "6.0", "12.3", "100.1", "1.500", "0.250",
        "0.013", "2.500", "3.25", "0.33", "03.2500", "0.500", "-1"}},
      // What the step did not compute is empty; the two single-precision values are numbers.
      {"unset", true,
       [](CurveRowValues& v) {
         // These four are optionals, and resetting them empties items 10, 14, 17 and 19. Zero is
         // not the same as unset: setPointMeq and polyEstimatedDose at 0 still give "0.000" in
         // items 12 and 13.
         v.doseUl.reset(), v.dose.reset(), v.errorFraction.reset(), v.slopeDilute.reset();
         v.setPointMeq = 0, v.polyEstimatedDose = 0, v.slopeOK = false;
       },
       {"09:17:05", "12.00", "0.123", "06.13", "0.063", "25.0", "6.5", "3", "6.0", "", "100.1", "0.000", "0.000", "",
        "2.500", "3.25", "", "03.2500", "", "0"}},
      {"every mask at 0", true,
       [](CurveRowValues& v) {
         // Zeros show which digits a mask forces. Temperature keeps its leading digits as "00.0",
         // the set point drops its whole part to ".0", and doseUl and sampleVolume lose every
         // digit and leave only ".".
         v.now = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 59));
         v.reagentVolume = "0", v.equilibriumPH = 0, v.cumMeq = 0, v.temperature = "0", v.deriv = "0";
         v.doseNumAtStart = 0, v.setPoint = "0", v.doseUl = 0, v.sampleVolume = "0";
         v.setPointMeq = 0, v.polyEstimatedDose = 0, v.dose = 0, v.slope = 0, v.prevEffectiveSlope = 0;
         v.errorFraction = 0, v.effectiveSlope = 0, v.slopeDilute = 0, v.slopeOK = false;
       },
       {"09:05:59", "0.00", "0.000", "00.00", "0.000", "00.0", "0", "0", ".0", ".", ".", "0.000", "0.000", "0.000",
        "0.000", "0.00", "0.00", "00.0000", "0.000", "0"}},
      {"acid: a negative meq", true,
       [](CurveRowValues& v) {
         // The sign stands in front of the masked digits and takes none of their places: -1.5
         // becomes "-1.500" and -0.125 becomes "-0.125".
         v.cumMeq = -1.5f, v.dose = -0.25, v.polyEstimatedDose = -0.125f, v.setPointMeq = -2;
       },
       {"09:17:05", "12.00", "0.123", "06.13", "-1.500", "25.0", "6.5", "3", "6.0", "12.3", "100.1", "-2.000",
        "-0.125", "-0.250", "2.500", "3.25", "0.33", "03.2500", "0.500", "-1"}},
      // A box that holds no number keeps its text.
      {"texts", false, [](CurveRowValues& v) { v.temperature = "n/a", v.setPoint = ""; },
       {"09:17:05", "12.00", "0.123", "06.13", "0.063", "n/a", "6.5", "3", "", "12.3", "100.1"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CurveRowValues v = Values();
    k.change(v);
    // The row is new for each case, so text left from an earlier case cannot satisfy or spoil the
    // checks.
    CurveRow row;
    titration::BuildCurveRow(row, v, k.service);
    EXPECT_EQ(Items(row, int(k.items.size())), k.items);
    // The items after the expected ones, up to index 25, must stay empty. Without the service
    // right this covers 12 to 20, which must not be filled even though their values are present.
    for (int i = int(k.items.size()) + 1; i < 26; ++i) EXPECT_TRUE(row[size_t(i)].isEmpty()) << i;
  }
}

// Without the service right items 12 to 20 keep what they held and are not written.
TEST_F(TitrationCurveTest, TheLineHasElevenOrTwentyQuotedItemsEachWithItsComma) {
  CurveRow row;
  titration::BuildCurveRow(row, Values(), true);
  CurveRowValues other = Values();
  other.cumMeq = 2;
  // The same row is built again without the service right and with cumMeq changed to 2. Item 5
  // must follow the new value while item 12 still shows the first build's "1.500".
  titration::BuildCurveRow(row, other, false);
  EXPECT_EQ(row[12], "1.500");
  EXPECT_EQ(row[5], "2.000");
  // The flag given to CurveRowLine limits the line to 11 items, although items 12 to 20 still hold
  // text. The last item has its comma too, and the line carries no line end.
  EXPECT_EQ(titration::CurveRowLine(row, false),
            R"("09:17:05","12.00","0.123","06.13","2.000","25.0","6.5","3","6.0","12.3","100.1",)");
  const QString service = titration::CurveRowLine(row, true);
  EXPECT_TRUE(service.endsWith(R"("100.1","1.500","0.250","0.013","2.500","3.25","0.33","03.2500","0.500","-1",)"))
      << service.toStdString();
}

// A start that is not a date: that item is reported and keeps its text, the others are built.
TEST_F(TitrationCurveTest, AStartThatIsNoDateLeavesItsItemAndIsReported) {
  expectReports(1);
  CurveRow row;
  // A recognisable old text tells an item that was left alone from one that was cleared.
  row[2] = "old";
  CurveRowValues v = Values();
  v.experimentStarted = "";
  titration::BuildCurveRow(row, v, false);
  EXPECT_EQ(row[2], "old");
  // Item 3 comes after the failing item 2, so its new text proves that the building went on.
  EXPECT_EQ(row[3], "0.123");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "CmdCompute_click");
}

// Held by a spreadsheet: the box, and after OK the row; written once; another failure is
// reported with the path.
TEST_F(TitrationCurveTest, ALockedFileAsksAndWritesTheRowAfterOk) {
  titration::TitrationCurveFile curve;
  const QString path = dataFolder() + titration::kCurveFileName;
  int refusals = 1;
  // The original function is copied out before curve.append is replaced. The wrapper calls this
  // copy; calling curve.append there would call itself without end.
  const auto append = curve.append;
  curve.append = [&](const QString& p, const QString& line) {
    // The count drops on each call: the first call finds 1 and raises, later ones find 0 or less
    // and pass through to the real append.
    if (refusals-- > 0) rt::Raise(rt::ErrPermissionDenied);
    append(p, line);
  };
  EXPECT_FALSE(curve.writePending(path, false));  // nothing built yet
  curve.build(Values(), false);
  EXPECT_TRUE(curve.writePending(path, false));
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "Can not access file 'Titcurve.csv'. It is open in Excel. Close file and click OK");
  // The row stops being pending once it is written, so a second call writes nothing and returns
  // false.
  EXPECT_FALSE(curve.writePending(path, false));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Comparing the whole file shows that the refused attempt left no partial text and that the row
  // is there once, ended by CR LF.
  EXPECT_EQ(f.readAll(),
            QByteArray(R"("09:17:05","12.00","0.123","06.13","0.063","25.0","6.5","3","6.0","12.3","100.1",)") + "\r\n");

  expectReports(1);
  // A full disk is not a lock: the error is reported with the path as its subtask and the operator
  // is not asked. The count of boxes below therefore stays at the 1 from the locked file.
  curve.append = [](const QString&, const QString&) { rt::Raise(rt::ErrDiskFull); };
  curve.build(Values(), false);
  EXPECT_FALSE(curve.writePending(path, false));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].subtask, path);
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrDiskFull);
  EXPECT_EQ(op->asked().size(), 1u);
}

}  // namespace
