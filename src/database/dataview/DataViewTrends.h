#pragma once
// The marked experiments as the monitoring window takes them: every field of their samples,
// experiments and measurements, one row a measurement in measurement order.
#include "db/DataAccess.h"
#include "database/dataview/DataViewSelection.h"

namespace dataview {

// Samples' fields first, then the experiments' and the measurements', under the unique names
// of the stored query "Data" (a name two tables share is given with its table).
dbaccess::RecordSource MonitoringRecordSource(const Selection& s);

// The chart items the records' "Rel" bits tick: 1 attenuation (and size, for a sample with a
// dispersed phase), 2 conductivity, 4 zeta potential.
struct TrendTicks {
  bool size = false, attenuation = false, conductivity = false, zeta = false;
};
TrendTicks TicksFromRel(const std::vector<QSqlRecord>& rows);

}  // namespace dataview
