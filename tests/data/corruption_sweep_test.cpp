// Damaged files of a small data set from the builder: each variant takes one
// indexed file and flips bytes, sets a header's count or link, a page's
// count or child, cuts the data or index file short, or puts garbage into
// the "DIA" file; the fileblock is then attached (alone, in save mode, with
// Net), every index walked both ways, every record read, records added with
// their keys and one removed. Nothing may hang, crash, trip the sanitizers
// (./test --sanitize) or grow a file beyond what the changes can need.
//
// DIDUR_SWEEP_VARIANTS sets the number (bench/corruption_sweep runs
// thousands in the sanitizer build); DIDUR_SWEEP_ONLY=n runs variant n alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/globals.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/le_bytes.h"
#include "tests/fixtures/data_set_builder.h"
#include "tests/isam/fileblock_walk.h"
#include "tests/support/memory_folder.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

constexpr std::uint32_t kSeed = 2110;
constexpr std::int32_t kMaxSteps = 5000;

int Variants() {
  const char* n = std::getenv("DIDUR_SWEEP_VARIANTS");
  return n ? std::max(1, std::atoi(n)) : 2000;
}

struct CleanFile {
  std::string name;  // as attached, e.g. "OSOBY"
  std::string dat, ix;
};

std::int32_t I32(const std::string& b, std::size_t at) {
  return at + 4 <= b.size() ? Get32(reinterpret_cast<const std::uint8_t*>(b.data()) + at) : 0;
}
void SetI32(std::string& b, std::size_t at, std::int32_t v) {
  if (at + 4 <= b.size()) Put32(reinterpret_cast<std::uint8_t*>(b.data()) + at, v);
}

// The index files' row: the sum of the page sizes in the headers as they
// stand (the damaged ones included), within reason.
std::int64_t RowBytes(const std::string& ix, int keys) {
  std::int64_t row = 0;
  for (int k = 0; k < keys; ++k) {
    const std::int32_t page_bytes = I32(ix, std::size_t(row) + 12);
    if (page_bytes < 6 || page_bytes > 6 + 62 * 69) return 6 + 62 * 69;
    row += page_bytes;
  }
  return std::max<std::int64_t>(row, 1);
}

