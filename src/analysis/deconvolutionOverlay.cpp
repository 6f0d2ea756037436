// The Analysis window's report layout for print and the overlay of several records.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "analysis/deconvolution.h"
#include "analysis/results/AnalysisLayout.h"
#include "analysis/results/Overlay.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/SeqFile.h"

namespace {

// Only line edits and labels carry text here; another kind of widget ends in a type mismatch that
// names it. The widget must exist, since the failing branch reads its objectName.
QString TextOf(QWidget* w) {
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  rt::Raise(rt::ErrTypeMismatch, w->objectName() + " shows no text");
}

void ShowText(QWidget* w, const QString& text) {
  if (auto* box = qobject_cast<QLineEdit*>(w)) box->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
  else rt::Raise(rt::ErrTypeMismatch, w->objectName() + " shows no text");
}

}  // namespace

// Changes the widget and the panel's copy together. A control the panel does not know is changed
// on screen only.
void deconvolution::showUnstored(const QString& name, const QString& text, int index) {
  ui::InitGuard guard(*this);
  ShowText(part(name, index), text);
  // The panel takes the same text unflagged, so the next comparison finds nothing changed.
  if (panel_.has(name, index)) panel_.ctl(name, index).text = text;
}

// ---- setup_Report ----

void deconvolution::setup_Report() {
  // The steps below read their sources from the widgets through TextOf, so during a run the
  // widgets are first filled from the panel. The matching panelFromControls at the end takes the
  // rearranged widgets back.
  const bool running = engine_->running();
  if (running) controlsFromPanel();
  const auto step = [](const std::function<void()>& statement) { Step("deconvolution", "setup_Report", statement); };
  using analysis::Placement;

  // The size panel's contents: the unimodal result, or mode 1 of the bimodal view.
  step([&] {
    // isHidden asks for the frame's own state, so the choice does not depend on whether an
    // enclosing widget is showing. With both frames hidden, contents stays empty and applyLayout
    // gets no steps.
    analysis::FormLayout contents;
    if (!part("frmlognormal")->isHidden()) {
      showUnstored("lblPSDreport", "none", 0);
      showUnstored("lblPSDreport", "none", 1);
      contents.steps.push_back({.name = "frmlognormal", .backColor = analysis::kUnimodalColour});
      contents.steps.push_back({.name = "Label39", .index = 0, .caption = QStringLiteral("size median [micron]")});
    } else if (!part("frmbimodal")->isHidden()) {
      // Edits still pending in the unimodal places are stored first: they are the record's.
      if (!running) panelFromControls();
      // Has to run before the showUnstored calls below: they put mode 1's size and deviation into
      // txtLogSize and txtLogDev, and a later write would take those for the unimodal result.
      writeBack();
      showUnstored("txtLogSize", TextOf(part("txtMode1Size")));
      showUnstored("txtLogDev", TextOf(part("txtMode1Dev")));
      showUnstored("lblLogErr", TextOf(part("lblBiErr")));
      showUnstored("lblPSDreport", TextOf(part("txtMode2Size")), 0);
      showUnstored("lblPSDreport", TextOf(part("txtMode2Fr")), 1);
      contents.steps.push_back({.name = "frmlognormal", .backColor = analysis::kBimodalColour});
      contents.steps.push_back({.name = "Label39", .index = 0, .caption = QStringLiteral("size mode1 [micron]")});
    }
    applyLayout(contents);
  });

  // The electric panel's six values (type 4 fills them a second time in the same way).
  step([&] {
    analysis::ElectricSources e;
    e.conductivity = TextOf(part("txtConductivity"));
    e.kapa = TextOf(part("lblKAPA"));
    e.surfaceCharge = TextOf(part("lblSurfaceCharge", 0));
    e.mobility = TextOf(part("lblRDMobility"));
    e.du = TextOf(part("lblDu"));
    e.maxwellWagner = TextOf(part("lblFreqMVliq"));
    // The order of the returned texts decides the labels: text k goes to lblElectricReport(k).
    const std::vector<QString> texts = analysis::ElectricReportTexts(e);
    for (int k = 0; k < int(texts.size()); ++k) showUnstored("lblElectricReport", texts[size_t(k)], k);
  });

  step([&] {
    analysis::LayoutInputs in;
    in.type = state_.analysis_type;
    // Conductivity enters the layout only as yes or no: a text that reads as 0 or less counts as
    // no.
    in.conductivity = rt::Val(TextOf(part("txtConductivity"))) > 0;
    in.tripleMixture = ctl<QCheckBox>("chkTripleMixture")->isChecked();
    in.zetaBimodal = ctl<QCheckBox>("chkZetaBimodal")->isChecked();
    // Read after the size panel's step, so it is the frame's left edge, in twips, as that step's
    // layout left it.
    in.lognormalLeft = ui::twipsGeometry(part("frmlognormal")).left();
    applyLayout(analysis::ReportLayout(in));
  });
  if (running) panelFromControls();
}

