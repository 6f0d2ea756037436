#pragma once
// The run-plot window "ZQ Graphics": the operator (or the data view on the operator's
// behalf) picks the field that labels the records, a stored query, records of it and a
// graph type, and presses PLOT. The window draws nothing itself; PLOT hands the selection
// to the plot command, which writes the data files and scripts for the outside plotter.
#include <QString>
#include <QVariantList>
#include <functional>

#include "platform/Form.h"
#include "plots/RunPlotState.h"
#include "plots/ScriptFile.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace plots {
class RecordGridModel;
}

class FrmRunPlot : public ui::Form {
  Q_OBJECT
 public:
  FrmRunPlot();
  ~FrmRunPlot() override;

  static constexpr int kDesignLeft = 1575, kDesignTop = 1320;

  plots::RunPlotState& state() { return state_; }
  // What PLOT, its writers and the script share between plots.
  plots::PlotVariables& plotVariables() { return plot_; }
  // The controls' values, for the procedures that PLOT runs.
  plots::RunPlotPanel panel() const;

  // ---- Handlers ----
  void Form_Load() override;
  void lstFieldSelect_Click();
  void cmbQuery_Click();
  void lstRecordSelect_Click();
  void cmbGraph_Click();
  void lstXAxis_Click();
  void lstYAxis_Click();
  void Command2_Click();
  void mnuViewDatabase_Click();
  void mnuRefreshDatabase_Click();
  void mnuCutTails_Click();
  // The window itself takes the focus: the record source is queried again.
  void Form_Activate();
  // Sets selected_count from the record list; errors go to the caller.
  void count_selected_records();

  // ---- The data view's hand-over ----
  enum class List { Field, Record, Graph, Legend, LegendExt, XAxis, YAxis };
  // Shows the window modeless and places it (twips).
  void showAt(int leftTwips, int topTwips);
  // Selects an entry as the operator's click would, its handling included; an index the
  // list lacks fails (false) with no other effect.
  bool selectEntry(List list, int index);
  // The records to plot: any SELECT with its bound values, queried at once.
  bool takeRecordSource(const QString& sql, const QVariantList& params = {});
  // The query box's text, set without running a query.
  void setQueryText(const QString& text);
  void setSubtitle(const QString& text);
  // Clears the record list, binds the labels to `field` (the field list's choice stays)
  // and adds a label for every record from the first to the end.
  void fillRecordLabels(const QString& field);
  void setCurveTicked(int k, bool ticked);
  // Presses PLOT (ignored while it is disabled); returns when the plot has ended.
  void pressPlot();

  // ---- Controls ----
  QListWidget* lstFieldSelect() const;
  QListWidget* lstRecordSelect() const;
  QListWidget* lstLegend() const;
  QListWidget* lstLegendExt() const;
  QListWidget* lstXAxis() const;
  QListWidget* lstYAxis() const;
  QComboBox* cmbGraph() const;
  QComboBox* cmbQuery() const;
  QPushButton* Command2() const;
  QCheckBox* chkCurve(int k) const;
  QRadioButton* chkOption(int k) const;
  QLineEdit* txtTitle2() const;
  QLabel* lblTitle1() const;
  QLabel* lblRecordProperty() const;
  QTableView* Grid1() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void buildControls();
  void setWindowSize(int widthTwips, int heightTwips);
  // The stored query `name` becomes the record source; any other text opens nothing and
  // leaves the record source empty (raises).
  void openStoredQuery(const QString& name);
  void requeried();
  void runQuery(const QString& text);
  // Steps shared by the field, the query and the re-query.
  void fillRecordList();
  void showRecordList();
  void hideGraphChoice();
  void rebuildList(QListWidget* list, const QStringList& entries, bool keepSelection);
  // A legend list: each entry shows its field's plain name and keeps the full one.
  void rebuildLegendList(QListWidget* list, const QStringList& fieldNames);
  void showFieldNames(QListWidget* list, int from);
  void setTitle(const QString& title);
  QString selectedText(QListWidget* list) const;
  // The field name of a legend list's selected entry (its text where it keeps none).
  QString selectedField(QListWidget* list) const;

  plots::RunPlotState state_;
  plots::PlotVariables plot_;
  plots::RecordGridModel* gridModel_ = nullptr;
  bool querying_ = false;
};

namespace plots {

// What PLOT runs in place of the plot command (tests); none runs the plot command.
using PlotCommand = std::function<void(FrmRunPlot&)>;
void SetPlotCommand(PlotCommand command);

// The text of Help > Cut Tails.
QString CutTailsText();

}  // namespace plots
