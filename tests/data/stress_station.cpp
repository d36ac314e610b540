// A station of the multi-station stress, in a process of its own on the
// working folder's contracts and monthly tax-card entries files.
//
//   stress_station contracts|entries|reader STATION COUNT
//
// A contracts writer makes COUNT changes (add, change of the person and
// date, delete) to contracts of its own through the contracts table; an
// entries writer adds or rewrites COUNT monthly entries of its own persons
// through the typed record routines; either prints what its records hold at
// the end, one line each ("C id person date version", "E person month
// version"). A reader walks every index of both files COUNT times, reading
// each key's record, and prints "R reads torn wrong": records whose checksum
// does not match their content, and keys that lead to a record they were
// not made from.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/data_module.h"
#include "data/file_set.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "isam/engine.h"
#include "platform/prompts.h"
#include "tests/data/crash_workload.h"
#include "tests/data/stress_workload.h"

using namespace didur;
using namespace didur::testing;

namespace {

// The lock questions come after hundreds of lock errors in a row: the
// station never aborts, it waits on. Its opens are tried again too, up to
// a bound of questions (a hundred tries each), since the other stations'
// changes may hold the files through many tries under heavy load.
class KeepWaiting : public Prompts {
 public:
  PromptAnswer Ask(PromptKind, const std::string&, const std::string& text, PromptButtons buttons) override {
    if (buttons == PromptButtons::YesNo) {
      const bool open_locked = text == FileSetOf(FileSet::Zlecenia).questions.locked ||
                               text == FileSetOf(FileSet::SkladKartPod).questions.locked;
      if (open_locked && ++open_questions_ <= kOpenQuestions) return PromptAnswer::Yes;
      if (open_locked) std::fprintf(stderr, "stress_station: still locked: %s\n", text.c_str());
      return PromptAnswer::No;
    }
    std::fprintf(stderr, "stress_station: %s\n", text.c_str());
    return PromptAnswer::Ok;
  }

