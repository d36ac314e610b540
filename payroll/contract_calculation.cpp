/*
 * Works out a contract's pay inside the contract record itself, each step storing amounts that
 * later steps read back. ComputeContract goes from contributions to costs, tax base, tax and
 * health contribution, and ends with the totals; this order matters because each stage uses the
 * one before. The two entry points differ only in the kind they pass on, which decides the net
 * income of a large contract. PrzychBrutto and KwotaPotrac must be set beforehand.
 */
#include "payroll/contract_calculation.h"

#include "data/amounts.h"
#include "data/layouts.h"
#include "data/text_utils.h"

namespace didur {

namespace {

double Round(double value, double step) { return RoundToStep(true, value, step); }

}  // namespace

// The values are matched by position and are all doubles, so a changed field order in
// ContractTaxParams would still compile and mix up the rates.
ContractTaxParams ContractTaxParamsFrom(const YearParams& params) {
  return ContractTaxParams{params.StPodZlec(), params.StKosztZlec(), params.ProgZlec(), params.StKosztZlec2(),
                           params.ZaokrPodZlec()};
}

ContractTaxParams ContractTaxParamsFrom(const RecordView& year_record) {
  ContractTaxParams p;
  p.StPodZlec = year_record.Real("StPodZlec");
  p.StKosztZlec = year_record.Real("StKosztZlec");
  p.ProgZlec = year_record.Real("ProgZlec");
  p.StKosztZlec2 = year_record.Real("StKosztZlec2");
  p.ZaokrPodZlec = year_record.Real("ZaokrPodZlec");
  return p;
}

ContractPerson ContractPersonFrom(const RecordView& tax_card) {
  return ContractPerson{tax_card.Str("ZusZlec"), tax_card.Str("KosztZlec"), tax_card.Str("PracownikWlasny")};
}

void ComputeZlecenie(const ContractPerson& person, const RecordView& rates, const ContractTaxParams& params,
                     const RecordView& calc) {
  ComputeContract(ContractKind::Mandate, person, rates, params, calc);
}

void ComputeUDzielo(const ContractPerson& person, const RecordView& rates, const ContractTaxParams& params,
                    const RecordView& calc) {
  ComputeContract(ContractKind::SpecificWork, person, rates, params, calc);
}

void ComputeContract(ContractKind kind, const ContractPerson& person, const RecordView& rates,
             const ContractTaxParams& params, const RecordView& calc) {
  // Every value is read back from the record after it is set, so it carries
  // the precision of the stored amount.
  auto get = [&calc](const char* name) { return calc.Real(name); };
  auto set = [&calc](const char* name, double value) { calc.SetReal(name, value); };

  // A blank code is a code: only an empty one means no contributions.
  const bool insured = !person.ZusZlec.empty();
  if (insured) {
    set("PrzychBrutto", Round(get("PrzychBrutto"), 0.01));
    const double gross = get("PrzychBrutto");
    // Each share is rounded before the shares are summed, so SkladkaZus agrees with the stored
    // parts: 9.76 percent of 1234.56 is 120.493, kept as 120.49.
    auto part = [&rates, gross](const char* rate) { return Round(gross * rates.Real(rate) / 100, 0.01); };
    set("EmerytOs", part("StEmerytOs"));
    set("RentOs", part("StRentOs"));
    set("ChorobOs", part("StChorobOs"));
    set("SkladkaZus", Round(get("EmerytOs") + get("RentOs") + get("ChorobOs"), 0.01));
    set("EmerytZak", part("StEmerytP"));
    set("RentZak", part("StRentP"));
    set("WypadZak", part("StWypadP"));
  } else {
    set("SkladkaZus", 0);
  }
  const double gross = get("PrzychBrutto");
  const double zus = get("SkladkaZus");
  // The 0.001 margin absorbs the inexactness of stored amounts: with a limit of 200, a gross of
  // 200.00 is small and 200.01 is large.
  const bool large = static_cast<long double>(gross) - static_cast<long double>(params.ProgZlec) > 0.001L;

  if (large || person.PracownikWlasny == "1") {
    // Any code other than "2" and "0", an empty one included, takes the ordinary rate StKosztZlec.
    if (person.KosztZlec == "2")
      set("PrzychKoszt", (gross - zus) * params.StKosztZlec2 / 100);
    else if (person.KosztZlec == "0")
      set("PrzychKoszt", 0);
    else
      set("PrzychKoszt", (gross - zus) * params.StKosztZlec / 100);
  } else {
    set("PrzychKoszt", 0);
  }

  set("PrzychNetto", large && kind == ContractKind::Mandate ? gross - zus : gross);
  set("PodstawaZlec", Round(get("PrzychNetto") - get("PrzychKoszt"), 1.0));
  set("POdatek", get("PodstawaZlec") * params.StPodZlec / 100);
  set("PrzychNetto", Round(get("PrzychNetto"), 0.01));

  if (insured) {
    set("Zdrowos", Round((gross - zus) * rates.Real("UbZdrow") / 100, 0.01));
    set("ZdrowOs03", Round((gross - zus) * rates.Real("UbZdrow03") / 100, 0.01));
  } else {
    set("Zdrowos", 0);
    set("ZdrowOs03", 0);
  }

  // Only a large contract has its tax lowered by Zdrowos, and rounding follows the subtraction:
  // tax 155 less 66.88 leaves 88.12 to round. With tax 50, Zdrowos is cut to 50 and the tax
  // becomes 0.
  if (!large) {
    set("POdatek", Round(get("POdatek"), params.ZaokrPodZlec));
  } else if (get("POdatek") > get("Zdrowos")) {
    set("POdatek", Round(get("POdatek") - get("Zdrowos"), params.ZaokrPodZlec));
  } else {
    // The health deduction cannot exceed the tax it is deducted from.
    set("Zdrowos", get("POdatek"));
    set("POdatek", 0);
  }

  ComputeZlecenieTotals(calc);
}

void ComputeZlecenieTotals(const RecordView& calc) {
  // Zdrowos is no term of this sum; it acts only through the lowered tax. Deductions of 137.10,
  // 88, 77.66 and 0 give 302.76, so a gross of 1000 pays 697.24.
  calc.SetReal("RazemPotrac", calc.Real("SkladkaZus") + calc.Real("POdatek") + calc.Real("ZdrowOs03") +
                                  calc.Real("KwotaPotrac"));
  calc.SetReal("DoWyplaty", calc.Real("PrzychBrutto") - calc.Real("RazemPotrac"));
  calc.SetStr("DoWyplatyStr", ContractAmountWords(calc.Real("DoWyplaty"), 50));
}

// The cut comes after the conversion and counts bytes, which are characters in Windows-1250; a
// longer text loses its end without any mark.
std::string ContractAmountWords(double amount, std::size_t width) {
  return MazoviaToWin1250(UpperPl(AmountInWords(amount))).substr(0, width);
}

}  // namespace didur
