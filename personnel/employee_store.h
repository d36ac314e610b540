#pragma once
// What the employee browser stores: the shuttles between the query's row,
// the data module's tables and the editor's working copies, and the checks
// and writes of adding, changing and deleting an employee (his personnel
// record, ZUS card and tax card of the year, and on delete his children,
// previous employment, notes and photo). Every key is built from the index
// as stored (Mazovia), then upper-cased: FitStr(UpperPl(index), 14).
#include <optional>
#include <string>
#include <string_view>

#include "data/layouts.h"
#include "data/record_layout.h"
#include "data/record_merge.h"
#include "isam/dataset/bt_table.h"
#include "platform/dataset.h"

namespace didur {

std::string PersonKey(std::string_view stored_index);

// The current query row into the personnel copy, as stored.
void QueryToOsobaRecord(const TDataSet& query, RecordView& osoba);

// An employee's records as stored when the editor opens on them: his
// personnel record and his cards of the year, where he has them. A save
// writes back only what the clerk changed of them.
struct StoredEmployee {
  Record osoba{layouts::Osoby};
  std::optional<Record> zus;
  std::optional<Record> kartpod;
};
// The employee of the query row as OSOBY holds him now (as the row shows
// him when another station removed him), with his cards of the data
// module's KoZusOsob and KoKartPod.
StoredEmployee ReadStoredEmployee(const TDataSet& row);
// The editor's working copies of them: the fields the browser moves, the
// others empty.
void ToWorkingCopies(const StoredEmployee& employee, RecordView& osoba, RecordView& zus, RecordView& kartpod);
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
// Stores what the clerk changed of the employee read as `as_read`, field by
// field onto his records as stored now, asking once about the fields of
// all three that another station changed meanwhile (named by `caption`):
// false, writing nothing, when OSOBY no longer holds him. His cards take his
// new names; a card he has not, or that is gone meanwhile, is neither made
// nor changed.
bool StoreChangedEmployee(const StoredEmployee& as_read, const RecordView& osoba, const RecordView& zus,
                          const RecordView& kartpod, const FieldCaption& caption);
// Told when a save finds the employee gone: another station deleted him.
std::string EmployeeGoneMessage(std::string_view stored_index);
// The question of deleting the employee whose index and names the row
// shows as `shown` (UTF-8): what goes with him (his tax card and ZUS card
// of the year where he has them, his children, previous employment, notes
// and photo) and what stays where he has it (the cards' monthly entries
// with their number, his payroll cards of the year, his contract and his
// certificate).
std::string DeleteEmployeeQuestion(const std::string& shown, std::string_view stored_index);
// Deletes the employee's personnel record and cards of the year, his
// children and previous employment, his notes (when the notes table is
// open) and his photo.
void DeleteEmployee(std::string_view stored_index, TBtTable& notes);

}  // namespace didur
