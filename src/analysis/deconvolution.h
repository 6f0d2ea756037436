#pragma once
// The Analysis window: stored measurement records chosen from its lists, their analysis
// protocol restored into its option controls, and the size and zeta analysis run on them.
// The engine works on the window's panel; one table-driven mapping keeps the panel and the
// widgets in step (panel before a run, widgets at each turn the run hands over and at its
// end). Controls bound to record fields show the current record of Data1 and carry their
// edits back into it when the record is left or updated, in one transaction per record.
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

#include "analysis/AnalysisWindow.h"
#include "analysis/engine/AnalysisEngine.h"
#include "analysis/engine/AnalysisHost.h"
#include "db/DataAccess.h"
#include "db/RecordSet.h"
#include "platform/Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace analysis {
struct FormLayout;
}

namespace analysis {
class ProtocolControls;
}

// The Data View as the analysis window reaches it (it sits above): its search run again at an
// analysis's end. The wiring installs it; NullDataViewSearcher does nothing.
class DataViewSearcher {
 public:
  virtual ~DataViewSearcher() = default;
  // Nothing when the operator has closed the Data View.
  virtual void searchAgain() = 0;
};

class NullDataViewSearcher final : public DataViewSearcher {
 public:
  void searchAgain() override {}
};

// The instrument's serial number as the main window's records frame shows it, which sits above
// the analysis window. The wiring installs it; NullSystemSerialLabel shows none.
class SystemSerialLabel {
 public:
  virtual ~SystemSerialLabel() = default;
  virtual QString systemSerial() = 0;
};

class NullSystemSerialLabel final : public SystemSerialLabel {
 public:
  QString systemSerial() override { return {}; }
};

class deconvolution : public ui::Form, public AnalysisWindow, public analysis::AnalysisHost {
  Q_OBJECT
 public:
  deconvolution();
  ~deconvolution() override;

  // AnalysisWindow
  void PlaceForRun(bool alwaysShown) override;
  void setRecordSource(const QString& source) override;
  void SetStartSizes(const QString& meanSize, const QString& stDev) override;
  void SetSizeBounds(const QString& dmin, const QString& dmax) override;
  void select_record_list_boxes() override;
  void AnalysisProtocolLoad() override;
  void Recalculate() override;
  AnalysisResults ShownResults() override;
  void TakeFocus() override { setFocus(); }

  // A SELECT of another window with its bound values: the combo shows "My data selection".
  void setRecordSource(const dbaccess::RecordSource& source);
  void SetDatabase();
  void lstMeasDate_Click();
  void lstSampleID_Click();
  void lstRecordSelect_Click();
  void lstFieldSelect_Click();
  void cmbQuery_Click();
  void CommandPSD_Click();
  void mnuSaveReportSetup_Click();
  void cmdSaveVFR_Click();
  // The data control's error event: a failure in the binding's own work.
  void Data1_Error(int dataErr, const QString& description);
  void attenuation_Change(int index);
  // The four saves of fitted properties (indexes 0, 2, 3, 4).
  void cmbSaveIntrinsicAttenuation_Click(int index);

  // AnalysisHost
  analysis::AnalysisState& state() override { return state_; }
  analysis::AnalysisPanel& panel() override { return panel_; }
  QVariant field(const QString& name) override;
  void Edit() override;
  void Update() override;
  void setField(const QString& name, const QString& text) override;
  void MoveNext() override;
  void MoveFirst() override;
  bool AtEnd() override;
  std::optional<QSqlRecord> material(const QString& name) override;
  void writeMaterial(const QString& name, const QVariantMap& fields) override;
  void DoEvents() override;
  void SleepMs(qint64 programMs) override;
  void setMousePointer(int pointer) override;
  void setWindowNormal() override;
  void setChartData(const QString& chart, const std::vector<analysis::ChartSet>& sets) override;
  void setChartAxisTitle(const QString& chart, const QString& title) override;
  void PrintForm() override;
  void setup_form() override;
  // The window rearranged for print by the analysis type; the bimodal view shows mode 1 in
  // the unimodal places for display only, so the record's unimodal fields keep their values.
  void setup_Report() override;
  void draw_attenuation_graph() override;
  void draw_psd_graph() override;
  void read_point_flags() override;
  void write_components_files() override;
  void calculation_cumulatives() override;
  void write_report() override;
  // Copies the report into the data folder's "Excel" under the record's measurement minute;
  // false, and no copy, unless the report was written for the record on show.
  bool WriteExcelFiles() override;
  void AnalysisProtocolSave() override;
  void DataViewSearch() override;

  // The option boxes: one of the group ticked disables the others.
  void check_boxes_block();
  void check_boxes_unblock();
  void chkZetaBimodal_Click();
  void chkTripleMixture_Click();
  void chkNewtonianTest_Click();
  void chkRheologyUnits_Click();
  void chkPrediction_Click();
  void chkThExpLog_Click();
  void chkThExp_Click();
  void chkVFRsearch_Click(int index);
  void chkScatterAdjust_Click(int index);
  void chkVirial_Click(int index);
  // View, the width toggles and the search switches on labels.
  void mnuReport_Click();
  void mnulognormalonly_Click();
  void mnubimodalonly_Click();
  void mnulognormalbimodal_Click();
  void mnuSoundSpeedFrm_Click();
  void mnuAdvansedCVI_Click();
  void mnuRecalculate_Click();
  void Frame8_DblClick();
  void Label39_Click(int index);
  void lblBilbl_Click(int index);
  // File.
  void mnuFPrintAnalysis_Click();
  void mnuFAutosave_Click();
  void mnuSaveAs_Click();
  void mnuFOpenLastAttFile_Click();
  void mnuFOpen_Click();
  void mnuMessages_Click();
  // "Overlay": the records selected in lstSampleID drawn over one another and written side by
  // side into "QATT.csv" and "QPSD.csv".
  void cmdOverlay_Click();
  void overlay();
  // Runs just before each print of the window, as the page will show it.
  void setBeforePrint(std::function<void()> probe) { beforePrint_ = std::move(probe); }
  // The file the last print of the window went to.
  const QString& lastPrint() const { return lastPrint_; }
  // nullptr puts the stand-in back; each returns the one replaced (nullptr for the stand-in).
  static SystemSerialLabel* InstallSystemSerialLabel(SystemSerialLabel* label);
  static DataViewSearcher* InstallDataViewSearcher(DataViewSearcher* searcher);
  // The installed label's serial (empty: none).
  static QString SystemSerial();

