/*
 * Loads a fileblock's data and index files into memory and compares their bytes with the layout
 * below, collecting lines of text on what disagrees. One Reader makes one run: the data header
 * gives the sizes, the free chain and the leading bytes fill a state per record, and section
 * chains and index trees are tested against those states. The order matters, since later stages
 * index by limits and states that earlier ones set. Given a content string, the same pass also
 * appends a canonical dump to it. Marks on visited records and pages end the walks over looping
 * links.
 */
#include "tests/isam/format_checker.h"

// The layout as this referee reads it (little-endian; LongInt = int32):
//
// Data file, records of RL bytes, record 0 the header:
//   0 first free record (-1 none)   4 free count   8 record count
//   12 RL (>= 21)   16 number of keys (low byte, <= 100)   20 update flag
//   21..RL-1 zero
// A record in use starts with four zero bytes; a free record holds the next
// free record there. Variable-length records chain sections: a first section
// keeps Word used (<= RL-6) at RL-6 and the next section at RL-4; a
// continuation section has byte 0 = 1, used (<= RL-7) and link alike.
//
// Index file: rows of RS = PB(1) + ... + PB(n) bytes, index k's section at
// SO(k) = PB(1) + ... + PB(k-1) of each row. Row 0 holds the headers:
//   0 first free page   4 free pages   8 pages   12 PB   16 root
//   20 duplicates   22 entries   26 PS (0 read as 62)
// with PB = 6 + PS * (KL + 9), KL 1..60. Page p is index k's section in row
// p: Word n, LongInt leftmost child, then n entries of KL + 9 bytes:
// LongInt record, LongInt right child, length byte, key bytes.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace didur::testing {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kMaxFaults = 200;
constexpr int kMaxHeight = 8;
constexpr int kMaxPageEntries = 62;
constexpr int kMaxKeys = 100;
constexpr long kMinRecordLength = 21;

// Assembles the value in unsigned arithmetic, so that a high top byte is not shifted into a sign
// bit; the cast then gives the negative number. Four ff bytes come out as -1, the end mark of the
// free chains.
std::int32_t I32(const unsigned char* p) {
  std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                    std::uint32_t{p[3]} << 24;
  return static_cast<std::int32_t>(v);
}

unsigned U16(const unsigned char* p) { return unsigned{p[0]} | unsigned{p[1]} << 8; }

std::string Hex(const unsigned char* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name with its extension (text after the last dot of the last path
// component) replaced by ext.
std::string WithExtension(std::string name, const std::string& ext) {
  // Backslashes become slashes first, so that one search for '/' tells whether the dot lies in the
  // last component: "a.b/c" keeps its dot and becomes "a.b/c.DAT", while "DATA.XYZ" becomes
  // "DATA.DAT".
  std::replace(name.begin(), name.end(), '\\', '/');
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.find('/', dot) == std::string::npos) name.erase(dot);
  return name + "." + ext;
}

// The file on disk, found case-insensitively within its folder.
std::string OnDisk(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An exact match wins over a differently cased neighbour. Failing that, the folder is searched
  // for an equal lowercase name, and if none is found the path goes back unchanged, so that
  // ReadWhole fails on it and the message names the path that was wanted.
  if (fs::exists(path, ec)) return path;
  fs::path p(path);
  fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::string leaf = Lower(p.filename().string());
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (Lower(e.path().filename().string()) == leaf) return e.path().string();
  }
  return path;
}

bool ReadWhole(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  out->resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(out->data()), size);
  return static_cast<bool>(in) || size == 0;
}

struct IndexInfo {
  int number = 0;
  std::int64_t section = 0;  // SO(k)
  std::int32_t free_head = -1;
  std::int32_t free_count = 0;
  std::int32_t pages = 0;
  std::int32_t page_bytes = 0;
  std::int32_t root = 0;
  int duplicates = 0;
  std::int32_t entries = 0;
  int ps = kMaxPageEntries;
  int kl = 0;
  long readable_pages = 0;  // pages that lie within the file
};

enum RecordState : unsigned char { kUnknown, kInUse, kFree, kSection };

