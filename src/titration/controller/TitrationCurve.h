#pragma once
// The titration curve file: one row per dose equilibrium. A just-stable step writes the row
// the previous one built (so its "deriv" can come from the curve redrawn since) and builds its
// own; the row still pending when the run ends is written then. The file is opened and closed
// around each row, so a spreadsheet may hold it between steps.
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace titration {

// The file's one spelling; the run start writes its head under the same name.
inline const QString kCurveFileName = QStringLiteral("TitCurve.csv");
inline const QString kCurveLockedMessage =
    QStringLiteral("Can not access file 'Titcurve.csv'. It is open in Excel. Close file and click OK");
// Items of a row: 11, or 20 for a user with the service right.
constexpr int kCurveItems = 11;
constexpr int kCurveServiceItems = 20;

// What a just-stable step leaves for its row. An empty optional is a value the step did not
// compute, written as an empty item.
struct CurveRowValues {
  QDateTime now;
  QString experimentStarted;  // the main window's start time, as its label shows it
  QString reagentVolume;      // txtReagentVolume
  float equilibriumPH = 0;    // the dose history's pH at the step's dose number
  float cumMeq = 0;
  QString temperature;        // the main window's temperature box
  QString deriv;              // the titration curve's value at its last point, as text
  int doseNumAtStart = 0;
  QString setPoint;
  std::optional<double> doseUl;
  QString sampleVolume;       // txtTestSampleVolume
  // The service columns.
  float setPointMeq = 0, polyEstimatedDose = 0;
  std::optional<double> dose;
  double slope = 0, prevEffectiveSlope = 0;
  std::optional<double> errorFraction;
  double effectiveSlope = 0;
  std::optional<double> slopeDilute;
  bool slopeOK = false;
};

// Items 1 to 20 are used; 0 and 21 to 25 stay empty.
using CurveRow = std::array<QString, 26>;

// A box's text through a number mask: a number is formatted, any other text stays as it is.
QString FormatText(const QString& text, const char* mask);

// Builds items 1 to 11 and, with the service right, 12 to 20; items it does not build keep
// what they held. Each item is its own statement: one that fails (a start time that is not a
// date) is reported and keeps its text.
void BuildCurveRow(CurveRow& row, const CurveRowValues& v, bool service);

// The row as it stands in the file, without the line end: items 1 to n quoted, each followed
// by a comma.
QString CurveRowLine(const CurveRow& row, bool service);

class TitrationCurveFile {
 public:
  CurveRow row;
  // A row has been built and not yet written.
  bool pending = false;
  // Appends one line (CR LF added) to the file; raises the file's errors. Tests replace it.
  std::function<void(const QString& path, const QString& line)> append = AppendLine;
  static void AppendLine(const QString& path, const QString& line);

  // A run's start: an empty row and nothing pending, so no row carries the last run's values.
  void startRun();
  // Writes the pending row, once; a file held by another program asks the operator and tries
  // again after OK, any other failure is reported with the path. Returns whether it was written.
  bool writePending(const QString& path, bool service);
  void build(const CurveRowValues& v, bool service);
};

}  // namespace titration
