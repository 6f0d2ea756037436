#include "platform/NumberPattern.h"

namespace rt::pattern {

std::vector<Tok> Tokenise(const QString& pattern) {
  std::vector<Tok> toks;
  const int n = int(pattern.size());
  for (int i = 0; i < n; ++i) {
    QChar c = pattern[i];
    switch (c.unicode()) {
      case u'0': toks.push_back({Tok::Zero, {}}); break;
      case u'#': toks.push_back({Tok::Hash, {}}); break;
      case u'.': toks.push_back({Tok::Point, {}}); break;
      case u',': toks.push_back({Tok::Comma, {}}); break;
      case u'"': {
        int j = int(pattern.indexOf(u'"', i + 1));
        if (j < 0) j = n;
        toks.push_back({Tok::Literal, pattern.mid(i + 1, j - i - 1)});
        i = j;
        break;
      }
      case u'\\':
        if (i + 1 < n) toks.push_back({Tok::Literal, QString(pattern[++i])});
        break;
      case u'E':
      case u'e':
        if (i + 2 < n && (pattern[i + 1] == u'+' || pattern[i + 1] == u'-') &&
            (pattern[i + 2] == u'0' || pattern[i + 2] == u'#')) {
          toks.push_back({Tok::Exp, pattern.mid(i, 2)});
          ++i;
          break;
        }
        [[fallthrough]];
      default: toks.push_back({Tok::Literal, QString(c)}); break;
    }
  }
  return toks;
}

QStringList Sections(const QString& pattern) {
  QStringList out;
  QString cur;
  bool quoted = false;
  for (int i = 0; i < pattern.size(); ++i) {
    QChar c = pattern[i];
    if (c == u'"') quoted = !quoted;
    if (c == u'\\' && i + 1 < pattern.size()) {
      cur += c;
      cur += pattern[++i];
      continue;
    }
    if (c == u';' && !quoted) {
      out << cur;
      cur.clear();
      continue;
    }
    cur += c;
  }
  out << cur;
  return out;
}

}  // namespace rt::pattern
