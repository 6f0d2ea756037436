#include <QFont>
#include <QFontInfo>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <vector>

#include "platform/ItemSizes.h"

namespace {

struct Entry {
  QString text;
  enum Kind { Plain, Icon, Check, OwnFont } kind = Plain;
};

QFont Larger(QFont f, int times) {
  f.setPixelSize(QFontInfo(f).pixelSize() * times);
  return f;
}

void Fill(QListWidget& l, const std::vector<Entry>& entries) {
  l.clear();
  for (const Entry& e : entries) {
    auto* item = new QListWidgetItem(e.text, &l);
    if (e.kind == Entry::Icon) {
      QPixmap icon(24, 24);
      icon.fill(Qt::red);
      item->setIcon(icon);
    } else if (e.kind == Entry::Check) {
      item->setCheckState(Qt::Checked);
    } else if (e.kind == Entry::OwnFont) {
      item->setFont(Larger(l.font(), 2));
    }
  }
}

// Where a list laid its entries out, and how far it scrolls.
struct Laid {
  std::vector<QRect> places;
  int across = 0, down = 0;
  bool operator==(const Laid&) const = default;
};

Laid LaidOut(QListWidget& l) {
  l.doItemsLayout();
  Laid laid{{}, l.horizontalScrollBar()->maximum(), l.verticalScrollBar()->maximum()};
  for (int r = 0; r < l.count(); ++r) laid.places.push_back(l.visualItemRect(l.item(r)));
  return laid;
}

// A narrow list, shown, so that its entries run past it.
void Place(QListWidget& l) {
  l.resize(90, 60);
  l.show();
}

}  // namespace

// Lists that share their entries' sizes lay their entries out as a list of their own would,
// whichever list laid a text out first, and an entry that carries more than its text (an
// icon, a check box, a font of its own) is laid out as itself beside a plain one of its text.
TEST(ItemSizes, SharedListsLayOutAsTheirOwnDelegatesWould) {
  const std::vector<std::vector<Entry>> cases = {
      {{"2001-05-03 00:01:00"}, {"2001-05-03 00:01:30"}, {"2001-05-03 00:01:00"}, {"2001-11-13 11:11:11"}},
      // The widest is neither first nor last.
      {{"Sample 1"}, {"alumina 5% in water, the second batch"}, {"Sample 1"}, {"Ti"}},
      {{""}, {"two\nlines"}, {"two"}, {""}},
      {{"same"}, {"same", Entry::Icon}, {"same", Entry::Check}, {"same", Entry::OwnFont}, {"same"}},
      // Texts that differ in their digits alone, where a font may kern a pair ("11") or a digit
      // beside another character; and digits beyond ASCII.
      {{"00:00"}, {"11:11"}, {"10:01"}, {"1.7"}, {"7.1"}, {"4.4"}, {"1 1"}, {"0 0"}, {"T1"}, {"T0"}, {"\u0661\u0661"},
       {"\u0660\u0660"}, {"(1)"}, {"(0)"}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    QListWidget own, shared, sharing;
    for (QListWidget* l : {&own, &shared, &sharing}) Place(*l);
    ui::ShareItemSizes({&shared, &sharing});
    Fill(sharing, cases[c]);
    LaidOut(sharing);
    Fill(own, cases[c]);
    Fill(shared, cases[c]);
    EXPECT_EQ(LaidOut(shared), LaidOut(own)) << "case " << c;
  }
}

// A size worked out in one font is not taken for the text in another.
TEST(ItemSizes, ANewFontLaysTheTextsOutAnew) {
  QListWidget own, shared;
  for (QListWidget* l : {&own, &shared}) Place(*l);
  ui::ShareItemSizes({&shared});
  const std::vector<Entry> entries = {{"2001-05-03 00:01:00"}, {"Sample 1"}, {"alumina 5% in water"}};
  Fill(own, entries);
  Fill(shared, entries);
  ASSERT_EQ(LaidOut(shared), LaidOut(own));
  const QFont larger = Larger(own.font(), 3);
  for (QListWidget* l : {&own, &shared}) l->setFont(larger);
  EXPECT_EQ(LaidOut(shared), LaidOut(own));
}
