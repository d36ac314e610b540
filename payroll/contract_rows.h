#pragma once
// A contract's row of ZLECEN or UDZIEL to and from the contract record in
// memory, where the names and texts are in the clerk's letters
// (Windows-1250) while the dates, the identification numbers and the
// personal data stay as stored. IloscDni, Ubezpiecz, CzasUmowy, Str1Exte and
// StrExt are neither read nor written, so a change keeps their stored values.
#include "data/record_layout.h"

namespace didur {

class TDataSet;

// The row's fields into rec (its own layout, Zlecenia or UDzielo).
void RowToContract(TDataSet& row, const RecordView& rec);
// rec's fields into the row being edited or inserted.
void ContractToRow(const RecordView& rec, TDataSet& row);
// rec's fields, as ContractToRow writes them, into a record as stored; the
// fields it does not write stay.
void ContractToStored(const RecordView& rec, const RecordView& stored);

}  // namespace didur
