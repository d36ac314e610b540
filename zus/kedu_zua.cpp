/*
 * Writes a complete registration document, envelope and payer block included, for each card that
 * qualifies, so the shared walk gets an empty head and foot. ProcessPerson decides on the card:
 * some branch must be insured and a personnel record must exist; then a recorded change is looked
 * for, and only without one does the hire date count. WriteZuaDocument serves both cases, and its
 * change pointer, null for a hire, selects where the title, the incapacity code and several dates
 * come from. The parameters are read from Zus.ZusDeclParams throughout.
 */
#include "zus/kedu_zua.h"

#include <algorithm>
#include <initializer_list>

#include "data/date_text.h"
#include "data/layouts.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "zus/kedu_writer.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"

namespace didur {

namespace {

namespace L = layouts;

std::string Chars(std::string_view s, std::size_t from, std::size_t count) {
  return from < s.size() ? std::string(s.substr(from, count)) : std::string();
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The caller's list is built in full before the opening tag is written, so an amount or title
// check made in it runs first. Values go out in list order, which alone ties them to their fields,
// hence the blank placeholders.
void Block(const char* tag, std::initializer_list<std::string> values) {
  KeduLine(std::string("<") + tag + ">");
  for (const std::string& v : values) KeduLine(v);
  KeduLine(std::string("</") + tag + ">");
}

// A kind "Z" document takes its title, incapacity code and dates from the
// change; kind "K" from the card.
void WriteZuaDocument(const Record& osoba, const Record& card, const Record* change) {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  const bool employment = params.RodzajUmowy == "1";
  // With a change, the field name is ignored and each date asked for here is the day of the
  // change: the start of social insurance, of health insurance and of the fund contract. Dates
  // taken through KeduDate directly stay the card's own.
  auto card_date = [&](const char* field) { return KeduDate(change ? change->Str("DataZmiany") : card.Str(field)); };
  auto conv = [](const std::string& mazovia, int width) { return KeduText(mazovia, width); };
  // The first mark of DOZUA needs all four social branches; one missing leaves it blank. The
  // health mark beside it depends on its own flag alone.
  const bool all_social = BranchFlagSet(card.Str("UbezpEmeryt")) && BranchFlagSet(card.Str("UbezpRent")) &&
                          BranchFlagSet(card.Str("UbezpChor")) && BranchFlagSet(card.Str("UbezpWypad"));
  OpenKeduDocument("ZUA");
  Block("DOZUA", {all_social ? "X" : " ", BranchFlagSet(card.Str("UbezpZdrow")) ? "X" : " ", " ",
                  KeduDate(params.DataZest), Blanks(6)});
  WriteDipl(true);
  // Stored with the year first: "65-03-21" is cut into 21, 03 and 65 and goes out as "21031965".
  const std::string born = osoba.Str("Dataur");
  const std::string document = osoba.Str("DokDNr");
  Block("DAU", {FitStr(osoba.Str("DokPesel"), 11), StripDashes(osoba.Str("DokNIP")),
                StripBlanks(document).empty() ? " " : "1", FitStr(StripBlanks(document), 9),
                conv(card.Str("Nazwaosob"), 31), conv(card.Str("Imie1"), 22),
                // The century of the birth date is always "19" in ZUA.
                FitStr(Chars(born, 6, 4) + Chars(born, 3, 2) + "19" + Chars(born, 0, 2), 8),
                "0000000000000000", "0000000000000000", "00"});
  Block("DEOZ", {conv(osoba.Str("Imie2"), 22), conv(osoba.Str("NazwaPan"), 31), "POLSKIE" + Blanks(15),
                 FitStr(osoba.Str("Plec"), 1), " ", " "});
  // A change brings its own title whatever the contract; otherwise RodzajUmowy "1" takes the
  // card's KodTUbezp, and other values take KodTUbezpZlec.
  const std::string title =
      change ? change->Str("KodTUbezp") : card.Str(employment ? "KodTUbezp" : "KodTUbezpZlec");
  Block("TYUB", {KeduTitle(title), KeduPeriod(card.Str("OkresNiepSprawP"), card.Str("OkresNiepSprawK"))});
  auto flag = [&](const char* field) { return KeduFlag(card.Str(field)); };
  // The working time belongs to employment only; under other contracts its place is held by six
  // blanks.
  Block("DOWP", {employment ? FitStr(card.Str("WymCzasPracy"), 6) : Blanks(6), card_date("DataObowUbezpS"),
                 flag("UbezpEmeryt"), flag("UbezpRent"), flag("UbezpChor"), flag("UbezpWypad")});
  Block("DOOU", {card_date("DataObowUbezpZ")});
  Block("DOBU", {flag("DUbezpEmeryt"), KeduDate(card.Str("DataObjDUbezE")), flag("DUbezpRent"),
                 KeduDate(card.Str("DataObjDUbezR")), flag("DUbezpChor"), KeduDate(card.Str("DataObjDUbezCh"))});
  Block("DODU", {KeduDate(card.Str("DataPoczDUbezpZ")), Blanks(9)});
  // An empty code is written as "01", whether it came from the change or from the card.
  const std::string incapacity = change ? change->Str("KodNiezdDoPrac") : card.Str("KodNiezdDoPrac");
  Block("IODZ", {FitStr(card.Str("StPokrew"), 2), FitStr(card.Str("WspolGosp"), 1),
                 incapacity.empty() ? "01" : FitStr(incapacity, 2),
                 KeduPeriod(card.Str("OkresNiezdolP"), card.Str("OkresNiezdolK")), Blanks(7), Blanks(6), Blanks(16),
                 FitStr(osoba.Str("WykPoz"), 2), FitStr(card.Str("KodPracySzczeg"), 9), Blanks(16)});
  Block("DOKC", {FitStr(card.Str("KodKasyChor"), 3), conv(card.Str("NazwaKasyChor"), 23), card_date("DataZawUmKasy")});
  Block("AZMO", {KeduPostCode(osoba.Str("MStaleKod")), conv(osoba.Str("MStaleMiasto"), 26),
                 conv(osoba.Str("MStalePoczta"), 26), conv(osoba.Str("MStaleUlica"), 30),
                 conv(StripBlanks(osoba.Str("MStaleNrDom")), 7), FitStr(StripBlanks(osoba.Str("MStaleNrLok")), 7),
                 FitStr(osoba.Str("MStaleTelefon"), 12), Blanks(12)});
  // The town alone decides whether there is a second address. Without it the block is still
  // written, each value blank at its full width, so the number of lines stays the same.
  if (!osoba.Str("MCzasMiasto").empty()) {
    Block("ADZA", {KeduPostCode(osoba.Str("MCzasKod")), conv(osoba.Str("MCzasMiasto"), 26),
                   conv(osoba.Str("MCzasPoczta"), 26), conv(osoba.Str("MCzasUlica"), 30),
                   conv(StripBlanks(osoba.Str("MCzasNrDom")), 7), conv(StripBlanks(osoba.Str("MCzasNrLok")), 7),
                   FitStr(osoba.Str("MCzasTelefon"), 12), Blanks(12)});
  } else {
    Block("ADZA", {Blanks(5), Blanks(26), Blanks(26), Blanks(30), Blanks(7), Blanks(7), Blanks(12), Blanks(12)});
  }
  // When town and street match the permanent address, the block goes out blank instead of
  // repeating it; two empty addresses also match.
  if (card.Str("AKMiasto") == osoba.Str("MStaleMiasto") && card.Str("AKUlica") == osoba.Str("MStaleUlica")) {
    Block("ADKB", {Blanks(5), Blanks(26), Blanks(30), Blanks(7), Blanks(7), Blanks(5), Blanks(12), Blanks(12),
                   Blanks(30)});
  } else {
    Block("ADKB", {KeduPostCode(card.Str("AKKodPoczt")), conv(card.Str("AKMiasto"), 26), conv(card.Str("AKUlica"), 30),
                   conv(StripBlanks(card.Str("AKNrDom")), 7), conv(StripBlanks(card.Str("AKNrLok")), 7), Blanks(5),
                   FitStr(card.Str("AKTelefon"), 12), FitStr(card.Str("AKFax"), 12), conv(card.Str("AKFax"), 30)});
  }
  Block("OPL1", {KeduDate(params.DataZest)});
  CloseKeduDocument("ZUA");
}

void ProcessPerson(const Record& card) {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  // A card that insures no branch has nothing to register.
  bool insured = false;
  for (const char* branch : {"UbezpEmeryt", "UbezpRent", "UbezpChor", "UbezpWypad", "UbezpZdrow"})
    insured = insured || BranchFlagSet(card.Str(branch));
  if (!insured) return;
  const std::string index = card.Str("Indeksosob");
  Record osoba(L::Osoby);
  // A person without a personnel record is passed over without a message; a read the clerk gave up
  // raises an exception instead and ends the export.
  if (!ReadKeduOsoba(index, osoba)) return;
  Record change(L::ZmianZus);
  // A change is tried first and returns at once, so a person both hired and changed in the period
  // gets one document, not two.
  if (ReadKeduZmianZus(params.DataZmianyKodu, index, change)) {
    WriteZuaDocument(osoba, card, &change);
    return;
  }
  // The comparison with "Zw." is exact, so padding blanks must go first. Persons so marked get no
  // document on the strength of their hire date.
  std::string zatr = osoba.Str("Zatr");
  while (!zatr.empty() && zatr.back() == ' ') zatr.pop_back();
  if (zatr == "Zw.") return;
  // Both sides are year-first text, and a hire on the chosen day itself counts: "99/03/01" against
  // "01-03-1999" compares "1999-03-01" with itself and passes.
  if (PersonnelDateYearFirst(osoba.Str("ZatrDataPrzyj")) >= YearFirstDate(params.DataZwoln))
    WriteZuaDocument(osoba, card, nullptr);
}

}  // namespace

std::string ExportKeduZua() {
  if (!KeduChangeDateGiven("Początkowa data zmiany kodu do zgłoszenia")) return {};
  // Nothing is shared between the persons' documents, so only the KEDU header and footer surround
  // them.
  return RunKeduExport("ZUSZUA.KDU", [] {}, ProcessPerson, [] {});
}

}  // namespace didur