// A one-shot object: Run moves result_ out and leaves the states filled, so a second check needs a
// new Reader. Records and pages are numbered from 1, with slot 0 standing for the header.
class Reader {
 public:
  Reader(const std::string& fileblock_name, std::string* content)
      : content_(content) {
    std::string data_name = fileblock_name, index_name = fileblock_name;
    // Text before the first semicolon names the data file, text between the first and second the
    // index file, and the rest is dropped: "DATA.XYZ;KEYS;ignored" gives DATA.DAT and KEYS.IX.
    // Without a semicolon both share one name.
    std::size_t semi = fileblock_name.find(';');
    if (semi != std::string::npos) {
      data_name = fileblock_name.substr(0, semi);
      index_name = fileblock_name.substr(semi + 1);
      index_name = index_name.substr(0, index_name.find(';'));
    }
    data_path_ = OnDisk(WithExtension(data_name, "DAT"));
    index_path_ = OnDisk(WithExtension(index_name, "IX"));
  }

  FormatCheck Run() {
    if (ReadDataHeader()) {
      // The free chain goes first because a free record starts with a link: a link to record 1 or
      // 257 has low byte 1, and ClassifyRecords would take the record for a continuation section.
      CheckFreeRecords();
      ClassifyRecords();
      CheckSectionChains();
      if (content_) WriteRecords();
      // Taken from the header counts, not from the states, so continuation sections are included:
      // two chains with four sections between them give 4.
      result_.records_in_use = static_cast<long>(count_) - free_count_;
      CheckIndexes();
    }
    return std::move(result_);
  }

 private:
  void Fault(const std::string& text) {
    if (result_.faults.size() < kMaxFaults) {
      result_.faults.push_back(text);
    } else if (result_.faults.size() == kMaxFaults) {
      result_.faults.push_back("further faults left out");
    }
  }

  void Out(const std::string& line) {
    if (content_) {
      *content_ += line;
      *content_ += '\n';
    }
  }

  static std::string N(long long v) { return std::to_string(v); }

  // ---- data file ----

  bool ReadDataHeader() {
    if (!ReadWhole(data_path_, &data_)) {
      Fault("cannot read the data file " + data_path_);
      return false;
    }
    if (data_.size() < static_cast<std::size_t>(kMinRecordLength)) {
      Fault("data file of " + N(data_.size()) + " bytes holds no header record");
      return false;
    }
    const unsigned char* h = data_.data();
    free_head_ = I32(h);
    free_count_ = I32(h + 4);
    count_ = I32(h + 8);
    rl_ = I32(h + 12);
    keys_ = h[16];
    int update = h[20];
    Out("data rl=" + N(rl_) + " keys=" + N(keys_) + " count=" + N(count_) +
        " free_head=" + N(free_head_) + " free_count=" + N(free_count_) +
        " update=" + N(update));
    // This test and the next protect what follows: a length of 0 would divide by zero further
    // down, and one beyond the file would let the loop over the header tail run past the buffer.
    if (rl_ < kMinRecordLength) {
      Fault("record length " + N(rl_) + " is below 21");
      return false;
    }
    if (static_cast<std::size_t>(rl_) > data_.size()) {
      Fault("record length " + N(rl_) + " exceeds the data file");
      return false;
    }
    if (keys_ > kMaxKeys) Fault("number of keys " + N(keys_) + " is above 100");
    if (update != 0) Fault("update flag is " + N(update) + ": the fileblock was not closed cleanly");
    for (long i = 21; i < rl_; ++i) {
      if (h[i] != 0) {
        Fault("data header byte " + N(i) + " is not zero");
        break;
      }
    }
    if (count_ < 0) Fault("record count " + N(count_) + " is negative");
    if (free_count_ < 0) Fault("free record count " + N(free_count_) + " is negative");
    // The header record is subtracted: 1584 bytes at record length 24 are 66 records, so 65 data
    // records. readable_ is the smaller of that and the header count, raised to 0 when the count
    // is negative, and it bounds the later record accesses.
    long in_file = static_cast<long>(data_.size() / static_cast<std::size_t>(rl_)) - 1;
    readable_ = std::max<long>(0, std::min<long>(count_, in_file));
    if (count_ > in_file) {
      Fault("record count " + N(count_) + " but the data file holds " + N(in_file) + " records");
    }
    state_.assign(static_cast<std::size_t>(readable_) + 1, kUnknown);
    return true;
  }

  const unsigned char* Record(long r) const {
    return data_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(rl_);
  }

