/*
 * Resets the titration state by handing over to ResetTitProtState.
 */
#include "titration/TitrationOwners.h"

#include "titration/protocol/FrmTitProt.h"

void ResetTitrationOwners() {
  ResetTitProtState();
}