// One damage drawn from rng, described for the output.
std::string Damage(std::mt19937& rng, CleanFile& f, std::string& dat, std::string& ix, std::string& dia) {
  auto pick = [&](std::uint32_t n) { return n ? rng() % n : 0u; };
  const std::int32_t edges[] = {-2, -1, 0, 1, 2, 3, 61, 62, 63, 1000, 65535, 10000000, INT32_MAX, INT32_MIN};
  auto edge = [&] { return pick(4) == 0 ? std::int32_t(rng()) : edges[pick(std::size(edges))]; };
  const int keys = static_cast<std::uint8_t>(dat.size() > 16 ? dat[16] : 0);
  char what[160];
  switch (pick(6)) {
    case 0: {  // bytes flipped anywhere
      std::string& b = pick(2) ? ix : dat;
      const int n = 1 + int(pick(8));
      std::string where;
      for (int i = 0; i < n && !b.empty(); ++i) {
        const std::size_t at = pick(std::uint32_t(b.size()));
        b[at] = char(b[at] ^ (1 + pick(255)));
        where += " " + std::to_string(at);
      }
      std::snprintf(what, sizeof what, "%s %s: bytes flipped at%s", f.name.c_str(), &b == &ix ? "IX" : "DAT",
                    where.substr(0, 100).c_str());
      break;
    }
    case 1: {  // a field of the data header
      const std::size_t at = std::size_t(pick(6)) * 4;
      const std::int32_t v = edge();
      if (at == 20) dat[20] = char(v);
      else SetI32(dat, at, v);
      std::snprintf(what, sizeof what, "%s DAT: header at %zu = %d", f.name.c_str(), at, v);
      break;
    }
    case 2: {  // a field of an index header
      const int k = 1 + int(pick(std::uint32_t(std::max(keys, 1))));
      std::size_t section = 0;
      for (int i = 1; i < k; ++i) section += std::size_t(std::max(I32(ix, section + 12), 0));
      const std::size_t fields[] = {0, 4, 8, 12, 16, 20, 22, 26};
      const std::size_t at = section + fields[pick(8)];
      const std::int32_t v = edge();
      if (at == section + 20 || at == section + 26) {
        if (at < ix.size()) ix[at] = char(v);
      } else {
        SetI32(ix, at, v);
      }
      std::snprintf(what, sizeof what, "%s IX: index %d header at %zu = %d", f.name.c_str(), k, at - section, v);
      break;
    }
    case 3: {  // a page's count, leftmost child, or an entry's record, child or key length
      const std::int64_t row = RowBytes(ix, keys);
      const std::int64_t rows = std::int64_t(ix.size()) / row;
      if (rows < 2) return Damage(rng, f, dat, ix, dia);
      const std::size_t page = std::size_t(row * (1 + std::int64_t(pick(std::uint32_t(rows - 1)))));
      const std::size_t offsets[] = {0, 2, 6, 10, 14, 6 + 23, 10 + 23};
      const std::size_t at = page + offsets[pick(std::size(offsets))];
      const std::int32_t v = edge();
      if (at == page + 14) {  // a key's length byte
        if (at < ix.size()) ix[at] = char(v);
      } else if (at == page) {  // the entry count, a Word
        if (at + 1 < ix.size()) {
          ix[at] = char(v);
          ix[at + 1] = char(v >> 8);
        }
      } else {
        SetI32(ix, at, v);
      }
      std::snprintf(what, sizeof what, "%s IX: page at %zu, byte %zu = %d", f.name.c_str(), page, at - page, v);
      break;
    }
    case 4: {  // a file cut short
      std::string& b = pick(2) ? ix : dat;
      const std::size_t to = pick(std::uint32_t(b.size()));
      b.resize(to);
      std::snprintf(what, sizeof what, "%s %s: cut to %zu bytes", f.name.c_str(), &b == &ix ? "IX" : "DAT", to);
      break;
    }
    default: {  // a "DIA" file of garbage: a journal to replay in save mode
      dia.assign(1 + pick(600), '\0');
      for (char& c : dia) c = char(rng());
      if (dia.size() > 3 && pick(2)) {  // a header image's tag
        dia[1] = char(1000 & 0xff);
        dia[2] = char(1000 >> 8);
      }
      std::snprintf(what, sizeof what, "%s DIA: %zu bytes of garbage", f.name.c_str(), dia.size());
      break;
    }
  }
  return what;
}

// Walks, reads and changes an attached fileblock; counts the records added
// and the keys inserted.
void Exercise(FileblockHandle h, std::mt19937& rng, int* adds, int* inserts) {
  OpenFileblock* of = Isam.Find(h);
  if (!of) return;
  const std::int32_t rl = DataRecordLength(h);
  if (rl <= 0 || rl > 65535) return;
  std::vector<std::uint8_t> rec(std::size_t(rl), 0);
  const int keys = of->fb->num_keys();
  std::vector<std::uint8_t> walk;
  testing::WalkFileblock(h, false, walk, kMaxSteps);
  // A record to remove: the first of index 1.
  std::int32_t some_recno = 0;
  IsamKeyStr some_key;
  if (keys > 0) {
    ResetKeyPosition(h, 1);
    StepToNextKey(h, 1, some_recno, some_key);
    if (!Engine.EngineOk) some_recno = 0;
  }

  LockWholeFileblock(h);
  if (!Engine.EngineOk) return;
  for (int i = 0; i < 2; ++i) {
    std::fill(rec.begin(), rec.end(), std::uint8_t(0));
    for (std::size_t b = 4; b < rec.size(); ++b) rec[b] = std::uint8_t('A' + rng() % 26);
    std::int32_t recno = 0;
    AddDataRecord(h, recno, rec);
    if (!Engine.EngineOk) break;
    ++*adds;
    for (int k = 1; k <= keys; ++k) {
      InsertKey(h, k, recno, std::string(reinterpret_cast<const char*>(rec.data()) + 4,
                                         std::size_t(std::min(of->fb->ix(k).key_length, rl - 4))));
      ++*inserts;
    }
  }
  if (some_recno > 0 && keys > 0) {
    RemoveKey(h, 1, some_recno, some_key);
    if (Engine.EngineOk) FreeDataRecord(h, some_recno);
  }
  UnlockWholeFileblock(h);
}

class CorruptionSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testing::TempDir;
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(folder_->path());
    fixtures::DataSetOptions options;
    options.persons = 4;
    fixtures::DataSetSummary summary;
    built_ = fixtures::BuildDataSet(options, &summary);
    for (const auto& [name, records] : summary.records) {
      CleanFile f{name, ReadFileBytes(name + ".DAT"), ReadFileBytes(name + ".IX")};
      if (records >= 2 && !f.ix.empty()) files_.push_back(f);
    }
    std::filesystem::current_path(home);
    Isam.reset();
    Data.reset();
  }
  static void TearDownTestSuite() {
    delete folder_;
    files_.clear();
  }
  void TearDown() override { Isam.reset(); }

  testing::MemoryFolder memory_;

  static testing::TempDir* folder_;
  static bool built_;
  static std::vector<CleanFile> files_;
};

testing::TempDir* CorruptionSweep::folder_ = nullptr;
bool CorruptionSweep::built_ = false;
std::vector<CleanFile> CorruptionSweep::files_;

TEST_F(CorruptionSweep, DamagedFilesAreRefusedOrUsedWithoutHarm) {
  ASSERT_TRUE(built_);
  ASSERT_GE(files_.size(), 3u);
  const int variants = Variants();
  const char* only = std::getenv("DIDUR_SWEEP_ONLY");
  std::printf("seed %u, %d variants over %zu files\n", kSeed, variants, files_.size());
  std::map<int, int> codes;
  for (int n = only ? std::atoi(only) : 0; n < (only ? std::atoi(only) + 1 : variants); ++n) {
    std::mt19937 rng(kSeed + std::uint32_t(n));
    CleanFile& f = files_[rng() % files_.size()];
    std::string dat = f.dat, ix = f.ix, dia;
    const std::string what = Damage(rng, f, dat, ix, dia);
    std::printf("%d: %s\n", n, what.c_str());
    SCOPED_TRACE(std::to_string(n) + ": " + what);
    WriteFileBytes("F.DAT", dat);
    WriteFileBytes("F.IX", ix);
    std::remove("F.DIA");
    if (!dia.empty()) WriteFileBytes("F.DIA", dia);

    Isam.reset();
    ASSERT_GT(InitEngine(2, 16), 0);
    int adds = 0, inserts = 0;
    for (int mode = 0; mode < 3; ++mode) {
      FileblockHandle h;
      AttachFileblock(h, "F", false, false, mode == 1, mode == 2);
      codes[Engine.EngineOk ? 0 : Engine.EngineError] += 1;
      if (!Engine.EngineOk) continue;
      Exercise(h, rng, &adds, &inserts);
      DetachFileblock(h);
    }
    ExitEngine();
    // Nothing grows beyond the records added and the pages their keys can
    // take (a split per level, a new root).
    const auto dat_size = std::int64_t(std::filesystem::file_size("F.DAT"));
    const std::int64_t rl = std::max<std::int64_t>(21, std::min<std::int64_t>(I32(dat, 12), std::int64_t(dat.size())));
    EXPECT_LE(dat_size, std::int64_t(dat.size()) + adds * rl);
    if (std::filesystem::exists("F.IX")) {
      const auto ix_size = std::int64_t(std::filesystem::file_size("F.IX"));
      const int keys = static_cast<std::uint8_t>(f.dat[16]);
      EXPECT_LE(ix_size, std::int64_t(ix.size()) + inserts * 9 * RowBytes(ix, keys));
    }
  }
  std::printf("attaches by outcome:");
  for (const auto& [code, count] : codes) std::printf(" %d: %d", code, count);
  std::printf("\n");
}

}  // namespace
}  // namespace didur