  // Follows the links from the header until -1. A record is marked kFree as soon as it is taken,
  // so the walk makes at most readable_ steps: a chain 20, 10, 20 stops at the second visit to 20.
  // After a break the count comparison still runs and may add a second line.
  void CheckFreeRecords() {
    std::vector<long> chain;
    std::int32_t r = free_head_;
    while (r != -1) {
      if (r < 1 || r > count_) {
        Fault("free record chain leads to " + N(r) + ", outside 1.." + N(count_));
        break;
      }
      if (r > readable_) {
        Fault("free record chain leads to record " + N(r) + " beyond the end of the data file");
        break;
      }
      if (state_[r] == kFree) {
        Fault("free record chain loops at record " + N(r));
        break;
      }
      state_[r] = kFree;
      chain.push_back(r);
      r = I32(Record(r));
    }
    if (static_cast<long>(chain.size()) != free_count_) {
      Fault("free record chain holds " + N(chain.size()) + " records, header says " +
            N(free_count_));
    }
    if (content_) {
      std::string line = "free records:";
      for (long c : chain) line += " " + N(c);
      Out(line);
    }
  }

  void ClassifyRecords() {
    for (long r = 1; r <= readable_; ++r) {
      if (state_[r] == kFree) continue;
      const unsigned char* p = Record(r);
      if (I32(p) == 0) {
        state_[r] = kInUse;
      } else if (p[0] == 1) {
        state_[r] = kSection;
        ++sections_;
      } else {
        Fault("record " + N(r) + " is neither in use, free nor a continuation section");
      }
    }
  }

  // Only a fileblock of variable-length records has continuation sections;
  // then every record in use is a first section and every continuation
  // section belongs to exactly one chain.
  void CheckSectionChains() {
    // Fixed-length records may carry payload in the bytes where sections keep their length and
    // link, so nothing is read from there unless a continuation section was seen.
    if (sections_ == 0) return;
    std::vector<unsigned char> used_by(state_.size(), 0);
    for (long r = 1; r <= readable_; ++r) {
      if (state_[r] != kInUse) continue;
      const unsigned char* p = Record(r);
      unsigned used = U16(p + rl_ - 6);
      std::int32_t link = I32(p + rl_ - 4);
      // At record length 21 a first section holds up to 15 bytes, and a section with a successor
      // must be full: used 14 with a link is reported, used 14 without one is not.
      if (used > static_cast<unsigned>(rl_ - 6)) {
        Fault("record " + N(r) + " uses " + N(used) + " bytes of its first section");
      } else if (link != 0 && used != static_cast<unsigned>(rl_ - 6)) {
        Fault("record " + N(r) + " continues after a first section that is not full");
      }
      long from = r;
      while (link != 0) {
        if (link < 1 || link > readable_ || state_[link] != kSection) {
          Fault("record " + N(r) + ": section " + N(from) + " links to " + N(link) +
                ", not a continuation section");
          break;
        }
        // A mark already set means either that another chain owns the section or that this chain
        // has come back on itself; both end here, which also bounds the loop.
        if (used_by[link]) {
          Fault("record " + N(r) + ": continuation section " + N(link) + " is in two chains");
          break;
        }
        used_by[link] = 1;
        const unsigned char* s = Record(link);
        unsigned sused = U16(s + rl_ - 6);
        std::int32_t next = I32(s + rl_ - 4);
        if (sused < 1 || sused > static_cast<unsigned>(rl_ - 7)) {
          Fault("continuation section " + N(link) + " uses " + N(sused) + " bytes");
        } else if (next != 0 && sused != static_cast<unsigned>(rl_ - 7)) {
          Fault("continuation section " + N(link) + " is continued but not full");
        }
        from = link;
        link = next;
      }
    }
    for (long r = 1; r <= readable_; ++r) {
      if (state_[r] == kSection && !used_by[r]) {
        Fault("continuation section " + N(r) + " belongs to no record");
      }
    }
  }

  void WriteRecords() {
    for (long r = 1; r <= readable_; ++r) {
      Out("r" + N(r) + " " + Hex(Record(r), static_cast<std::size_t>(rl_)));
    }
  }

  // ---- index file ----

