#pragma once
// The recording file of non-aqueous conductivity series: one comma-separated line per
// measurement in the program folder's "NonAqConductivity", every series starting with its
// comment and heading, and the review that reads the conductivities back in file order.
// Dates, times and numbers are written without commas and with "." whatever the locale,
// so the review finds every field where it belongs.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace nonaq {

QString RecordingFolder();
// "SC_" yymmdd "_" HHmm ".csv".
QString NewRecordFileName(const QDateTime& now);

QString CommentLine(const QString& comment);
QString HeadingLine();
QString DataLine(const QDateTime& now, float elapsedMinutes, int number, float sigma);

// A name typed into the name box becomes the name + ".csv". Only a base name is taken: a
// separator, "..", a drive or a root would put the file outside the recordings' folder.
struct TypedName {
  std::optional<QString> fileName;
  QString refusal;  // the operator's message when refused
};
TypedName RecordNameFromTyped(const QString& typed);

// Appends to the file in the recordings' folder, which is made when missing. Raise the
// file errors of the language (70 when the file is held by another program).
void OpenRecording(const QString& fileName, const QString& comment);
void AppendMeasurement(const QString& fileName, const QDateTime& now, float elapsedMinutes, int number, float sigma);

// The review: the conductivity of every data line in file order. A file that cannot be
// read, or that ends inside the items a key announces, gives no values and a message.
struct Review {
  std::vector<double> conductivities;
  std::optional<QString> failure;
};
Review ReadRecording(const QString& path);

}  // namespace nonaq
