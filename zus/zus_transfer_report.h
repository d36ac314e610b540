#pragma once
// The totals of a ZUS transfer and its text report "x1.txt": a heading,
// two lines and a rule per person, the totals per insurance code and by
// kind of insurance, the split into the insured's and the payer's part
// with the Labour Fund and FGŚP contributions, the benefits, and the persons
// whose month went under an empty title code (its code line "brak"). Lines are
// at most 155 characters, Windows-1250: literal texts with their Polish
// letters, stored names through MazoviaToOutput. Columns are put together
// by ReportLine: no amount prints as asterisks or runs into its neighbour.
#include "data/record_layout.h"

namespace didur {

// The totals step: the stored entry and its card into ZusRun's totals.
void AddToZusTotals(const RecordView& entry, const RecordView& card);

void WriteZusTransferHeader();
// The person's lines, when the entry has anything to show.
void WriteZusPersonLines(const RecordView& entry, const RecordView& card);
void WriteZusTotals();

}  // namespace didur
