#include "data/record_routines.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "data/layouts.h"
#include "data/text_utils.h"
#include "isam/file_layer.h"
#include "isam/real48.h"
#include "tests/data/record_fixture.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

using testing::RecordFilesTest;
using testing::ScriptedPrompts;

Record Person(const RecordLayout& layout, std::string_view index, std::string_view name) {
  Record rec(layout);
  rec.SetStr("IndeksOsob", index);
  if (layout.Has("Nazwaosob")) rec.SetStr("Nazwaosob", name);
  return rec;
}

class RecordRoutinesTest : public RecordFilesTest {
 protected:
  ScriptedPrompts prompts;
};

// Three keys: three records in key order, then false with the first record
// read again and the position back at the first key.
TEST_F(RecordRoutinesTest, ReadNextRecordWrapsAtTheEnd) {
  Open(FileSet::BazaOsob);
  Put(FileSet::BazaOsob, Person(layouts::Osoby, "C3", "Cichy"));
  Put(FileSet::BazaOsob, Person(layouts::Osoby, "A1", "Adamski"));
  Put(FileSet::BazaOsob, Person(layouts::Osoby, "B2", "Bury"));

  FileblockHandle h = Files.BazaOsobHandle;
  ResetKeyPosition(h, 1);
  Record rec(layouts::Osoby);
  std::int32_t recno = 0;
  IsamKeyStr key;
  std::vector<std::string> read;
  while (ReadNextRecord(h, rec, 1, recno, key) && Engine.EngineOk) read.push_back(rec.Str("Indeksosob"));
  EXPECT_EQ(read, (std::vector<std::string>{"A1", "B2", "C3"}));
  EXPECT_TRUE(Engine.EngineOk);
  EXPECT_EQ(rec.Str("Indeksosob"), "A1");
  EXPECT_EQ(recno, 2);
  EXPECT_EQ(key, FitStr("A1", 14));

  EXPECT_TRUE(ReadNextRecord(h, rec, 1, recno, key));
  EXPECT_EQ(rec.Str("Indeksosob"), "B2");

  // Key 2, the names.
  ResetKeyPosition(h, 2);
  EXPECT_TRUE(ReadNextRecord(h, rec, 2, recno, key));
  EXPECT_EQ(key, "ADAMSKI   ");

  // Any other error: true, nothing read, EngineOk false.
  FileblockHandle stale = h;
  DetachFileblock(stale);
  rec.Clear();
  EXPECT_TRUE(ReadNextRecord(h, rec, 1, recno, key));
  EXPECT_FALSE(Engine.EngineOk);
  EXPECT_EQ(Engine.EngineError, 10445);
  EXPECT_EQ(rec.Str("Indeksosob"), "");
}

TEST_F(RecordRoutinesTest, ReadNextRecordOfAnEmptyIndex) {
  Open(FileSet::KartPod);
  FileblockHandle h = Files.KartPodHandle;
  ResetKeyPosition(h, 1);
  Record rec(layouts::KarPod);
  std::int32_t recno = 0;
  IsamKeyStr key;
  EXPECT_FALSE(ReadNextRecord(h, rec, 1, recno, key));
  EXPECT_FALSE(Engine.EngineOk);
}

