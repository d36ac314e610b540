/*
 * Turns payroll cards into PIT-11 tax forms and lists the personal data each employee lacks.
 * MakePit11s walks the cards; for each, MakePit11 reads the person, derives the period, adds the
 * monthly entries into the form's boxes, totals the contributions and reads the tax office. The
 * current person and office live in the shared Records, so MissingPersonData must run after
 * MakePit11 for the same card and before the next one. Dates are compared as text, year first,
 * after the century is added.
 */
#include "tax/pit11.h"

#include <cmath>

#include "data/config_records.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/rebuild_progress.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "isam/real48.h"

namespace didur {

std::string Pit11Box(int n) { return "E" + std::to_string(n); }

// Clears by position in the layout, so each field between E36 and E80 is set to zero, whatever its
// name. The field order in the layout matters here.
void Pit11Rec::ClearRows() const {
  const RecordLayout& l = layouts::Pit11;
  const int last = l.IndexOf("E80");
  for (int i = l.IndexOf("E36"); i <= last; ++i) SetReal(l.At(i), 0);
}

// Contributions within 0.2 of the given percentage are taken as already inside the amount; others
// are added to it. For 1000 at 18.71 the check is 187.10, so contributions of 187 give 1000 and
// contributions of 100 give 1100.
double ContractIncome(double amount, double contributions, double percent) {
  const double check = ThroughReal48(amount * percent / 100);
  return std::fabs(contributions - check) <= 0.2 ? amount : amount + contributions;
}

namespace {

void AddTo(const Pit11Rec& rec, std::string_view field, double v) { rec.SetReal(field, rec.Real(field) + v); }

// Adds one monthly entry to the running totals, so the rows must be cleared before the first. E38,
// E79 and E56 are worked out again from the totals each time instead of being added up.
void AddEntry(const Record& e, double threshold, Pit11Rec& rec) {
  const double zus = e.Real("PracSumaZusOs");
  AddTo(rec, "E36", e.Real("StosPracyB") + zus);
  AddTo(rec, "E37", e.Real("StosPracyK"));
  AddTo(rec, "N1_1", zus);
  rec.SetReal("E38", rec.Real("E36") - rec.Real("E37"));
  AddTo(rec, "N3_1", e.Real("SkZdrowOdl"));
  AddTo(rec, "E39", e.Real("StosPracyZ"));

  AddTo(rec, "E78", e.Real("InneB") + e.Real("InneSk"));
  AddTo(rec, "N1_12", e.Real("InneSk"));
  rec.SetReal("E79", rec.Real("E78"));
  AddTo(rec, "N3_12", e.Real("InneZdrow"));
  AddTo(rec, "E80", e.Real("InneZ"));

  const double contract = e.Real("UmZlecB");
  // The 0.001 absorbs rounding: with a threshold of 200, a contract of 200.00 is left out and one
  // of 200.01 counts in full, not just the excess.
  if (contract - threshold > 0.001) {
    const double zus_contract = e.Real("PracSumaZusOsZ");
    AddTo(rec, "E54", ContractIncome(contract, zus_contract, 18.71));
    AddTo(rec, "E55", e.Real("UmZlecK"));
    AddTo(rec, "N1_6", zus_contract);
    rec.SetReal("E56", rec.Real("E54") - rec.Real("E55"));
    AddTo(rec, "N3_6", e.Real("SkZdrowOdlZ"));
    AddTo(rec, "E57", e.Real("UmZlecZ"));
  }
}

}  // namespace

// Sums one person's entries whose month lies in the range, both ends included. If no entry is
// found, the rows stay zero.
void SumKartPodPit11(std::string_view index, std::string_view month_from, std::string_view month_to,
                     Pit11Rec& rec) {
  rec.ClearRows();
  const int from = MonthNumber(month_from);
  const int to = MonthNumber(month_to);
  YearParams params;
  // When the year's parameters cannot be read the threshold is 0, so each contract above 0.001
  // counts.
  const double threshold = ReadYearParams(params, CurrentFullYear()) ? params.ContractThreshold() : 0;

  FileblockHandle& handle = Files.SkladKartPodHandle;
  // Keys start with the index in capitals, fitted to 14 characters. The search stops at the first
  // key at or after it, so the prefix must be compared to see whether it is this person's.
  const std::string person = FitStr(UpperPl(index), 14);
  IsamKeyStr key = person;
  std::int32_t recno = 0;
  if (!CallWithLockQuestions([&] { FindKeyAtOrAfter(handle, 1, recno, key); })) return;
  if (!Engine.EngineOk || key.substr(0, 14) != person) return;

  rec.SetStr("IndeksOsob", index);
  Record entry(layouts::SkKaPo);
  if (!CallWithLockQuestions([&] { ReadDataRecord(handle, recno, entry.Span(), Data.ReadNoLock); })) return;
  if (!Engine.EngineOk) return;
  for (;;) {
    const int month = MonthNumber(entry.Str("Miesiac"));
    // A month outside the range is skipped without ending the loop, so the months need not come in
    // order.
    if (month >= from && month <= to) AddEntry(entry, threshold, rec);
    if (!ReadNextRecord(handle, entry, 1, recno, key) || !Engine.EngineOk) return;
    if (key.substr(0, 14) != person) return;
  }
}

namespace {

// Counts from 1, so Copy("02-05-17", 4, 2) is "05". A start past the end gives an empty string
// instead of throwing.
std::string Copy(std::string_view s, std::size_t from1, std::size_t n) {
  return from1 - 1 < s.size() ? std::string(s.substr(from1 - 1, n)) : std::string();
}

}  // namespace

// "2002-05-17" becomes "17-05"; anything shorter than ten characters gives an empty string.
std::string DayMonthOf(std::string_view ymd) {
  return ymd.size() >= 10 ? std::string(ymd.substr(8, 2)).append(ymd.substr(4, 3)) : std::string();
}

std::string MonthOfDayMonth(std::string_view day_month) { return Copy(day_month, 4, 2); }

// Codes "1" to "4" become positions 0 to 3; other text gives -1, and the form's cost field then
// stays blank.
int Pit11CostItem(std::string_view card_cost) {
  for (int i = 0; i < 4; ++i)
    if (card_cost == std::to_string(i + 1)) return i;
  return -1;
}

// Picks the months to sum, by default the whole year. With yy "02", a hire on "02-05-17" starts
// them at "17-05" and shows "2002-05-17"; a dismissal that year ends them with the requested
// period, not on the day of dismissal.
Pit11Start StartPit11Period(const Record& person, std::string_view yy, const std::string& period_from,
                            const std::string& period_to) {
  Pit11Start start{"01-01", "31-12", period_from};
  const std::string hired = person.Str("ZatrDataPrzyj");
  const std::string dismissed = person.Str("ZatrDataZwoln");
  if (Copy(hired, 1, 2) == yy) {
    if (DateAtOrAfter(hired, std::string(yy) + "-01-01")) start.okres_od = Copy(hired, 7, 2) + Copy(hired, 3, 3);
    start.shown_from = "20" + hired;
  }
  if (Copy(dismissed, 1, 2) == yy) start.okres_do = DayMonthOf(period_to);
  return start;
}

void SetPrintedPit11Period(const Record& person, std::string_view yy, const std::string& from,
                           const std::string& to, const Pit11Rec& rec) {
  // Years "81" to "99" get 19, others 20. An empty date becomes just "20", whose year part is
  // empty and so matches no year.
  auto widen = [](const std::string& d) { return (Copy(d, 1, 2) > "80" ? "19" : "20") + d; };
  const std::string hired = widen(person.Str("ZatrDataPrzyj"));
  const std::string dismissed = widen(person.Str("ZatrDataZwoln"));
  rec.SetStr("OkresOd", Copy(hired, 3, 2) == yy && hired > from ? DayMonthOf(hired) : DayMonthOf(from));
  // A dismissal shortens the printed period only when the request runs to 31 December: leaving on
  // 2002-09-30 prints "30-09" for a year-end request, but "31-10" for one ending on 2002-10-31.
  const bool dismissed_before_end = Copy(dismissed, 3, 2) == yy && to > dismissed;
  const bool year_end = to.size() >= 5 && to.substr(to.size() - 5) == "12-31";
  rec.SetStr("OkresDo", dismissed_before_end && year_end ? DayMonthOf(dismissed) : DayMonthOf(to));
}

void SumPit11Contributions(const Pit11Rec& rec) {
  double social = 0, health = 0;
  for (const Pit11Row& row : kPit11Rows) {
    social += rec.Real(row.social);
    health += rec.Real(row.health);
  }
  rec.SetBox(81, social);
  rec.SetBox(82, health);
}

// Returns false when the person is not on file; the form then has no sums and made.person holds
// only the index.
bool MakePit11(const Record& card, const Pit11ParamBlock& params, Pit11Made& made) {
  const std::string index = card.Str("Indeksosob");
  Pit11Rec& pit = made.pit;
  pit.Clear();
  pit.SetStr("Rok", CurrentFullYear());
  if (const int item = Pit11CostItem(card.Str("OdliczKosztWl")); item >= 0)
    pit.SetStr("Koszty", kPit11CostCodes[static_cast<std::size_t>(item)]);
  const bool found = ReadPitPerson(index);
  // Copied, because the next card overwrites the shared record.
  made.person = Records.CurOsoba;
  if (!found) return false;
  const Record& person = Records.CurOsoba;
  const Pit11Start start = StartPit11Period(person, Data.YearSuffix, params.PeriodFrom, params.PeriodTo);
  // Set here as well, since the summing returns before setting it when the person has no entries.
  pit.SetStr("IndeksOsob", index);
  SumKartPodPit11(index, MonthOfDayMonth(start.okres_od), MonthOfDayMonth(start.okres_do), pit);
  SumPit11Contributions(pit);
  SetPrintedPit11Period(person, Data.YearSuffix, start.shown_from, params.PeriodTo, pit);
  ReadPitTaxOffice(person.Str("UrzadSkarb"));
  made.office = Records.CurUrzadSk;
  return true;
}

std::vector<std::string> MissingPersonData() {
  const Record& person = Records.CurOsoba;
  std::vector<std::string> missing;
  if (person.Str("DokNIP").empty()) missing.emplace_back("Brak NIP-u pracownika ");
  if (YmdToDdMmYyyy(person.Str("Dataur")) == "--20") missing.emplace_back("Brak daty urodzenia pracownika ");
  if (person.Str("DokPesel").empty()) missing.emplace_back("Brak Pesel pracownika ");
  return missing;
}

bool PayerNipMissing() { return Records.FirmaRec.As(layouts::DaneCfgPla).Str("PayerNIP").empty(); }

// Reads the cards in the order of the chosen key. A failed reset gives an empty list; a later
// failure ends it with the cards read so far.
std::vector<Record> ReadKartPodCards(int key_nr) {
  std::vector<Record> cards;
  FileblockHandle& handle = Files.KartPodHandle;
  if (!CallWithLockQuestions([&] { ResetKeyPosition(handle, key_nr); }) || !Engine.EngineOk) return cards;
  Record card(layouts::KarPod);
  std::int32_t recno = 0;
  IsamKeyStr key;
  while (ReadNextRecord(handle, card, key_nr, recno, key) && Engine.EngineOk) cards.push_back(card);
  return cards;
}

namespace {

std::string TrimmedRight(std::string s) {
  // For a string of spaces only, npos + 1 wraps to 0 and everything is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// "000003 Nowak Anna", from the personnel record or, without one, the card.
std::string PersonName(const Record& card, const Pit11Made& made, bool found) {
  const std::string last = found ? made.person.Str("Nazwaosob") : card.Str("NazwaOsob");
  const std::string first = found ? made.person.Str("Imie1") : card.Str("Imie");
  return MazoviaToUtf8(card.Str("Indeksosob")) + " " + MazoviaToUtf8(last) + " " + MazoviaToUtf8(first);
}

}  // namespace

// An abort returns false and leaves the forms finished so far in made. A person with gaps in the
// data still gets a form; a card without a person gets only a line in missing.
bool MakePit11s(const std::vector<Record>& cards, const Pit11ParamBlock& params, RebuildProgressView& progress,
                std::vector<Pit11Made>& made, std::vector<std::string>& missing) {
  made.clear();
  missing.clear();
  progress.Show();
  const std::string count = std::to_string(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const Record& card = cards[i];
    progress.SetLines("PIT-11: " + std::to_string(i + 1) + " z " + count,
                      "Indeks: " + MazoviaToUtf8(card.Str("Indeksosob")),
                      MazoviaToUtf8(card.Str("NazwaOsob")) + " " + MazoviaToUtf8(card.Str("Imie")));
    // Lets a click on abort arrive before it is tested; the test comes between cards, so no form
    // is left half made.
    progress.ProcessEvents();
    if (progress.AbortRequested()) {
      progress.Close();
      return false;
    }
    Pit11Made one;
    const bool found = MakePit11(card, params, one);
    std::vector<std::string> lacks = found ? MissingPersonData()
                                           : std::vector<std::string>{"Brak danych osobowych pracownika"};
    if (!lacks.empty()) {
      std::string line = PersonName(card, one, found) + ":";
      for (std::size_t k = 0; k < lacks.size(); ++k) line += (k ? ", " : " ") + TrimmedRight(lacks[k]);
      missing.push_back(line);
    }
    if (found) made.push_back(std::move(one));
  }
  progress.Close();
  return true;
}

// Two-digit years below "20" belong to 20xx, the rest to 19xx: "19" is 2019 and "20" is 1920.
std::string ExpandYear(std::string_view date) {
  return std::string(date.substr(0, 2) < "20" ? "20" : "19").append(date);
}

// An empty b sets no lower limit, so even an empty a passes. Otherwise a blank a fails, and
// "05-03-01" comes after "98-12-31" because 2005 is compared with 1998.
bool DateAtOrAfter(std::string_view a, std::string_view b) {
  if (b.empty()) return true;
  if (a.empty() || a == "  -  -  ") return false;
  return ExpandYear(a) >= ExpandYear(b);
}

void ReadPitPayer() {
  DaneCfgRec& firm = Records.FirmaRec;
  firm.Clear();
  firm.SetX(layouts::kDaneCfgTaxPayer);
  std::int32_t recno = 0;
  // When the search fails, the record is cleared again and keeps only its kind, so nothing from
  // the attempt remains.
  if (!FindDaneCfg(firm, recno)) {
    firm.Clear();
    firm.SetX(layouts::kDaneCfgTaxPayer);
  }
}

// The shared record serves as both search key and result. If nobody is found, it is left blank
// except for the index.
bool ReadPitPerson(std::string_view index) {
  Record& person = Records.CurOsoba;
  person.Clear();
  person.SetStr("Indeksosob", index);
  if (FindBazaOsob(person)) return true;
  person.Clear();
  person.SetStr("Indeksosob", index);
  return false;
}

void ReadPitTaxOffice(std::string_view code) {
  Record& office = Records.CurUrzadSk;
  office.Clear();
  // A blank code leaves an empty office without a search.
  if (code.find_first_not_of(' ') == std::string_view::npos) return;
  if (!ReadUrzadSkarb(FitStr(code, 14), office)) office.Clear();
}

}  // namespace didur
