/*
 * Supplies the shared export walk with its three callbacks: one writes the report's opening
 * blocks, one turns a ZUS card into at most one DDORZA block, and one writes the foot. For a card,
 * the personnel record is read first and the month's entry second. A person lacking either is
 * warned about and left out, while the walk goes on to the next card.
 */
#include "zus/kedu_rza.h"

#include <cstdlib>

#include "data/layouts.h"
#include "data/text_utils.h"
#include "platform/prompts.h"
#include "zus/kedu_writer.h"
#include "zus/zus_cards.h"
#include "zus/zus_globals.h"
#include "zus/zus_transfer.h"

namespace didur {

namespace {

namespace L = layouts;

// The value lines carry no field names, so their order and number alone tell the reader which is
// which.
void WriteDdorza(const Record& osoba, const Record& card, const Record& entry) {
  KeduLine("<DDORZA>");
  KeduLine(KeduText(card.Str("Nazwaosob"), 31));
  KeduLine(KeduText(card.Str("Imie1"), 22));
  KeduLine("P");
  KeduLine(FitStr(osoba.Str("DokPesel"), 11));
  KeduLine(KeduTitle(card.Str("KodTUbezpZlec")));
  KeduLine(KeduAmount8(entry.Real("PodstZdrowZlec")));
  KeduLine(KeduAmount7(entry.Real("SkZdrowZlec")));
  KeduLine("0000000000000000");
  KeduLine("0000000000000000");
  KeduLine("00");
  KeduLine("</DDORZA>");
}

}  // namespace

std::string ExportKeduRza() {
  const ZusDeclParamsRec& params = Zus.ZusDeclParams;
  const int month = std::atoi(params.ZaMies.c_str());
  return RunKeduExport(
      "ZUSRZA.KDU",
      [&] {
        OpenKeduDocument("RZA");
        for (const std::string& line : {std::string("<DORZA>"), KeduReportId(params), std::string("0001"),
                                        std::string("00000000"), std::string("00000000"), std::string("</DORZA>")})
          KeduLine(line);
        WriteDipl(false);
      },
      [&](const Record& card) {
        Record osoba(L::Osoby);
        if (!ReadKeduOsoba(card.Str("Indeksosob"), osoba)) {
          CurrentPrompts().Warn("Brak danych kadrowych ");
          return;
        }
        Record entry(L::SkKZus);
        if (!ReadKeduSkladZus(card.Str("Indeksosob"), month, entry)) {
          CurrentPrompts().Warn("Brak składników zus ");
          return;
        }
        // The "1" of the personnel side's editor counts as the card's "X".
        const std::string insured = card.Str("UbezpZdrow");
        // KeduTitle is reached only past this test, so a bad title on the card of someone who gets
        // no block does not stop the export.
        if ((insured == "X" || insured == "1") && Above(entry.Real("SkZdrowZlec"))) WriteDdorza(osoba, card, entry);
      },
      [] { WriteKeduReportFoot("RZA"); });
}

}  // namespace didur
