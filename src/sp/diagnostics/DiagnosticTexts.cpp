/*
 * Builds message-box tables as plain text, one tab-separated line for each attenuator number or
 * RAM word.
 */
#include "sp/diagnostics/DiagnosticTexts.h"

#include "platform/NumberForms.h"

namespace {
constexpr QChar kTab = u'\t';
constexpr QChar kLf = u'\n';
constexpr int kShownRows = 13;
}  // namespace

QString AttenControlLine(int number, const AttenSetting& s) {
  return rt::StrInt(number) + kTab + rt::StrInt(s.ControlWord) + kTab + rt::Hex16(s.ControlWord) + kTab +
         rt::StrSng(s.dBTotal) + kLf;
}

QString AttenControlText(const std::function<AttenSetting(int)>& row, const DiagnosticStep& step) {
  QString text;
  // The header is a step of its own, so rows can still follow if it fails.
  step([&] { text = QStringLiteral("AttNo\tDrive\tHex\tAtt(db)\n"); });
  for (int n = 1; n <= kShownRows; ++n) {
    // The line joins the text only once it is whole.
    QString line;
    if (step([&] { line = AttenControlLine(n, row(n)); })) text += line;
  }
  return text;
}

QString ReadRamText(const std::vector<int16_t>& words) {
  QString text = QStringLiteral("Address\tAttNo\tHex\n");
  // Addresses count from 1 while the vector counts from 0. A word of -1 shows as -1 in decimal and
  // FFFF in hexadecimal.
  for (size_t i = 0; i < words.size(); ++i)
    text += rt::StrInt(int64_t(i) + 1) + kTab + rt::StrInt(words[i]) + kTab + rt::Hex16(words[i]) + kLf;
  return text;
}
