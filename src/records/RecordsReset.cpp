/*
 * Clears the shared run state first, then the procedure files' own.
 */
#include "records/RecordsReset.h"

#include "records/ProcedureFiles.h"
#include "records/RecordsState.h"

void ResetRecordsOwners() {
  ResetRecordsState();
  records::ResetProcedureFilesState();
}
