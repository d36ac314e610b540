#pragma once
// What the employee browser stores: the shuttles between the query's row,
// the data module's tables and the editor's working copies, and the checks
// and writes of adding, changing and deleting an employee (his personnel
// record, ZUS card and tax card of the year, and on delete his children,
// previous employment, notes and photo). Every key is built from the index
// as stored (Mazovia), then upper-cased: FitStr(UpperPl(index), 14).
#include <string>
#include <string_view>

#include "data/record_layout.h"
#include "isam/dataset/bt_table.h"
#include "platform/dataset.h"

namespace didur {

std::string PersonKey(std::string_view stored_index);

// The current query row into the personnel copy, as stored.
void QueryToOsobaRecord(const TDataSet& query, RecordView& osoba);
// The employee's card of the data module's KoZusOsob / KoKartPod into the
// copy; a copy stays as it was when he has no card.
void QueryToZusOsobRecord(std::string_view stored_index, RecordView& zus);
void QueryToKartPodRecord(std::string_view stored_index, RecordView& kartpod);
// The copies into the current row of a table in edit or insert. The
// personnel copy comes from the editor (its converted fields in
// Windows-1250) and is stored in Mazovia.
void OsobaRecordToTable(const RecordView& osoba, TBtTable& table);
void ZusOsobRecordToTable(const RecordView& zus, TBtTable& table);
void KartPodRecordToTable(const RecordView& kartpod, TBtTable& table);

// The personnel copy's index as it will be stored.
std::string StoredIndexOf(const RecordView& edited_osoba);

// What is left under an index that OSOBY does not hold: a ZUS or tax card
// of the year; else monthly tax or ZUS entries, payroll cards of the year,
// a contract or a certificate.
enum class Leftovers { None, Card, Data };
Leftovers LeftoversUnder(std::string_view stored_index);

// Stores a new employee: personnel record, ZUS card and tax card (name and
// first name from the personnel copy). The data module's three tables are
// open.
void StoreNewEmployee(const RecordView& osoba, const RecordView& zus, const RecordView& kartpod);
// Stores the changes of the employee under stored_index: false, writing
// nothing, when OSOBY no longer holds him. Cards he has not are not made.
bool StoreChangedEmployee(std::string_view stored_index, const RecordView& osoba, const RecordView& zus,
                          const RecordView& kartpod);
// Deletes the employee's personnel record and cards of the year, his
// children and previous employment, his notes (when the notes table is
// open) and his photo.
void DeleteEmployee(std::string_view stored_index, TBtTable& notes);

}  // namespace didur
