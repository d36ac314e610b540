#pragma once
// The employment contract (UMOWYP) and the work certificate (SWPRAC03) as the
// employee browser's documents menu prepares them from the personnel
// record, and the one-record scratch tables (XUmowa, XSwiadPracy) from which
// their templates print.
#include <string>
#include <string_view>

#include "data/layouts.h"
#include "data/record_layout.h"
#include "isam/dataset/bt_table.h"

namespace didur {

// The description of a code of the category from KODY (stored bytes); the
// code itself when the dictionary lacks it.
std::string CodeDescription(int category, std::string_view code);

// A new contract's defaults from the personnel record: name, address, the
// employment and post dates, kind of contract, post, unit and working time
// by their codes' descriptions, and the base pay with two decimals.
Record NewContractFrom(const RecordView& person);
// A new certificate's defaults: name, employment dates, working time, post
// and the mode of dismissal by their descriptions.
Record NewCertificateFrom(const RecordView& person);

// The personnel fields each document prints (OSOBY layout, the rest zero).
Record ContractPerson(const RecordView& person);
Record CertificatePerson(const RecordView& person);

// Whether a certificate may be edited for this dismissal date: a date of
// before 2003 may not (its years "03" to "80" pass); an empty date may.
bool CertificateAllowed(std::string_view dismissal_date);
inline constexpr const char* kCertificateRefusal =
    " Swiadectwo pracy sprzed 2003 roku brak edycji w programie Winows";

// The certificate window's name and address of the person (Windows-1250).
std::string CertificateName(const RecordView& person);
std::string CertificateAddress(const RecordView& person);

// Sets up a document's scratch table: named after its layout, one unique key
// of the person index fitted to 6.
void SetUpDocumentScratch(TBtTable& table, const RecordLayout& layout);

// Fills the scratch record's person and employer fields: the index, birth
// date, PESEL and NIP as stored, the parents' names and the birthplace and
// the employer's converted to Windows-1250.
void FillScratchPersonAndEmployer(TBtTable& table, const RecordView& person, const RecordView& employer);

}  // namespace didur
