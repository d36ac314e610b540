// The format checker is the referee of the engine's tests, so it is tested
// here on files written byte by byte: a sound fileblock, then each fault.
#include "tests/isam/format_checker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace didur::testing {
namespace {

// Shifts the unsigned bit pattern, low byte first, so -1 becomes four ff bytes. The caller makes
// sure that the four bytes lie within b, since operator[] does not check.
void PutI32(std::string& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
}
void PutU16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xff);
  b[at + 1] = static_cast<char>((v >> 8) & 0xff);
}

struct Entry {
  std::int32_t rec = 0;
  std::int32_t child = 0;
  std::string key;  // its size is written as the length byte
};
struct Page {
  std::int32_t left = 0;
  std::vector<Entry> entries;
};
// A description that need not agree with itself: pages, entries, root and the free fields are
// written as given and not derived from tree and free, so a test can set them at odds. The
// defaults describe an empty index with key length 4.
struct Index {
  int kl = 4;
  int dup = 0;
  int ps = 62;          // as stored
  int page_bytes = 0;   // 0: 6 + ps x (kl + 9)
  std::int32_t root = 0, entries = 0, pages = 0, free_head = -1, free_count = 0;
  std::map<std::int32_t, Page> tree;
  std::map<std::int32_t, std::int32_t> free;  // free page -> next free page

  // A nonzero page_bytes overrides the formula, also for the placing of the sections after it.
  // With key length 4 and 62 slots the formula gives 6 + 62 x 13 = 812.
  int PageBytes() const { return page_bytes ? page_bytes : 6 + ps * (kl + 9); }
};
struct Fileblock {
  std::int32_t rl = 24, free_head = -1, free_count = 0, count = 0;
  int keys = -1;  // -1: the number of indexes
  int update = 0;
  std::vector<std::string> records;  // records 1.., each rl bytes
  std::vector<Index> indexes;
};

// Adds up the page sizes before index k. k may be one past the last index, which RowBytes uses to
// get the row length: for Good() the values are 0, 812 and then 1500.
std::int64_t SectionOffset(const Fileblock& f, int k) {
  std::int64_t s = 0;
  for (int i = 1; i < k; ++i) s += f.indexes[i - 1].PageBytes();
  return s;
}
std::int64_t RowBytes(const Fileblock& f) { return SectionOffset(f, static_cast<int>(f.indexes.size()) + 1); }
// Page p of index k lies in row p, row 0 being the headers: page 1 of index 2 in Good() starts at
// 1500 + 812 = 2312.
std::size_t PageAt(const Fileblock& f, int k, std::int32_t p) {
  return static_cast<std::size_t>(p * RowBytes(f) + SectionOffset(f, k));
}

std::string DataBytes(const Fileblock& f) {
  std::string d(static_cast<std::size_t>(f.rl), '\0');
  PutI32(d, 0, f.free_head);
  PutI32(d, 4, f.free_count);
  PutI32(d, 8, f.count);
  PutI32(d, 12, f.rl);
  PutI32(d, 16, f.keys >= 0 ? f.keys : static_cast<int>(f.indexes.size()));
  d[20] = static_cast<char>(f.update);
  for (const std::string& r : f.records) d += r;
  return d;
}

