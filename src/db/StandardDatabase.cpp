/*
 * Writes the schema and material rows into a side file ending in .building, which replaces the
 * target once the integrity check passes; on an error the side file is removed and the exception
 * rethrown.
 */
#include "db/StandardDatabase.h"

#include <QFile>
#include <QFileInfo>

#include "db/Database.h"
#include "db/Schema.h"
#include "platform/RuntimeError.h"

namespace dbseed {

void CreateStandardDatabase(const QString& path) {
  const QString building = path + ".building";
  QFile::remove(building);  // a leftover of an interrupted build
  try {
    {
      // The inner scope destroys the connection before the file is checked and renamed.
      db::Connection c(building, db::Connection::CreateNew);
      dbschema::CreateSchema(c, true);
      db::Transaction tx(c);
      InsertStandardMaterials(c, dbschema::kStandardMaterials);
      tx.commit();
    }
    QString why;
    if (!db::IntegrityCheck(building, &why)) rt::Raise(rt::ErrDatabase, why);
    if (!db::ReplaceFile(building, path, &why)) rt::Raise(rt::ErrPathFileAccess, why);
  } catch (...) {
    QFile::remove(building);
    throw;
  }
}

}  // namespace dbseed
