// The operator's column sets as text: the picks' column list, the file's lines and a write
// that fails part way.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "database/dataview/CustomSets.h"
#include "database/dataview/DataViewColumns.h"
#include "database/dataview/DataViewSelection.h"

namespace {

using namespace dataview;

TEST(CustomSets, ThePicksAreTheRedMeasurementCellsOfTheRow) {
  // Builds a row of full width in a colour that does not count as picked, then recolours the given
  // cells.
  const auto row = [](std::initializer_list<std::pair<int, int>> colours) {
    std::vector<int> r(size_t(kColumns), GroupColor(20));
    for (const auto& [col, colour] : colours) r[size_t(col)] = colour;
    return r;
  };
  const struct {
    std::vector<int> row;
    // Each picked column gives a three-digit number and a comma. With no picks the list is a lone
    // comma, not an empty text.
    const char* list;
  } cases[] = {
      {row({}), ","},
      {row({{MeasurementGridColumn(0), kPicked}, {MeasurementGridColumn(1), kPicked}, {MeasurementGridColumn(102), kPicked}}),
       "000,001,102,"},
      {row({{MeasurementGridColumn(116), kPicked}, {MeasurementGridColumn(7), kUnpicked}}), "116,"},
      {row({{3, kPicked}, {10, kPicked}, {13, kPicked}}), ","},  // only Measurements columns are picked
      {std::vector<int>(5, kPicked), ","},                       // a short row has no Measurements cells
  };
  for (const auto& c : cases) EXPECT_EQ(PickedColumnList(c.row), c.list);
}

TEST(CustomSets, TheFileHasALineForEachSlotWithAListEndedByCrLf) {
  // Lists are indexed by slot from 1 but names from 0, so "ABCDEF" goes with "001,006,102,", and
  // "000," at index 0 is not written. Slots with an empty list are skipped, while a lone comma
  // still gives the line "No column,,".
  std::array<QString, 7> lists{"000,", "001,006,102,", "", ",", "112,", "", "007,"};
  const QStringList names = {"ABCDEF", "Unused slot", "No column", "Rheology only", "", "Sixth set"};
  EXPECT_EQ(CustomSetsFileText(names, lists, 6), "ABCDEF,001,006,102,\r\nNo column,,\r\nRheology only,112,\r\nSixth set,007,\r\n");
  EXPECT_EQ(CustomSetsFileText(names, lists, 3), "ABCDEF,001,006,102,\r\nNo column,,\r\n") << "slots 1 to 3";
  EXPECT_EQ(CustomSetsFileText({}, lists, 0), "");
  EXPECT_EQ(SetStepText(7), "");
  EXPECT_EQ(SetStepText(11), "");
  EXPECT_EQ(SetStepText(1),
            "Select whether you want to Add new format, or Modify or Delete an existing format. \r\n\r\nPress OK to exit");
  EXPECT_EQ(SetStepText(10),
            "Your existing Format has been deleted per your request\r\n\r\nWhat do you want to do next?\r\n\r\nPress OK to Quit");
}

TEST(CustomSets, AWriteThatFailsPartWayLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/" + kCustomSetsFile;
  QString why;
  ASSERT_TRUE(WriteCustomSetsFile(path, "Old set,001,\r\n", &why));
  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write fails with an error instead.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit tiny = old;
  // Only the soft limit is lowered, to 4 bytes, because a process without privileges could not
  // raise the hard limit again.
  tiny.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &tiny);
  const bool written = WriteCustomSetsFile(path, "New set,002,\r\nAnother set,003,\r\n", &why);
  // Limit and signal handler are restored before the first check, so that a failed check cannot
  // leave later tests with the tiny limit.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_FALSE(why.isEmpty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The old content must survive in full, so the new text cannot have been written straight over
  // it.
  EXPECT_EQ(f.readAll(), "Old set,001,\r\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({kCustomSetsFile})) << "no temporary file is left";
  EXPECT_FALSE(WriteCustomSetsFile(dir.path(), "x", &why)) << "a folder in the file's place";
}

}  // namespace
