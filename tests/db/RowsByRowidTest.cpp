/*
 * Checks that a db::RowsByRowid survives the trip through text: sql() joins its items, keys and
 * joins into one statement, and Parse() takes that statement apart again. The second test alters
 * such a statement, mostly in one spot, and expects Parse() to give nothing back. Both tests start
 * from the same Query().
 */
#include <gtest/gtest.h>

#include "db/RowsByRowid.h"

namespace {

db::RowsByRowid Query() {
  db::RowsByRowid q;
  // Texts, brackets and commas that are no part of the query's frame.
  q.items = R"("A"."x" AS "x", ifnull("B"."y", ' FROM (') || ')' AS "y, z", printf('%d,%d', 1, 2) AS "We""ird")";
  q.keys = R"(SELECT "A".rowid AS "a row", "B".rowid AS "b row" FROM "A" JOIN "B" ON ("A"."x" = "B"."x"))"
           R"( WHERE "A"."x" IN (?, ?) ORDER BY "A"."x" LIMIT -1)";
  // "A" is joined twice through the same key, so three joins give two key columns.
  q.joins = {{"A", "a row"}, {"B", "b row"}, {"A", "a row"}};
  return q;
}

TEST(RowsByRowid, ItsTextGivesItsPartsBack) {
  const db::RowsByRowid q = Query();
  const auto back = db::RowsByRowid::Parse(q.sql());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->items, q.items);
  EXPECT_EQ(back->keys, q.keys);
  ASSERT_EQ(back->joins.size(), 3u);
  EXPECT_EQ(back->joins[1].table, "B");
  EXPECT_EQ(back->joins[1].key, "b row");
  EXPECT_EQ(back->keyColumns(), (QStringList{"a row", "b row"}));
  // Commas inside quotes or parentheses do not split an item, so the text yields three items
  // although it holds more commas.
  EXPECT_EQ(back->itemList(), (QStringList{R"("A"."x" AS "x")", R"(ifnull("B"."y", ' FROM (') || ')' AS "y, z")",
                                           R"(printf('%d,%d', 1, 2) AS "We""ird")"}));
  db::RowsByRowid quoted = q;
  // Quotes inside a name have to be doubled in the text and made single again on the way back.
  quoted.joins = {{"Odd \"name\"", "its \"row\""}};
  const auto odd = db::RowsByRowid::Parse(quoted.sql());
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->joins[0].table, "Odd \"name\"");
  EXPECT_EQ(odd->joins[0].key, "its \"row\"");
}

// Any other text is a query like any other.
TEST(RowsByRowid, AnyOtherTextHasNoParts) {
  const QString sql = Query().sql();
  const QString join = R"( CROSS JOIN "B" ON "B".rowid = "k"."b row")";
  // replace() leaves a text alone when it does not find its pattern. This stops the test if sql()
  // ever words the join differently, as the case built on it would then be the unaltered
  // statement.
  ASSERT_TRUE(sql.contains(join));
  const struct {
    const char* why;
    QString text;
  } cases[] = {
      {"a plain select", R"(SELECT * FROM "A")"},
      {"no join", sql.left(sql.indexOf(R"( CROSS JOIN)"))},
      {"a condition after the joins", sql + R"( WHERE "A"."x" > 1)"},
      {"a join on another table's rowid", QString(sql).replace(join, R"( CROSS JOIN "B" ON "A".rowid = "k"."b row")")},
      {"another alias", QString(sql).replace(R"(AS "k")", R"(AS "j")").replace(R"("k".)", R"("j".)")},
      {"a bound value in the items", QString(sql).replace(R"("A"."x" AS "x")", R"(? AS "x")")},
      {"the items read the keys", QString(sql).replace(R"("A"."x" AS "x")", R"("k"."a row" AS "x")")},
      {"a comment", QString(sql).replace(R"(LIMIT -1)", "LIMIT -1 -- )")},
      {"an open quote", R"(SELECT 'x FROM ("A") AS "k" CROSS JOIN "A" ON "A".rowid = "k"."a")"},
      {"lower case", QString(sql).replace("SELECT ", "select ")},
  };
  for (const auto& c : cases) EXPECT_FALSE(db::RowsByRowid::Parse(c.text)) << c.why;
}

}  // namespace