// The reads of one person's record, each given a person whose index is a
// prefix of the next person's: the next person's record must never come
// back. Lower-case indexes find the upper-cased keys.
TEST_F(RecordRoutinesTest, PersonReadsCompareTheWholeKey) {
  struct Case {
    FileSet set;
    const RecordLayout* layout;
    std::function<bool(std::string_view, Record&, std::int32_t&)> read;
  };
  const std::vector<Case> cases = {
      {FileSet::BazaOsob, &layouts::Osoby,
       [](std::string_view i, Record& r, std::int32_t&) { return ReadBazaOsob(i, r); }},
      {FileSet::KartPod, &layouts::KarPod,
       [](std::string_view i, Record& r, std::int32_t&) { return ReadKartPod(i, r); }},
      {FileSet::BazaUmowy, &layouts::UmowyP, ReadBazaUmowy},
      {FileSet::BazaSwiadPracy, &layouts::SwPrac03, ReadBazaSwiadPracy},
  };
  for (const Case& c : cases) {
    const std::string name(FileSetOf(c.set).set_name);
    Open(c.set);
    Put(c.set, Person(*c.layout, "AB1", "Nowak"));
    // Capital and small a with ogonek in Mazovia.
    const std::int32_t second = Put(c.set, Person(*c.layout, "\x8F" "B", "Cwik"));

    Record rec(*c.layout);
    rec.SetStr("IndeksOsob", "untouched");
    std::int32_t recno = -1;
    EXPECT_FALSE(c.read("AB", rec, recno)) << name;
    EXPECT_EQ(rec.Str("IndeksOsob"), "untouc") << name;
    EXPECT_EQ(recno, -1) << name;
    EXPECT_FALSE(c.read("ZZ", rec, recno)) << name;

    EXPECT_TRUE(c.read("\x86" "b", rec, recno)) << name;
    EXPECT_EQ(rec.Str("IndeksOsob"), "\x8F" "B") << name;
    if (c.set == FileSet::BazaUmowy || c.set == FileSet::BazaSwiadPracy) {
      EXPECT_EQ(recno, second) << name;
    }
  }
}

TEST_F(RecordRoutinesTest, FindBazaOsobByTheRecordsOwnIndex) {
  Open(FileSet::BazaOsob);
  Put(FileSet::BazaOsob, Person(layouts::Osoby, "K7", "Kowalski"));
  Record rec(layouts::Osoby);
  rec.SetStr("Indeksosob", "k7");
  EXPECT_TRUE(FindBazaOsob(rec));
  EXPECT_EQ(rec.Str("Nazwaosob"), "Kowalski");
  EXPECT_EQ(rec.Str("Indeksosob"), "K7");

  rec.SetStr("Indeksosob", "K");
  EXPECT_FALSE(FindBazaOsob(rec));
  EXPECT_EQ(rec.Str("Nazwaosob"), "Kowalski");
}

// Only the first six characters of the code count; another office's record
// is never read.
TEST_F(RecordRoutinesTest, ReadUrzadSkarb) {
  Open(FileSet::UrzadSkarb);
  Record office(layouts::UrzadSka);
  office.SetStr("IndeksUrzad", "US0101");
  office.SetStr("MiastUrzad", "Radom");
  Put(FileSet::UrzadSkarb, office);

  Record rec(layouts::UrzadSka);
  EXPECT_TRUE(ReadUrzadSkarb("us0101-dalej", rec));
  EXPECT_EQ(rec.Str("MiastUrzad"), "Radom");

  Record untouched(layouts::UrzadSka);
  untouched.SetStr("MiastUrzad", "Przed");
  EXPECT_FALSE(ReadUrzadSkarb("US01", untouched));
  EXPECT_EQ(untouched.Str("MiastUrzad"), "Przed");
}

TEST_F(RecordRoutinesTest, DictionaryReads) {
  struct Case {
    FileSet set;
    const RecordLayout* layout;
    bool (*read)(std::string_view, Record&);
  };
  for (const Case& c : {Case{FileSet::BazaKody, &layouts::Kody, ReadBazaKody},
                        Case{FileSet::BazaKodysklad, &layouts::KodSklad, ReadBazaKodysklad}}) {
    Open(c.set);
    Record code(*c.layout);
    code.SetStr("IndeksKodu", "SPL-ABCD");
    code.SetStr("OpisKodu", "Opis");
    Put(c.set, code);
    Record rec(*c.layout);
    EXPECT_TRUE(c.read("spl-abcd", rec));
    EXPECT_EQ(rec.Str("OpisKodu"), "Opis");
    EXPECT_FALSE(c.read("SPL-ABC", rec));
    EXPECT_FALSE(c.read("SPL-ABCE", rec));
  }
}

