#pragma once
// TDMDidur1: the shared datasets of the personnel, ZUS-card, tax-card,
// payroll, contract and PIT files, with their data sources and master-detail
// links. Each table stands over a file of the table of data files
// (data/file_set.h), from which it takes its fields (or, for the three that
// read one, from a schema file written from it), its keys, index names and
// descriptor.
//
// One instance, DMDidur1, lives from program start to program end. OSOBY
// and the year's ZUS cards open at start-up; every other table is opened by
// the window that uses it (through the data-file layer's handle) or by the
// two PIT routines.
#include <string>

#include "data/file_set.h"
#include "data/record_layout.h"
#include "isam/dataset/bt_table.h"
#include "platform/data_source.h"

namespace didur {

class TDMDidur1 {
 public:
  // Sets up the tables; opens nothing.
  TDMDidur1();
  ~TDMDidur1();
  TDMDidur1(const TDMDidur1&) = delete;
  TDMDidur1& operator=(const TDMDidur1&) = delete;

  // The start-up opening of KoOsoba and KoZusOsob: the engine started when
  // no table has started it, the shipped schema files written where
  // missing, each file opened by the data-file layer with its recovery
  // questions (a missing file is offered for creation) and then attached by
  // the table itself. A file that stays unopened is told once
  // (OpenStartTable) and its table left closed; the other opens all the
  // same.
  void OpenStartupTables();
  // Each of the two, at the start or again for a window that needs it:
  // true once the table is open. The tax cards' table opens the same way
  // for the employee browser, by its stored file name.
  bool OpenOsobaTable();
  bool OpenZusOsobTable();
  bool OpenKartPodTable();

  // Open the PIT tables, creating a missing file on the clerk's consent and
  // rebuilding a defective index once; true once the table is open. A full
  // disk or read-only medium that refuses the opening, the creation or the
  // rebuild is told once in words and gives false; every other failure the
  // routine does not cure leaves as EBTreeError.
  bool OpenPit4RTable();
  bool OpenPit40Table();
  // The same for a window that needs the table: false when it stays
  // closed, the clerk told why once (by the question he declined, or in the
  // data layer's words).
  bool OpenPit4RForWindow();
  bool OpenPit40ForWindow();

  TBtTable KoOsoba;
  TBtTable KoZusOsob;
  TBtTable KoKartPod;
  TBtTable KoPlacOsob;
  TBtTable KoListPlacos;
  TBtTable KoSkladListPlacOs;
  TBtTable KoSkladZusOsob;
  TBtTable KopopPraca;
  TBtTable KoDzieci;
  TBtTable KoSkladKartPod;
  TBtTable KoZlecenia;
  TBtTable KoUDzielo;
  TBtTable KoPit4R;
  TBtTable KoPit40;
  TBtTable KoSkladPlacOsob;

  TDataSource DSOsoba;
  TDataSource DSZusosob;
  TDataSource DSKartPod;
  TDataSource DSPlacOsob;
  TDataSource DSListPlacos;
  TDataSource DSSkladZusosob;
  TDataSource DSPopPraca;
  TDataSource DSDzieci;
  TDataSource DSSkladKartPod;
  TDataSource DSZlecenia;
  TDataSource DSUDzielo;
  TDataSource DSSkladPlacOsob;

 private:
  bool OpenOwnTable(TBtTable& table, FileSet set);
  bool OpenPitTable(TBtTable& table, FileSet set, const std::string& question);
  bool OpenPitForWindow(TBtTable& table, FileSet set, bool (TDMDidur1::*open)());

  // The clerk declined the last PIT table's create question.
  bool pit_declined_ = false;
};

// Stored Mazovia text shown in Windows-1250, as the module's tables show
// their text fields; the editing text is converted the same way.
void MazoviaGetText(TField& sender, std::string& text, bool display_text);
// One persistent field per layout field, in record order, typed as the
// fileblock tables type them.
void AddLayoutPersistentFields(TDataSet& dataset, const RecordLayout& layout);

// The program's instance while it exists (set by the constructor).
extern TDMDidur1* DMDidur1;

}  // namespace didur
