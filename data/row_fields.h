#pragma once
// A dataset row's fields and a record's fields of the same names, converted
// by the record field's type; text passes as it is stored.
#include <string_view>

#include "data/record_layout.h"
#include "platform/dataset.h"

namespace didur {

void FieldToRecord(const TField& field, const RecordView& rec, std::string_view name);
void RecordToField(const RecordView& rec, std::string_view name, TField& field);

// Every field of the record's layout, but those skip names, from or into
// the dataset's active row.
void ReadRowFields(const TDataSet& row, const RecordView& rec, bool (*skip)(std::string_view) = nullptr);
void WriteRowFields(const RecordView& rec, TDataSet& row, bool (*skip)(std::string_view) = nullptr);

}  // namespace didur