  void CheckIndexes() {
    if (keys_ == 0 || keys_ > kMaxKeys) return;
    // Sized before the file is read, so callers get one zero per index even when a later return
    // cuts the check short.
    result_.index_height.assign(keys_, 0);
    result_.index_entries.assign(keys_, 0);
    if (!ReadWhole(index_path_, &index_)) {
      Fault("cannot read the index file " + index_path_);
      return;
    }
    std::vector<IndexInfo> indexes;
    std::int64_t section = 0;
    for (int k = 1; k <= keys_; ++k) {
      IndexInfo ix;
      ix.number = k;
      ix.section = section;
      if (!ReadIndexHeader(ix)) return;  // later sections cannot be placed
      indexes.push_back(ix);
      section += ix.page_bytes;
    }
    // Must be set before CheckTree, because Page uses it as the stride from one row to the next.
    // The accepted headers have page sizes above 6, so it is not zero in the divisions below. Key
    // lengths 4 and 2 with 62 slots give 812 + 688 = 1500.
    row_bytes_ = section;
    if (index_.size() % static_cast<std::size_t>(row_bytes_) != 0) {
      Fault("index file of " + N(index_.size()) + " bytes is not whole rows of " +
            N(row_bytes_));
    }
    long rows = static_cast<long>(index_.size() / static_cast<std::size_t>(row_bytes_));
    for (IndexInfo& ix : indexes) {
      // Row 0 holds the headers, so five rows carry four pages. A file shorter than one row gives
      // rows - 1 = -1, which the max turns into 0.
      ix.readable_pages = std::max<long>(0, std::min<long>(ix.pages, rows - 1));
      if (ix.pages > rows - 1) {
        Fault("index " + N(ix.number) + " counts " + N(ix.pages) +
              " pages but the index file holds " + N(rows - 1) + " page rows");
      }
      CheckTree(ix);
    }
  }

  // Returns false where the page size or the slot layout is unusable, since the place of the next
  // section depends on it. Faults in the other fields are noted and the check goes on.
  bool ReadIndexHeader(IndexInfo& ix) {
    std::string at = "index " + N(ix.number) + ": ";
    if (ix.section + 28 > static_cast<std::int64_t>(index_.size())) {
      Fault(at + "header lies beyond the end of the index file");
      return false;
    }
    const unsigned char* h = index_.data() + ix.section;
    ix.free_head = I32(h);
    ix.free_count = I32(h + 4);
    ix.pages = I32(h + 8);
    ix.page_bytes = I32(h + 12);
    ix.root = I32(h + 16);
    ix.duplicates = h[20];
    ix.entries = I32(h + 22);
    unsigned ps = U16(h + 26);
    ix.ps = ps == 0 ? kMaxPageEntries : static_cast<int>(ps);
    if (ix.ps > kMaxPageEntries) {
      Fault(at + "page holds " + N(ix.ps) + " entries, more than 62");
      return false;
    }
    if (ix.page_bytes <= 6 || (ix.page_bytes - 6) % ix.ps != 0) {
      Fault(at + "page size " + N(ix.page_bytes) + " is not 6 + " + N(ix.ps) +
            " x (key length + 9)");
      return false;
    }
    // Inverts the page size formula: 688 bytes with 62 slots give 682 / 62 = 11, less 9, a key
    // length of 2. The remainder test above makes the division exact.
    ix.kl = (ix.page_bytes - 6) / ix.ps - 9;
    if (ix.kl < 1 || ix.kl > 60) {
      Fault(at + "key length " + N(ix.kl) + " is outside 1..60");
      return false;
    }
    Out("index " + N(ix.number) + " kl=" + N(ix.kl) + " ps=" + N(ix.ps) + " dup=" +
        N(ix.duplicates) + " pages=" + N(ix.pages) + " root=" + N(ix.root) +
        " entries=" + N(ix.entries) + " free_head=" + N(ix.free_head) +
        " free_count=" + N(ix.free_count));
    if (ix.duplicates > 1) Fault(at + "duplicates flag is " + N(ix.duplicates));
    if (ix.pages < 0) Fault(at + "page count " + N(ix.pages) + " is negative");
    if (ix.entries < 0) Fault(at + "entry count " + N(ix.entries) + " is negative");
    if (ix.free_count < 0) Fault(at + "free page count " + N(ix.free_count) + " is negative");
    if (ix.root < 0 || ix.root > ix.pages) {
      Fault(at + "root " + N(ix.root) + " outside 0.." + N(ix.pages));
    }
    return true;
  }

  const unsigned char* Page(const IndexInfo& ix, long p) const {
    return index_.data() + static_cast<std::size_t>(p) * static_cast<std::size_t>(row_bytes_) +
           static_cast<std::size_t>(ix.section);
  }

