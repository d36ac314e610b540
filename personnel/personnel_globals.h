#pragma once
// The personnel side's shared state: the buffers through which the editors
// hand codes to the dictionary pickers and take the choice back (each holds
// at most its width; codes are stored bytes, descriptions Windows-1250), and
// the working copies of the employee being edited.
#include <string>

#include "personnel/employee_record.h"

namespace didur {

struct PersonnelGlobals {
  std::string SelKod;            // 4: a KODY code without its category prefix
  std::string SelKodUrzad;       // 10: a tax office's code
  std::string SelKodKasy;        // 14: a health fund's code
  std::string SelIndeksCfg;      // 14: a ZUS rate set's code
  std::string SelOpis;           // 30: the description of the last pick
  std::string EditedIndeksOsob;  // 14: the person whose editor is open
  // The working folder's full name, which the employee browser takes at
  // each activation; the photos' folder "picture" is in it. Empty: the
  // current folder.
  std::string WorkFolder;

  // The working copies of the employee the editor edits.
  Record OsobaRec{layouts::Osoby};
  Record ZusOsobEditRec{layouts::ZusOsobEdit};
  Record KartPodRec{layouts::KarPod};

  void reset() { *this = PersonnelGlobals{}; }
};

inline constexpr int kSelKodWidth = 4;
inline constexpr int kSelKodUrzadWidth = 10;
inline constexpr int kSelKodKasyWidth = 14;
inline constexpr int kSelIndeksCfgWidth = 14;
inline constexpr int kSelOpisWidth = 30;
inline constexpr int kEditedIndeksOsobWidth = 14;

extern PersonnelGlobals Personnel;

}  // namespace didur
