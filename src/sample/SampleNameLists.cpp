// The sample name lists: each offers the distinct names stored in "Samples".
#include <QComboBox>
#include <memory>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "db/Database.h"
#include "sample/SampleControls.h"
#include "sample/SampleDefinition.h"

namespace sample {

namespace {

struct NameList {
  MainCtl list;
  const char* field;
  const char* header;
  const char* procedure;
};

// Fills the list from its own read-only connection. When the database cannot be opened or
// the query fails, that one failure is reported and the list holds its header alone.
void FillNameList(const NameList& n) {
  const QString procedure = QString::fromUtf8(n.procedure);
  auto step = [&](const std::function<void()>& f) { return Step(kMainWindow, procedure, f); };
  const QString field = QString::fromUtf8(n.field);
  const QString sql = " SELECT Distinct Samples.[" + field + "] " + " From Samples " + " Where(((Samples.[" + field +
                      "]) > ' ')) " + " ORDER BY Samples.[" + field + "];";
  std::unique_ptr<db::Connection> c;
  std::vector<QSqlRecord> rows;
  step([&] { c = std::make_unique<db::Connection>(gDatabasePath, db::Connection::ReadOnly); });
  if (c) step([&] { rows = c->rows(sql); });
  step([&] {
    List(n.list)->clear();
    AddSorted(List(n.list), QString::fromUtf8(n.header));
  });
  for (const QSqlRecord& r : rows) step([&] { AddSorted(List(n.list), r.value(field).toString()); });
  step([&] { List(n.list)->setCurrentIndex(0); });
  if (c) step([&] { c->close(); });
}

}  // namespace

void Chemical_Name_DropDown() {
  gSubtask.clear();
  FillNameList({MainCtl::Chemical_Name, "Chemical name", "  ID", "frmExpProt.Chemical_Name_DropDown"});
}

void Manufacturer_DropDown() {
  FillNameList({MainCtl::Manufacturer, "Manufacturer", "  Mfr ", "frmExpProt.Manufacturer_DropDown"});
}

void Trade_Name_DropDown() {
  gSubtask = "Tradename dropdown";
  FillNameList({MainCtl::Trade_Name, "Trade Name", "  Trade name", ".Trade_Name_DropDown"});
}

}  // namespace sample
