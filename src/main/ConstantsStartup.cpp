/*
 * Reads the constants file at start-up into the global array IC and ends in one of three ways: the
 * file's values, defaults, or nothing loaded. LoadInstrumentConstants drives the stage; a file
 * that cannot be opened or holds a bad entry goes to UseDefaultConstants, which moves it aside
 * through KeepDamagedFile before a new one is written. File access and hook calls run as guarded
 * steps, so a failure does not stop the next one, and results travel in flags captured by
 * reference.
 */
#include "main/ConstantsStartup.h"

#include <QFile>
#include <QFileInfo>

#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

namespace {

const QString kObject = QStringLiteral("frmExpProt");
const QString kProcedure = QStringLiteral(".load");

bool Do(const std::function<void()>& statement) { return Step(kObject, kProcedure, statement); }

QString BadItemProblem(const ConstantsFileContent& c) {
  const QString where = "line " + QString::number(c.badLine);
  if (c.badError == rt::ErrOverflow)
    return where + " holds \"" + c.badText + "\", which is too large for a constant";
  if (c.badText.isEmpty()) return where + " holds an empty entry between commas";
  return where + " holds \"" + c.badText + "\", which is not a number";
}

QString SetAside(const QString& path) { return KeepDamagedFile(path, "IC_Bad_"); }

// An "IC.dat" that exists but cannot be used: keep it, put the defaults in IC, give the
// folder a good file again and tell the operator what happened.
void UseDefaultConstants(const QString& path, const QString& problem, ConstantsStartupResult& result) {
  const QString keptAs = SetAside(path);

  // The built-in values go in first and the default file is laid over them from index 1, so a file
  // with 150 numbers leaves 151 to 180 built in.
  rt::Array<float> values = DefaultConstants();
  bool fromDefaultFile = false;
  QuietStep([&] {
    const ConstantsFileContent def = ReadConstantsFile(ICDefaultFilePath());
    // Leaving here, or by an exception from the read, comes before the copying, so the built-in
    // set stays whole and fromDefaultFile false.
    if ((def.badItem && def.badItem <= kICUpper) || def.values.empty()) return;
    const int n = std::min<int>(int(def.values.size()), kICUpper);
    for (int k = 1; k <= n; ++k) values(k) = def.values[size_t(k - 1)];
    fromDefaultFile = true;
  });
  for (int k = 1; k <= kICUpper; ++k) IC(k) = values(k);
  result.usedDefaults = true;
  result.keptAs = keptAs;

  // While the unusable file is still in its place it must not be written over.
  const bool saved = !keptAs.isEmpty() && Do([&] { WriteConstantsFile(path, IC); });

  QString text = "The instrument constants file IC.dat cannot be used: " + problem + ".\r\n\r\n";
  if (!keptAs.isEmpty())
    text += "It has been kept unchanged as " + QFileInfo(keptAs).fileName() + " in the program folder " +
            QFileInfo(keptAs).absolutePath() + ".\r\n";
  else
    text += "It could not be moved aside and was left as it is. Copy it to a safe place now: the next "
            "saving of the constants writes over it.\r\n";
  text += fromDefaultFile ? QStringLiteral("The default constants of IC_Def.dat are in use")
                          : QStringLiteral("IC_Def.dat could not be read either; the program's built-in default "
                                           "constants are in use");
  text += saved ? QStringLiteral(" and have been saved as a new IC.dat.") : QStringLiteral(".");
  text += "\r\n\r\nCheck the instrument constants (Calibration > Constants) before measuring.";
  Do([&] { prompts::MsgBox(text, int(prompts::OKOnly) | int(prompts::Exclamation)); });
}

}  // namespace

QString KeepDamagedFile(const QString& path, const QString& prefix) {
  const QDateTime now = clk::Now();
  const QFileInfo file(path);
  const QString stem =
      file.absolutePath() + "/" + prefix + rt::FormatDate(now, "yyyymmdd") + "_" + rt::FormatDate(now, "hhnnss");
  const QString ext = file.suffix().isEmpty() ? QString() : "." + file.suffix();
  QString aside = stem + ext;
  // exists follows links and is false for one that leads nowhere, hence the separate link test.
  for (int i = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++i)
    aside = stem + "_" + QString::number(i) + ext;
  // QFile::rename refuses an existing target, so a name taken since the loop gives an empty result
  // and no overwriting.
  return QFile::rename(path, aside) ? aside : QString();
}

QString ExcessConstantsText(int excess) {
  return " Too many constants in file IC.dat, " + rt::StrInt(excess) + " excess constants were discarded";
}

ConstantsStartupResult LoadInstrumentConstants(const ConstantsStartupHooks& hooks) {
  // The hook call has a Do of its own, so a status panel that throws cannot keep the constants
  // from loading.
  auto status = [&](const QString& text) {
    Do([&] {
      if (hooks.status) hooks.status(text);
    });
  };
  auto wait = [&](double ticks) {
    Do([&] {
      if (hooks.wait) hooks.wait(ticks);
      else WaitTicks(ticks);
    });
  };
  ConstantsStartupResult result;

  gSubtask = "Load Instrument Constants";
  // 18 ticks are one second; the 36 and 200 further down are two and about eleven.
  wait(18);
  const QString fileName = kICFileName;
  gSubtask = fileName;
  Do([] { paths::EnsureFolder(paths::ProgramFolder()); });
  const QString path = ICFilePath();

  if (!QFileInfo::exists(path)) {
    status(kICStatusNotFound);
    // When the copy fails, the read below finds no file and the stage ends as not loaded, with IC
    // untouched.
    Do([&] {
      CopyDefaultConstantsFile(path);
      result.copiedDefault = true;
    });
    wait(200);
  } else {
    status(kICStatusFound);
    wait(36);
  }

  ConstantsFileContent content;
  bool opened = false;
  QString openProblem;
  Do([&] {
    try {
      content = ReadConstantsFile(path);
      opened = true;
    } catch (const rt::RuntimeError& e) {
      if (e.number() == rt::ErrFileNotFound) throw;  // nothing there to keep: the common report
      // Kept as text and not thrown on: a non-empty openProblem is what sends an existing file to
      // the defaults.
      openProblem = "the file could not be opened (" + e.description() + ")";
    }
  });

  // Only the first kICUpper entries count: a bad entry 37 rejects the file, a bad entry 181 does
  // not.
  if (opened && !(content.badItem && content.badItem <= kICUpper)) {
    result.count = content.items;
    const int n = std::min(content.items, kICUpper);
    for (int k = 1; k <= n; ++k) IC(k) = content.values[size_t(k - 1)];
    // With 183 entries the first 180 are used and 3 are reported as excess.
    if (content.items > kICUpper) Do([&] { prompts::MsgBox(ExcessConstantsText(content.items - kICUpper)); });
    result.loadedFromFile = true;
  } else if (opened || !openProblem.isEmpty()) {
    result.count = content.items;
    UseDefaultConstants(path, opened ? BadItemProblem(content) : openProblem, result);
  }

  status(result.loadedFromFile ? kICStatusLoaded : result.usedDefaults ? kICStatusDefaults : kICStatusNotLoaded);
  wait(36);
  return result;
}
