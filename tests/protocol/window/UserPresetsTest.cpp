/*
 * Drives the measurement editor through its user setup slots: a save writes the grids to the
 * slot's text file, and choosing the slot's mode button reads them back. Slot n belongs to mode
 * button n + 4, so slot 3 is button 7 with a caption that starts "U3:". The tests edit the static
 * mEdit directly, save or hand-write a slot file, choose the button and compare the grids with a
 * copy taken before. Questions and messages land in op, which also supplies the name typed in, so
 * an answer has to be queued before the save.
 */
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "protocol/ProtocolTestSupport.h"
#include "protocol/UserPresets.h"

namespace {

class UserPresetsTest : public ProtocolTest {
 protected:
  // An editor over an attenuation and a CVI grid, committed once so both are defined.
  FrmMeasProt& definedEditor() {
    tick({"ChkAttenuation", "ChkCVp"});
    repeat("1");
    CommitMeasurementSelection();
    return editor();
  }
  QStringList lines(int slot) {
    return QString::fromLatin1(readProgramFile(UserPresetFileName(slot))).split("\r\n", Qt::SkipEmptyParts);
  }
};

TEST_F(UserPresetsTest, SavedGridsComeBackWhenTheSlotIsChosen) {
  FrmMeasProt& f = definedEditor();
  FrmMeasProt::mEdit.GridDef(1).ITMax = 0.5f;
  FrmMeasProt::mEdit.GridDef(1).ParamStatus = 0x23;
  FrmMeasProt::mEdit.NomParamStatus = 0x23;
  // Singles are written with 7 digits; the preset's computed gap needs 8.
  FrmMeasProt::mEdit.GridDef(1).glo = 0.325f;
  // Copied once the last of the edits above is in, because the comparisons after the reload are
  // made against exactly what was saved.
  const MeasurementProtocol saved = FrmMeasProt::mEdit;
  op->answerText("Run A");
  f.mnuFileSAveUser_Click(3);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "What name would you like to use for this setup condition?");
  EXPECT_EQ(op->asked()[0].title, "Name Setup Parameters");
  EXPECT_EQ(op->asked()[0].defaultText, "");
  EXPECT_EQ(f.OptSetupMode(7)->text(), "U3:Run A");
  const QStringList file = lines(3);
  ASSERT_EQ(file.size(), 10);
  EXPECT_EQ(file[0], "\"Run A\"");
  // 35 is the status 0x23 in decimal, and the closing 2 is the number of grids that follow.
  EXPECT_EQ(file[1], "35,1,2");
  EXPECT_EQ(file[2], "1,3,99.5,18,1,1,.325,20,21,1,1");
  EXPECT_EQ(file[4].section(',', 5, 5), ".5");  // ITMax keeps its fraction

  // Both grids are spoiled after the save, so they can equal the copy again only if the reload
  // really replaced them.
  FrmMeasProt::mEdit.GridDef(1).fnum = 2;
  FrmMeasProt::mEdit.GridDef(2).flo = 9;
  f.OptSetupMode(7)->setChecked(true);
  EXPECT_EQ(FrmMeasProt::mEdit.NomParamStatus, 7);  // the mode chosen, not the file's
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1), saved.GridDef(1));
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(2), saved.GridDef(2));

  // The second save offers the name again.
  op->answerText("");
  // An empty answer leaves the caption as the bare prefix "U3:", without the old name.
  f.mnuFileSAveUser_Click(3);
  EXPECT_EQ(op->asked().back().defaultText, "Run A");
  EXPECT_EQ(f.OptSetupMode(7)->text(), "U3:");
}

TEST_F(UserPresetsTest, TheAutoStartSlotNeverAsks) {
  FrmMeasProt& f = definedEditor();
  f.mnuFileSAveUser_Click(6);
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(lines(6).value(0), "\"AutoStart\"");
  EXPECT_EQ(f.OptSetupMode(10)->text(), "U6:AutoStart");
}

TEST_F(UserPresetsTest, OnlyTheGridsOfTheFilesPropertiesAreReplacedAndTheLastMatchWins) {
  FrmMeasProt& f = definedEditor();
  // Both grids of the file carry param 3, the property of the editor's second grid. That grid
  // therefore takes flo 4 and then flo 5, and the attenuation grid finds no match and stays.
  MeasurementProtocol file;
  file.Snum = 2;
  file.GridDef(1).param = 3;
  file.GridDef(1).flo = 4;
  file.GridDef(2).param = 3;
  file.GridDef(2).flo = 5;
  WriteUserPreset(1, "CVI only", file);
  const GridRecord attenuation = FrmMeasProt::mEdit.GridDef(1);
  f.OptSetupMode(5)->setChecked(true);
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1), attenuation);
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(2).flo, 5.0f);
  EXPECT_EQ(f.OptSetupMode(5)->text(), "U1:CVI only");
}

