#pragma once
// The analysis protocol: the Analysis window's options as one text of 45 comma-separated
// fields that travels with each measurement record. A stored text is checked whole before
// any control is set, so a record never gets part of its own protocol and part of another.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

namespace analysis {

class AnalysisPanel;

inline constexpr int kProtocolFields = 45;
inline constexpr int kProtocolItems = 50;

// The controls the protocol reads and sets, by name and index (-1 for a single control).
class ProtocolControls {
 public:
  virtual ~ProtocolControls() = default;
  virtual bool optionSelected(const QString& name, int index) = 0;
  virtual void selectOption(const QString& name, int index, bool selected) = 0;
  virtual QString text(const QString& name, int index) = 0;
  virtual void setText(const QString& name, int index, const QString& text) = 0;
  virtual int checkValue(const QString& name, int index) = 0;  // 0, 1 or 2
  virtual void setCheckValue(const QString& name, int index, int value) = 0;
  virtual bool menuTicked(const QString& name) = 0;
  virtual void setMenuTicked(const QString& name, bool ticked) = 0;
};

// The controls as the engine's panel holds them. `clicked` runs when a check box or option
// button changes, as the operator's click would (the option boxes' rules).
class PanelProtocolControls : public ProtocolControls {
 public:
  explicit PanelProtocolControls(AnalysisPanel& panel, std::function<void(const QString&, int)> clicked = {})
      : p_(panel), clicked_(std::move(clicked)) {}
  bool optionSelected(const QString& name, int index) override;
  void selectOption(const QString& name, int index, bool selected) override;
  QString text(const QString& name, int index) override;
  void setText(const QString& name, int index, const QString& text) override;
  int checkValue(const QString& name, int index) override;
  void setCheckValue(const QString& name, int index, int value) override;
  bool menuTicked(const QString& name) override;
  void setMenuTicked(const QString& name, bool ticked) override;

 private:
  AnalysisPanel& p_;
  std::function<void(const QString&, int)> clicked_;
};

// The protocol text of the controls, every field ended by a comma. A text box's text is
// written up to its first comma, the number the analysis reads of it, so the later fields
// keep their places.
QString AnalysisProtocolText(ProtocolControls& c);

// The first of the protocol's boxes (the cumulatives in use, the start values and bounds, the
// error threshold) that holds neither a number nor nothing: the operator's message naming it
// by its caption; empty when every box can be read.
QString ProtocolBoxProblem(ProtocolControls& c);

// Items 1 to 50 of a text: a comma ends an item, nothing is trimmed, items the text does not
// reach are empty. None when the text goes on after its 50th comma.
std::optional<QStringList> SplitAnalysisProtocol(const QString& text);

// A stored protocol read and checked: every value it sets, or none with the reason.
struct ProtocolValues {
  bool sizeMode = false;               // item 3: optSize(0) selected
  std::array<QString, 9> userValues;   // items 4..12
  std::array<int, 3> electric{};       // items 14..16: chkZetaBimodal, chkNewtonianTest, chkRheologyUnits
  std::array<QString, 10> limits;      // items 17..26: txtFmin .. txtMode2Fr
  std::array<int, 10> options{};       // items 27..36: chkVFRsearch(0) .. chkVirial(2)
  std::array<bool, 7> menus{};         // items 37..43: mnuReport .. mnuAutoPrint
  QString strategy, errorSelect;       // items 44, 45
};
std::optional<ProtocolValues> ParseAnalysisProtocol(const QString& text, QString* why = nullptr);

// Sets the controls in the order the protocol gives them.
void ApplyAnalysisProtocol(const ProtocolValues& v, ProtocolControls& c);

// The text a record's protocol field gives: the built-in protocol for Null or empty.
QString StoredProtocolText(const QVariant& field, const QString& builtIn);

}  // namespace analysis