// Rows up to the highest page that the description holds.
std::string IndexBytes(const Fileblock& f) {
  // Starts at 1 for the header row; the maps are ordered, so rbegin gives the highest page. The
  // pages field is not looked at, which lets a test count 6 pages while the file holds 4 page
  // rows.
  std::int32_t rows = 1;
  for (const Index& ix : f.indexes) {
    if (!ix.tree.empty()) rows = std::max(rows, ix.tree.rbegin()->first + 1);
    if (!ix.free.empty()) rows = std::max(rows, ix.free.rbegin()->first + 1);
  }
  std::string b(static_cast<std::size_t>(rows * RowBytes(f)), '\0');
  for (int k = 1; k <= static_cast<int>(f.indexes.size()); ++k) {
    const Index& ix = f.indexes[k - 1];
    std::size_t h = static_cast<std::size_t>(SectionOffset(f, k));
    PutI32(b, h, ix.free_head);
    PutI32(b, h + 4, ix.free_count);
    PutI32(b, h + 8, ix.pages);
    PutI32(b, h + 12, ix.PageBytes());
    PutI32(b, h + 16, ix.root);
    b[h + 20] = static_cast<char>(ix.dup);
    PutI32(b, h + 22, ix.entries);
    PutU16(b, h + 26, static_cast<unsigned>(ix.ps));
    for (const auto& [p, page] : ix.tree) {
      std::size_t at = PageAt(f, k, p);
      PutU16(b, at, static_cast<unsigned>(page.entries.size()));
      PutI32(b, at + 2, page.left);
      for (std::size_t i = 0; i < page.entries.size(); ++i) {
        const Entry& e = page.entries[i];
        std::size_t eat = at + 6 + i * static_cast<std::size_t>(ix.kl + 9);
        PutI32(b, eat, e.rec);
        PutI32(b, eat + 4, e.child);
        b[eat + 8] = static_cast<char>(e.key.size());
        // The length byte above keeps the full key size, but the bytes stop at kl, so the key
        // "K1250" leaves the next slot intact: length 5, bytes "K125".
        for (std::size_t j = 0; j < e.key.size() && j < static_cast<std::size_t>(ix.kl); ++j) {
          b[eat + 9 + j] = e.key[j];
        }
      }
    }
    // Links are written after the tree pages, so a page present in both maps begins with the free
    // link. The test of SignificantContent relies on this when it frees page 1.
    for (const auto& [p, link] : ix.free) PutI32(b, PageAt(f, k, p), link);
  }
  return b;
}

void Write(const Fileblock& f, const std::string& name = "TEST") {
  WriteFileBytes(name + ".DAT", DataBytes(f));
  if (!f.indexes.empty()) WriteFileBytes(name + ".IX", IndexBytes(f));
}

// The four zero bytes in front mark the record as in use. The payload must fit in rl - 4 bytes, or
// replace would lengthen the record.
std::string InUse(const std::string& payload, std::int32_t rl) {
  std::string r(static_cast<std::size_t>(rl), '\0');
  r.replace(4, payload.size(), payload);
  return r;
}
std::string FreeRecord(std::int32_t link, std::int32_t rl) {
  std::string r(static_cast<std::size_t>(rl), 'x');
  PutI32(r, 0, link);
  return r;
}

// Integer division gives two neighbours one key: 2 and 3 both get K101, while 1 is alone with
// K100. For records 1 to 65 the result has four characters, the key length of index 1.
std::string DupKey(std::int32_t rec) { return "K" + std::to_string(100 + rec / 2); }

// Records 1..65, 10 and 20 free (chain 20 -> 10); index 1 (key length 4,
// duplicates) over the 63 records in use: root page 3 with the 32nd entry
// over leaves 1 and 2 of 31 entries, page 4 free; index 2 (key length 2, no
// duplicates): one page of 5 entries, unsigned order and shorter keys first.
Fileblock Good() {
  Fileblock f;
  f.count = 65;
  f.free_head = 20;
  f.free_count = 2;
  std::vector<Entry> all;
  for (std::int32_t r = 1; r <= 65; ++r) {
    if (r == 10) {
      f.records.push_back(FreeRecord(-1, f.rl));
    } else if (r == 20) {
      f.records.push_back(FreeRecord(10, f.rl));
    } else {
      f.records.push_back(InUse("payload " + std::to_string(r), f.rl));
      all.push_back({r, 0, DupKey(r)});
    }
  }
  Index a;
  a.kl = 4;
  a.dup = 1;
  a.pages = 4;
  a.root = 3;
  a.entries = 63;
  a.free_head = 4;
  a.free_count = 1;
  // The 63 entries sit at positions 0 to 62. Positions 0 to 30 are records 1 to 33 without 10 and
  // 20, position 31 is record 34, and the rest are records 35 to 65. Records 34 and 35 share the
  // key K117, so the rule for equal keys is tested across a page border.
  a.tree[1].entries.assign(all.begin(), all.begin() + 31);
  a.tree[2].entries.assign(all.begin() + 32, all.end());
  Entry sep = all[31];
  sep.child = 2;
  a.tree[3] = Page{1, {sep}};
  a.free[4] = -1;
  Index b;
  b.kl = 2;
  b.pages = 1;
  b.root = 1;
  b.entries = 5;
  b.tree[1].entries = {{1, 0, "A"}, {2, 0, "AB"}, {3, 0, "B"}, {4, 0, "\x7f"}, {5, 0, "\x80"}};
  f.indexes = {a, b};
  return f;
}

