/*
 * Holds the constants in memory and moves them to and from their text file. Reading parses the
 * whole file into a separate content record, so a bad item is reported there and the reload can
 * check it before touching IC. Writing fills a temporary file and renames it over the target.
 */
#include "state/calibration/InstrumentConstants.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"

rt::Array<float> IC(kICLower, kICUpper);

void ResetCalibrationState() { IC.redim(kICLower, kICUpper); }

QString ICFilePath() { return paths::ProgramFile(kICFileName); }

QString ICDefaultFilePath() { return paths::ShareFile(kICDefaultFileName); }

namespace {

// Goes through the platform's native form, wide characters on Windows and QFile's byte encoding
// elsewhere, so names outside ASCII survive the conversion.
std::filesystem::path FsPath(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Splits one line into its items: blanks separate, a comma ends an item. An empty item next to
// a comma is an item all the same (it holds no number), so a stray comma cannot shift the
// constants after it.
QStringList LineItems(const QString& line) {
  QStringList items;
  const QStringList fields = line.split(u',');
  for (int f = 0; f < fields.size(); ++f) {
    const QStringList words = fields[f].split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
      // "1,,3" gives three items with the middle one empty; a blank line without a comma is a
      // single field and gives none.
      if (fields.size() > 1) items << QString();
      continue;
    }
    items << words;
  }
  return items;
}

}  // namespace

ConstantsFileContent ReadConstantsFile(const QString& path) {
  ConstantsFileContent content;
  rt::SeqReader in(path);
  int line = 0;
  while (!in.eof()) {
    ++line;
    for (const QString& item : LineItems(in.lineInput())) {
      ++content.items;
      // Items after the first bad one are counted but not stored, so values then holds exactly
      // badItem - 1 entries.
      if (content.badItem) continue;
      try {
        content.values.push_back(rt::CSng(rt::CDblText(item)));
      } catch (const rt::RuntimeError& e) {
        content.badItem = content.items;
        content.badLine = line;
        content.badText = item;
        content.badError = e.number();
      }
    }
  }
  return content;
}

void WriteConstantsFile(const QString& path, const rt::Array<float>& values) {
  for (int k = 1; k <= kICUpper; ++k)
    if (!std::isfinite(values(k)))
      rt::Raise(rt::ErrOverflow, "IC(" + QString::number(k) + ") is not a finite number");
  const QFileInfo target(path);
  // On POSIX systems a rename needs rights to the folder only and would replace a read-only file,
  // so the target's own permission is tested first.
  if (target.exists() && (target.isDir() || !target.isWritable())) rt::Raise(rt::ErrPathFileAccess);

  const QString temp = path + QStringLiteral(".new");
  try {
    rt::SeqWriter out(temp);
    for (int k = 1; k <= kICUpper; ++k) out.print(rt::PrintLine().item(values(k)).text());
    out.close();
  } catch (...) {
    // Unwinding has already destroyed the writer here, so the temporary file is no longer held
    // open by it.
    QFile::remove(temp);
    throw;
  }
  std::error_code ec;
  std::filesystem::rename(FsPath(temp), FsPath(path), ec);
  if (ec) {
    QFile::remove(temp);
    rt::Raise(rt::ErrPathFileAccess);
  }
}

void WriteICFile() {
  gSubtask = kICFileName;
  paths::EnsureFolder(paths::ProgramFolder());
  WriteConstantsFile(ICFilePath(), IC);
}

void RereadICFile() {
  gSubtask = kICFileName;
  const ConstantsFileContent content = ReadConstantsFile(ICFilePath());
  // A bad item 181 is ignored because the 180 values before it fill IC; a bad item 3 raises before
  // anything is copied.
  if (content.badItem && content.badItem <= kICUpper)
    rt::Raise(content.badError, "IC.dat line " + QString::number(content.badLine) + " does not hold a constant");
  const int n = std::min<int>(int(content.values.size()), kICUpper);
  for (int k = 1; k <= n; ++k) IC(k) = content.values[size_t(k - 1)];
}

void CopyDefaultConstantsFile(const QString& target) {
  const QString source = ICDefaultFilePath();
  const QFileInfo info(source);
  if (!info.exists()) rt::Raise(rt::ErrFileNotFound);
  if (info.isDir()) rt::Raise(rt::ErrPathFileAccess);
  // QFile::copy does not overwrite, so an existing target ends in this error too.
  if (!QFile::copy(source, target)) rt::Raise(rt::ErrPathFileAccess);
  // An installed default is often read-only; the working copy must not be.
  QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
