#pragma once
// The tax side's shared state: the current tax card and monthly entry that
// the browser hands to every tax window, and the choices of the transfer
// and statement windows.
#include <cstdint>
#include <functional>
#include <string>

#include "data/layouts.h"
#include "data/record_layout.h"
#include "tax/pit11.h"
#include "tax/pit4.h"
#include "tax/pit40.h"

namespace didur {

// The year and month the transfer window asks for.
struct TransferPeriod {
  std::string Rok;      // four digits
  std::string Miesiac;  // "01".."12"
};

// The statement window's choices (the ZUS side's statement window fills
// them too).
struct StatementParamsRec {
  std::string MiesPocz;  // first month, as typed
  std::string MiesKonc;  // last month, as typed
  bool Indywidualne = false;       // only the current person
  bool PaskiIndywidualne = false;  // column heads before each person's block
  bool PomijajZerowe = false;      // gathered, without effect
  std::uint8_t Drukuj = 0;         // gathered, without effect: the viewer prints
};

struct TaxGlobals {
  // The browser clears it and copies the listed fields of the current card
  // before each action; every other byte stays zero. The transfer's buffer
  // of the card it processes.
  Record CurKartPod{layouts::KarPod};
  // The current monthly entry; the tax transfer's work record too.
  Record CurSkladKartPod{layouts::SkKaPo};
  // "01" carries payroll into the tax cards, "02" into the ZUS cards.
  std::string TransferMode;
  TransferPeriod TransferParams;
  StatementParamsRec StatementParams;
  // The transfer into the ZUS cards, which the ZUS side provides (the tax
  // side does not depend on it): the report's name for the viewer, or empty.
  std::function<std::string()> TransferToZusOsob;

  // The PIT-11 being made: the record the windows and pages share, its
  // header with zero amounts (copied over it before each summing), the
  // person's index and the parameter window's period.
  Pit11Rec Pit11;
  Pit11Rec Pit11Base;
  std::string Pit11Index;
  Pit11ParamBlock Pit11Params;

  // PIT-4R: the year's declaration as found, the working copy that is
  // re-summed, saved and printed, and the year asked for.
  Pit4RRec Pit4RSource;
  Pit4RRec Pit4RWork;
  std::string Pit4RYear;

  // PIT-4: the period "yyyy-mm" and the month's declaration.
  std::string Pit4Period;
  Pit4Rec Pit4;

  // PIT-40: the person's stored row (or zeros), the record being edited and
  // printed, the parameter window's year, and whether the person has no row.
  Pit40Rec Pit40;
  Pit40Rec Pit40PrintRec;
  Pit40ParamBlock Pit40Params;
  bool Pit40NewRow = true;

  void reset() { *this = TaxGlobals{}; }
};

extern TaxGlobals Tax;

// The tax side's start step: the fiscal year "06" unless the program's
// parameters name another (the data layer's start-up has read them first,
// so the year ends as it was). False, with the reason, when they are refused.
bool InitTaxUnit(std::string* error);

}  // namespace didur
