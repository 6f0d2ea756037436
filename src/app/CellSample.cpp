/*
 * Gives the simulated cell a spectrum function that computes attenuation and sound speed from the
 * sample's two material rows. Installing reads the sample description and sets the noise at once,
 * while the theory is built inside a later call of the spectrum function and then reused. When no
 * theory or no point can be had, that function returns an empty result.
 */
#include "app/CellSample.h"

#include <QDebug>
#include <QFileInfo>

#include "analysis/engine/DispersionTheory.h"
#include "main/DatabaseFiles.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "sim/SimCell.h"
#include "sim/SimDispersion.h"
#include "sim/SimSignalProcessor.h"

namespace {

struct CellTheory {
  sim::SampleDescription sample;
  bool tried = false;
  std::optional<analysis::DispersionTheory> theory;

  // Once the database file exists the outcome is final: tried is set before the rows are read, so
  // a missing row is warned of once and later calls return null without reading again.
  analysis::DispersionTheory* get() {
    if (theory || tried) return theory ? &*theory : nullptr;
    const QString path = dbfiles::MainDatabasePath();
    if (!QFileInfo::exists(path)) return nullptr;  // not yet installed: asked again next time
    tried = true;
    const auto medium = analysis::MaterialRow(path, sample.medium);
    const auto dispersed = analysis::MaterialRow(path, sample.dispersedPhase);
    if (!medium || !dispersed) {
      qWarning().noquote() << QString::fromLatin1(sim::kSampleDescriptionFile) +
                                  ": the simulated cell keeps its parametric spectrum: \"Materials\" has no row for"
                           << (medium ? sample.dispersedPhase : sample.medium);
      return nullptr;
    }
    theory.emplace(*medium, *dispersed, sample.weightFraction, sample.medianUm, sample.widthDecades);
    return &*theory;
  }
};

}  // namespace

void InstallCellSample(sim::SimCell& cell, sim::SimSignalProcessor* board) {
  QString why;
  const QString path = paths::ProgramFile(sim::kSampleDescriptionFile);
  std::optional<sim::SampleDescription> sample = sim::ReadSampleDescription(path, &why);
  if (!sample) {
    prompts::MsgBox(QStringLiteral("%1: %2\nThe simulated cell holds its default sample instead.")
                        .arg(QFileInfo(path).fileName(), why),
                    prompts::OKOnly | prompts::Exclamation);
    sample = sim::SampleDescription{};
  }
  if (board) {
    board->randomNoise = sample->noise != 0;
    board->noiseSeed = sample->seed;
  }
  auto theory = std::make_shared<CellTheory>();
  theory->sample = *sample;
  // The lambda holds the shared pointer by value, so the theory outlives this function and copies
  // of the lambda share one theory.
  cell.spectrum = [theory](double freqMhz, double temperatureC) -> std::optional<sim::SpectrumPoint> {
    analysis::DispersionTheory* t = theory->get();
    if (!t) return std::nullopt;
    const auto p = t->at(freqMhz, temperatureC);
    if (!p) return std::nullopt;
    return sim::SpectrumPoint{p->attenuationDbPerCm, p->soundSpeedMs};
  };
}
