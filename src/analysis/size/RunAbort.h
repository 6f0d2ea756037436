#pragma once
// How an analysis ends early: the operator's Abort in an Abort/Retry/Ignore box ends the
// run (its closing steps still run), not the program. The engine's quiet steps skip every
// other failure but let the abort through to the run.
#include <QString>
#include <functional>

struct RunAborted {};

// One statement of the engine: a failure is skipped without a message (false); an abort
// goes on up to the run.
bool EngineStep(const std::function<void()>& statement);

// An Abort/Retry/Ignore box; Abort raises RunAborted, Retry and Ignore are returned.
int AskAbortRetryIgnore(const QString& text, const QString& title);
