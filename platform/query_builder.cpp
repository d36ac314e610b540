/*
 * Turns a table alias, conditions and sort fields into the lines of a select statement.
 * BuildQuerySql has ConditionSql write each condition, with the value as a number, as 1 or 0, or
 * as a quoted string according to the field's type. The comparison signs come from
 * OperatorCaption, so those captions must stay valid SQL.
 */
#include "platform/query_builder.h"

#include <cstdio>

namespace didur {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // A quote inside the text is doubled: d'or becomes 'd''or'.
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The text of a LIKE pattern matching itself only ("\" escapes).
std::string LikeEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string NumberSql(const std::string& value) {
  const double v = StrToFloat(value);
  char text[64];
  // Fifteen significant digits drop trailing zeros and binary noise: 0.10 is written as 0.1.
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

std::string BooleanSql(const std::string& value) {
  // The first character that is not a space decides: " true" gives 1, while blank text gives 0.
  const std::size_t at = value.find_first_not_of(' ');
  const char c = at == std::string::npos ? '0' : value[at];
  return c == '1' || c == 'T' || c == 't' ? "1" : "0";
}

}  // namespace

const char* OperatorCaption(QueryOperator op) {
  switch (op) {
    case QueryOperator::Equal: return "=";
    case QueryOperator::NotEqual: return "<>";
    case QueryOperator::Less: return "<";
    case QueryOperator::LessOrEqual: return "<=";
    case QueryOperator::Greater: return ">";
    case QueryOperator::GreaterOrEqual: return ">=";
    case QueryOperator::StartsWith: return "zaczyna się od";
    case QueryOperator::Contains: return "zawiera";
    case QueryOperator::IsEmpty: return "jest puste";
  }
  return "";
}

std::string ConditionSql(const QueryCondition& c) {
  const std::string& field = c.field;
  switch (c.op) {
    // The value is escaped before the wildcard is added, so a% gives 'a\%%', where only the last %
    // matches freely.
    case QueryOperator::StartsWith: return field + " like " + Quoted(LikeEscaped(c.value) + "%") + " escape '\\'";
    case QueryOperator::Contains:
      return field + " like " + Quoted("%" + LikeEscaped(c.value) + "%") + " escape '\\'";
    case QueryOperator::IsEmpty:
      return c.type == FieldType::String ? field + " = ''" : field + " = 0";
    default: break;
  }
  const std::string value = c.type == FieldType::Boolean ? BooleanSql(c.value)
                            : IsNumberType(c.type)           ? NumberSql(c.value)
                                                         : Quoted(c.value);
  return field + " " + OperatorCaption(c.op) + " " + value;
}

std::vector<std::string> BuildQuerySql(const std::string& alias, const std::vector<QueryCondition>& conditions,
                                       const std::vector<QueryOrder>& order) {
  std::vector<std::string> lines = {"select *", "from " + alias};
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const std::string sql = ConditionSql(conditions[i]);
    // The first condition's or_join is ignored. No brackets are written, so "and" binds tighter: a
    // or b and c means a or (b and c).
    lines.push_back(i == 0 ? "where " + sql : (conditions[i].or_join ? "  or " : "  and ") + sql);
  }
  if (!order.empty()) {
    std::string line = "order by ";
    for (std::size_t i = 0; i < order.size(); ++i)
      line += (i == 0 ? "" : ", ") + order[i].field + (order[i].descending ? " desc" : "");
    lines.push_back(line);
  }
  return lines;
}

}  // namespace didur