// ---- The overlay ----

void deconvolution::cmdOverlay_Click() { overlay(); }

// overlaying_ is true for the whole drawing. The catch lets control reach the line that clears it,
// so a failed overlay does not leave the window marked as overlaying.
void deconvolution::overlay() {
  if (busy()) return;
  overlaying_ = true;
  try {
    overlaySteps();
  } catch (const std::exception&) {
    // What was drawn or written up to here stays.
    prompts::MsgBox("Use Sample ID with Ctrl for selecting individual records");
  }
  overlaying_ = false;
}

// Works in passes: each chosen record is visited, drawn as one set and copied into drawn; then
// come the legends, the layout and the drawing; the two files are written last, from the copies
// alone.
void deconvolution::overlaySteps() {
  panelFromControls();
  QListWidget* ids = list("lstSampleID");
  auto* attenuation = findChild<ui::Chart*>("grpAttenuation");
  auto* psd = findChild<ui::Chart*>("grpPSD");
  if (!attenuation || !psd) rt::Raise(rt::ErrObjectVariable, "The overlay's graphs are missing");

  // The records chosen, in the order of the record set whatever the order of choosing.
  std::vector<int> chosen;
  // Row j of the list stands for record j. The smaller count keeps both in range: 5 records with 3
  // rows are searched over rows 0 to 2.
  const int records = std::min<int>(Data1.recordCount(), ids->count());
  for (int j = 0; j < records; ++j)
    if (ids->item(j)->isSelected()) chosen.push_back(j);
  // Raised before DataReset, so an empty selection leaves the graphs' present data alone.
  if (chosen.empty()) rt::Raise(rt::ErrInvalidCall, "No record is selected");
  const int n = int(chosen.size());

  for (ui::Chart* c : {attenuation, psd}) {
    c->DataReset();
    c->setAutoInc(0);
    c->setNumSets(n);
  }
  attenuation->setNumPoints(analysis::kOverlayPoints);
  psd->setNumPoints(analysis::kOverlayClasses);
  state_.freq_count = analysis::kOverlayPoints;
  state_.psd.class_count = analysis::kOverlayClasses;
  // Read once, so every record of one overlay is drawn with the same model.
  const bool unimodal = ctl<QRadioButton>("optOverlay", 0)->isChecked();

  std::vector<analysis::OverlayRecord> drawn;
  for (int k = 1; k <= n; ++k) {
    const int j = chosen[size_t(k - 1)];
    // The move comes first because the spectrum and the panel values read below must be those of
    // record j.
    seek(j);
    analysis::OverlayRecord r;
    r.legend = ids->item(j)->text();

    attenuation->setThisSet(k);
    engine_->read_spectrum();
    // Taken after read_spectrum and held within the graph's size. The frequencies are numbered
    // from 1 in state_, while the vectors built here and the panel's attenuation controls start at
    // 0.
    const int m = std::clamp<int>(state_.freq_count, 0, analysis::kOverlayPoints);
    std::vector<float> frequency;
    for (int p = 1; p <= m; ++p) frequency.push_back(state_.frequency[size_t(p)]);
    std::vector<bool> kept;
    std::vector<double> values;
    for (int i = 0; i < analysis::kOverlayPoints; ++i) {
      kept.push_back(panel_.ctl("attenuation", i).foreColor == kPointKept);
      values.push_back(panel_.value("attenuation", i));
    }
    analysis::PairKeptPoints(r, frequency, kept, values);
    for (int p = 1; p <= analysis::kOverlayPoints; ++p) {
      // The set and point chosen here decide where the next data call lands. If a record keeps 10
      // pairs, points 1 to 10 get data and the rest are flagged.
      attenuation->setThisPoint(p);
      if (p <= int(r.frequency.size())) {
        attenuation->setGraphData(r.attenuation[size_t(p - 1)]);
        attenuation->setXPosData(r.frequency[size_t(p - 1)]);
      } else {
        // A shorter record's remaining points are not drawn as zeros.
        attenuation->setPointFlag(1);
      }
    }

    PsdModel& model = state_.psd;
    // Set again for each record, so that a count changed during the previous calculation does not
    // carry over.
    model.class_count = analysis::kOverlayClasses;
    if (unimodal) {
      model.trial_median = rt::CSng(panel_.value("txtLogSize"));
      model.trial_st_dev = rt::CSng(panel_.value("txtLogDev"));
      model.grid_dmin = rt::CSng(panel_.value("txtDmin"));
      model.grid_dmax = rt::CSng(panel_.value("txtDmax"));
      engine_->calculation_psd_lognormal();
    } else {
      // One deviation serves the bimodal model: it comes from mode 1's box, and txtMode2Dev is not
      // read.
      model.bimodal_size2 = rt::CSng(panel_.value("txtMode2Size"));
      model.bimodal_size1 = rt::CSng(panel_.value("txtMode1Size"));
      model.bimodal_dev = rt::CSng(panel_.value("txtMode1Dev"));
      model.bimodal_fraction2 = rt::CSng(panel_.value("txtMode2Fr"));
      engine_->calculation_psd_bimodal();
    }
    psd->setThisSet(k);
    for (int c = 1; c <= analysis::kOverlayClasses; ++c) {
      psd->setThisPoint(c);
      psd->setGraphData(model.class_psd[size_t(c)]);
      psd->setXPosData(model.class_diameter[size_t(c)]);
      // Copied because the next record's calculation reuses the same model arrays; the files need
      // every record's classes after the loop.
      r.size.push_back(model.class_diameter[size_t(c)]);
      r.distribution.push_back(model.class_psd[size_t(c)]);
    }
    drawn.push_back(std::move(r));
    clk::DoEvents();
    clk::DoEvents();
  }

  // Only the attenuation graph gets legends. drawn has the order of the sets, so set k belongs to
  // drawn[k - 1].
  for (int k = 1; k <= n; ++k) {
    attenuation->setThisSet(k);
    attenuation->setLegendText(drawn[size_t(k - 1)].legend);
    clk::DoEvents();
  }
  clk::DoEvents();
  // Returns to the first record instead of staying on the last one drawn. The files are
  // unaffected, since drawn holds its own copies.
  seek(0);

  applyLayout(analysis::OverlayLayout());
  attenuation->draw();
  psd->draw();
  ctl<QWidget>("CommandPSD")->setEnabled(false);
  // The panel is told as well as the widget, so that the two agree when one is next filled from
  // the other.
  panel_.setEnabled("CommandPSD", false);

  const auto writeFile = [](const QString& name, const QStringList& lines) {
    rt::SeqWriter file(QDir(gDataFolder).filePath(name));
    for (const QString& line : lines) file.print(line);
    file.close();
  };
  writeFile("QATT.csv", analysis::OverlayAttenuationLines(drawn));
  writeFile("QPSD.csv", analysis::OverlayDistributionLines(drawn));
}
