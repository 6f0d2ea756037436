/*
 * Writes a sweep's lines to a file as a whole, refusing a missing folder before any text is put
 * beside the old file.
 */
#include "sp/diagnostics/SweepFiles.h"

#include <QDir>
#include <QFileInfo>

#include "platform/RuntimeError.h"

void WriteLinesWhole(const QString& path, const std::vector<std::vector<rt::Item>>& lines) {
  if (!QFileInfo(path).absoluteDir().exists())
    rt::Raise(rt::ErrPathNotFound, QStringLiteral("The folder of %1 does not exist").arg(path));
  rt::WriteBeside(path, [&](rt::SeqWriter& f) {
    for (const auto& items : lines) f.write(items);
  });
}
