// The print of a window: one PDF page in the data folder's "Prints", and the page routine
// that paints the window's image on any device.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/PrintWindow.h"
#include "platform/RuntimeError.h"
#include "support/MachineStandIns.h"

namespace {

class PrintWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("OSTREL_DATA_FOLDER", dir.path().toUtf8());
    clk::UseVirtualTime(true);
    clk::SetNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30)));
    window.resize(300, 200);
    window.setStyleSheet("background: white;");
    mark = new QWidget(&window);
    mark->setGeometry(200, 120, 60, 40);
    mark->setStyleSheet("background: rgb(255, 0, 0);");
    mark->setAutoFillBackground(true);
  }
  void TearDown() override {
    machine::RestoreProcessFolders();
  }
  QString prints() const { return QDir(dir.path()).filePath("Prints"); }
  QTemporaryDir dir;
  QWidget window;
  QWidget* mark = nullptr;
};

int Pages(const QByteArray& pdf) { return int(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page(?!s)"))); }

TEST_F(PrintWindowTest, OnePdfPageNamedByTheMinuteInAFolderMadeWhenMissing) {
  ASSERT_FALSE(QDir(prints()).exists());
  const QString file = ui::PrintWindow(window);
  EXPECT_EQ(file, prints() + "/2612312359.pdf");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_EQ(Pages(pdf), 1);
}

TEST_F(PrintWindowTest, AFileOfThatNameIsReplaced) {
  QDir().mkpath(prints());
  {
    QFile old(prints() + "/2612312359.pdf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
  }
  const QString file = ui::PrintWindow(window);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_FALSE(pdf.contains("xxxxxxxx"));
  EXPECT_EQ(QDir(prints()).entryList(QDir::Files).size(), 1);
}

TEST_F(PrintWindowTest, AFolderThatCannotBeMadeRaises) {
  // A file where the folder should be.
  QFile blocker(prints());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(ui::PrintWindow(window), rt::RuntimeError);
}

TEST_F(PrintWindowTest, ThePageShowsTheWindowScaledToFitAndCentred) {
  // A page twice the window's size: the image fills it, each part in its place.
  QImage page(600, 400, QImage::Format_RGB32);
  ui::PaintWindowPage(window, page);
  EXPECT_EQ(QColor(page.pixel(460, 280)), QColor(255, 0, 0));  // inside the mark
  EXPECT_EQ(QColor(page.pixel(100, 100)), QColor(255, 255, 255));
  // A page of another shape keeps the window's proportions, centred.
  QImage tall(300, 600, QImage::Format_RGB32);
  ui::PaintWindowPage(window, tall);
  // The window spans y 200..400; the mark at 120..160 of 200 lands at 320..360.
  EXPECT_EQ(QColor(tall.pixel(230, 340)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(tall.pixel(230, 100)), QColor(255, 255, 255));  // white margin above
}

}  // namespace
