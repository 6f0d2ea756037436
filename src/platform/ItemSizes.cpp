#include "platform/ItemSizes.h"

#include <QApplication>
#include <QHash>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <array>
#include <memory>
#include <vector>

namespace ui {

namespace {

// The sizes by text, for one font, style, margin, direction and icon place at a time.
struct KeptSizes {
  QHash<QString, QSize> sizes;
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
      k.style = style;
      k.margin = margin;
      k.direction = option.direction;
      k.position = option.decorationPosition;
      k.font = option.font;
    }
    const QString& key = *static_cast<const QString*>(text.constData());
    if (auto it = k.sizes.constFind(key); it != k.sizes.constEnd()) return *it;
    if (k.sizes.size() >= k.room()) k.sizes.clear();
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    k.sizes.insert(key, size);
    return size;
  }

 private:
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
