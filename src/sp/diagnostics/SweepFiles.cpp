#include "sp/diagnostics/SweepFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/RuntimeError.h"

void WriteLinesWhole(const QString& path, const std::vector<std::vector<rt::Item>>& lines) {
  if (!QFileInfo(path).absoluteDir().exists())
    rt::Raise(rt::ErrPathNotFound, QStringLiteral("The folder of %1 does not exist").arg(path));
  QByteArray text;
  for (const auto& items : lines) text += rt::WriteLine(items).toLatin1() + "\r\n";
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) rt::Raise(rt::ErrPermissionDenied, file.errorString());
  if (file.write(text) != text.size()) rt::Raise(rt::ErrDeviceIO, file.errorString());
  if (!file.commit()) rt::Raise(rt::ErrPermissionDenied, file.errorString());
}