// A tree whose leaves hang at depths 2..levels: every inner page holds one
// entry with a one-entry leaf on its left and the next inner page on its
// right.
Index Comb(int levels) {
  Index ix;
  ix.kl = 2;
  std::int32_t next = 1;
  char key = 'a';
  // Pages are numbered as they are entered, and letters are handed out in key order: the leaf, the
  // entry, then the right subtree. Comb(3) has pages 1 to 5: inner pages 1 and 3, leaf 2 at depth
  // 2, and leaves 4 and 5 at depth 3.
  std::function<std::int32_t(int)> build = [&](int depth) {
    std::int32_t p = next++;
    Page page;
    if (depth == levels) {
      page.entries = {{1, 0, std::string(1, key++)}};
    } else {
      std::int32_t leaf = next++;
      ix.tree[leaf] = Page{0, {{1, 0, std::string(1, key++)}}};
      page.left = leaf;
      Entry e{1, 0, std::string(1, key++)};
      e.child = build(depth + 1);
      page.entries = {e};
    }
    ix.tree[p] = page;
    return p;
  };
  ix.root = build(1);
  ix.pages = next - 1;
  // One letter is used per entry, so the distance from 'a' is the entry count: 5 for Comb(3), 19
  // for Comb(10).
  ix.entries = key - 'a';
  return ix;
}

