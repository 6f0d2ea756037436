/*
 * Answers a view's display requests straight from the record set, with field names as column
 * headings and no text for rows.
 */
#include "plots/RunPlotGrid.h"

#include "plots/FieldText.h"

namespace plots {

QVariant RecordGridModel::data(const QModelIndex& index, int role) const {
  // Other roles and indexes past the set's present size get an empty value.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= records_.recordCount() ||
      index.column() >= records_.fieldCount())
    return {};
  return FieldText(records_.rowAt(index.row()).value(index.column()), FieldKind(records_.fieldName(index.column())));
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section < records_.fieldCount() ? records_.fieldName(section) : QVariant();
  return {};
}

}  // namespace plots
