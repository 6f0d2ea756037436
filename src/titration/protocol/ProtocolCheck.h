#pragma once
// One check of a whole titration protocol text before anything uses it: the editor's OK,
// a procedure file's load, the data view's hand-over and the run's start all ask it, so a
// protocol that would crash, hang or dose what nobody asked for never reaches the
// controller. The text itself is never changed.
#include <QString>
#include <functional>
#include <optional>

namespace titration {

// The reagent box of burette 0 or 1 (its reagent name as the burette window shows it).
using ReagentOfBurette = std::function<QString(int burette)>;

// Why the protocol cannot be run, in one message that names the field and what it takes;
// none when it can. Without `reagentIn` the reagents are not looked for in the burettes.
std::optional<QString> ProtocolProblem(const QString& protocol, const ReagentOfBurette& reagentIn = {});

}  // namespace titration
