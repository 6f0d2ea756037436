#pragma once
// Each test gets fresh folders, a fresh settings file, a scripted operator, a recording
// shell and the virtual clock; an error report the test did not expect fails it.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test expects exactly `count` error reports in all.
  void expectReports(int count) { expectedReports_ = count; }
  const std::vector<ErrorReportInfo>& reports() const { return reports_; }

  QString dataFolder() const;
  QString programFolder() const;
  QString settingsFile() const;
  // Writes a file below the program folder (or data folder) with the given text.
  void writeProgramFile(const QString& name, const QByteArray& content) const;
  QByteArray readProgramFile(const QString& name) const;

  std::shared_ptr<prompts::ScriptedOperator> op;
  std::shared_ptr<shell::RecordingShell> desktop;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::vector<ErrorReportInfo> reports_;
  int expectedReports_ = 0;
};