  analysis::AnalysisEngine& engine() { return *engine_; }
  db::RecordSet Data1;
  const QString& Data1RecordSource() const { return source_; }
  int position() const { return position_; }
  // The runs of the engine begun from this window (each a_main_program, refused ones too).
  int analysesStarted() const { return analysesStarted_; }
  // The times the runs handed the window over to the operator.
  int handOvers() const { return handOvers_; }
  // The record position of each analysis run, in order.
  const std::vector<int>& analysed() const { return analysed_; }

  // The mapping between panel and widgets.
  void panelFromControls();
  // `changedOnly`: only the controls the run changed since it last handed over.
  void controlsFromPanel(bool changedOnly = false);

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;
  // Whoever sets the width (the menus, the experiment loop), the right column follows it.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  void wireHandlers();
  void refreshData1();
  void readRecordSourceFields();
  void clearRecordSourceFields();
  // lstFieldSelect lists the record source's fields `names`, the first left out.
  void listRecordSourceFields(const QStringList& names);
  void seek(int index);
  void moved();
  void writeBack();
  // Shows a text in a bound control without marking it for the record's next store.
  void showUnstored(const QString& name, const QString& text, int index = -1);
  void overlaySteps();
  void a_main_program();
  // False, after one box naming it, when a protocol box holds something that is no number.
  bool boxesHoldNumbers();
  bool busy() const;
  QListWidget* list(const char* name) const;
  void selectIndex(const char* listName, int index);
  void scrollToTop(const char* listName);
  QString recordName() const;
  void wireLayoutHandlers();
  QWidget* part(const QString& name, int index = -1) const;
  void applyLayout(const analysis::FormLayout& layout);
  void exclusionRule(const QString& name, int index = -1);
  void runAnalysisIdle();
  // A protocol loaded over the record's analysis blanks the computed column of the
  // cumulatives; the distribution shown is still the record's, so they are worked out again.
  void refillCumulatives();
  void showDistribution(int choice);
  void setWindowWidth(int width);
  void showRightColumn(int width);
  void noteReportBefore();
  void noteReportAfter();
  bool reportWritten() const;
  void noteReportWritten(bool written);
  // A field no control is bound to, stored at the next update when the record set has it.
  void storeField(const QString& name, const QString& text);
  // field(name) on a walk down the rows: `column` is Data1's fieldIndex(name), looked up once
  // and not a row (-1: the field found as field(name) finds it, by its table too).
  QVariant walkField(const QString& name, int column);
  // The value written back to field `name` of the record at position_, else `stored`.
  QVariant writtenOver(const QString& name, const QVariant& stored) const;

  struct Mirror {
    QString name;
    int index;
    QPointer<QWidget> widget;
    analysis::PanelControl* control;
    // The widget by its kind, one of them set (none for a frame or a chart).
    QLineEdit* box;
    QLabel* label;
    QCheckBox* check;
    QRadioButton* option;
    // The control as the widget showed it when the window last handed over to the run.
    analysis::PanelControl handedOver;
  };
  const std::vector<Mirror>& mirrored();

  analysis::AnalysisState state_;
  analysis::AnalysisPanel panel_;
  std::unique_ptr<analysis::AnalysisEngine> engine_;
  QString source_;
  QVariantList sourceValues_;  // bound into source_, when a window handed it over
  int position_ = 0;
  // Values written back, by row position, over the record set's snapshot.
  QHash<int, QVariantMap> written_;
  // Fields no control is bound to, written at the next store.
  std::vector<std::pair<QString, QString>> unboundChanges_;
  bool walking_ = false;
  bool overlaying_ = false;
  bool inError_ = false;
  int analysesStarted_ = 0;
  std::vector<int> analysed_;
  int cursorDepth_ = 0;
  QString materialSource_;  // Data2's record source, "Materials"
  bool vfrRefusing_ = false;
  // The refused protocol already logged in this opening of a record (record, text).
  QString refusedProtocolLogged_;
  QString lastPrint_;
  std::function<void()> beforePrint_;
  // The record whose analysis last wrote the report file, and that file's stamp before it.
  QString reportRecord_;
  std::vector<Mirror> mirrored_;
  bool mirroredWhole_ = false;
  // The run's hand-overs to the window: real time since the last, and whether the mirror
  // knows what the widgets show.
  QElapsedTimer handedOverAt_;
  bool handedOverKnown_ = false;
  QElapsedTimer eventsAskedAt_;  // when a run last asked whether input waits
  bool eventsWaitingNow();
  int handOvers_ = 0;
  qint64 reportStampBefore_ = -1, reportSizeBefore_ = -1;
};

// Installs the window as the program's analysis window.
void InstallAnalysisWindow();
