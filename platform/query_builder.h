#pragma once
// The SQL that the query-builder dialog builds: conditions on fields of the
// query, joined by "i" (and) or "lub" (or), and the order. A value compares
// as the grid shows the field: text as typed (Polish letters, dates as their
// "yy-mm-dd" text) in the query's Polish collation, numbers as numbers,
// Boolean fields as 1 ("1", "T...", "Tak") or 0.
#include <string>
#include <vector>

#include "platform/fields.h"

namespace didur {

enum class QueryOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, StartsWith, Contains, IsEmpty };
inline constexpr QueryOperator kQueryOperators[] = {
    QueryOperator::Equal,          QueryOperator::NotEqual,   QueryOperator::Less,
    QueryOperator::LessOrEqual,    QueryOperator::Greater,    QueryOperator::GreaterOrEqual,
    QueryOperator::StartsWith,     QueryOperator::Contains,   QueryOperator::IsEmpty};

// "=", "<>", ..., "zaczyna się od", "zawiera", "jest puste" (UTF-8).
const char* OperatorCaption(QueryOperator op);

struct QueryCondition {
  std::string field;
  FieldType type = FieldType::String;
  QueryOperator op = QueryOperator::Equal;
  std::string value;    // UTF-8, as typed
  bool or_join = false; // joined to the condition before by "lub"
};

struct QueryOrder {
  std::string field;
  bool descending = false;
};

// The condition as SQL; a number field's value that is no number raises
// EConvertError.
std::string ConditionSql(const QueryCondition& condition);
// "select *", "from <alias>", then a "where" line and one line per further
// condition, then an "order by" line when there is an order.
std::vector<std::string> BuildQuerySql(const std::string& alias, const std::vector<QueryCondition>& conditions,
                                       const std::vector<QueryOrder>& order);

}  // namespace didur
