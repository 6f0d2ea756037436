/*
 * Assembles protocol texts as plain strings and tests them. The built-in protocol starts as 52
 * empty fields, has its sparse table laid over them and is then joined into the comma-ended form.
 */
#include "protocol/DesignProtocols.h"

#include "devices/temperature/TemperatureProtocol.h"

namespace {

// The fields of the built-in protocol that are not empty (field number, text).
const struct {
  int field;
  const char* text;
} kTimeProtocol[] = {
    {1, "time"}, {2, "1"},      {3, "16"},   {4, "3"},    {5, "1"},     {6, "Lin"},  {7, "Incr"},
    {8, "1"},    {9, "3"},      {10, "0.25"}, {11, "0.002"}, {12, "None"}, {13, "None"}, {14, "-300"},
    {15, "300"}, {21, "0.002"}, {22, "0"},   {23, "60"},  {24, "5"},    {25, "0"},   {29, "0"},
    {51, "3"},   {52, "100"},
};

}  // namespace

QString JoinTitrationFields(const QStringList& fields) {
  QString text;
  // QStringList::value gives an empty string past the end of a short list, so the text has 52
  // commas whatever the input's length.
  for (int i = 0; i < kTitrationFieldCount; ++i) text += fields.value(i) + QLatin1Char(',');
  return text;
}

QString BuiltInTimeProtocol() {
  QStringList fields;
  for (int i = 0; i < kTitrationFieldCount; ++i) fields << QString();
  // Field numbers count from 1 and the list from 0: field 21 goes to index 20.
  for (const auto& f : kTimeProtocol) fields[f.field - 1] = QString::fromLatin1(f.text);
  return JoinTitrationFields(fields);
}

// A slot number outside the known ones also gets "None".
QString StartProtocolText(int slot) {
  if (slot == 3 || slot == 4) return kStartTitrationProtocol;
  if (slot == 5) return kDefaultTemperatureProtocol;
  return QStringLiteral("None");
}

bool NoReagentsDispensed(const QString& slot3, const QString& slot4) {
  return slot3.startsWith(QLatin1String("None")) && slot4.startsWith(QLatin1String("None"));
}
