#include "database/dataview/DataViewColumns.h"

#include <QRegularExpression>

#include <QHash>

#include "platform/NumberForms.h"

namespace dataview {

namespace {

struct Named {
  const char* heading;
  const char* field;
};

// Measurements columns 0 to 116 in band order.
std::vector<Named> MeasurementNames() {
  std::vector<Named> m = {
      {"Measurement Date", "Measurement Date"}, {"Temp", "Temp"}, {"pH", "pH"}, {"K1", "K1"}, {"Cvi", "C1"},
      {"CviPha", "E1"}, {"zp", "zp"}, {"zpMW", "K15"}, {"zpDu", "K2"}, {"zpNaq", "K14"}, {"zSize", "K18"},
      {"V1", "V1"}, {"PSM", "PSM"}, {"PSW", "PSW"},
      // Particle size details.
      {"ErrLog", "ERR_LOG"}, {"PSM_1", "PSM_1"}, {"PSM_2", "PSM_2"}, {"Psw_1", "PSW_1"}, {"Psw_2", "PSW_2"},
      {"Cont_1", "Cont_1"}, {"Cont_2", "Cont_2"}, {"ErrBi", "ERR_BI"}, {"PSMBi", "PSMBi"}, {"PSMN", "PSMN"},
      {"PSMM", "PSMM"}, {"PSMW", "PSMW"}, {"d10log", "E5"}, {"d16log", "E6"}, {"d50log", "E7"}, {"d86log", "E8"},
      {"d90log", "E9"}, {"d10bi", "E10"}, {"d16bi", "E11"}, {"d50bi", "E12"}, {"d86bi", "E13"}, {"d90bi", "E14"},
      {"FraDim", "V10"}, {"FraPri", "V8"}, {"FraDen", "V9"}, {"%R_1", "D15"}, {"%R_2", "D50"}, {"d50_3", "D85"},
      {"w_3", "SQR(D85/D16)"}, {"Err_3", "SHELL_2"}, {"ScatC", "E20"}, {"Vf", "V20"}, {"Hook", "VN21"},
      {"Vf_zp", "V15"}, {"Vf_d50", "V16"}, {"Vf_stdv", "V17"}, {"SS_log", "V4"}, {"PV_log", "V19"},
      {"SS_bi", "V5"}, {"Err_mon", "ERR_MONO"}, {"Err_sub", "SHELL_1"}};
  static const char* const kAttenuation[] = {"A1",  "A2",  "A3",  "A4",  "A5",  "A6",  "A7",
                                             "A8",  "A9",  "A10", "A11", "A12", "A13", "A14",
                                             "A15", "A16", "A17", "A18", "A19", "A20", "A21"};
  for (const char* a : kAttenuation) m.push_back({a, a});
  const std::vector<Named> rest = {
      {"F_low", "F_low"}, {"F_high", "F_high"}, {"N_exp", "N_exp"}, {"Err_exp", "ERR_EXP"},
      // Electroacoustic details.
      {"MWf", "K11"}, {"Du", "K12"}, {"kA", "K5"}, {"Debye", "K6"}, {"a_zeta", "a_zeta"}, {"w_zeta", "K3"},
      {"u", "K7"}, {"Cvi_f2", "C2"}, {"Cvi_f3", "C3"}, {"Cvi_f4", "C4"}, {"Cvip", "err_th_con"},
      {"CvipM", "K16"}, {"CvipDu", "K21"}, {"Cvipx", "K4"}, {"Cvipf2", "E2"}, {"Cvipf3", "E3"},
      {"Cvipf4", "E4"}, {"CvipN", "K20"}, {"Valen", "E15"}, {"Charge", "K19"}, {"D*", "K13"},
      // Sample modifications, analysis parameters, rheology.
      {"Meq", "E18"}, {"Vol", "E19"}, {"WFR", "Weight_Fraction"}, {"Reag", "E17"},
      {"aStrat", "E16"}, {"F_min", "F_min"}, {"F_max", "F_max"}, {"d_min", "min_size"}, {"d_max", "max_size"},
      {"dMinM", "min_size_mix"}, {"dMaxM", "max_size_mix"},
      {"Modulus", "V11"}, {"Compress", "V12"}, {"BulkVisd", "VN11"}, {"Lv_10M", "VN12"}, {"Lv_100", "VN13"}};
  m.insert(m.end(), rest.begin(), rest.end());
  return m;
}

std::vector<Column> MakeColumns() {
  std::vector<Column> all;
  all.push_back({0, Band::Samples, 0, QString(), QString(), false});
  const struct {
    const char* heading;
    const char* field;
    bool right;
  } samples[] = {{"Sample Date", "Sample Date", false},
                 {"wt%", "wtf", true},
                 {"Dispersed Phase", "Dispersed Phase", false},
                 {"xwt%", "wtf extra", true},
                 {"Extra Dispersed Phase", "Extra Dispersed Phase", false},
                 {"Medium", "Medium", false},
                 {"Mfr", "Manufacturer", false},
                 {"Trade", "Trade Name", false},
                 {"ID", "Chemical name", false}};
  int grid = 1;
  for (const auto& s : samples) {
    all.push_back({grid, Band::Samples, grid, s.heading, s.field, s.right});
    ++grid;
  }
  const Named experiments[] = {{"Experiment Date", "Experiment Date"},
                               {"Titr Prot", "Titration Protocol"},
                               {"T Prot", "Experiment Text"},
                               {"N", "Notes"}};
  for (int i = 0; i < 4; ++i)
    all.push_back({grid++, Band::Experiments, i, experiments[i].heading, experiments[i].field, false});
  const auto measurements = MeasurementNames();
  for (int n = 0; n < int(measurements.size()); ++n)
    all.push_back({grid++, Band::Measurements, n, measurements[size_t(n)].heading, measurements[size_t(n)].field, n > 0});
  return all;
}

}  // namespace

const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = MakeColumns();
  return columns;
}

