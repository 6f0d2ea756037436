/*
 * Passes the titration library's reset on to ResetTitProtState.
 */
#include "titration/TitrationReset.h"

#include "titration/protocol/FrmTitProt.h"

void ResetTitrationOwners() {
  ResetTitProtState();
}
