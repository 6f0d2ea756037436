#pragma once
// The Analysis window's controls as the engine sees them: text or caption, tick, colours,
// visibility, enabled state and position of each, control arrays by index, and the record
// field a control is bound to. The window keeps one panel while it is loaded and shows it;
// the engine reads and writes only the panel, never a widget.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace analysis {

enum class ControlKind { Label, TextBox, CheckBox, MenuItem, Frame, Button, Chart, DataControl, OptionButton, ListBox, Window };

// Colours as the window stores them (&HBBGGRR, or a system colour &H8000xxxx).
inline constexpr uint32_t kWindowText = 0x80000008;
inline constexpr uint32_t kButtonFace = 0x8000000F;
inline constexpr uint32_t kLightGrey = 0xC0C0C0;
inline constexpr uint32_t kBlue = 0xFF0000;
inline constexpr uint32_t kRed = 0xFF;

struct PanelControl {
  ControlKind kind = ControlKind::Label;
  QString text;  // caption or text
  bool ticked = false;
  uint32_t foreColor = kWindowText;
  uint32_t backColor = kButtonFace;
  bool visible = true;
  bool enabled = true;
  int left = 0, top = 0, width = 0, height = 0;  // twips
  QString field;         // the record field it is bound to; empty: none
  bool changed = false;  // written since the record last moved
};

class AnalysisPanel {
 public:
  using Key = std::pair<QString, int>;  // name, index (-1 for a single control)

  // Every control the engine uses, with its default caption or text and its binding.
  AnalysisPanel();

  bool has(const QString& name, int index = -1) const;
  // Raises "Control array element doesn't exist" for a control the window has not.
  PanelControl& ctl(const QString& name, int index = -1);
  const PanelControl& ctl(const QString& name, int index = -1) const;

  QString text(const QString& name, int index = -1) const { return ctl(name, index).text; }
  // A bound control written with a new text is flagged for the record's next store.
  void setText(const QString& name, const QString& text, int index = -1);
  // The leading number of the caption or text.
  double value(const QString& name, int index = -1) const;
  bool ticked(const QString& name, int index = -1) const { return ctl(name, index).ticked; }
  void setTicked(const QString& name, bool ticked, int index = -1) { ctl(name, index).ticked = ticked; }
  bool visible(const QString& name, int index = -1) const { return ctl(name, index).visible; }
  void setVisible(const QString& name, bool shown, int index = -1) { ctl(name, index).visible = shown; }
  void setEnabled(const QString& name, bool enabled, int index = -1) { ctl(name, index).enabled = enabled; }
  void setForeColor(const QString& name, uint32_t colour, int index = -1) { ctl(name, index).foreColor = colour; }

  // Binds a control to another field of the record (empty: unbound).
  void bind(const QString& name, int index, const QString& field);

  // After a move: every bound control shows its field of the new record (`field` gives
  // Null for a field the record lacks) and no control is flagged.
  void refreshBound(const std::function<QVariant(const QString&)>& field);
  // The flagged bound controls as (field, text), in the panel's order; then unflagged.
  std::vector<std::pair<QString, QString>> takeChanged();

  // The text a bound control shows for a field value: Null empty, numbers as joined to text.
  static QString FieldText(const QVariant& value);

 private:
  std::map<Key, PanelControl> controls_;
};

}  // namespace analysis