const QStringList& SamplesHeaderTexts() {
  // The format string of the Samples band, split at its bars; the alignment marks dropped.
  static const QStringList texts = [] {
    const QString format =
        "  |      |>wt%    |<Disperse Phase      |>xwt% |<Ext Disp Phase |<Medium      |<Mfr |<Trade|<ID    ";
    QStringList out;
    for (QString part : format.split('|')) {
      if (part.startsWith('<') || part.startsWith('>')) part.remove(0, 1);
      out << part;
    }
    return out;
  }();
  return texts;
}

int GroupColor(int c) {
  if (c <= 0) return -1;
  if (c <= 9) return Rgb(255, 255, 207);
  if (c <= 13) return Rgb(207, 255, 207);
  if (c <= 27) return Rgb(192, 223, 255);
  if (c <= 68) return Rgb(239, 239, 239);
  if (c <= 93) return Rgb(220, 220, 220);
  if (c <= 114) return Rgb(255, 207, 207);
  if (c <= 118) return Rgb(255, 255, 207);
  if (c <= 125) return Rgb(207, 239, 207);
  return Rgb(239, 239, 239);
}

std::optional<QString> HeadingFormat(const QString& heading) {
  static const QHash<QString, QString> formats = {
      {"wt%", "#0.0"},          {"xwt%", "#0.0"},         {"temp", "##0.0"},        {"ph", "#0.0"},
      {"v1", "#000.0"},         {"zp", "##0.0"},          {"cvi", "###,###,000"},   {"cvipha", "##0.00"},
      {"vol", "##0.00"},        {"d_max", "###0.0"},      {"k1", "0.00E+00"},       {"compress", "0.00E+00"},
      {"bulkvisd", "0.00E+00"}, {"lv_10m", "0.00E+00"},   {"lv_100", "0.00E+00"}};
  const auto it = formats.constFind(heading.toLower());
  if (it == formats.cend()) return std::nullopt;
  return *it;
}

std::optional<QString> ColumnFormat(const Column& column) {
  if (column.heading.isEmpty()) return std::nullopt;
  if (auto f = HeadingFormat(column.heading)) return f;
  if (column.right) return QStringLiteral("##0.000");
  return std::nullopt;
}

QString FormatCell(const QString& text, const QString& format) {
  if (text.isEmpty()) return text;
  return rt::Format(rt::ValStopAtBlank(text), format);
}

