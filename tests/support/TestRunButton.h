#pragma once
// The Run button with a test's own Stop press, installed while it lives; the phase still
// reaches the button it replaced, which comes back after.
#include <functional>
#include <utility>

#include "state/run/RunState.h"

class TestRunButton final : public run::RunButtonView {
 public:
  explicit TestRunButton(std::function<void()> press)
      : press_(std::move(press)), replaced_(run::InstallRunButtonView(this)) {}
  ~TestRunButton() override { run::InstallRunButtonView(replaced_); }
  TestRunButton(const TestRunButton&) = delete;
  TestRunButton& operator=(const TestRunButton&) = delete;

  void mirrorPhase(run::RunPhase phase) override {
    if (replaced_) replaced_->mirrorPhase(phase);
  }
  void pressStop() override { press_(); }

 private:
  std::function<void()> press_;
  run::RunButtonView* replaced_;
};
