#include "platform/ItemSizes.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

namespace {

// Digits a text may trade for one another and keep its width: of one advance, and as wide
// in a pair with any other digit or with any character met beside a digit so far. Told by the
// font's own metrics: its digits may differ in width, and a pair of them may kern ("11").
class DigitClasses {
 public:
  void reset(const QFont& font) {
    metrics_.emplace(font);
    checked_.reset();
    for (int d = 0; d < 10; ++d) {
      advance_[d] = metrics_->horizontalAdvance(QChar(u'0' + d));
      for (int e = 0; e < 10; ++e) pairs_[d][e] = pair(QChar(u'0' + d), QChar(u'0' + e));
    }
    for (int d = 0; d < 10; ++d) neighbours_[d].clear();
    classify();
  }

  // The text with each digit the first of its class into `into`, and whether a class split on
  // the way (the patterns made before are then of other classes); false for a text beyond
  // printable ASCII, whose marks and scripts may shape its digits otherwise.
  bool pattern(const QString& text, QString& into, bool& split) {
    split = false;
    const qsizetype n = text.size();
    const auto* from = reinterpret_cast<const char16_t*>(text.utf16());
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t c = from[i];
      if (c < 0x20 || c > 0x7e) return false;
      if (!digit(c) && !checked_[c] && ((i > 0 && digit(from[i - 1])) || (i + 1 < n && digit(from[i + 1]))))
        split |= check(c);
    }
    into.resize(n);
    QChar* to = into.data();
    for (qsizetype i = 0; i < n; ++i) to[i] = QChar(digit(from[i]) ? char16_t(u'0' + first_[from[i] - u'0']) : from[i]);
    return true;
  }

 private:
  qreal pair(QChar a, QChar b) const {
    const QChar both[2] = {a, b};
    return metrics_->horizontalAdvance(QString(both, 2));
  }
  // The widths of `c` after and before each digit join the comparison; true when a class split.
  bool check(char16_t c) {
    checked_.set(c);
    for (int d = 0; d < 10; ++d) {
      neighbours_[d].push_back(pair(QChar(c), QChar(u'0' + d)));
      neighbours_[d].push_back(pair(QChar(u'0' + d), QChar(c)));
    }
    const std::array<int, 10> before = first_;
    classify();
    return first_ != before;
  }
  void classify() {
    for (int d = 0; d < 10; ++d) {
      first_[d] = d;
      for (int e = 0; e < d; ++e)
        if (alike(d, e)) {
          first_[d] = first_[e];
          break;
        }
    }
  }
  bool alike(int d, int e) const {
    if (advance_[d] != advance_[e] || neighbours_[d] != neighbours_[e]) return false;
    for (int x = 0; x < 10; ++x)
      if (pairs_[d][x] != pairs_[e][x] || pairs_[x][d] != pairs_[x][e]) return false;
    return true;
  }

  std::optional<QFontMetricsF> metrics_;
  std::array<qreal, 10> advance_{};
  std::array<std::array<qreal, 10>, 10> pairs_{};
  std::array<std::vector<qreal>, 10> neighbours_;
  std::bitset<0x80> checked_;
  std::array<int, 10> first_{};
};

// The sizes by text, for one font, style, margin, direction and icon place at a time.
struct KeptSizes {
  QHash<QString, QSize> sizes;
  // A text of printable ASCII takes the size of its digits' pattern: a list of dates has as
  // many texts as entries, but few patterns. The second text of a pattern is laid out too, to
  // see that the font shapes the pattern's texts alike; where it does not, each text is.
  struct Pattern {
    QSize size;
    QString first;
    bool alike = false, mixed = false;
  };
  QHash<QString, Pattern> patterns;
  DigitClasses digits;
  QString pattern;  // the last text's, its room kept
  QFont font;
  const QStyle* style = nullptr;
  int margin = -1;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QStyleOptionViewItem::Position position = QStyleOptionViewItem::Left;
  std::vector<QPointer<QListWidget>> lists;

  // Room for the texts the lists hold and as many again, for a list refilled with others.
  qsizetype room() const {
    qsizetype n = 1024;
    for (const QPointer<QListWidget>& l : lists)
      if (l) n += 2 * l->count();
    return n;
  }
};

class KeptSizeDelegate final : public QStyledItemDelegate {
 public:
  KeptSizeDelegate(std::shared_ptr<KeptSizes> kept, QObject* parent)
      : QStyledItemDelegate(parent), kept_(std::move(kept)) {}

  // QStyledItemDelegate's own size, kept by the text of an entry that has nothing but text
  // (no font, icon, check box or size of its own) in a list that does not wrap.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    std::array<QModelRoleData, 5> roles{QModelRoleData(Qt::SizeHintRole), QModelRoleData(Qt::FontRole),
                                        QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::DecorationRole),
                                        QModelRoleData(Qt::DisplayRole)};
    index.multiData(roles);
    const QVariant& text = roles[4].data();
    const bool plain = !roles[0].data().isValid() && !roles[1].data().isValid() && !roles[2].data().isValid() &&
                       !roles[3].data().isValid() && text.typeId() == QMetaType::QString &&
                       !(option.features & QStyleOptionViewItem::WrapText);
    if (!plain) return QStyledItemDelegate::sizeHint(option, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget);
    KeptSizes& k = *kept_;
    if (style != k.style || margin != k.margin || option.direction != k.direction ||
        option.decorationPosition != k.position || option.font != k.font) {
      k.sizes.clear();
      k.patterns.clear();
      k.digits.reset(option.font);
      k.style = style;
      k.margin = margin;
      k.direction = option.direction;
      k.position = option.decorationPosition;
      k.font = option.font;
    }
    const QString& key = *static_cast<const QString*>(text.constData());
    bool split = false;
    if (!k.digits.pattern(key, k.pattern, split)) return exact(k, key, option, index);
    if (split) k.patterns.clear();
    auto p = k.patterns.find(k.pattern);
    if (p == k.patterns.end()) {
      if (k.patterns.size() >= k.room()) k.patterns.clear();
      const QSize size = QStyledItemDelegate::sizeHint(option, index);
      k.patterns.insert(k.pattern, {size, key});
      return size;
    }
    if (p->alike || key == p->first) return p->size;
    if (p->mixed) return exact(k, key, option, index);
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (size == p->size) {
      p->alike = true;
    } else {
      p->mixed = true;
      k.sizes.insert(p->first, p->size);
      k.sizes.insert(key, size);
    }
    return size;
  }

 private:
  QSize exact(KeptSizes& k, const QString& key, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (auto it = k.sizes.constFind(key); it != k.sizes.constEnd()) return *it;
    if (k.sizes.size() >= k.room()) k.sizes.clear();
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    k.sizes.insert(key, size);
    return size;
  }

  std::shared_ptr<KeptSizes> kept_;
};

}  // namespace

void ShareItemSizes(std::initializer_list<QListWidget*> lists) {
  auto kept = std::make_shared<KeptSizes>();
  for (QListWidget* l : lists) {
    kept->lists.emplace_back(l);
    l->setItemDelegate(new KeptSizeDelegate(kept, l));
  }
}

}  // namespace ui
