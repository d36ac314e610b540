/*
 * Looks up the record of kind 33 after a reset, so a failed opening or search leaves no earlier
 * employer behind.
 */
#include "personnel/hr_documents.h"

#include "data/config_records.h"
#include "data/open_files.h"
#include "data/record_routines.h"

namespace didur {

bool ReadEmployerRecord() {
  Records.FirmaRec = DaneCfgRec{};
  if (!OpenDaneCfg()) return false;
  Records.FirmaRec.SetX(33);
  std::int32_t recno = 0;
  if (FindDaneCfg(Records.FirmaRec, recno)) return true;
  Records.FirmaRec = DaneCfgRec{};
  return false;
}

}  // namespace didur
