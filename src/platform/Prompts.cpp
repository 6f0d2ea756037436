#include "platform/Prompts.h"

#include "platform/Form.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QHash>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPointer>
#include <QPushButton>

namespace prompts {

QString ApplicationTitle() { return QStringLiteral("Corvath Ostrel"); }

namespace {

std::shared_ptr<Operator>& slot() {
  static std::shared_ptr<Operator> op = std::make_shared<DialogOperator>();
  return op;
}

std::vector<int> ButtonAnswers(int style) {
  switch (style & 7) {
    case OKCancel: return {OK, Cancel};
    case AbortRetryIgnore: return {Abort, Retry, Ignore};
    case YesNoCancel: return {Yes, No, Cancel};
    case YesNo: return {Yes, No};
    case RetryCancel: return {Retry, Cancel};
    default: return {OK};
  }
}

QString ButtonText(int answer) {
  switch (answer) {
    case OK: return QStringLiteral("OK");
    case Cancel: return QStringLiteral("Cancel");
    case Abort: return QStringLiteral("&Abort");
    case Retry: return QStringLiteral("&Retry");
    case Ignore: return QStringLiteral("&Ignore");
    case Yes: return QStringLiteral("&Yes");
    case No: return QStringLiteral("&No");
  }
  return {};
}

// "Text (*.txt)|*.txt|All (*.*)|*.*" -> "Text (*.txt);;All (*.*)"
QString QtFilter(const QString& filter) {
  if (!filter.contains('|')) return filter;
  const QStringList parts = filter.split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    if (!label.contains('(')) label += " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    out << label;
  }
  return out.join(";;");
}

// A box belongs to the window the operator works in: the open modal window (a log-in, say)
// when there is one, else the active window. When the box closes, the keyboard goes back
// to that window; left to the window system it may go to another window of the program,
// and what the operator types next (a password) would land there.
class BoxOwner {
 public:
  BoxOwner() {
    owner_ = QApplication::activeModalWidget();
    if (!owner_) owner_ = QApplication::activeWindow();
  }
  ~BoxOwner() {
    if (!owner_ || !owner_->isVisible()) return;
    owner_->raise();
    owner_->activateWindow();
    QApplication::setActiveWindow(owner_);
  }
  QWidget* widget() const { return owner_; }

 private:
  QPointer<QWidget> owner_;
};

int TitleWidth(const QString& title) { return ui::titleBarWidth(title); }

}  // namespace

int DefaultAnswer(int style) {
  const auto answers = ButtonAnswers(style);
  const int which = (style & DefaultButton3) ? 2 : (style & DefaultButton2) ? 1 : 0;
  return answers[std::min<size_t>(which, answers.size() - 1)];
}

int DialogOperator::messageBox(const Prompt& p) {
  const BoxOwner owner;
  QMessageBox box(owner.widget());
  box.setWindowTitle(p.title);
  box.setText(p.text);
  switch (p.style & 0x70) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon);
  }
  const auto answers = ButtonAnswers(p.style);
  std::vector<QPushButton*> buttons;
  for (int a : answers) {
    auto role = (a == Cancel || a == No || a == Abort) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    buttons.push_back(box.addButton(ButtonText(a), role));
  }
  const int def = DefaultAnswer(p.style);
  for (size_t i = 0; i < answers.size(); ++i)
    if (answers[i] == def) box.setDefaultButton(buttons[i]);
  // A message box sizes itself to its text; a row as wide as the title holds it open.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(TitleWidth(p.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  box.exec();
  for (size_t i = 0; i < answers.size(); ++i)
    if (box.clickedButton() == buttons[i]) return answers[i];
  // Closed from the title bar: Cancel where there is one, else the only button.
  for (int a : answers)
    if (a == Cancel) return Cancel;
  return answers.front();
}

