/*
 * Writes the procedure file and the sample set-up file as flat runs of items, and checks the items
 * read back before anything is restored from them. An item is known by its position alone: in a
 * procedure file the labels count too, so the writers, the GridFields table and the checks must
 * agree on each place. The checks try the same conversions that fill a grid and return the first
 * reason for refusal, or an empty text. Adding, dropping or moving an item in a writer therefore
 * means changing the numbers in its check as well.
 */
#include "records/SetupFiles.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"
#include "protocol/AprioriSize.h"
#include "sample/BoxInput.h"

namespace records {

namespace {

using rt::Item;

// The shortest text that reads back as the same single: seven digits mostly, the double's
// fifteen where seven would land on a neighbour.
Item SingleItem(float v) {
  // The seven-digit text is tried by reading it back. 0.1 returns as the same single and is
  // written so; 16777215 would come back as 16777220, so it is written as a double.
  const QString seven = rt::PlainNumberSng(v);
  try {
    if (rt::CSng(rt::CDblText(seven)) == v) return Item(v);
  } catch (const rt::RuntimeError&) {
  }
  // Also reached when the short text raises on the way back, which counts as no match.
  return Item(double(v));
}

Item Int(int16_t v) { return Item(int(v)); }
Item Lng(int32_t v) { return Item(long(v)); }

// The first member pointer that is set decides the type; a field with neither integer pointer is
// taken as a single without a test.
Item FieldItem(const GridRecord& g, const GridField& f) {
  if (f.int16) return Int(g.*f.int16);
  if (f.int32) return Lng(g.*f.int32);
  return SingleItem(g.*f.single);
}

// Three lines, each its label and the fields up to the next label.
void WriteGrid(rt::SeqWriter& f, const GridRecord& g) {
  // Offsets count from the grid's first label at 0. The other two labels take 11 and 20, which is
  // why no field has those offsets; a grid fills 29 items, 0 to 28.
  const struct {
    const char* label;
    int first, last;
  } lines[] = {{"  Grid Schedule:", 1, 10}, {"  Run Parameters:", 12, 19}, {"  Data reduction parameters:", 21, 28}};
  for (const auto& line : lines) {
    std::vector<Item> items{line.label};
    // Items are added in table order, so GridFields must stay sorted by offset for each to land on
    // its place.
    for (const GridField& field : GridFields())
      if (field.offset >= line.first && field.offset <= line.last) items.push_back(FieldItem(g, field));
    f.write(items);
  }
}

// Keeps a null text apart from an empty one: null becomes an item without a value, while an empty
// text is written as text.
Item TextItem(const QString& text) { return text.isNull() ? Item() : Item(text); }

}  // namespace

// The one table that ties a grid's members to their places, used for writing, restoring and
// checking alike. Each entry sets exactly one of the three member pointers.
const std::vector<GridField>& GridFields() {
  using G = GridRecord;
  auto i = [](int offset, int16_t G::* m) { return GridField{offset, m, nullptr, nullptr}; };
  auto l = [](int offset, int32_t G::* m) { return GridField{offset, nullptr, m, nullptr}; };
  auto s = [](int offset, float G::* m) { return GridField{offset, nullptr, nullptr, m}; };
  static const std::vector<GridField> fields = {
      s(1, &G::flo),           s(2, &G::fhi),           i(3, &G::fnum),           i(4, &G::fscale),
      i(5, &G::fdir),          s(6, &G::glo),           s(7, &G::ghi),            i(8, &G::gnum),
      i(9, &G::gscale),        i(10, &G::gdir),         i(12, &G::RunLevel),      s(13, &G::EquilibrateTime),
      i(14, &G::AuxInfo),      i(15, &G::AuxInfo2),     i(16, &G::SNTarget),      i(17, &G::SNAbort),
      s(18, &G::ITMax),        l(19, &G::ParamStatus),  i(21, &G::SNMin),         i(22, &G::SignalMin),
      i(23, &G::SensorLossMax), i(24, &G::ColloidLossMax), s(25, &G::dbCmErrorMax), s(26, &G::dbCmMhzErrorMax),
      s(27, &G::PercentErrorMax), s(28, &G::CCMin),
  };
  return fields;
}

// The item is converted before the assignment, so one that raises leaves the field as it was.
void SetGridField(GridRecord& grid, const GridField& field, const QString& item) {
  if (field.int16)
    grid.*field.int16 = ItemInt(item);
  else if (field.int32)
    grid.*field.int32 = ItemLng(item);
  else
    grid.*field.single = ItemSng(item);
}

// These three go through a double and then narrow it. A text that is no number, or a number beyond
// the type, raises a RuntimeError, which the checks below turn into a reason.
int16_t ItemInt(const QString& item) { return rt::CInt(rt::CDblText(item)); }
int32_t ItemLng(const QString& item) { return rt::CLng(rt::CDblText(item)); }
float ItemSng(const QString& item) { return rt::CSng(rt::CDblText(item)); }

void WriteSopFile(const QString& path, const SopSetup& s) {
  const int g = int(s.grids.size());
  // Refused before WriteBeside is called, so too many grids never touch a file on disk.
  if (g > sop::kMaxGrids)
    rt::Raise(rt::ErrInvalidCall, QStringLiteral("A procedure file holds at most %1 grids").arg(sop::kMaxGrids));
  WriteBeside(path, [&](rt::SeqWriter& f) {
    // The four empty items hold places 12 to 15 and the 99 place 16. They keep "Apriori info:" at
    // 17 and the mean size at 18, where SopItemsProblem looks for it.
    f.write({"Sample Definition:", s.medium, s.phase2State, s.phase2, s.phase3State, s.phase3, s.weightP2, s.weightP3,
             s.chemicalName, s.manufacturer, s.tradeName, Item(), Item(), Item(), Item(), Int(99)});
    f.write({"Apriori info:", s.aprioriMean, s.aprioriExtra, s.aprioriStDev, Int(s.aprioriSize)});
    f.write({"Experiment design:", Int(s.attenuation), Int(s.conductivity), Int(s.cvi), Int(s.impedance),
             Int(s.runTA)});
    f.write({"Titration protocol:", TextItem(s.titrationProtocol)});
    f.write({"Temperature protocol:", TextItem(s.temperatureProtocol)});
    // The grid count is item 33, the repeat count 34 and the status 35. The line is left open
    // because a pair for each grid follows on it: two grids fill items 36 to 39.
    f.writeNoNewline({"Measurement Summary:", Int(int16_t(g)), Int(s.repeatCount), Lng(s.nomParamStatus)});
    // ParamStatus is written twice, here and at offset 19 of the grid's own lines; both places
    // come from the same member.
    for (const GridRecord& grid : s.grids) f.writeNoNewline({Lng(grid.param), Lng(grid.ParamStatus)});
    f.write({});
    f.write({"Measurement Details for each Grid:"});
    for (const GridRecord& grid : s.grids) WriteGrid(f, grid);
    f.write({"Options", Lng(s.optionsStartup), Lng(s.optionsUser), Lng(s.optionsSecurity), Lng(s.optionsShutDown),
             Lng(s.optionsTest)});
    f.write({"MyAnalysisString:", s.analysisString});
  });
}

// This file has no labels. Its three lines hold 7, 4 and 7 items, 18 in all, so the weights are
// items 6 and 7 and the sample mode is item 18.
void WriteSetupFile(const QString& path, const SetupValues& s) {
  WriteBeside(path, [&](rt::SeqWriter& f) {
    f.write({s.medium, s.phase2State, s.phase2, s.phase3State, s.phase3, s.weightP2, s.weightP3});
    f.write({s.aprioriMean, s.aprioriExtra, s.aprioriStDev, Int(s.aprioriSize)});
    f.write({Int(s.attenuation), Int(s.conductivity), Int(s.cvi), Int(s.impedance), TextItem(s.titrationProtocol), Int(s.runTA),
             Int(s.sampleMode)});
  });
}

// Stops at `limit` items however long the file is; `more`, if given, tells whether anything was
// left unread.
QStringList ReadItems(const QString& path, int limit, bool* more) {
  rt::SeqReader r(path);
  QStringList items;
  while (!r.eof() && items.size() < limit) items << r.readText();
  if (more) *more = !r.eof();
  return items;
}

namespace {

QString Quoted(const QString& t) { return "\"" + t + "\""; }

// Why item k (1-based), restored into `field`, cannot be taken; empty when it can.
QString CheckBoxItem(const QStringList& items, int k, const char* field, int highest) {
  // Items are numbered from 1 as in the messages, the list from 0; value() gives an empty text
  // past the end instead of failing.
  const QString t = items.value(k - 1);
  const QString takes = highest == 1 ? QStringLiteral("0 or 1") : QStringLiteral("0, 1 or 2");
  bool ok = rt::IsNumeric(t);
  if (ok) {
    try {
      // A text can be numeric and still not fit: 40000 overflows the 16-bit integer and raises,
      // which counts as refused just as -1 does.
      const int16_t v = ItemInt(t);
      ok = v >= 0 && v <= highest;
    } catch (const rt::RuntimeError&) {
      ok = false;
    }
  }
  return ok ? QString()
            : QStringLiteral("item %1 (%2) is %3; a check box takes %4").arg(k).arg(field, Quoted(t), takes);
}

QString BoxItem(const QStringList& items, int k, const sample::EntryRule& rule, bool placeholderOk = false) {
  const QString t = items.value(k - 1);
  // Lets an empty text or one that starts with "?" through without asking the rule; only item 7 of
  // a procedure file is checked this way.
  if (placeholderOk && (t.isEmpty() || t.startsWith(QLatin1Char('?')))) return {};
  if (sample::EntryTaken(rule, t)) return {};
  return QStringLiteral("item %1 (%2) is %3; it takes %4")
      .arg(k)
      .arg(NameOf(rule.box), Quoted(t), sample::EntryTakes(rule));
}

template <class Convert>
QString NumberItem(const QStringList& items, int k, const QString& field, Convert convert) {
  // The converted value is dropped; only whether the conversion raises matters. For the repeat
  // count "70000" is reported as too large and "abc" as not a number.
  const QString t = items.value(k - 1);
  try {
    convert(t);
    return {};
  } catch (const rt::RuntimeError& e) {
    const QString why = e.number() == rt::ErrOverflow ? QStringLiteral("a number too large for it")
                                                      : QStringLiteral("not a number");
    return QStringLiteral("item %1 (%2) is %3, %4").arg(k).arg(field, Quoted(t), why);
  }
}

QString ShortFile(const QStringList& items, int needed) {
  return QStringLiteral("it ends after item %1 of the %2 it must hold").arg(items.size()).arg(needed);
}

}  // namespace

// The length is settled first, so the checks after it look at items that exist. The first problem
// found is the one returned.
QString SetupItemsProblem(const QStringList& items, bool more) {
  if (more) return QStringLiteral("it holds more than %1 items").arg(setup::kMaxItems);
  if (items.size() < setup::kItemCount) return ShortFile(items, setup::kItemCount);
  const std::pair<int, const sample::EntryRule&> boxes[] = {{6, sample::DispersedWeightRule()},
                                                            {7, sample::ExtraWeightRule()},
                                                            {8, AprioriMeanSizeRule()},
                                                            {9, AprioriExtraSizeRule()},
                                                            {10, AprioriStDevRule()}};
  for (const auto& [k, rule] : boxes)
    if (QString p = BoxItem(items, k, rule); !p.isEmpty()) return p;
  // Item 16 is left out because it is the titration protocol's name, not a box.
  const std::pair<int, const char*> checks[] = {{11, "chkAprioriSize"}, {12, "ChkAttenuation"},
                                                {13, "ChkConductivity"}, {14, "ChkCVp"},
                                                {15, "chkImpedance"},   {17, "chkRunTA"}};
  for (const auto& [k, box] : checks)
    if (QString p = CheckBoxItem(items, k, box, 1); !p.isEmpty()) return p;
  const QString mode = items.value(17);
  bool modeOk = rt::IsNumeric(mode);
  if (modeOk) {
    try {
      // Numeric is not enough: "5" converts but lies outside 0 to 4, and a number too large for
      // the integer raises.
      const int16_t v = ItemInt(mode);
      modeOk = v >= 0 && v <= 4;
    } catch (const rt::RuntimeError&) {
      modeOk = false;
    }
  }
  if (!modeOk) return QStringLiteral("item 18 (the sample mode) is %1; the sample mode is 0 to 4").arg(Quoted(mode));
  return {};
}

QStringList ReadSetupItems(const QString& path) {
  bool more = false;
  const QStringList items = ReadItems(path, setup::kMaxItems, &more);
  const QString problem = SetupItemsProblem(items, more);
  // Raises with the bare file name in front of the reason, so a caller gets either a checked list
  // or none.
  if (!problem.isEmpty()) rt::Raise(rt::ErrInvalidProperty, QFileInfo(path).fileName() + ": " + problem);
  return items;
}

QString SopItemsProblem(const QStringList& items, bool more) {
  (void)more;  // the reader's table ends where the largest file ends
  // The grid count comes first because the places of all later items depend on it. One that is
  // unreadable or out of range gives an empty text, so an empty result alone does not say the
  // count is good.
  int16_t g = 0;
  try {
    g = ItemInt(items.value(sop::kGridCount - 1));
  } catch (const rt::RuntimeError&) {
    return {};
  }
  if (g < 0 || g > sop::kMaxGrids) return {};
  // The file closes with the analysis string; nothing after it is read.
  const int needed = sop::ItemCount(g);
  if (items.size() < needed) return ShortFile(items, needed);
  if (QString p = BoxItem(items, 7, sample::DispersedWeightRule(), true); !p.isEmpty()) return p;
  if (QString p = BoxItem(items, 8, sample::ExtraWeightRule()); !p.isEmpty()) return p;
  const std::pair<int, const sample::EntryRule&> sizes[] = {
      {18, AprioriMeanSizeRule()}, {19, AprioriExtraSizeRule()}, {20, AprioriStDevRule()}};
  for (const auto& [k, rule] : sizes)
    if (QString p = BoxItem(items, k, rule); !p.isEmpty()) return p;
  const std::pair<int, const char*> checks[] = {{21, "chkAprioriSize"}, {23, "ChkAttenuation"},
                                                {24, "ChkConductivity"}, {25, "ChkCVp"},
                                                {26, "chkImpedance"},   {27, "chkRunTA"}};
  // Unlike the sample file's boxes, these may also hold 2.
  for (const auto& [k, box] : checks)
    if (QString p = CheckBoxItem(items, k, box, 2); !p.isEmpty()) return p;
  if (QString p = NumberItem(items, 34, "the repeat count", ItemInt); !p.isEmpty()) return p;
  if (QString p = NumberItem(items, 35, "the run parameter status", ItemLng); !p.isEmpty()) return p;
  // With no grids the loop is skipped and only the options remain to be checked.
  for (int i = 1; i <= g; ++i) {
    const QString grid = QStringLiteral("grid %1").arg(i);
    if (QString p = NumberItem(items, sop::GridParamItem(i), grid + " parameter", ItemLng); !p.isEmpty()) return p;
    if (QString p = NumberItem(items, sop::GridStatusItem(i), grid + " status", ItemLng); !p.isEmpty()) return p;
    // The grid's first label; adding a field's offset gives its item number, so RunLevel is 12
    // items further on.
    const int at = sop::GridLabel(g, i);
    for (const GridField& field : GridFields()) {
      // A throwaway grid lets SetGridField pick the conversion by the field's type, so the check
      // and the restore cannot differ. "40000" is refused for RunLevel, a 16-bit field, but taken
      // for ParamStatus, a 32-bit one.
      GridRecord scratch;
      const QString p = NumberItem(items, at + field.offset, grid + " field " + QString::number(field.offset),
                                   [&](const QString& t) { SetGridField(scratch, field, t); });
      if (!p.isEmpty()) return p;
    }
  }
  // The label is followed by the start-up options and then the user options, hence + 2; the other
  // options are not checked here.
  return NumberItem(items, sop::OptionsLabel(g) + 2, "the user options", ItemLng);
}

}  // namespace records