// The monthly entries of the tax and ZUS cards: add, find by the record's
// own key, rewrite under the caller's lock; a second entry of the same
// person and month is refused with the engine's error and freed again.
TEST_F(RecordRoutinesTest, MonthlyEntries) {
  struct Case {
    FileSet set;
    const RecordLayout* layout;
    bool (*add)(Record&);
    bool (*find)(const Record&, std::int32_t&);
    bool (*update)(Record&, std::int32_t);
    std::int32_t RecordGlobals::*last;
    const char* amount;
  };
  const std::vector<Case> cases = {
      {FileSet::SkladKartPod, &layouts::SkKaPo, AddSkladKartPod, FindSkladKartPod, UpdateSkladKartPod,
       &RecordGlobals::LastSkladKartPodRecNo, "MiesiacBrutto"},
      {FileSet::SkladZusOsob, &layouts::SkKZus, AddSkladZusOsob, FindSkladZusOsob, UpdateSkladZusOsob,
       &RecordGlobals::LastSkladZusOsobRecNo, "PodstSkEmRent"},
  };
  for (const Case& c : cases) {
    const std::string name(FileSetOf(c.set).set_name);
    Open(c.set);
    const FileblockHandle h = HandleOf(c.set);
    Record entry(*c.layout);
    entry.SetStr("Indeksosob", "p1");
    entry.SetStr("Miesiac", "3");
    entry.SetReal(c.amount, 1234.56);
    Record other = entry;
    other.SetStr("Miesiac", "4");

    ASSERT_TRUE(c.add(other)) << name;
    EXPECT_EQ(Records.*c.last, 1) << name;
    ASSERT_TRUE(c.add(entry)) << name;
    EXPECT_EQ(Records.*c.last, 2) << name;
    EXPECT_EQ(RecordsInUse(h), 2) << name;

    std::int32_t recno = 0;
    Record probe(*c.layout);
    probe.SetStr("Indeksosob", "P1");
    probe.SetStr("Miesiac", "3");
    EXPECT_TRUE(c.find(probe, recno)) << name;
    EXPECT_EQ(recno, 2) << name;
    EXPECT_EQ(probe.Real(c.amount), 0.0) << name;  // the find reads nothing
    recno = 77;
    probe.SetStr("Miesiac", "5");
    EXPECT_FALSE(c.find(probe, recno)) << name;
    EXPECT_EQ(recno, 77) << name;

    // The duplicate: the error box, false, no orphan record.
    prompts.Expect("Blad nr : 10230");
    Record again = entry;
    EXPECT_FALSE(c.add(again)) << name;
    prompts.Verify();
    EXPECT_EQ(Engine.EngineError, 10230) << name;
    EXPECT_EQ(RecordsInUse(h), 2) << name;
    EXPECT_EQ(Records.*c.last, 2) << name;

    // Rewritten under the lock that its callers take.
    entry.SetReal(c.amount, 99.5);
    ASSERT_TRUE(LockWithRetry(h));
    EXPECT_TRUE(c.update(entry, 2)) << name;
    UnlockWholeFileblock(h);
    EXPECT_EQ(Stored(c.set, *c.layout, 2).Real(c.amount), 99.5) << name;
    EXPECT_EQ(Stored(c.set, *c.layout, 1).Real(c.amount), ThroughReal48(1234.56)) << name;
  }
}

// A file that is not open: the engine's error, once, and nothing else.
TEST_F(RecordRoutinesTest, AddToAFileNotOpen) {
  Record entry(layouts::SkKaPo);
  prompts.Expect("Blad nr : 10445");
  EXPECT_FALSE(AddSkladKartPod(entry));
  prompts.Verify();
  EXPECT_EQ(Records.LastSkladKartPodRecNo, 0);
}

