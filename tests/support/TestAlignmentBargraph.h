#pragma once
// The acoustic-alignment window installed before, with a test's own step after each of its
// bar graphs; installed while it lives, the one it replaced back after.
#include <functional>
#include <utility>

#include "acquisition/PointMeasurement.h"

class TestAlignmentBargraph final : public AcousticAlignmentWindow {
 public:
  explicit TestAlignmentBargraph(std::function<void()> after)
      : after_(std::move(after)), replaced_(InstallAcousticAlignmentWindow(this)) {}
  ~TestAlignmentBargraph() override { InstallAcousticAlignmentWindow(replaced_); }
  TestAlignmentBargraph(const TestAlignmentBargraph&) = delete;
  TestAlignmentBargraph& operator=(const TestAlignmentBargraph&) = delete;

  void drawBargraph() override {
    if (replaced_) replaced_->drawBargraph();
    after_();
  }

 private:
  std::function<void()> after_;
  AcousticAlignmentWindow* replaced_;
};
