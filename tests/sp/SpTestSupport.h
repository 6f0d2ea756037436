#pragma once
// What the board-driver tests share: fresh driver and core state, a program folder of the
// test's own, a scripted operator, an error-report sink, the virtual clock, and the simulated
// board installed on the bus chosen.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/SpBus.h"
#include "sim/SimSignalProcessor.h"
#include "sp/SpState.h"
#include "support/BusPrinter.h"
#include "support/MachineStandIns.h"

namespace sptest {

using Bus = sim::SimSignalProcessor::Bus;

inline const char* BusName(Bus b) { return b == Bus::Isa ? "Isa" : "Pci"; }

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSpState();
    ResetCoreState();
    gSubtask.clear();
    SPBaseAddress = 0x240;
    ASSERT_TRUE(dir_.isValid());
    qputenv("OSTREL_PROGRAM_FOLDER", dir_.path().toUtf8());
    op = std::make_shared<prompts::ScriptedOperator>();
    prompts::Install(op);
    SetReportErrorSink([this](const ErrorReportInfo& info) {
      reports.push_back(info);
      return true;
    });
    clk::UseVirtualTime(true);
  }

  void TearDown() override {
    spbus::Install(nullptr);
    SetReportErrorSink(nullptr);
    ResetSpState();
    machine::RestoreProcessFolders();
  }

  // A simulated board on `bus`, installed and chosen by the driver.
  sim::SimSignalProcessor& useBoard(Bus bus) {
    board = std::make_shared<sim::SimSignalProcessor>();
    board->bus = bus;
    board->powerOn();
    spbus::Install(board);
    SelectSpBus(bus == Bus::Isa);
    return *board;
  }

  QString programFolder() const { return dir_.path() + "/"; }

  std::vector<QString> promptTexts() const {
    std::vector<QString> texts;
    for (const auto& p : op->asked()) texts.push_back(p.text);
    return texts;
  }

  std::shared_ptr<prompts::ScriptedOperator> op;
  std::shared_ptr<sim::SimSignalProcessor> board;
  std::vector<ErrorReportInfo> reports;

 private:
  QTemporaryDir dir_;
};

}  // namespace sptest