TEST_F(RecordRoutinesTest, ContractAndCertificateAdds) {
  Open(FileSet::BazaUmowy);
  Open(FileSet::BazaSwiadPracy);
  Record contract = Person(layouts::UmowyP, "W1", "");
  EXPECT_TRUE(AddBazaUmowy(contract));
  Record certificate = Person(layouts::SwPrac03, "W1", "");
  certificate.SetStr("ZnakS", "S/1");
  Put(FileSet::BazaSwiadPracy, Person(layouts::SwPrac03, "A0", ""));
  EXPECT_TRUE(AddBazaSwiadPracy(certificate));
  EXPECT_EQ(Records.LastSwiadPracyRecNo, 2);

  Record rec(layouts::SwPrac03);
  std::int32_t recno = 0;
  ASSERT_TRUE(ReadBazaSwiadPracy("w1", rec, recno));
  EXPECT_EQ(recno, 2);
  EXPECT_EQ(rec.Str("ZnakS"), "S/1");

  rec.SetStr("ZnakS", "S/2");
  ASSERT_TRUE(LockWithRetry(Files.BazaSwiadPracyHandle));
  EXPECT_TRUE(UpdateBazaSwiadPracy(rec, recno));
  UnlockWholeFileblock(Files.BazaSwiadPracyHandle);
  EXPECT_EQ(Stored(FileSet::BazaSwiadPracy, layouts::SwPrac03, 2).Str("ZnakS"), "S/2");

  prompts.Expect("Blad nr : 10230");
  EXPECT_FALSE(AddBazaUmowy(contract));
  prompts.Verify();
  EXPECT_EQ(RecordsInUse(Files.BazaUmowyHandle), 1);

  // A record number the file does not have.
  prompts.Expect("Blad nr : 10135");
  EXPECT_FALSE(UpdateBazaUmowy(contract, 5));
  prompts.Verify();
}

TEST_F(RecordRoutinesTest, ZusCardKeys) {
  Open(FileSet::ZusOsob);
  Record card(layouts::KarZus);
  card.SetStr("Indeksosob", "Z1");
  card.SetStr("Nazwaosob", "Zieliński");
  const std::int32_t first = Put(FileSet::ZusOsob, card);
  card.SetStr("Indeksosob", "Z2");
  const std::int32_t second = Put(FileSet::ZusOsob, card);

  std::string old_key, new_key;
  ZusOsobKey(card.Data(), 2, old_key);
  card.SetStr("Nazwaosob", "Nowak");
  ZusOsobKey(card.Data(), 2, new_key);

  const FileblockHandle h = Files.ZusOsobHandle;
  ASSERT_TRUE(LockWithRetry(h));
  EXPECT_TRUE(UpdateZusOsob(card, second));
  EXPECT_TRUE(ChangeZusOsobKey(old_key, new_key, second, 2));

  // Key 1 of the first card given to the second: refused, and the second
  // card keeps its own key.
  prompts.Expect("Blad nr : 10230");
  EXPECT_FALSE(ChangeZusOsobKey(FitStr("Z2", 14), FitStr("Z1", 14), second, 1));
  prompts.Verify();
  EXPECT_EQ(Engine.EngineError, 10230);
  // A key that is not there to remove.
  prompts.Expect("Blad nr : 10220");
  EXPECT_FALSE(ChangeZusOsobKey(FitStr("Q9", 14), FitStr("Q8", 14), second, 1));
  prompts.Verify();
  UnlockWholeFileblock(h);

  std::int32_t recno = second;
  FindZusOsobKey(FitStr("Z2", 14), recno);
  EXPECT_EQ(recno, second);
  recno = first;
  FindZusOsobKey(FitStr("Z1", 14), recno);
  EXPECT_EQ(recno, first);
  FindZusOsobKey(FitStr("Z3", 14), recno);
  EXPECT_EQ(recno, 0);

  EXPECT_EQ(KeyCount(h, 2), 2);
  std::int32_t at = 0;
  FindExactKey(h, 2, at, new_key);
  EXPECT_TRUE(Engine.EngineOk);
  EXPECT_EQ(at, second);
  EXPECT_EQ(Stored(FileSet::ZusOsob, layouts::KarZus, second).Str("Nazwaosob"), "Nowak");
}

