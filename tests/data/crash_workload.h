#pragma once
// The crash campaign's workload on the contracts file and the employees'
// notes file: a sequence of changes drawn from a seed, as a clerk makes them
// through the contracts table (add a contract, change the person and date it
// is filed under, delete one, and once a rebuild of the file) and through
// the notes routines (a person's notes rewritten, growing or shrinking by
// whole sections of the variable-length record), and the files' expected
// content after any number of them. The station program runs it; the test
// replays it to know what the files must hold.
//
// A contract's number (the second key, unique here) names it for good; the
// person and the date (the first and third keys, with duplicates) change.
// The representative's field, which the test owns, holds "id:version".
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace didur::testing {

struct CrashOp {
  enum Kind { Add, Change, Delete, Notes, Rebuild } kind;
  int id;              // Notes: the number of lines
  std::string person;  // IndeksOsob
  std::string date;    // DataZlecenia, "yy-mm-dd"
};

struct Contract {
  std::string person;
  std::string date;
  int version = 0;
  friend bool operator==(const Contract&, const Contract&) = default;
};

using ContractFile = std::map<int, Contract>;  // by id

// A person's notes, line by line; a person written with no lines still has
// his record.
using NotesFile = std::map<std::string, std::vector<std::string>>;

struct CrashFiles {
  ContractFile contracts;
  NotesFile notes;
  std::map<std::string, int> notes_versions;  // writes per person, not stored
  bool operator==(const CrashFiles& o) const { return contracts == o.contracts && notes == o.notes; }
};

// Line i of the person's notes as written the version-th time: every line
// names its writing, so a record mixed from two writings shows.
inline std::string NotesLine(const std::string& person, int version, int i) {
  std::string line = person + " v" + std::to_string(version) + " line " + std::to_string(i) + " ";
  line.resize(38, '.');
  return line;
}
// At most 20 lines of 38 characters: 801 bytes stored, 7 sections.
inline constexpr int kNotesLinesMax = 20;

// The contract's number: four characters, unique per id.
inline std::string ContractNumber(int id) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s = "K";
  for (int d : {id / 1296 % 36, id / 36 % 36, id % 36}) s += digits[d];
  return s;
}

inline std::string Representative(int id, int version) {
  return std::to_string(id) + ":" + std::to_string(version);
}

// The contracts' changes come from the seed alone; the notes changes,
// drawn apart, fall between them.
inline std::vector<CrashOp> CrashWorkload(std::uint32_t seed, int count) {
  std::mt19937 rng(seed);
  std::mt19937 notes_rng(seed ^ 0x9e3779b9u);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
  const char* persons[] = {"OS0001", "OS0002", "OS0003", "OS0004", "OS0005"};
  const char* dates[] = {"06-01-02", "06-01-31", "06-03-15", "06-06-30", "06-12-01", "07-01-02"};
  std::vector<CrashOp> ops;
  std::vector<int> alive;
  int next_id = 1;
  for (int i = 0; i < count; ++i) {
    if (i == count / 2) {
      ops.push_back({CrashOp::Rebuild, 0, {}, {}});
      continue;
    }
    const int roll = pick(100);
    if (alive.size() < 3 || roll < 45) {
      ops.push_back({CrashOp::Add, next_id, persons[pick(5)], dates[pick(6)]});
      alive.push_back(next_id++);
    } else if (roll < 80) {
      ops.push_back({CrashOp::Change, alive[std::size_t(pick(int(alive.size())))], persons[pick(5)], dates[pick(6)]});
    } else {
      const std::size_t at = std::size_t(pick(int(alive.size())));
      ops.push_back({CrashOp::Delete, alive[at], {}, {}});
      alive.erase(alive.begin() + std::ptrdiff_t(at));
    }
    if (notes_rng() % 100 < 30)
      ops.push_back({CrashOp::Notes, int(notes_rng() % (kNotesLinesMax + 1)), persons[notes_rng() % 5], {}});
  }
  return ops;
}

inline void ApplyCrashOp(CrashFiles& files, const CrashOp& op) {
  ContractFile& file = files.contracts;
  switch (op.kind) {
    case CrashOp::Add: file[op.id] = {op.person, op.date, 0}; break;
    case CrashOp::Change: {
      Contract& c = file.at(op.id);
      c = {op.person, op.date, c.version + 1};
      break;
    }
    case CrashOp::Delete: file.erase(op.id); break;
    case CrashOp::Notes: {
      const int version = files.notes_versions[op.person]++;
      std::vector<std::string>& lines = files.notes[op.person];
      lines.clear();
      for (int i = 0; i < op.id; ++i) lines.push_back(NotesLine(op.person, version, i));
      break;
    }
    case CrashOp::Rebuild: break;
  }
}

// The fiscal year's contracts file and the station's log in the folder.
inline constexpr char kCrashLog[] = "crash.log";
// Changes of the workload; save mode makes several times the file changes
// per change.
inline constexpr int CrashWorkloadOps(bool save) { return save ? 20 : 80; }

}  // namespace didur::testing