 private:
  static constexpr int kOpenQuestions = 100;
  int open_questions_ = 0;
};

bool LockError(int code) { return ErrorClassOf(code) == kLockedClass || code == 10398; }

// Runs an action again while the file lock cannot be had in time.
template <class Action>
void RetryingLocks(Action&& action) {
  for (;;) {
    try {
      action();
      return;
    } catch (const EBTreeError& e) {
      if (!LockError(e.ErrorCode())) throw;
    }
  }
}

// Runs a table change again, from browsing, while the file lock cannot be
// had in time; the cancel re-reads the cursor's records and may meet the
// lock too.
template <class Change>
void WithRetries(TBtTable& t, Change&& change) {
  for (;;) {
    try {
      change();
      return;
    } catch (const EBTreeError& e) {
      if (!LockError(e.ErrorCode())) throw;
      RetryingLocks([&] {
        if (t.State() != DataSetState::Browse) t.Cancel();
      });
    }
  }
}

int Contracts(int station, int count) {
  TDMDidur1 module;
  TBtTable& t = module.KoZlecenia;
  if (!OpenZlecenia()) return 7;
  RetryingLocks([&] { t.Open(); });
  RetryingLocks([&] { t.SetCurIndex(2); });
  std::mt19937 rng(1000u + unsigned(station));
  const char* persons[] = {"OS0001", "OS0002", "OS0003"};
  const char* dates[] = {"06-01-02", "06-03-15", "06-12-01"};
  std::map<int, Contract> mine;
  // Each contracts writer numbers its contracts in a range of its own: the
  // contract numbers (three base-36 digits) split in three.
  constexpr int kRange = 36 * 36 * 36 / 3;
  int next = station / 2 * kRange;
  const int last = next + kRange - 1;
  auto fill = [&](int id, const Contract& c) {
    const std::string number = ContractNumber(id), rep = Representative(id, c.version);
    t.FieldByName("IndeksOsob").SetAsString(c.person);
    t.FieldByName("DataZlecenia").SetAsString(c.date);
    t.FieldByName("Reprezentant").SetAsString(rep);
    t.FieldByName("Zleceniodawca").SetAsString(ContractSum(number, c.person, c.date, rep));
  };
  for (int i = 0; i < count; ++i) {
    const int roll = int(rng() % 100);
    const Contract drawn{persons[rng() % 3], dates[rng() % 3], 0};
    if (mine.size() < 3 || roll < 45) {
      if (next > last) throw std::runtime_error("contract numbers used up");
      const int id = next++;
      WithRetries(t, [&] {
        t.Insert();
        t.FieldByName("NumerUmowy").SetAsString(ContractNumber(id));
        fill(id, drawn);
        t.Post();
      });
      mine[id] = drawn;
    } else {
      auto it = std::next(mine.begin(), long(rng() % mine.size()));
      const int id = it->first;
      if (roll < 80) {
        const Contract changed{drawn.person, drawn.date, it->second.version + 1};
        WithRetries(t, [&] {
          if (!t.Locate("", ContractNumber(id), {})) throw std::runtime_error("contract lost");
          t.Edit();
          fill(id, changed);
          t.Post();
        });
        it->second = changed;
      } else {
        WithRetries(t, [&] {
          if (!t.Locate("", ContractNumber(id), {})) throw std::runtime_error("contract lost");
          t.Delete();
        });
        mine.erase(it);
      }
    }
  }
  t.Close();
  for (const auto& [id, c] : mine) std::printf("C %d %s %s %d\n", id, c.person.c_str(), c.date.c_str(), c.version);
  return 0;
}

int Entries(int station, int count) {
  if (!OpenSkladKartPod()) return 7;
  std::mt19937 rng(2000u + unsigned(station));
  std::map<std::pair<std::string, std::string>, int> mine;  // (person, month) -> version
  Record rec(layouts::SkKaPo);
  for (int i = 0; i < count; ++i) {
    char person[8], month[4];
    std::snprintf(person, sizeof person, "S%dP%03u", station, unsigned(rng() % 8));
    std::snprintf(month, sizeof month, "%02u", 1 + unsigned(rng() % 12));
    const auto key = std::make_pair(std::string(person), std::string(month));
    const auto found = mine.find(key);
    const int version = found == mine.end() ? 0 : found->second + 1;
    const double gross = 1000 + version * 10.5;
    rec.Clear();
    rec.SetStr("Indeksosob", person);
    rec.SetStr("Miesiac", month);
    rec.SetStr("Rok", "2006");
    rec.SetReal("MiesiacBrutto", gross);
    rec.SetStr("Nazwaosob", EntrySum(person, month, version, gross));
    if (found == mine.end()) {
      if (!AddSkladKartPod(rec)) return 8;
    } else {
      if (!LockWithRetry(Files.SkladKartPodHandle)) return 9;
      std::int32_t recno = 0;
      const bool ok = FindSkladKartPod(rec, recno) && UpdateSkladKartPod(rec, recno);
      UnlockWholeFileblock(Files.SkladKartPodHandle);
      if (!ok) return 10;
    }
    mine[key] = version;
  }
  for (const auto& [key, version] : mine) std::printf("E %s %s %d\n", key.first.c_str(), key.second.c_str(), version);
  return 0;
}

// Whether the record holds what its checksum says.
bool Whole(FileSet set, const Record& r) {
  if (set == FileSet::Zlecenia) {
    return r.Str("Zleceniodawca") ==
           ContractSum(r.Str("NumerUmowy"), r.Str("IndeksOsob"), r.Str("DataZlecenia"), r.Str("Reprezentant"));
  }
  int version = -1;
  if (std::sscanf(r.Str("Nazwaosob").c_str(), "v=%d", &version) != 1) return false;
  return r.Str("Nazwaosob") == EntrySum(r.Str("Indeksosob"), r.Str("Miesiac"), version, r.Real("MiesiacBrutto"));
}

int Reader(int walks) {
  if (!OpenZlecenia() || !OpenSkladKartPod()) return 7;
  long reads = 0, torn = 0, wrong = 0;
  const struct {
    FileSet set;
    FileblockHandle handle;
    const RecordLayout* layout;
    int keys;
  } files[] = {{FileSet::Zlecenia, Files.ZleceniaHandle, &layouts::Zlecenia, 3},
               {FileSet::SkladKartPod, Files.SkladKartPodHandle, &layouts::SkKaPo, 1}};
  // A walk over files the writers have not reached yet counts only once the
  // writers have had their time, so that a reader started first still reads.
  const auto counts_anyway = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int w = 0; w < walks;) {
    const long before = reads;
    for (const auto& f : files) {
      Record rec(*f.layout);
      for (int k = 1; k <= f.keys; ++k) {
        ResetKeyPosition(f.handle, k);
        IsamKeyStr key;
        std::int32_t recno = 0;
        for (;;) {
          StepToNextKey(f.handle, k, recno, key);
          if (!Engine.EngineOk) break;
          auto check = [&] {
            ReadDataRecord(f.handle, recno, rec.Span(), false);
            std::string built;
            BuildKey(f.set, rec.Buffer().data(), k, built);
            return std::make_pair(Engine.EngineOk && Whole(f.set, rec), built == key);
          };
          ++reads;
          auto [whole, matching] = check();
          if (!whole || !matching) {
            // Another station may have changed the record between the step
            // and the read: under the lock, the entry must be gone or right.
            LockWholeFileblock(f.handle);
            IsamKeyStr again = key;
            std::int32_t at = recno;
            FindKeyWithRecNo(f.handle, k, at, again, 0);
            if (Engine.EngineOk && again == key && at == recno) {
              std::tie(whole, matching) = check();
              torn += !whole;
              wrong += whole && !matching;
            }
            UnlockWholeFileblock(f.handle);
          }
        }
      }
    }
    if (reads > before || std::chrono::steady_clock::now() > counts_anyway) ++w;
  }
  std::printf("R %ld %ld %ld\n", reads, torn, wrong);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string role = argv[1];
  const int station = std::atoi(argv[2]), count = std::atoi(argv[3]);
  KeepWaiting prompts;
  SetPrompts(&prompts);
  std::string error;
  if (!InitDataLayer({}, &error) || InitEngine(2, 64) == 0) return 6;
  int code = 2;
  try {
    if (role == "contracts") code = Contracts(station, count);
    else if (role == "entries") code = Entries(station, count);
    else if (role == "reader") code = Reader(count);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stress_station %d: %s\n", station, e.what());
    code = 11;
  }
  ExitEngine();
  return code;
}
