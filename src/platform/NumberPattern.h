#pragma once
// The tokens of a number format pattern, as the general and the fast path both read them.
#include <QString>
#include <QStringList>
#include <vector>

namespace rt::pattern {

struct Tok {
  enum Kind { Zero, Hash, Point, Comma, Literal, Exp } kind;
  QString text;  // Literal text; Exp: "E+" / "e-" etc.
};

std::vector<Tok> Tokenise(const QString& pattern);
// The sections "pos;neg;zero", split on ";" outside quotes and escapes.
QStringList Sections(const QString& pattern);

}  // namespace rt::pattern