TEST_F(UserPresetsTest, AMissingSlotChangesNothing) {
  FrmMeasProt& f = definedEditor();
  const MeasurementProtocol before = FrmMeasProt::mEdit;
  f.OptSetupMode(6)->setChecked(true);
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(FrmMeasProt::mEdit.GridDef(1), before.GridDef(1));
  EXPECT_EQ(f.OptSetupMode(6)->text(), "U2:");
}

// A damaged file is refused whole: applying part of it would leave zeros in the grids.
TEST_F(UserPresetsTest, ADamagedFileIsRefusedWhole) {
  // Each text breaks one rule: a grid line cut off, no count line, "x" where a number belongs, 9
  // grids announced, or 99999 as the frequency count, which a 16-bit number (at most 32767) cannot
  // hold.
  const struct {
    const char* why;
    QByteArray text;
  } files[] = {
      {"short", "\"A\"\r\n1,1,1\r\n3,3.3,3.3,1,1,1\r\n"},
      {"no count", "\"A\"\r\n"},
      {"text for a number", "\"A\"\r\n1,1,1\r\n3,x,3.3,1,1,1,0,0,2,0,1\r\n1,1\r\n"
                            "1,0,.1,40,10,5,0,0,0,0,0,0,0\r\n20,-140,220,100,100,1,1,.8,0,0,0\r\n"},
      {"too many grids", "\"A\"\r\n1,1,9\r\n"},
      {"out of range", "\"A\"\r\n1,1,1\r\n3,3.3,3.3,99999,1,1,0,0,2,0,1\r\n1,1\r\n"
                       "1,0,.1,40,10,5,0,0,0,0,0,0,0\r\n20,-140,220,100,100,1,1,.8,0,0,0\r\n"},
  };
  FrmMeasProt& f = definedEditor();
  const MeasurementProtocol before = FrmMeasProt::mEdit;
  for (const auto& c : files) {
    SCOPED_TRACE(c.why);
    writeProgramFile(UserPresetFileName(2), c.text);
    // Clears the earlier prompts, so the count of one below belongs to this round.
    op->clear();
    f.OptSetupMode(6)->setChecked(true);
    EXPECT_EQ(FrmMeasProt::mEdit.GridDef(2), before.GridDef(2));
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_TRUE(op->asked()[0].text.startsWith("The user setup Setup_02.txt cannot be used: ")) << op->asked()[0].text.toStdString();
    f.OptSetupMode(1)->setChecked(true);  // so the next round selects the slot again
    // Puts the grid back to the compared values, whatever choosing mode 1 did to it.
    FrmMeasProt::mEdit.GridDef(2) = before.GridDef(2);
  }
}

TEST_F(UserPresetsTest, NamesThatTheFileCannotHoldAreRefused) {
  FrmMeasProt& f = definedEditor();
  // The file keeps the name in quotes on a line of its own, which a quote inside the name would
  // end early.
  for (const char* name : {"say \"hi\"", "tab\there"}) {
    op->clear();
    op->answerText(name);
    f.mnuFileSAveUser_Click(2);
    // The first prompt is the question for the name, the second the refusal.
    ASSERT_EQ(op->asked().size(), 2u);
    EXPECT_TRUE(op->asked()[1].text.endsWith("The setup was not saved.")) << name;
    EXPECT_FALSE(QFile::exists(UserPresetPath(2)));
    EXPECT_EQ(f.OptSetupMode(6)->text(), "U2:");
  }
}

TEST_F(UserPresetsTest, AFailedSaveIsReportedAndKeepsTheOldCaption) {
  FrmMeasProt& f = definedEditor();
  QDir().mkpath(paths::ProgramFolder() + UserPresetFileName(4));  // a folder where the file belongs
  op->answerText("B");
  f.mnuFileSAveUser_Click(4);
  // The question for the name comes first, then the report of the failure. The caption changes
  // only after a save that worked.
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(op->asked()[1].text.startsWith("The setup could not be saved to Setup_04.txt")) << op->asked()[1].text.toStdString();
  EXPECT_EQ(f.OptSetupMode(8)->text(), "U4:");
}

}  // namespace
