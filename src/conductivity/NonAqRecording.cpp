/*
 * Writes a series as keyed, comma-separated lines and reads the conductivities back by the same
 * keys. OpenRecording puts down the comment and heading, AppendMeasurement adds one data line per
 * call, and both go through Append. ReadRecording skips a fixed number of items after a key, so a
 * field added to HeadingLine or DataLine needs the matching count changed there.
 */
#include "conductivity/NonAqRecording.h"

#include <QDir>
#include <QFileInfo>

#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"

namespace nonaq {

namespace {

const QString kFolder = QStringLiteral("NonAqConductivity");

// mkpath also succeeds when the folder is already there, so the raise means that it could not be
// made.
QString PathOf(const QString& fileName) {
  const QString folder = RecordingFolder();
  if (!QDir().mkpath(folder)) rt::Raise(rt::ErrPathNotFound, "The folder " + folder + " cannot be made.");
  return folder + "/" + fileName;
}

void Append(const QString& fileName, const std::vector<QString>& lines) {
  // The file is open just for this batch of lines and is not held between two measurements.
  rt::SeqWriter f(PathOf(fileName), rt::FileMode::Append);
  for (const QString& line : lines) f.print(line);
  f.close();
}

}  // namespace

QString RecordingFolder() { return paths::ProgramFolder() + "/" + kFolder; }

QString NewRecordFileName(const QDateTime& now) {
  return "SC_" + rt::FormatDate(now, QStringLiteral("yymmdd")) + "_" + now.toString(QStringLiteral("HHmm")) + ".csv";
}

QString CommentLine(const QString& comment) { return "Comment, " + comment; }

QString HeadingLine() {
  return QStringLiteral("Heading,") + "Date, " + "Time, " + "Elapsed, " + "Meas#, " + "Conductivity";
}

QString DataLine(const QDateTime& now, float elapsedMinutes, int number, float sigma) {
  return "Data, " + rt::FormatDate(now, QStringLiteral("Short Date")) + ",  " +
         rt::FormatDate(now, QStringLiteral("Long Time")) + ", " + rt::Format(elapsedMinutes, "000.00") + ", " +
         QString::number(number) + ", " + rt::Format(sigma, "0.0000E+00");
}

// Blanks around the name are dropped before the tests, but the refusal quotes the text as typed.
// "run1" gives "run1.csv"; "C:run1" is refused for the colon in second place.
TypedName RecordNameFromTyped(const QString& typed) {
  const QString name = typed.trimmed();
  const bool separator = name.contains('/') || name.contains('\\');
  const bool drive = name.size() >= 2 && name.at(1) == ':';
  if (separator || drive || name.contains(QStringLiteral("..")))
    return {std::nullopt, "\"" + typed +
                              "\" is not a file name: type a name without a folder, drive, \"/\", \"\\\" or \"..\"; "
                              "the recording is kept in the folder " +
                              RecordingFolder() + "."};
  return {name + ".csv", {}};
}

void OpenRecording(const QString& fileName, const QString& comment) {
  Append(fileName, {CommentLine(comment), HeadingLine()});
}

void AppendMeasurement(const QString& fileName, const QDateTime& now, float elapsedMinutes, int number, float sigma) {
  Append(fileName, {DataLine(now, elapsedMinutes, number, sigma)});
}

Review ReadRecording(const QString& path) {
  Review review;
  try {
    rt::SeqReader f(path);
    // Values collect in a local vector and reach the review after the last line, so a failure
    // halfway leaves the list empty instead of cut short.
    std::vector<double> values;
    while (!f.eof()) {
      const QString key = f.readText();
      if (key == QLatin1String("Comment")) {
        f.readText();
      } else if (key == QLatin1String("Heading")) {
        for (int k = 0; k < 5; ++k) f.readText();
      } else if (key == QLatin1String("Data")) {
        // Date, time, elapsed minutes and number are passed over; the fifth item is the
        // conductivity.
        for (int k = 0; k < 4; ++k) f.readText();
        values.push_back(f.readNumber());
      }
    }
    review.conductivities = std::move(values);
  } catch (const rt::RuntimeError& e) {
    if (e.number() == rt::ErrInputPastEnd)
      review.failure = "The file " + path + " ends inside a line: it was not drawn.";
    else
      review.failure = "The file " + path + " cannot be read (" + e.description() + "): it was not drawn.";
  }
  return review;
}

}  // namespace nonaq