// Person "123" changed on 01-01-2006 and 01-06-2006; person "1234", whose
// key follows, on 01-02-2006.
TEST_F(RecordRoutinesTest, ReadZmianZusOsobTakesThePersonsFirstChangeFromTheDate) {
  Open(FileSet::ZmianZusOsob);
  auto change = [](std::string_view index, std::string_view date, std::string_view title) {
    Record rec(layouts::ZmianZus);
    rec.SetStr("IndeksOsob", index);
    rec.SetStr("DataZmiany", date);
    rec.SetStr("KodTUbezp", title);
    Put(FileSet::ZmianZusOsob, rec);
  };
  change("123", "01-06-2006", "0110");
  change("123", "01-01-2006", "0411");
  change("1234", "01-02-2006", "3000");

  struct Case {
    const char* date;
    const char* index;
    const char* title;  // nullptr: false
  };
  const Case cases[] = {
      {"15-03-2006", "123", "0110"},  {"31-12-2005", "123", "0411"}, {"01-01-2006", "123", "0411"},
      {"01-06-2006", "123", "0110"},  {"02-06-2006", "123", nullptr}, {"01-01-2006", "1234", "3000"},
      {"02-02-2006", "1234", nullptr}, {"01-01-2006", "12", nullptr},  {"01-01-2006", "999", nullptr},
  };
  for (const Case& c : cases) {
    Record rec(layouts::ZmianZus);
    rec.SetStr("KodTUbezp", "left");
    const bool found = ReadZmianZusOsob(c.date, c.index, rec);
    EXPECT_EQ(found, c.title != nullptr) << c.index << " " << c.date;
    EXPECT_EQ(rec.Str("KodTUbezp"), c.title ? c.title : "") << c.index << " " << c.date;
  }
}

// A calendar of February (last day 28) and of October to December; January
// is missing and must not be counted from October's record.
TEST_F(RecordRoutinesTest, CountCalendarDays) {
  Open(FileSet::BazaKalendarz);
  auto month = [](int m, int last_day, std::function<int(int)> kind) {
    Record rec(layouts::Kalend);
    rec.SetInt("Miesiac", m);
    rec.SetInt("OstatniDzien", last_day);
    for (int d = 1; d <= 31; ++d) {
      rec.SetInt("Dzien" + std::to_string(d), d <= last_day ? d : 0);
      rec.SetInt("RodzajDnia" + std::to_string(d), kind(d));
    }
    Put(FileSet::BazaKalendarz, rec);
  };
  // Kinds: Saturdays 2, Sundays 1, working days 0.
  month(2, 28, [](int d) { return d % 7 == 4 ? 2 : d % 7 == 5 ? 1 : 0; });
  for (int m : {10, 11, 12}) month(m, 30, [](int) { return 0; });

  struct Case {
    const char* month;
    std::int16_t kind0, kind2, days;
  };
  for (const Case& c : {Case{"2", 20, 4, 28}, Case{"11", 30, 0, 30}, Case{"1", 0, 0, 0}, Case{"3", 0, 0, 0}}) {
    std::int16_t kind0 = -1, kind2 = -1, days = -1;
    CountCalendarDays(c.month, kind0, kind2, days);
    EXPECT_EQ(kind0, c.kind0) << c.month;
    EXPECT_EQ(kind2, c.kind2) << c.month;
    EXPECT_EQ(days, c.days) << c.month;
  }
}