// Looks for a part of a message, so a case passes as long as its own fault is among those found;
// others may accompany it.
bool HasFault(const FormatCheck& c, const std::string& text) {
  for (const std::string& f : c.faults) {
    if (f.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string Faults(const FormatCheck& c) {
  std::string s;
  for (const std::string& f : c.faults) s += f + "\n";
  return s;
}

TEST(FormatChecker, SoundFileblockPasses) {
  Write(Good());
  FormatCheck c = CheckFileblockFiles("TEST");
  EXPECT_TRUE(c.ok()) << Faults(c);
  EXPECT_EQ(c.index_height, (std::vector<int>{2, 1}));
  EXPECT_EQ(c.index_entries, (std::vector<long>{63, 5}));
  EXPECT_EQ(c.records_in_use, 63);
}

// One page written out by literal offsets, independent of the builder above.
TEST(FormatChecker, ReadsTheLayoutAtItsOffsets) {
  std::string dat(21 * 2, '\0');
  PutI32(dat, 0, -1);   // no free record
  PutI32(dat, 8, 1);    // one record
  PutI32(dat, 12, 21);  // record length
  dat[16] = 1;          // one key
  // 62 slots of 3 + 9 bytes after a head of 6, 750 in all. The slot count at offset 26 stays 0,
  // which the checker reads as 62.
  const std::size_t pb = 6 + 62 * (3 + 9);
  std::string ix(2 * pb, '\0');
  PutI32(ix, 0, -1);
  PutI32(ix, 8, 1);     // one page
  PutI32(ix, 12, static_cast<std::int32_t>(pb));
  PutI32(ix, 16, 1);    // root
  PutI32(ix, 22, 1);    // one entry
  ix[pb + 0] = 1;       // page 1: one entry, no child
  ix[pb + 6] = 1;       // record 1
  ix[pb + 14] = 3;      // key "abc", then a tail that does not count
  // Four bytes go into a key field of three; the 'z' lands in the first byte of slot 2, which the
  // entry count of 1 leaves unread.
  ix.replace(pb + 15, 4, "abcz");
  // Written in lower case and opened in upper case, which on a case-sensitive file system goes
  // through the folder search of OnDisk.
  WriteFileBytes("tiny.dat", dat);
  WriteFileBytes("tiny.ix", ix);
  FormatCheck c = CheckFileblockFiles("TINY");
  EXPECT_TRUE(c.ok()) << Faults(c);
  EXPECT_EQ(c.index_height, (std::vector<int>{1}));
  EXPECT_EQ(c.index_entries, (std::vector<long>{1}));
  EXPECT_EQ(c.records_in_use, 1);
}

TEST(FormatChecker, NamesAsTheEngineTakesThem) {
  Fileblock f = Good();
  WriteFileBytes("Data.dat", DataBytes(f));
  WriteFileBytes("keys.IX", IndexBytes(f));
  EXPECT_TRUE(CheckFileblockFiles("DATA.XYZ;KEYS;ignored").ok());
  EXPECT_TRUE(HasFault(CheckFileblockFiles("DATA"), "cannot read the index file"));
  EXPECT_TRUE(HasFault(CheckFileblockFiles("NONE"), "cannot read the data file"));
}

TEST(FormatChecker, FileblockWithoutKeysNeedsNoIndexFile) {
  Fileblock f;
  // With no indexes, Write skips the index file and the checker returns before looking for one.
  // The data file is just its 21-byte header.
  f.rl = 21;
  Write(f);
  FormatCheck c = CheckFileblockFiles("TEST");
  EXPECT_TRUE(c.ok()) << Faults(c);
  EXPECT_TRUE(c.index_height.empty());
  EXPECT_EQ(c.records_in_use, 0);
}

// change edits the description before the bytes are built, so sizes and offsets follow it. patch
// edits the finished bytes, for what the description cannot express, such as an entry count of 63
// over 62 slots: 63 real entries would run into the next section. Either may be null.
struct FaultCase {
  const char* name;
  std::function<void(Fileblock&)> change;
  // Applied to the written bytes of the data and the index file.
  std::function<void(const Fileblock&, std::string& dat, std::string& ix)> patch;
  const char* fault;
};

void Rec(Fileblock& f, std::int32_t r, std::int32_t first_four) { PutI32(f.records[r - 1], 0, first_four); }
Index& Ix(Fileblock& f, int k) { return f.indexes[k - 1]; }
// k and i count from 1, as in the fault messages. p is a map key, and operator[] would add an
// empty page for a number that is not there.
Entry& At(Fileblock& f, int k, std::int32_t p, int i) { return Ix(f, k).tree[p].entries[i - 1]; }

TEST(FormatChecker, EachFaultIsCaught) {
  const FaultCase cases[] = {
      {"short records", [](Fileblock& f) { f.rl = 20; for (auto& r : f.records) r.resize(20); },
       nullptr, "record length 20 is below 21"},
      {"too many keys", [](Fileblock& f) { f.keys = 101; }, nullptr, "number of keys 101 is above 100"},
      {"update flag", [](Fileblock& f) { f.update = 1; }, nullptr, "not closed cleanly"},
      {"header tail", nullptr, [](const Fileblock&, std::string& d, std::string&) { d[22] = 5; },
       "data header byte 22 is not zero"},
      {"free records loop", [](Fileblock& f) { Rec(f, 10, 20); }, nullptr,
       "free record chain loops at record 20"},
      {"free record out of range", [](Fileblock& f) { Rec(f, 10, 99); }, nullptr,
       "free record chain leads to 99, outside 1..65"},
      {"free record count", [](Fileblock& f) { f.free_count = 3; }, nullptr,
       "free record chain holds 2 records, header says 3"},
      {"record count beyond the file", [](Fileblock& f) { f.count = 70; }, nullptr,
       "data file holds 65 records"},
      {"stray record", [](Fileblock& f) { Rec(f, 5, 7); }, nullptr,
       "record 5 is neither in use, free nor a continuation section"},
      {"page size not whole", [](Fileblock& f) { Ix(f, 2).page_bytes = 689; }, nullptr,
       "page size 689 is not 6 + 62 x (key length + 9)"},
      {"key length 61", [](Fileblock& f) { Ix(f, 2).kl = 61; }, nullptr, "key length 61 is outside 1..60"},
      {"63 entries a page", [](Fileblock& f) { Ix(f, 2).ps = 63; }, nullptr,
       "page holds 63 entries, more than 62"},
      {"page count above 62", nullptr,
       [](const Fileblock& f, std::string&, std::string& ix) { PutU16(ix, PageAt(f, 1, 1), 63); },
       "index 1: page 1 holds 63 entries, more than 62"},
      {"leaf below 31",
       [](Fileblock& f) {
         Index& a = Ix(f, 1);
         // Passes one entry on from leaf 1 through the root to leaf 2: record 33 moves up and
         // record 34 moves down. The total stays 63 and the key order holds, so the 30 entries
         // left in leaf 1 are what there is to report.
         Entry sep = a.tree[1].entries.back();  // the separator moves one to the left
         a.tree[1].entries.pop_back();
         Entry old = a.tree[3].entries[0];
         old.child = 0;
         a.tree[2].entries.insert(a.tree[2].entries.begin(), old);
         sep.child = 2;
         a.tree[3].entries[0] = sep;
       },
       nullptr, "index 1: page 1 holds 30 entries, fewer than 31"},
      {"keys out of order", [](Fileblock& f) { std::swap(At(f, 1, 1, 3).key, At(f, 1, 1, 6).key); },
       nullptr, "index 1: page 1 entry 6: key out of order"},
      {"shorter key after longer", [](Fileblock& f) { std::swap(At(f, 2, 1, 1).key, At(f, 2, 1, 2).key); },
       nullptr, "index 2: page 1 entry 2: key out of order"},
      {"signed byte order", [](Fileblock& f) { std::swap(At(f, 2, 1, 4).key, At(f, 2, 1, 5).key); },
       nullptr, "index 2: page 1 entry 5: key out of order"},
      {"equal keys without duplicates", [](Fileblock& f) { At(f, 2, 1, 3).key = "AB"; }, nullptr,
       "index 2: page 1 entry 3: equal keys in an index without duplicates"},
      {"duplicates out of record order", [](Fileblock& f) { std::swap(At(f, 1, 1, 2).rec, At(f, 1, 1, 3).rec); },
       nullptr, "index 1: page 1 entry 3: equal keys not in ascending record order"},
      {"key longer than its index", [](Fileblock& f) { At(f, 1, 2, 1).key = "K1250"; }, nullptr,
       "index 1: page 2 entry 1: key length 5 above 4"},
      {"entry on a free record", [](Fileblock& f) { At(f, 2, 1, 5).rec = 10; }, nullptr,
       "index 2: page 1 entry 5: record 10 is not in use"},
      {"entry beyond the records", [](Fileblock& f) { At(f, 2, 1, 5).rec = 66; }, nullptr,
       "index 2: page 1 entry 5: record 66 outside 1..65"},
      {"child out of range", [](Fileblock& f) { At(f, 1, 3, 1).child = 9; }, nullptr,
       "index 1: page 3 points at page 9, outside 1..4"},
      {"page reached twice", [](Fileblock& f) { At(f, 1, 3, 1).child = 1; }, nullptr,
       "index 1: page 1 is reached twice (from page 3)"},
      {"leaf entry with a child", [](Fileblock& f) { At(f, 1, 2, 7).child = 4; }, nullptr,
       "index 1: page 2 mixes leaf and inner entries"},
      {"leaves at two depths", [](Fileblock& f) { f.indexes[1] = Comb(3); }, nullptr,
       "index 2: leaf page 5 at depth 3, others at 2"},
      {"taller than 8", [](Fileblock& f) { f.indexes[1] = Comb(10); }, nullptr,
       "index 2: tree is taller than 8 levels"},
      {"entry count", [](Fileblock& f) { Ix(f, 1).entries = 64; }, nullptr,
       "index 1: tree holds 63 entries, header says 64"},
      {"root out of range", [](Fileblock& f) { Ix(f, 1).root = 5; }, nullptr, "index 1: root 5 outside 0..4"},
      {"empty root page", [](Fileblock& f) { Ix(f, 2).tree[1].entries.clear(); Ix(f, 2).entries = 0; },
       nullptr, "index 2: page 1 in the tree holds no entries"},
      {"free pages loop", [](Fileblock& f) { Ix(f, 1).free[4] = 4; }, nullptr,
       "index 1: free page chain loops at page 4"},
      {"free page in the tree", [](Fileblock& f) { Ix(f, 1).free_head = 2; }, nullptr,
       "index 1: free page 2 is also in the tree"},
      {"free page out of range", [](Fileblock& f) { Ix(f, 1).free[4] = 7; }, nullptr,
       "index 1: free page chain leads to 7, outside 1..4"},
      {"free page count", [](Fileblock& f) { Ix(f, 1).free_count = 0; }, nullptr,
       "index 1: free page chain holds 1 pages, header says 0"},
      {"lost page", [](Fileblock& f) { Ix(f, 1).free_head = -1; Ix(f, 1).free_count = 0; }, nullptr,
       "index 1: page 4 is neither in the tree nor free"},
      {"pages beyond the file", [](Fileblock& f) { Ix(f, 1).pages = 6; }, nullptr,
       "index 1 counts 6 pages but the index file holds 4 page rows"},
      {"index file not whole rows", nullptr, [](const Fileblock&, std::string&, std::string& ix) { ix += 'x'; },
       "is not whole rows of 1500"},
  };
  for (const FaultCase& t : cases) {
    SCOPED_TRACE(t.name);
    Fileblock f = Good();
    if (t.change) t.change(f);
    std::string dat = DataBytes(f), ix = IndexBytes(f);
    if (t.patch) t.patch(f, dat, ix);
    WriteFileBytes("TEST.DAT", dat);
    WriteFileBytes("TEST.IX", ix);
    FormatCheck c = CheckFileblockFiles("TEST");
    EXPECT_TRUE(HasFault(c, t.fault)) << Faults(c);
  }
}

// A corrupt file must give faults, never a crash or an endless walk.
TEST(FormatChecker, SurvivesGarbage) {
  Fileblock f = Good();
  std::string dat = DataBytes(f), ix = IndexBytes(f);
  std::uint32_t seed = 12345;
  // The generator starts from a constant, so the 300 rounds are the same on each run. Damage does
  // not add up: a round starts from the sound bytes and writes at eight positions drawn anew.
  for (int round = 0; round < 300; ++round) {
    std::string d = dat, x = ix;
    for (int i = 0; i < 8; ++i) {
      seed = seed * 1103515245u + 12345u;
      // One draw picks the file by bit 16, since the low bits of such a generator have short
      // periods; a second draw gives the position and, from its top byte, the value.
      std::string& target = (seed >> 16) & 1 ? x : d;
      seed = seed * 1103515245u + 12345u;
      target[(seed >> 8) % target.size()] = static_cast<char>(seed >> 24);
    }
    WriteFileBytes("TEST.DAT", d);
    WriteFileBytes("TEST.IX", x);
    CheckFileblockFiles("TEST");
    SignificantContent("TEST");
  }
}

// Record length 21: a first section carries 15 bytes, a continuation 14.
struct Section {
  bool first;
  unsigned used;
  std::int32_t link;
};
// Record i is built from s[i - 1]. The offsets 15 and 17 are rl - 6 and rl - 4 at this record
// length, where the checker looks for the used count and the link.
Fileblock Sections(const std::vector<Section>& s) {
  Fileblock f;
  f.rl = 21;
  f.count = static_cast<std::int32_t>(s.size());
  for (const Section& x : s) {
    std::string r(21, 'd');
    if (x.first) {
      PutI32(r, 0, 0);
    } else {
      // Byte 0 alone is set; bytes 1 to 3 stay 'd', so the first LongInt is nonzero and the record
      // cannot pass for a first section.
      r[0] = 1;
    }
    PutU16(r, 15, x.used);
    PutI32(r, 17, x.link);
    f.records.push_back(r);
  }
  return f;
}

TEST(FormatChecker, VariableRecordChains) {
  // Two records: 1 runs on through sections 3 and 4 with 15 + 14 + 3 = 32 bytes, and 2 stands
  // alone with 5. records_in_use below is 4 because continuation sections count too.
  const Section good[] = {{true, 15, 3}, {true, 5, 0}, {false, 14, 4}, {false, 3, 0}};
  Write(Sections({std::begin(good), std::end(good)}));
  FormatCheck c = CheckFileblockFiles("TEST");
  EXPECT_TRUE(c.ok()) << Faults(c);
  EXPECT_EQ(c.records_in_use, 4);

  struct Case {
    int record;
    Section section;
    const char* fault;
  };
  const Case cases[] = {
      {3, {false, 14, 0}, "continuation section 4 belongs to no record"},
      {2, {true, 15, 4}, "continuation section 4 is in two chains"},
      {3, {false, 14, 2}, "record 1: section 3 links to 2, not a continuation section"},
      {2, {true, 16, 0}, "record 2 uses 16 bytes of its first section"},
      {1, {true, 14, 3}, "record 1 continues after a first section that is not full"},
      {4, {false, 0, 0}, "continuation section 4 uses 0 bytes"},
      {3, {false, 13, 4}, "continuation section 3 is continued but not full"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.fault);
    std::vector<Section> s(std::begin(good), std::end(good));
    // A case replaces one section of the good chains. Linking record 2 to section 4, for instance,
    // is reported at record 2, since the chain of record 1 has claimed 3 and 4 before.
    s[t.record - 1] = t.section;
    Write(Sections(s));
    EXPECT_TRUE(HasFault(CheckFileblockFiles("TEST"), t.fault)) << Faults(CheckFileblockFiles("TEST"));
  }
}

TEST(FormatChecker, SignificantContentIgnoresUnusedBytesOnly) {
  Fileblock f = Good();
  Write(f, "A");
  const std::string base = SignificantContent("A");
  // Two empty dumps would be equal as well, so this shows first that the dump reaches the second
  // index.
  EXPECT_NE(base.find("index 2 kl=2"), std::string::npos);

  // Bytes nobody reads: page tails, key bytes past the key's length, the
  // unused header byte, the body of a free page.
  std::string ix = IndexBytes(f);
  ix[PageAt(f, 1, 3) + 6 + 13 + 5] = 'z';
  ix[PageAt(f, 2, 1) + 6 + 9 + 1] = 'z';  // after the key "A"
  // Byte 21 lies between the duplicates byte at 20 and the entry count at 22.
  ix[SectionOffset(f, 2) + 21] = 'z';
  ix[PageAt(f, 1, 4) + 10] = 'z';
  WriteFileBytes("B.DAT", DataBytes(f));
  WriteFileBytes("B.IX", ix);
  EXPECT_EQ(SignificantContent("B"), base);

  const std::function<void(Fileblock&)> changes[] = {
      [](Fileblock& g) { g.records[40][10] ^= 1; },             // a record's byte
      [](Fileblock& g) { g.records[9][10] ^= 1; },              // a free record's byte
      [](Fileblock& g) { At(g, 2, 1, 2).key = "AC"; },          // a key
      [](Fileblock& g) { At(g, 2, 1, 2).rec = 6; },             // an entry's record
      [](Fileblock& g) {                                        // the same tree on other pages
        Index& a = Ix(g, 1);
        // The former leaf stays in the map as page 1, but the free link overwrites its start when
        // the bytes are built. The clear below is needed, or the old link of page 4 would
        // overwrite the entry count of its new content.
        a.tree[4] = a.tree[1];
        a.tree[3].left = 4;
        a.free.clear();
        a.free[1] = -1;
        a.free_head = 1;
      },
      [](Fileblock& g) { Ix(g, 1).entries = 64; },              // a header field
  };
  for (const auto& change : changes) {
    Fileblock g = Good();
    change(g);
    Write(g, "C");
    EXPECT_NE(SignificantContent("C"), base);
  }
}

}  // namespace
}  // namespace didur::testing