int FixedWidth(int c, bool wtfExtraIsUsed) {
  static const int widths[] = {200, 0, 500, 1200, 500, 600, 1200, 0, 0, 2000, 1900, 400, 400, 200};
  if (c == 4 || c == 5) return wtfExtraIsUsed ? widths[c] : 0;
  return widths[c];
}

int MeasurementWidth(int n) {
  switch (n) {
    case 0:
      return 1700;
    case 1:
      return 500;
    case 2:
      return 400;
    case 3:
      return 800;
    case 4:
      return 900;
    default:
      return (n >= 50 && n <= 52) || (n >= 112 && n <= 116) ? 800 : 600;
  }
}

const std::array<QString, 9>& BuiltInSetCaptions() {
  static const std::array<QString, 9> captions = {QString(),
                                                  "All fields",
                                                  "      Basic measurements",
                                                  "      Particle Size Details",
                                                  "      Acoustic Attenuation",
                                                  "      ElectroAcoustic Details",
                                                  "      Sample modfications",
                                                  "      Analysis parameters",
                                                  "      Rheology"};
  return captions;
}

ColumnRange BuiltInSetRange(int item) {
  static const ColumnRange ranges[] = {{0, -1},    {0, 116},   {0, 13},    {14, 54}, {55, 79},
                                       {80, 100}, {101, 104}, {105, 111}, {112, 116}};
  return item >= 1 && item <= 8 ? ranges[item] : ColumnRange{0, -1};
}

SetTicks ClickSet(SetTicks ticks, int item) {
  if (item < 1 || item > kSetItems) return ticks;
  ticks[size_t(item)] = !ticks[size_t(item)];
  if (ticks[size_t(item)]) {
    const bool alone = item == 1 || item >= kFirstCustomItem;
    for (int k = 1; k <= kSetItems; ++k)
      if (k != item && (alone || k == 1 || k >= kFirstCustomItem)) ticks[size_t(k)] = false;
  } else {
    ticks[2] = true;
  }
  return ticks;
}

QString BuiltInColumnList(const SetTicks& ticks) {
  QString list;
  for (int item = 1; item <= 8; ++item) {
    if (!ticks[size_t(item)]) continue;
    const ColumnRange r = BuiltInSetRange(item);
    for (int n = r.first; n <= r.last; ++n) list += QStringLiteral("%1,").arg(n, 3, 10, QChar('0'));
  }
  return list;
}

bool ListHas(const QString& list, int n) { return list.contains(QStringLiteral("%1,").arg(n, 3, 10, QChar('0'))); }

QString ActiveColumnList(const SetTicks& ticks, const QString& builtIn, const std::array<QString, kCustomSets + 1>& custom) {
  for (int k = 1; k <= kCustomSets; ++k)
    if (ticks[size_t(8 + k)]) return custom[size_t(k)];
  return builtIn;
}

std::vector<int> MeasurementWidths(const QString& list) {
  std::vector<int> widths(kMeasurementColumns);
  for (int n = 0; n < kMeasurementColumns; ++n) widths[size_t(n)] = ListHas(list, n) ? MeasurementWidth(n) : 0;
  return widths;
}

bool CustomSetNameFits(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  for (const QChar c : name)
    if (c == u',' || c.category() == QChar::Other_Control || c.category() == QChar::Other_NotAssigned) return false;
  return true;
}

CustomSets ReadCustomSets(const QStringList& lines) {
  // Column numbers, each of three digits and a comma; an empty set is stored as a lone comma.
  static const QRegularExpression columns("^(,|(\\d{3},)*)$");
  CustomSets sets;
  for (const QString& line : lines) {
    if (line.size() <= 5) continue;  // too short to be a set: the next line takes its slot
    if (sets.counted == kCustomSets) break;
    // A line without its name's comma is no set; nothing after it is read.
    const qsizetype comma = line.indexOf(',');
    if (comma < 0) break;
    // A name and its column numbers, or it is passed over: no menu item of stray bytes.
    const QString name = line.left(comma), list = line.mid(comma + 1);
    if (!CustomSetNameFits(name) || !columns.match(list).hasMatch()) {
      ++sets.skipped;
      continue;
    }
    sets.captions << name;
    sets.lists << list;
    ++sets.counted;
  }
  return sets;
}

}  // namespace dataview