TEST_F(RecordRoutinesTest, ABufferShorterThanTheFilesRecordsIsRefused) {
  Open(FileSet::BazaOsob);
  Put(FileSet::BazaOsob, Person(layouts::Osoby, "A1", "Adamski"));
  Record small(layouts::KarPod);
  EXPECT_THROW(ReadBazaOsob("A1", small), std::logic_error);
  FileblockHandle h = Files.BazaOsobHandle;
  ResetKeyPosition(h, 1);
  std::int32_t recno = 0;
  IsamKeyStr key;
  EXPECT_THROW(ReadNextRecord(h, small, 1, recno, key), std::logic_error);
}

// Another station holds the read lock of OSOBY: the clerk is asked whether
// to abort; No waits and makes the search again, Yes ends the read.
class StationHoldingLocks : public OsEnv {
 public:
  int Lock(int fd, LockType type, std::int64_t start, std::int64_t length) override {
    if (type != LockType::Unlock && blocking && start != kShareLockOffset) return -EAGAIN;
    return OsEnv::Lock(fd, type, start, length);
  }
  void SleepMs(int ms) override { now += ms; }
  std::int64_t NowMs() override { return now; }

  bool blocking = false;
  std::int64_t now = 1'000'000;
};

// Lets the other station go at the question, as the clerk waits.
class ReleasingPrompts : public ScriptedPrompts {
 public:
  explicit ReleasingPrompts(StationHoldingLocks& env) : env_(env) {}
  PromptAnswer Ask(PromptKind kind, const std::string& caption, const std::string& text,
                   PromptButtons buttons) override {
    env_.blocking = false;
    return ScriptedPrompts::Ask(kind, caption, text, buttons);
  }

 private:
  StationHoldingLocks& env_;
};

class RecordRoutinesLockTest : public RecordFilesTest {
 protected:
  int NetMode() const override { return 2; }
};

TEST_F(RecordRoutinesLockTest, ALockedReadIsMadeAgainWhenTheClerkWaits) {
  Open(FileSet::BazaOsob);
  Open(FileSet::BazaUmowy);
  Put(FileSet::BazaOsob, Person(layouts::Osoby, "A1", "Adamski"));
  StationHoldingLocks env;
  SetOsEnv(&env);
  const std::string question = "Cannot get a lock.  Abort?";

  {
    env.blocking = true;
    ReleasingPrompts prompts(env);
    prompts.ExpectNo(question);
    Record rec(layouts::Osoby);
    EXPECT_TRUE(ReadBazaOsob("A1", rec));
    EXPECT_EQ(rec.Str("Nazwaosob"), "Adamski");
  }
  {
    env.blocking = true;
    ScriptedPrompts prompts;
    prompts.ExpectYes(question);
    Record rec(layouts::Osoby);
    EXPECT_FALSE(ReadBazaOsob("A1", rec));
    EXPECT_EQ(rec.Str("Nazwaosob"), "");
  }
  // A lock met by an add: the clerk gives up waiting for the file lock and
  // nothing is stored.
  {
    ScriptedPrompts prompts;
    prompts.ExpectYes("Zbior jest zablokowany. Czy przerwac ?");
    env.blocking = true;
    Record contract = Person(layouts::UmowyP, "B2", "");
    EXPECT_FALSE(AddBazaUmowy(contract));
    env.blocking = false;
    EXPECT_EQ(RecordsInUse(Files.BazaUmowyHandle), 0);
  }
}

// An abort at the lock question of the configuration search is written to
// the standard output, as the program always did.
TEST_F(RecordRoutinesLockTest, AnAbortedConfigurationSearchWritesLock1) {
  Open(FileSet::DaneCfg);
  DaneCfgRec employer;
  employer.SetX(layouts::kDaneCfgEmployer);
  Put(FileSet::DaneCfg, employer);
  StationHoldingLocks env;
  SetOsEnv(&env);
  env.blocking = true;
  ScriptedPrompts prompts;
  prompts.ExpectYes("Cannot get a lock.  Abort?");
  std::int32_t recno = -1;
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(FindDaneCfg(employer, recno));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Lock1\n");
  EXPECT_EQ(recno, -1);
}

}  // namespace
}  // namespace didur
