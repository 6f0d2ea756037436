/*
 * Copies the titration's data files into the spreadsheet folder and handles the failures that come
 * with it. The path functions give sources and folder, and StartStamp and SaveAsNameProblem deal
 * with the copy's name. CopyReplacing makes one copy and raises a numbered error when it cannot;
 * CopyRetrying wraps it, words that number through CopyErrorMessage and lets the operator try
 * again or give up.
 */
#include "titration/controller/TitrationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "titration/controller/TitrationCurve.h"

namespace titration {

QString TitDataPath() { return paths::DataFile(kTitDataFileName); }
QString TitCurvePath() { return paths::DataFile(kCurveFileName); }
// The closing slash lets a file name be appended directly.
QString SpreadsheetFolder() { return paths::DataFile(QStringLiteral("Excel")) + u'/'; }

QString StartStamp(const QString& started) {
  const QDateTime at = rt::ParseDate(started);
  if (!at.isValid())
    rt::Raise(rt::ErrTypeMismatch, QStringLiteral("The experiment's start \"%1\" is not a date").arg(started));
  // The stamp ends at the minute, so experiments started within the same minute get the same one.
  return rt::FormatDate(at, "yymmddHhmm");
}

bool CopiesCurve(const QString& titMode) {
  return titMode == QLatin1String("pH Stat") || titMode == QLatin1String("pH ramp");
}

void CopyReplacing(const QString& from, const QString& to) {
  // Source and target folder are checked before anything is opened, so that each gets its own
  // error number instead of a general refusal.
  if (!QFileInfo(from).isFile()) rt::Raise(rt::ErrFileNotFound, QStringLiteral("%1 does not exist").arg(from));
  if (!QFileInfo(to).absoluteDir().exists())
    rt::Raise(rt::ErrPathNotFound, QStringLiteral("The folder of %1 does not exist").arg(to));
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) rt::Raise(rt::ErrPermissionDenied, source.errorString());
  // The target gets its new content only at commit. Any error raised before that discards the
  // temporary file and leaves an existing copy as it was.
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) rt::Raise(rt::ErrPermissionDenied, target.errorString());
  const QByteArray bytes = source.readAll();
  if (source.error() != QFileDevice::NoError) rt::Raise(rt::ErrDeviceIO, source.errorString());
  // A short write counts as a failure too, not only an error return.
  if (target.write(bytes) != bytes.size()) rt::Raise(rt::ErrDeviceIO, target.errorString());
  // A file in the way that cannot be replaced (held, protected) fails here, and stays whole.
  if (!target.commit()) rt::Raise(rt::ErrPermissionDenied, target.errorString());
}

QString CopyErrorMessage(long number) {
  switch (number) {
    case rt::ErrOverflow: return QStringLiteral("Overflow");
    case rt::ErrDivisionByZero: return QStringLiteral("Division by zero ");
    case rt::ErrPermissionDenied:
      return QStringLiteral("Can not access file 'Titcurve.csv' , it is being used in Excel. Close file and click OK");
    case rt::ErrPathNotFound: return QStringLiteral("ERROR 76: That path doesn't exist.");
    default: return QStringLiteral("ERROR ") + QString::number(number) + QStringLiteral(" occurred.");
  }
}

// Two dots are refused anywhere in the name, so "run..2" is turned down as well. An empty name
// passes.
std::optional<QString> SaveAsNameProblem(const QString& name) {
  if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")))
    return QStringLiteral(
               "\"%1\" is not a file name: type a name without a folder, \"/\", \"\\\" or \"..\". "
               "The copies are always saved in the folder %2.\n\nNothing was saved.")
        .arg(name, QDir::toNativeSeparators(SpreadsheetFolder()));
  return std::nullopt;
}

bool CopyRetrying(const QString& from, const QString& to, const std::function<void(const QString&)>& status) {
  // Ends only with a finished copy or with Cancel; any other answer starts the whole copy again.
  for (;;) {
    try {
      CopyReplacing(from, to);
      return true;
    } catch (const rt::RuntimeError& e) {
      // Cancel: the cause may never go away (a folder nobody creates), and the run has ended.
      if (prompts::MsgBox(CopyErrorMessage(e.number()), prompts::OKCancel) == prompts::Cancel) {
        // The callback may be empty, in which case the skipped copy is not announced.
        if (status) status(" " + QFileInfo(to).fileName() + " was not saved: " + CopyErrorMessage(e.number()));
        return false;
      }
    }
  }
}

}  // namespace titration