  // State carried through the traversal of one index. The previous entry is kept here and not per
  // page, so the order check spans page borders. leaf_depth takes the depth of the first leaf met
  // and serves as the height.
  struct Walk {
    const IndexInfo* ix;
    std::vector<unsigned char> seen;  // per page: 1 in the tree, 2 free
    int leaf_depth = 0;
    long entries = 0;
    bool have_prev = false;
    std::int32_t prev_rec = 0;
    std::string prev_key;
  };

  void CheckTree(const IndexInfo& ix) {
    Walk w;
    w.ix = &ix;
    w.seen.assign(static_cast<std::size_t>(ix.readable_pages) + 1, 0);
    std::string at = "index " + N(ix.number) + ": ";
    Out("tree of index " + N(ix.number));
    // An empty index has root 0, is not visited, and ends with height 0. A root out of range was
    // reported by ReadIndexHeader.
    if (ix.root > 0 && ix.root <= ix.pages) Visit(w, ix.root, 0, 1);
    if (w.entries != ix.entries) {
      Fault(at + "tree holds " + N(w.entries) + " entries, header says " + N(ix.entries));
    }
    result_.index_height[ix.number - 1] = w.leaf_depth;
    result_.index_entries[ix.number - 1] = w.entries;

    std::vector<long> chain;
    std::int32_t p = ix.free_head;
    // The free chain is walked after the tree, so that seen tells a loop (2) from a page that the
    // tree also uses (1).
    while (p != -1) {
      if (p < 1 || p > ix.pages) {
        Fault(at + "free page chain leads to " + N(p) + ", outside 1.." + N(ix.pages));
        break;
      }
      if (p > ix.readable_pages) {
        Fault(at + "free page chain leads to page " + N(p) + " beyond the end of the file");
        break;
      }
      if (w.seen[p] == 2) {
        Fault(at + "free page chain loops at page " + N(p));
        break;
      }
      if (w.seen[p] == 1) {
        Fault(at + "free page " + N(p) + " is also in the tree");
        break;
      }
      w.seen[p] = 2;
      chain.push_back(p);
      p = I32(Page(ix, p));
    }
    if (static_cast<long>(chain.size()) != ix.free_count) {
      Fault(at + "free page chain holds " + N(chain.size()) + " pages, header says " +
            N(ix.free_count));
    }
    if (content_) {
      std::string line = "free pages:";
      for (long c : chain) line += " " + N(c);
      Out(line);
    }
    // What neither walk marked is unreachable. Pages under a subtree that Visit gave up on show up
    // here too, so one broken pointer can produce several lines.
    for (long q = 1; q <= ix.readable_pages; ++q) {
      if (w.seen[q] == 0) Fault(at + "page " + N(q) + " is neither in the tree nor free");
    }
  }

