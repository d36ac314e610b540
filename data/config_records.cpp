/*
 * Finds configuration records by their key and hands them to the caller as typed values. Both
 * search routines build the key from the kind, code and year set in a record, look it up in the
 * DANECFG index and read into a scratch record, so the caller's record changes only after a
 * successful read. ReadZusRates builds on ReadDaneCfg and ReadYearParams on FindDaneCfg; the
 * latter then reorders the stored values. The DANECFG file must already be open.
 */
#include "data/config_records.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "data/date_text.h"
#include "data/file_set.h"
#include "data/record_routines.h"
#include "data/text_utils.h"

namespace didur {

namespace {

// The whole key, not a part of it: a prefix search over all 22 bytes accepts no longer or
// neighbouring code.
constexpr std::size_t kDaneCfgKeyLength = 22;

// The value of the kind-29 record that each YearParams place takes, P1..P20.
constexpr std::array<int, 20> kYearParamSource = {1, 2,  3,  4,  14, 15, 16, 5,  6,  7,
                                                  17, 18, 19, 8, 9,  10, 11, 12, 13, 20};
// Fields before the first value: the frame in DANECFG, the caller's bytes
// in YearParams.
constexpr int kFirstProValue = 3;
// Field 0 of YearParams is Rezerwa1, so P1 is field 1 and P20 field 20.
constexpr int kFirstYearParam = 1;

}  // namespace

RecordView DaneCfgRec::As(const RecordLayout& kind) const {
  // Equal length keeps the kind's field offsets inside this record's bytes. The view shares them,
  // so it must not outlive the record.
  if (kind.RecordLength() != layouts::DaneCfg.RecordLength())
    throw std::logic_error("Layout " + std::string(kind.Name()) + " is not a DANECFG record");
  return RecordView(kind, Data(), Size());
}

double YearParams::P(int place) const {
  if (place < 1 || place > 20) throw std::out_of_range("YearParams has the values P1 to P20");
  return Real(layouts::YearParamValues.At(kFirstYearParam + place - 1));
}

bool ReadDaneCfg(std::uint8_t kind, std::string_view code, std::string_view year, DaneCfgRec& rec) {
  DaneCfgRec sought;
  sought.SetX(kind);
  sought.SetIndeks(code.substr(0, 14));
  sought.SetRok(year.substr(0, 4));
  std::string key;
  DaneCfgKey(sought.Data(), 1, key);
  const FileblockHandle handle = Files.DaneCfgHandle;
  std::int32_t recno = 0;
  if (!FindKeyWithPrefix(handle, key, kDaneCfgKeyLength, recno)) return false;
  DaneCfgRec read;
  if (!CallWithLockQuestions([&] { ReadDataRecord(handle, recno, read.Span(), Data.ReadNoLock); }) ||
      !Engine.EngineOk)
    return false;
  rec = read;
  return true;
}

// The lock question can come up twice, once for the search and once for the read. recno is set
// between the two, so it may change even when the read then fails.
bool FindDaneCfg(DaneCfgRec& rec, std::int32_t& recno) {
  std::string key;
  DaneCfgKey(rec.Data(), 1, key);
  const FileblockHandle handle = Files.DaneCfgHandle;
  std::int32_t found = 0;
  if (!CallWithLockQuestions([&] { FindExactKey(handle, 1, found, key); })) {
    std::puts("Lock1");
    return false;
  }
  if (!Engine.EngineOk) return false;
  recno = found;
  DaneCfgRec read;
  if (!CallWithLockQuestions([&] { ReadDataRecord(handle, found, read.Span(), Data.ReadNoLock); })) {
    std::puts("Lock2");
    return false;
  }
  if (!Engine.EngineOk) return false;
  rec = read;
  return true;
}

bool ReadYearParams(YearParams& params, std::string_view year) {
  DaneCfgRec rec;
  rec.SetRok(year.substr(0, 4));
  rec.SetX(layouts::kDaneCfgYearParams);
  std::int32_t recno = 0;
  if (!FindDaneCfg(rec, recno)) return false;
  const RecordView values = rec.As(layouts::DaneCfgPro);
  // For example j = 4 (P5) takes value 14: field 3 + 14 - 1 = 16 of the record goes to field 5 of
  // params.
  for (std::size_t j = 0; j < kYearParamSource.size(); ++j) {
    // Copied as stored: a value passes through no conversion.
    const auto from = values.Bytes(layouts::DaneCfgPro.At(kFirstProValue + kYearParamSource[j] - 1));
    const auto to = params.Bytes(layouts::YearParamValues.At(kFirstYearParam + static_cast<int>(j)));
    std::memcpy(to.data(), from.data(), to.size());
  }
  return true;
}

// The code is cut to 4 characters before it is padded to the key's 14, so a longer one finds the
// set of its first four.
bool ReadZusRates(std::string_view code, DaneCfgRec& rec) {
  DaneCfgRec read;
  if (!ReadDaneCfg(layouts::kDaneCfgZusRates, FitStr(code.substr(0, 4), 14), CurrentFullYear(), read))
    return false;
  rec = read;
  return true;
}

}  // namespace didur
