#include "records/SetupFiles.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "platform/Forms.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"

namespace records {

namespace {

using rt::Item;

// The shortest text that reads back as the same single: seven digits mostly, the double's
// fifteen where seven would land on a neighbour.
Item SingleItem(float v) {
  const QString seven = rt::PlainNumberSng(v);
  try {
    if (rt::CSng(rt::CDblText(seven)) == v) return Item(v);
  } catch (const rt::RuntimeError&) {
  }
  return Item(double(v));
}

Item Int(int16_t v) { return Item(int(v)); }
Item Lng(int32_t v) { return Item(long(v)); }

Item FieldItem(const GridRecord& g, const GridField& f) {
  if (f.int16) return Int(g.*f.int16);
  if (f.int32) return Lng(g.*f.int32);
  return SingleItem(g.*f.single);
}

// Three lines, each its label and the fields up to the next label.
void WriteGrid(rt::SeqWriter& f, const GridRecord& g) {
  const struct {
    const char* label;
    int first, last;
  } lines[] = {{"  Grid Schedule:", 1, 10}, {"  Run Parameters:", 12, 19}, {"  Data reduction parameters:", 21, 28}};
  for (const auto& line : lines) {
    std::vector<Item> items{line.label};
    for (const GridField& field : GridFields())
      if (field.offset >= line.first && field.offset <= line.last) items.push_back(FieldItem(g, field));
    f.write(items);
  }
}

Item TextItem(const QString& text) { return text.isNull() ? Item() : Item(text); }

}  // namespace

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

void SetGridField(GridRecord& grid, const GridField& field, const QString& item) {
  if (field.int16)
    grid.*field.int16 = ItemInt(item);
  else if (field.int32)
    grid.*field.int32 = ItemLng(item);
  else
    grid.*field.single = ItemSng(item);
}

int16_t ItemInt(const QString& item) { return rt::CInt(rt::CDblText(item)); }
int32_t ItemLng(const QString& item) { return rt::CLng(rt::CDblText(item)); }
float ItemSng(const QString& item) { return rt::CSng(rt::CDblText(item)); }

QString BesideName(const QString& path) { return path + QStringLiteral(".new"); }

void WriteBeside(const QString& path, const std::function<void(rt::SeqWriter&)>& write) {
  const QString fresh = BesideName(path);
  try {
    rt::SeqWriter f(fresh);
    write(f);
    f.close();
  } catch (...) {
    if (!QFileInfo(fresh).isDir()) QFile::remove(fresh);
    throw;
  }
  std::error_code error;
  std::filesystem::rename(std::filesystem::path(fresh.toStdString()), std::filesystem::path(path.toStdString()),
                          error);
  if (error) {
    QFile::remove(fresh);
    rt::Raise(rt::ErrPathFileAccess, QStringLiteral("%1 could not be replaced: %2")
                                         .arg(QFileInfo(path).fileName(), QString::fromStdString(error.message())));
  }
}

void WriteSopFile(const QString& path, const SopSetup& s) {
  const int g = int(s.grids.size());
  if (g > sop::kMaxGrids)
    rt::Raise(rt::ErrInvalidCall, QStringLiteral("A procedure file holds at most %1 grids").arg(sop::kMaxGrids));
  WriteBeside(path, [&](rt::SeqWriter& f) {
    f.write({"Sample Definition:", s.medium, s.phase2State, s.phase2, s.phase3State, s.phase3, s.weightP2, s.weightP3,
             s.chemicalName, s.manufacturer, s.tradeName, Item(), Item(), Item(), Item(), Int(99)});
    f.write({"Apriori info:", s.aprioriMean, s.aprioriExtra, s.aprioriStDev, Int(s.aprioriSize)});
    f.write({"Experiment design:", Int(s.attenuation), Int(s.conductivity), Int(s.cvi), Int(s.impedance),
             Int(s.runTA)});
    f.write({"Titration protocol:", TextItem(s.titrationProtocol)});
    f.write({"Temperature protocol:", TextItem(s.temperatureProtocol)});
    f.writeNoNewline({"Measurement Summary:", Int(int16_t(g)), Int(s.repeatCount), Lng(s.nomParamStatus)});
    for (const GridRecord& grid : s.grids) f.writeNoNewline({Lng(grid.param), Lng(grid.ParamStatus)});
    f.write({});
    f.write({"Measurement Details for each Grid:"});
    for (const GridRecord& grid : s.grids) WriteGrid(f, grid);
    f.write({"Options", Lng(s.optionsStartup), Lng(s.optionsUser), Lng(s.optionsSecurity), Lng(s.optionsShutDown),
             Lng(s.optionsTest)});
    f.write({"MyAnalysisString:", s.analysisString});
  });
}

void WriteSetupFile(const QString& path, const SetupValues& s) {
  WriteBeside(path, [&](rt::SeqWriter& f) {
    f.write({s.medium, s.phase2State, s.phase2, s.phase3State, s.phase3, s.weightP2, s.weightP3});
    f.write({s.aprioriMean, s.aprioriExtra, s.aprioriStDev, Int(s.aprioriSize)});
    f.write({Int(s.attenuation), Int(s.conductivity), Int(s.cvi), Int(s.impedance), TextItem(s.titrationProtocol), Int(s.runTA),
             Int(s.sampleMode)});
  });
}

QStringList ReadItems(const QString& path, int limit, bool* more) {
  rt::SeqReader r(path);
  QStringList items;
  while (!r.eof() && items.size() < limit) items << r.readText();
  if (more) *more = !r.eof();
  return items;
}

QStringList ReadSetupItems(const QString& path) {
  bool more = false;
  QStringList items = ReadItems(path, setup::kMaxItems, &more);
  if (more)
    rt::Raise(rt::ErrSubscript,
              QStringLiteral("%1 holds more than %2 items").arg(QFileInfo(path).fileName()).arg(setup::kMaxItems));
  while (items.size() < setup::kItemCount) items << QString();
  for (int k : {11, 12, 13, 14, 15, 17}) {
    const int16_t state = ItemInt(items[k - 1]);
    if (state != 0 && state != 1)
      rt::Raise(rt::ErrInvalidProperty, QStringLiteral("Item %1 of %2 is %3; a check box is 0 or 1")
                                            .arg(k)
                                            .arg(QFileInfo(path).fileName(), items[k - 1]));
  }
  const int16_t mode = ItemInt(items[17]);
  if (mode < 0 || mode > 4)
    rt::Raise(rt::ErrInvalidProperty, QStringLiteral("Item 18 of %1 is %2; the sample mode is 0 to 4")
                                          .arg(QFileInfo(path).fileName(), items[17]));
  return items;
}

}  // namespace records