  // Checks page p at the given depth (root = 1) and the subtree under it, in
  // key order; parent is the page that points at it (0 for the root).
  void Visit(Walk& w, std::int32_t p, std::int32_t parent, int depth) {
    const IndexInfo& ix = *w.ix;
    std::string at = "index " + N(ix.number) + ": ";
    if (p < 1 || p > ix.pages) {
      Fault(at + "page " + N(parent) + " points at page " + N(p) + ", outside 1.." +
            N(ix.pages));
      return;
    }
    if (p > ix.readable_pages) {
      Fault(at + "page " + N(p) + " lies beyond the end of the index file");
      return;
    }
    if (w.seen[p]) {
      Fault(at + "page " + N(p) + " is reached twice (from page " + N(parent) + ")");
      return;
    }
    w.seen[p] = 1;
    // This also bounds the recursion: a page at depth 9 is reported and its children are left
    // alone.
    if (depth > kMaxHeight) {
      Fault(at + "tree is taller than 8 levels at page " + N(p));
      return;
    }
    const unsigned char* page = Page(ix, p);
    int n = static_cast<int>(U16(page));
    std::int32_t left = I32(page + 2);
    if (n > ix.ps) {
      Fault(at + "page " + N(p) + " holds " + N(n) + " entries, more than " + N(ix.ps));
      return;
    }
    if (n == 0) {
      Fault(at + "page " + N(p) + " in the tree holds no entries");
      return;
    }
    // The root is exempt from the minimum fill. With 62 slots, 31 entries pass and 30 are
    // reported.
    if (parent != 0 && n < ix.ps / 2) {
      Fault(at + "page " + N(p) + " holds " + N(n) + " entries, fewer than " + N(ix.ps / 2));
    }
    const std::size_t entry_bytes = static_cast<std::size_t>(ix.kl) + 9;
    auto entry = [&](int i) { return page + 6 + static_cast<std::size_t>(i - 1) * entry_bytes; };
    bool leaf = left == 0;
    if (content_) {
      std::string line = " page " + N(p) + " depth " + N(depth) + " n=" + N(n) + " left=" + N(left) + ":";
      for (int i = 1; i <= n; ++i) {
        const unsigned char* e = entry(i);
        std::size_t len = std::min<std::size_t>(e[8], static_cast<std::size_t>(ix.kl));
        line += " " + N(I32(e)) + "/" + N(I32(e + 4)) + "/" + Hex(e + 9, len);
      }
      Out(line);
    }
    for (int i = 1; i <= n; ++i) {
      // Child links must be zero throughout a leaf and nonzero throughout an inner page; a mixed
      // page is left before the descent below.
      if ((I32(entry(i) + 4) == 0) != leaf) {
        Fault(at + "page " + N(p) + " mixes leaf and inner entries");
        return;
      }
    }
    if (leaf) {
      if (w.leaf_depth == 0) {
        w.leaf_depth = depth;
      } else if (w.leaf_depth != depth) {
        Fault(at + "leaf page " + N(p) + " at depth " + N(depth) + ", others at " +
              N(w.leaf_depth));
      }
    } else {
      // The leftmost subtree comes before entry 1, and an entry before the subtree on its right;
      // CheckEntry depends on this key order.
      Visit(w, left, p, depth + 1);
    }
    for (int i = 1; i <= n; ++i) {
      const unsigned char* e = entry(i);
      CheckEntry(w, p, i, I32(e), e[8], e + 9);
      if (!leaf) Visit(w, I32(e + 4), p, depth + 1);
    }
  }

  void CheckEntry(Walk& w, std::int32_t p, int i, std::int32_t rec, unsigned len,
                  const unsigned char* key) {
    const IndexInfo& ix = *w.ix;
    std::string at = "index " + N(ix.number) + ": page " + N(p) + " entry " + N(i) + ": ";
    ++w.entries;
    if (len > static_cast<unsigned>(ix.kl)) {
      Fault(at + "key length " + N(len) + " above " + N(ix.kl));
      // Shortened to the slot after the report, so the key copy below stays within the entry.
      len = static_cast<unsigned>(ix.kl);
    }
    if (rec < 1 || rec > count_) {
      Fault(at + "record " + N(rec) + " outside 1.." + N(count_));
    } else if (rec > readable_) {
      Fault(at + "record " + N(rec) + " lies beyond the end of the data file");
    } else if (state_[rec] != kInUse) {
      Fault(at + "record " + N(rec) + " is not in use");
    }
    std::string k(reinterpret_cast<const char*>(key), len);
    if (w.have_prev) {
      // std::string compares char_traits<char>, which orders as unsigned bytes.
      int c = w.prev_key.compare(k);
      // A shorter key sorts before a longer one that starts with it, "A" before "AB", and "\x7f"
      // before "\x80". With duplicates allowed, the record number must rise strictly, so the same
      // key and record twice is reported.
      if (c > 0) {
        Fault(at + "key out of order");
      } else if (c == 0 && !ix.duplicates) {
        Fault(at + "equal keys in an index without duplicates");
      } else if (c == 0 && rec <= w.prev_rec) {
        Fault(at + "equal keys not in ascending record order");
      }
    }
    w.have_prev = true;
    w.prev_rec = rec;
    w.prev_key = std::move(k);
  }

  std::string* content_;
  std::string data_path_, index_path_;
  FormatCheck result_;
  Bytes data_, index_;
  std::int32_t free_head_ = -1, free_count_ = 0, count_ = 0, rl_ = 0;
  int keys_ = 0;
  long readable_ = 0;  // records 1..readable_ lie within the data file
  long sections_ = 0;
  std::vector<unsigned char> state_;
  std::int64_t row_bytes_ = 0;
};

}  // namespace

FormatCheck CheckFileblockFiles(const std::string& fileblock_name) {
  return Reader(fileblock_name, nullptr).Run();
}

// Drops the fault list. On damaged files the text may be partial, since the run gives up at some
// faults.
std::string SignificantContent(const std::string& fileblock_name) {
  std::string text;
  Reader(fileblock_name, &text).Run();
  return text;
}

}  // namespace didur::testing
