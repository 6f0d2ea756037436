// A note of 60 MB on the small fixture's first experiment of today: the search reads only its
// start, and the notes box shows, edits and saves it whole.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "database/dataview/frmHFlexgrid.h"
#include "database/dataview/DataViewFixture.h"
#include "database/window/DataViewWindowFixture.h"
#include "platform/HFlexGrid.h"

namespace {

using namespace dataview;

class DataViewLongNoteTest : public DataViewWindowFixture {
 protected:
  // "!" and numbered lines of 8 kB up to 60 MB, so that no part repeats.
  static QString LongNote() {
    QString note = "!";
    note.reserve(60 * 1024 * 1024 + 100);
    for (int i = 0; note.size() < 60 * 1024 * 1024; ++i)
      note += QString::number(i).rightJustified(8, '0') + QString(8183, 'n') + '\n';
    return note;
  }
  static void press(frmHFlexgrid& w, int row, int col, int button) {
    w.grid()->setRow(row);
    w.grid()->setCol(col);
    emit w.grid()->cellPressed(row, col, button);
  }
  QString storedNote(const QDateTime& experiment) {
    db::Connection c(gDatabasePath, db::Connection::ReadOnly);
    return c.scalar("SELECT Notes FROM Experiments WHERE \"Experiment Date\" = ?", {db::DateText(experiment)}).toString();
  }
};

TEST_F(DataViewLongNoteTest, TheGridShowsTheStartAndTheMarkAndTheNotesBoxTheWholeNote) {
  const QString note = LongNote();
  {
    db::Connection c(gDatabasePath, db::Connection::ReadWrite);
    c.exec("UPDATE Experiments SET Notes = ? WHERE \"Experiment Date\" = ?", {note, db::DateText(dvfixture::TodayExperiment1())});
  }
  frmHFlexgrid& w = open();
  w.cmdGo_Click();
  // Rows 1 and 2 are the two measurements of that experiment; row 3 its short neighbour.
  for (int row : {1, 2}) {
    const QString shown = w.grid()->TextMatrix(row, 13);
    EXPECT_EQ(shown, note.left(kNoteShown) + kNoteGoesOn) << row;
    EXPECT_TRUE(NoteCut(shown));
  }
  EXPECT_EQ(w.grid()->TextMatrix(3, 13), "");
  EXPECT_FALSE(NoteCut("!two records"));

  press(w, 1, 13, 1);
  ASSERT_TRUE(w.txtMemo()->isVisible());
  EXPECT_TRUE(w.txtMemo()->toPlainText() == note) << "the box holds the whole note";

  // Edited and saved, the whole note is stored and the grid shows its start again.
  gUserPriviledges = UserRight::Expert;
  press(w, 2, 13, 2);
  ASSERT_FALSE(w.txtMemo()->isReadOnly());
  EXPECT_EQ(w.txtMemo()->toPlainText().size(), note.size());
  w.txtMemo()->moveCursor(QTextCursor::End);
  w.txtMemo()->insertPlainText("end");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
  QCoreApplication::sendEvent(w.txtMemo(), &enter);
  EXPECT_FALSE(w.txtMemo()->isVisible());
  EXPECT_TRUE(storedNote(dvfixture::TodayExperiment1()) == note + "end");
  EXPECT_EQ(w.grid()->TextMatrix(1, 13), note.left(kNoteShown) + kNoteGoesOn);
}

// The search reads a note's first bytes only: a start that ends inside a character of two or
// four bytes still shows whole characters, and a note at the limit shows no mark.
TEST_F(DataViewLongNoteTest, TheStartIsReadAtACharacterWhateverItsBytes) {
  const QString e(QChar(0x00E9)), face = QString::fromUcs4(U"\U0001F600");
  const QString cases[] = {"a" + e.repeated(300), "ab" + face.repeated(200), e.repeated(50), QString(kNoteShown, 'x'),
                           QString(kNoteShown + 1, 'x'), ""};
  frmHFlexgrid& w = open();
  for (const QString& note : cases) {
    SCOPED_TRACE(note.size());
    {
      db::Connection c(gDatabasePath, db::Connection::ReadWrite);
      c.exec("UPDATE Experiments SET Notes = ? WHERE \"Experiment Date\" = ?",
             {note, db::DateText(dvfixture::TodayExperiment1())});
    }
    w.cmdGo_Click();
    EXPECT_EQ(w.grid()->TextMatrix(1, 13), ShownNote(note));
    EXPECT_EQ(NoteCut(w.grid()->TextMatrix(1, 13)), note.size() > kNoteShown);
  }
}

// Cut at a character, never inside one; a note at the limit stays whole.
TEST_F(DataViewLongNoteTest, AShownNoteIsCutAtACharacter) {
  const QString atLimit(kNoteShown, 'a');
  EXPECT_EQ(ShownNote(atLimit), atLimit);
  EXPECT_FALSE(NoteCut(atLimit));
  EXPECT_EQ(ShownNote(""), "");
  const QString astral = QString(kNoteShown - 1, 'a') + QString::fromUcs4(U"\U0001F600") + "b";
  EXPECT_EQ(ShownNote(astral), QString(kNoteShown - 1, 'a') + kNoteGoesOn);
  EXPECT_TRUE(NoteCut(ShownNote(astral)));
}

}  // namespace
