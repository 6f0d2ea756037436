#pragma once
// The grid of the records: every field of the record source, one row a record, read-only,
// no fixed column. It reads the record set as it stands; the window resets it after each
// query.
#include <QAbstractTableModel>

#include "db/RecordSet.h"

namespace plots {

class RecordGridModel : public QAbstractTableModel {
 public:
  RecordGridModel(const db::RecordSet& records, QObject* parent) : QAbstractTableModel(parent), records_(records) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : records_.recordCount(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : records_.fieldCount(); }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void requeried() {
    beginResetModel();
    endResetModel();
  }

 private:
  const db::RecordSet& records_;
};

}  // namespace plots
