/*
 * Copies values between a dataset row and a record, pairing the fields by name. The type in the
 * record's layout picks the accessor on both sides, so the dataset field's own type is not
 * consulted here. The row functions walk the layout and pass each name on to the one-field
 * functions, so fields that only the table has are left alone.
 */
#include "data/row_fields.h"

#include <string>

namespace didur {

void FieldToRecord(const TField& field, const RecordView& rec, std::string_view name) {
  const FieldRef f = rec.Layout().Field(name);
  switch (f.type) {
    case SchemaType::String:
    case SchemaType::Char: rec.SetStr(f, field.AsString()); break;
    case SchemaType::Real:
    case SchemaType::Double: rec.SetReal(f, field.AsFloat()); break;
    case SchemaType::Boolean: rec.SetBool(f, field.AsBoolean()); break;
    // Types not named above travel as integers.
    default: rec.SetInt(f, field.AsInteger()); break;
  }
}

void RecordToField(const RecordView& rec, std::string_view name, TField& field) {
  const FieldRef f = rec.Layout().Field(name);
  switch (f.type) {
    case SchemaType::String:
    case SchemaType::Char: field.SetAsString(rec.Str(f)); break;
    case SchemaType::Real:
    case SchemaType::Double: field.SetAsFloat(rec.Real(f)); break;
    case SchemaType::Boolean: field.SetAsBoolean(rec.Bool(f)); break;
    default: field.SetAsInteger(static_cast<int>(rec.Int(f))); break;
  }
}

void ReadRowFields(const TDataSet& row, const RecordView& rec, bool (*skip)(std::string_view)) {
  // Where skip returns true the record's field keeps the value it had.
  for (const LayoutField& f : rec.Layout().Fields())
    if (!skip || !skip(f.name)) FieldToRecord(row.FieldByName(std::string(f.name)), rec, f.name);
}

void WriteRowFields(const RecordView& rec, TDataSet& row, bool (*skip)(std::string_view)) {
  for (const LayoutField& f : rec.Layout().Fields())
    if (!skip || !skip(f.name)) RecordToField(rec, f.name, row.FieldByName(std::string(f.name)));
}

}  // namespace didur
