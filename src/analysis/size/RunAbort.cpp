/*
 * Turns the operator's Abort into an exception that passes through the quiet steps, where other
 * failures end as false.
 */
#include "analysis/size/RunAbort.h"

#include "core/ErrorReport.h"
#include "platform/Prompts.h"

bool EngineStep(const std::function<void()>& statement) {
  bool aborted = false;
  const bool ok = QuietStep([&] {
    try {
      statement();
    } catch (const RunAborted&) {
      // Only noted here and thrown again once QuietStep has returned.
      aborted = true;
    }
  });
  if (aborted) throw RunAborted{};
  return ok;
}

int AskAbortRetryIgnore(const QString& text, const QString& title) {
  const int answer = prompts::MsgBox(text, prompts::AbortRetryIgnore, title);
  if (answer == prompts::Abort) throw RunAborted{};
  return answer;
}
