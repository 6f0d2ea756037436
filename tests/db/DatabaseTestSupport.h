#pragma once
// A fresh database file with the whole schema, in the test's data folder.
#include <QDateTime>
#include <QString>
#include <memory>

#include "db/Database.h"
#include "db/Schema.h"

inline std::unique_ptr<db::Connection> NewSchemaDatabase(const QString& path, bool withStandardMaterials = false) {
  auto c = std::make_unique<db::Connection>(path, db::Connection::CreateNew);
  dbschema::CreateSchema(*c, withStandardMaterials);
  return c;
}