QString DialogOperator::inputBox(const Prompt& p) {
  const BoxOwner owner;
  QInputDialog box(owner.widget());
  box.setWindowTitle(p.title);
  box.setLabelText(p.text);
  box.setTextValue(p.defaultText);
  box.setMinimumWidth(TitleWidth(p.title));
  // Twips at 15 to a pixel, as every window of the program is placed.
  if (p.xTwips >= 0 && p.yTwips >= 0) box.move(p.xTwips / 15, p.yTwips / 15);
  return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QString DialogOperator::fileDialog(const Prompt& p) {
  QString start = p.folder;
  if (!p.defaultText.isEmpty()) start = start.isEmpty() ? p.defaultText : start + "/" + p.defaultText;
  const BoxOwner owner;
  if (p.kind == Prompt::SaveFile)
    return QFileDialog::getSaveFileName(owner.widget(), p.title, start, QtFilter(p.filter));
  return QFileDialog::getOpenFileName(owner.widget(), p.title, start, QtFilter(p.filter));
}

ScriptedOperator& ScriptedOperator::answer(int messageAnswer) {
  answers_.push_back({false, messageAnswer, {}});
  return *this;
}

ScriptedOperator& ScriptedOperator::answerText(const QString& text) {
  answers_.push_back({true, 0, text});
  return *this;
}

void ScriptedOperator::clear() {
  answers_.clear();
  asked_.clear();
  unscripted_ = 0;
}

int ScriptedOperator::messageBox(const Prompt& p) {
  asked_.push_back(p);
  if (!answers_.empty() && !answers_.front().isText) {
    int a = answers_.front().code;
    answers_.pop_front();
    return a;
  }
  ++unscripted_;
  return DefaultAnswer(p.style);
}

QString ScriptedOperator::inputBox(const Prompt& p) {
  asked_.push_back(p);
  if (!answers_.empty() && answers_.front().isText) {
    QString t = answers_.front().text;
    answers_.pop_front();
    return t;
  }
  ++unscripted_;
  return {};
}

QString ScriptedOperator::fileDialog(const Prompt& p) { return inputBox(p); }

// A group's notice stands once, with its last text, as on the screen.
void ScriptedOperator::notice(const Prompt& p) {
  if (!p.group.isEmpty())
    for (Prompt& shown : asked_)
      if (shown.kind == Prompt::Notice && shown.group == p.group) {
        shown = p;
        return;
      }
  asked_.push_back(p);
}

void DialogOperator::notice(const Prompt& p) {
  static QHash<QString, QPointer<QMessageBox>> shown;
  if (!p.group.isEmpty()) {
    if (QMessageBox* box = shown.value(p.group)) {
      box->setWindowTitle(p.title);
      box->setText(p.text);
      return;
    }
  }
  const BoxOwner owner;
  auto* box = new QMessageBox(QMessageBox::Information, p.title, p.text, QMessageBox::Ok, owner.widget());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(TitleWidth(p.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                  0, 1, grid->columnCount());
  box->show();
  if (!p.group.isEmpty()) shown.insert(p.group, box);
}

ScriptedOperator& ScriptedOperator::answerChart(const ChartTable& table) {
  chartAnswers_.push_back(table);
  return *this;
}

void ScriptedOperator::chartDataEditor(const Prompt& p, ChartTable& table) {
  asked_.push_back(p);
  if (chartAnswers_.empty()) {
    ++unscripted_;
    return;
  }
  table = chartAnswers_.front();
  chartAnswers_.pop_front();
}

// A grid of sets by points with the two counts above it; the grid follows the counts, and
// values whose cells remain are kept.
void DialogOperator::chartDataEditor(const Prompt& p, ChartTable& table) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(p.title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* counts = new QFormLayout;
  auto* points = new QSpinBox(&dialog);
  auto* sets = new QSpinBox(&dialog);
  points->setRange(0, 10000);
  sets->setRange(0, 100);
  points->setValue(table.numPoints);
  sets->setValue(table.numSets);
  counts->addRow(QStringLiteral("Number of points"), points);
  counts->addRow(QStringLiteral("Number of sets"), sets);
  layout->addLayout(counts);
  auto* grid = new QTableWidget(table.numPoints, table.numSets, &dialog);
  for (int s = 0; s < table.numSets; ++s)
    for (int i = 0; i < table.numPoints; ++i) {
      const double v = size_t(s) < table.values.size() && size_t(i) < table.values[size_t(s)].size()
                           ? table.values[size_t(s)][size_t(i)] : 0.0;
      grid->setItem(i, s, new QTableWidgetItem(QString::number(v, 'g', 15)));
    }
  QObject::connect(points, &QSpinBox::valueChanged, grid, [grid](int n) { grid->setRowCount(n); });
  QObject::connect(sets, &QSpinBox::valueChanged, grid, [grid](int n) { grid->setColumnCount(n); });
  layout->addWidget(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return;
  ChartTable edited;
  edited.numPoints = points->value();
  edited.numSets = sets->value();
  edited.values.assign(size_t(edited.numSets), std::vector<double>(size_t(edited.numPoints), 0.0));
  for (int s = 0; s < edited.numSets; ++s)
    for (int i = 0; i < edited.numPoints; ++i)
      if (QTableWidgetItem* item = grid->item(i, s)) edited.values[size_t(s)][size_t(i)] = item->text().toDouble();
  table = std::move(edited);
}

Operator& Current() { return *slot(); }
void Install(std::shared_ptr<Operator> op) { slot() = op ? std::move(op) : std::make_shared<DialogOperator>(); }

int MsgBox(const QString& text, int style, const QString& title) {
  Prompt p;
  p.kind = Prompt::Message;
  p.text = text;
  p.style = style;
  p.title = title.isEmpty() ? ApplicationTitle() : title;
  return Current().messageBox(p);
}

void Notice(const QString& text, const QString& title) {
  Prompt p;
  p.kind = Prompt::Notice;
  p.text = text;
  p.style = OKOnly | Information;
  p.title = title.isEmpty() ? ApplicationTitle() : title;
  Current().notice(p);
}

void GroupNotice(const QString& group, const QString& text, const QString& title) {
  Prompt p;
  p.kind = Prompt::Notice;
  p.text = text;
  p.style = OKOnly | Information;
  p.title = title.isEmpty() ? ApplicationTitle() : title;
  p.group = group;
  Current().notice(p);
}

QString InputBox(const QString& text, const QString& title, const QString& defaultText) {
  Prompt p;
  p.kind = Prompt::Input;
  p.text = text;
  p.title = title.isEmpty() ? ApplicationTitle() : title;
  p.defaultText = defaultText;
  return Current().inputBox(p);
}

QString InputBox(const QString& text, const QString& title, const QString& defaultText, int xTwips, int yTwips) {
  Prompt p;
  p.kind = Prompt::Input;
  p.text = text;
  p.title = title.isEmpty() ? ApplicationTitle() : title;
  p.defaultText = defaultText;
  p.xTwips = xTwips;
  p.yTwips = yTwips;
  return Current().inputBox(p);
}

static QString FileDialog(Prompt::Kind kind, const QString& title, const QString& folder, const QString& filter,
                          const QString& fileName) {
  Prompt p;
  p.kind = kind;
  p.title = title;
  p.folder = folder;
  p.filter = filter;
  p.defaultText = fileName;
  return Current().fileDialog(p);
}

QString OpenFileDialog(const QString& title, const QString& folder, const QString& filter, const QString& fileName) {
  return FileDialog(Prompt::OpenFile, title, folder, filter, fileName);
}

QString SaveFileDialog(const QString& title, const QString& folder, const QString& filter, const QString& fileName) {
  return FileDialog(Prompt::SaveFile, title, folder, filter, fileName);
}

void EditChartData(const QString& caption, ChartTable& table) {
  Prompt p;
  p.kind = Prompt::ChartData;
  p.title = caption;
  Current().chartDataEditor(p, table);
}

}  // namespace prompts
