#include "plots/ScriptFile.h"

#include <QFileInfo>
#include <memory>
#include <vector>

#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"
#include "plots/FieldText.h"
#include "plots/PlotErrors.h"
#include "plots/PlotScript.h"

namespace plots {

namespace {

constexpr int kMaxSlots = 8;
constexpr int16_t kAttenuation = 1, kPsd = 3, kYVersusX = 4, kLineGraph = 5;

// Where a title comes from.
enum class Title { Fixed, ByUnit, ByBasis, XAxisList, YAxisList };

// The pieces of each plot type's script.
struct TypeSettings {
  int16_t plotType;
  const char* scriptName;
  const char* dataName;
  Title xTitleFrom;
  const char* xTitle;
  Title yTitleFrom;
  const char* xScale;  // none: by the X-axis choice
  double xMin, xMax;   // both 0: the PSD writer's sizes
  const char* styleA;
  const char* styleB;
  int16_t slotCount;
  int colsPerRecord;
  int xCol[kMaxSlots];
  int yCol[kMaxSlots];
  int axis[kMaxSlots];
  const char* slotToken[kMaxSlots];
};

const TypeSettings kTypes[] = {
    {kAttenuation, "QATT.SSF", "QATT.DAT", Title::Fixed, "Frequency [MHz]", Title::ByUnit, "#1", 1, 100, "#3", "#1", 4, 7,
     {1, 4, 4, 4}, {2, 5, 6, 7}, {1, 1, 1, 1}, {"#3", "#9", "#6", "#12"}},
    {kPsd, "QPSD.SSF", "QPSD.DAT", Title::Fixed, "Diameter [um]", Title::ByBasis, nullptr, 0, 0, "#3", "#1", 8, 12,
     {1, 1, 4, 4, 7, 7, 10, 10}, {2, 3, 5, 6, 8, 9, 11, 12}, {1, 2, 1, 2, 1, 2, 1, 2},
     {"#6", "#4", "#12", "#10", "#15", "#13", "#18", "#17"}},
    {kYVersusX, "QXY.SSF", "QXY.DAT", Title::XAxisList, nullptr, Title::YAxisList, "#0", 0.0001, 100, "#5", "#0", 1, 2,
     {1}, {2}, {1}, {"#6"}},
    {kLineGraph, "QLINE.SSF", "QLINE.DAT", Title::Fixed, "record number", Title::XAxisList, "#0", 0.0001, 100, "#5", "#0",
     1, 2, {1}, {2}, {1}, {"#6"}},
};

// A PSD plot without a size written spans the whole range a size can take.
constexpr double kNoSizesMin = 0.0001, kNoSizesMax = 1000;

const char* const kTokens[kNamedTokens] = {"#0",  "#1",  "#10", "#3",  "#9",  "#11", "#13", "#14", "#10", "#11",
                                           "#12", "#13", "#14", "#15", "#0",  "#1",  "#2",  "#3",  "#5",  "#6",
                                           "#8",  "#9",  "#10", "#11", "#12", "#13", "#14", "#15", "#1",  "#2"};

const TypeSettings* SettingsOf(int16_t plotType) {
  for (const TypeSettings& t : kTypes)
    if (t.plotType == plotType) return &t;
  return nullptr;
}

QString ByOption(int option, const char* const (&titles)[4]) {
  return option >= 0 && option < 4 ? QString::fromLatin1(titles[option]) : QString();
}

// The field a legend list names: by name from the second field on, else the first.
int LegendField(const db::RecordSet& rs, const QString& name) {
  for (int f = 1; f < rs.fieldCount(); ++f)
    if (rs.fieldName(f) == name) return f;
  return 0;
}

bool Ticked(const RunPlotPanel& p, int k) { return p.curveTicked[size_t(k)]; }

// What slot `l` (from 1) of a record draws. The PSD's boxes "PSD" and "Cumulative" draw
// slots 1 and 2 under their own names; the attenuation's first slot is the measured
// spectrum, the others the theory's. The one curve of Y versus X or a line graph is what
// its axis is titled by, and needs no entry.
QString CurveKind(int16_t plotType, int l, const RunPlotPanel& p, const std::array<QString, kCurveCount>& captions) {
  if (plotType == kPsd) {
    if (l == 1 && Ticked(p, 8)) return captions[8].trimmed();
    if (l == 2 && Ticked(p, 9)) return captions[9].trimmed();
    return captions[size_t(l - 1)].trimmed();
  }
  if (plotType == kAttenuation) return l == 1 ? QStringLiteral("measured") : "theory, " + captions[size_t(l - 1)].trimmed();
  return {};
}

bool AnyTicked(const RunPlotPanel& p, std::initializer_list<int> boxes) {
  for (int k : boxes)
    if (Ticked(p, k)) return true;
  return false;
}

}  // namespace

QString RecordToken(int i, int tableSize) {
  if (i < 1 || i > tableSize) rt::Raise(rt::ErrSubscript, QStringLiteral("Subscript out of range"));
  return i <= kNamedTokens ? QString::fromLatin1(kTokens[i - 1]) : QString();
}

QString RecordsLeftOut(int shown, int leftOut) {
  return QStringLiteral("A plot shows at most %1 records: the first %1 of the %2 selected are plotted.")
      .arg(shown)
      .arg(shown + leftOut);
}

QString AttenuationTitle(int option) {
  static const char* const titles[4] = {"Attenuation [dB/cm/MHz]", "Attenuation [dB/cm]", "Attenuation [np/cm]",
                                        "Attenuation [dB/cm/MHz]*Co/vfr"};
  return ByOption(option, titles);
}

QString PsdTitle(int option, bool histogram, bool perBin) {
  static const char* const titles[4] = {"PSD, weight basis", "PSD, number basis", "PSD, volume basis", "PSD, area basis"};
  return histogram && perBin ? QStringLiteral("PSD, % per bin") : ByOption(option, titles);
}

QString CumulativeTitle(int option) {
  static const char* const titles[4] = {"Cumulative, weight basis", "Cumulative, number basis", "Cumulative, volume basis",
                                        "Cumulative, area basis"};
  return ByOption(option, titles);
}

void write_script_file(RunPlotState& s, RunPlotPanel& panel, const std::array<QString, kCurveCount>& curveCaptions,
                       PlotVariables& v) {
  const TypeSettings* t = SettingsOf(v.plot_type);
  if (!t) {
    // No data writer has run: no path names a script, so nothing is written or handed over.
    v.script.clear();
    return;
  }
  PlotProcedure proc(s.abort, QStringLiteral("write_script_file"), QStringLiteral("Graph Error"));
  db::RecordSet& rs = s.DataTitle;
  const bool psd = t->plotType == kPsd, att = t->plotType == kAttenuation;
  const bool wholeFile = t->plotType == kYVersusX || t->plotType == kLineGraph;

  // 1. Legend fields.
  int legendField = 0, legendExtField = 0;
  proc.step([&] {
    if (panel.legend > 0) legendField = LegendField(rs, panel.legendText);
  });
  proc.step([&] {
    if (panel.legendExt > 0) legendExtField = LegendField(rs, panel.legendExtText);
  });

  // 2. Settings, before anything is written. Every file is named as it lies on disk.
  const QString script = paths::DataFile(QString::fromLatin1(t->scriptName));
  const QString dataFile = paths::DataFile(QString::fromLatin1(t->dataName));
  v.script = script;
  v.dde_command = QStringLiteral("File Open (") + kQ + script + kQ + ")";
  v.shell_command = QString::fromLatin1(kPlotterExecutable) + " -Quiet " + script;
  v.curve_slots = t->slotCount;
  v.records_left_out = 0;
  v.curve_kinds.clear();
  AxisPieces axes;
  axes.xScale = t->xScale ? QString::fromLatin1(t->xScale) : panel.logXAxis ? QStringLiteral("#1") : QStringLiteral("#0");
  if (psd) {
    if (v.psdSizes) {
      axes.xMin = BlankSignedSng(v.psdSizes->first);
      axes.xMax = BlankSignedSng(v.psdSizes->second);
    } else {
      axes.xMin = BlankSigned(kNoSizesMin);
      axes.xMax = BlankSigned(kNoSizesMax);
    }
  } else {
    axes.xMin = BlankSigned(t->xMin);
    axes.xMax = BlankSigned(t->xMax);
  }
  const auto title = [&](Title from, const char* fixed) {
    switch (from) {
      case Title::Fixed: return QString::fromLatin1(fixed);
      case Title::ByUnit: return AttenuationTitle(panel.option);
      case Title::ByBasis: return PsdTitle(panel.option, panel.histogram, panel.perBin);
      case Title::XAxisList: return panel.xAxisText;
      case Title::YAxisList: return panel.yAxisText;
    }
    return QString();
  };
  axes.xTitle = title(t->xTitleFrom, t->xTitle);
  axes.yTitle = title(t->yTitleFrom, nullptr);
  axes.yFlag = psd && !AnyTicked(panel, {8, 0, 2, 4, 6}) && !panel.best ? QStringLiteral("T") : QStringLiteral("F");

  // 3. Header.
  // The statements gather in the open file's buffer and go out as it is closed.
  std::unique_ptr<rt::SeqWriter> file;
  QString body;
  const auto put = [&](const std::vector<ScriptLine>& lines) {
    if (!file) rt::Raise(rt::ErrBadFileNameOrNumber, QStringLiteral("Bad file name or number"));
    body += Text(lines);
  };
  proc.step([&] { file = std::make_unique<rt::SeqWriter>(script); });
  proc.step([&] { put(HeaderLines(axes)); });
  proc.step([&] {
    if (psd && (AnyTicked(panel, {9, 1, 3, 5, 7}) || panel.best)) put(SecondAxisLines(CumulativeTitle(panel.option)));
  });

  // 4. Records.
  proc.step([&] { rs.moveFirst(); });
  const QString comment = SafeText(panel.title) + "\\n" + SafeText(panel.subtitle);
  int i = 1;
  for (int j = 1; j <= v.record_count && !proc.ended(); ++j) {
    bool plotted = wholeFile;
    proc.step([&] {
      if (wholeFile) return;
      if (j - 1 >= int(panel.recordSelected.size())) rt::Raise(rt::ErrSubscript, QStringLiteral("Subscript out of range"));
      plotted = panel.recordSelected[size_t(j - 1)];
    });
    // Beyond the curve table a record is left out, and PLOT says so once.
    if (plotted && !wholeFile && i > s.curve_table_size) {
      ++v.records_left_out;
      plotted = false;
    }
    if (plotted) {
      QString value, extension;
      proc.step([&] {
        if (panel.legend > 0 && !rs.field(legendField).isNull()) value = FieldText(rs, legendField);
      });
      proc.step([&] {
        if (panel.legendExt > 0 && !rs.field(legendExtField).isNull()) extension = ", " + FieldText(rs, legendExtField);
      });
      if (Ticked(panel, 8)) panel.curveTicked[0] = true;
      if (Ticked(panel, 9)) panel.curveTicked[1] = true;
      QString token;
      // Beyond the token list nothing of the record is written.
      if (proc.step([&] { token = RecordToken(i, s.curve_table_size); })) {
        const int base = (i - 1) * t->colsPerRecord;
        for (int l = 1; l <= t->slotCount; ++l) {
          if (!wholeFile && !Ticked(panel, l - 1)) continue;
          CurvePieces c;
          c.axis = t->axis[l - 1];
          c.styleA = QString::fromLatin1(t->styleA);
          c.styleB = QString::fromLatin1(t->styleB);
          c.token = token;
          if (!wholeFile)
            c.legend = panel.curveName ? curveCaptions[size_t(l - 1)] + ", " + value + extension : value + extension;
          c.dataFile = dataFile;
          c.xCol = t->xCol[l - 1] + base;
          c.yCol = t->yCol[l - 1] + base;
          c.slotToken = QString::fromLatin1(t->slotToken[l - 1]);
          if (proc.step([&] { put(CurveLines(c)); })) v.curve_kinds.push_back(CurveKind(t->plotType, l, panel, curveCaptions));
          if (att && l == 1 && (Ticked(panel, 0) || Ticked(panel, 8))) {
            const int b = (i - 1) * 7;
            if (proc.step([&] { put(ErrorBarLines(c.axis, token, dataFile, 1 + b, 2 + b, 3 + b)); }))
              v.curve_kinds.emplace_back();
          }
        }
      }
      if (Ticked(panel, 8)) panel.curveTicked[0] = false;
      if (Ticked(panel, 9)) panel.curveTicked[1] = false;
      ++i;
    }
    proc.step([&] { rs.moveNext(); });
  }

  // 5. Trailer.
  proc.step([&] { put(FirstLegendLines()); });
  proc.step([&] {
    if (psd && AnyTicked(panel, {9, 1, 3, 5, 7})) put(SecondLegendLines());
  });
  proc.step([&] {
    if (psd && panel.cumulativeTable && s.selected_count == 1)
      put(VectorLines(AnyTicked(panel, {1, 3, 5, 7}) ? 2 : 1, paths::DataFile(QStringLiteral("QCUM.DAT"))));
  });
  proc.step([&] { put(CommentLines(comment)); });
  proc.step([&] { put(EndLines(QFileInfo(script).fileName())); });

  // 6. Closed, and the records back on the first.
  const auto close = [&] {
    if (!file) return;
    file->printNoNewline(body);
    file->close();
  };
  if (!proc.step(close) && file) {
    // Ignore or Abort: what was written still goes out, and the file is closed.
    try {
      close();
    } catch (const rt::RuntimeError&) {
    }
  }
  file.reset();
  proc.step([&] { rs.moveFirst(); });
}

}  // namespace plots
