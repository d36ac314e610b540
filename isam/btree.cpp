#include "isam/btree.h"

#include <algorithm>
#include <cstring>

#include "isam/engine_status.h"
#include "isam/invariants.h"

namespace didur {

namespace {

// The expected fill of a page, for the approximate positions.
constexpr std::int64_t kExpectedFill = kPageEntries - kPageEntries / 4;

struct SearchKey {
  const std::uint8_t* key;
  int len;
  std::int32_t recno;
};

SearchKey MakeSearchKey(std::string_view key, std::int32_t recno) {
  return {reinterpret_cast<const std::uint8_t*>(key.data()), static_cast<int>(key.size()), recno};
}

int Compare(bool duplicates, const SearchKey& s, const PageEntry& e) {
  const int n = std::min(s.len, static_cast<int>(e.key_len));
  if (int c = std::memcmp(s.key, e.key, static_cast<std::size_t>(n))) return c < 0 ? -1 : 1;
  if (s.len != e.key_len) return s.len < e.key_len ? -1 : 1;
  if (!duplicates) return 0;
  const std::int64_t d = std::int64_t{s.recno} - e.recno;
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int Compare(bool duplicates, const PageEntry& a, const PageEntry& b) {
  return Compare(duplicates, SearchKey{a.key, a.key_len, a.recno}, b);
}

bool Duplicates(const Fileblock& fb, int k) {
  return fb.indexes[static_cast<std::size_t>(k - 1)].header.allow_duplicates != 0;
}

// Binary search in a page: true when found (entry *at), else the search goes
// on left of entry *at + 1, in child(*at).
bool SearchPage(bool duplicates, const Page& page, const SearchKey& s, int* at) {
  int lo = 1, hi = page.count, mid = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const int c = Compare(duplicates, s, page.entries[mid]);
    if (c <= 0) hi = mid - 1;
    if (c >= 0) lo = mid + 1;
  }
  const bool found = lo - hi >= 2;
  *at = found ? mid : hi;
  return found;
}

// Every leaf of a B-tree lies at the same depth; a leaf found deeper or
// higher than the others is a damaged index.
Status LeafDepthSound(Fileblock& fb, int k, int depth) {
  IndexState& ix = fb.ix(k);
  if (ix.leaf_depth == 0) ix.leaf_depth = depth;
  if (ix.leaf_depth == depth) return kOk;
  return Damaged(fb);
}

Status Push(Fileblock& fb, KeyPath* path, std::int32_t page, int index) {
  // Taller than any tree: a child pointer loops.
  if (path->depth == kMaxTreeHeight) return Damaged(fb);
  path->page[path->depth] = page;
  path->index[path->depth] = index;
  ++path->depth;
  return kOk;
}

// From the root down to the entry or the leaf where it would stand; each
// level records the entry found or the child slot taken.
Status Descend(Fileblock& fb, int k, const SearchKey& s, KeyPath* path, bool* found) {
  path->depth = 0;
  *found = false;
  const bool dups = Duplicates(fb, k);
  std::int32_t p = fb.ix(k).header.root;
  while (p != 0) {
    PageBuffer* b = nullptr;
    DIDUR_TRY(FetchPage(fb, k, p, &b));
    int at = 0;
    *found = SearchPage(dups, b->page, s, &at);
    DIDUR_TRY(Push(fb, path, p, at));
    if (*found) return kOk;
    p = b->page.entries[at].child;
  }
  return path->depth == 0 ? kOk : LeafDepthSound(fb, k, path->depth);
}

// Sets index k's position at the entry, or when it is absent at the entry
// just before where it would stand (empty when there is none).
Status PositionAt(Fileblock& fb, int k, const SearchKey& s, bool* found) {
  IndexState& ix = fb.ix(k);
  KeyPath& path = ix.position;
  ix.position_valid = true;
  ix.walk_steps = -1;
  if (const Status descended = Descend(fb, k, s, &path, found); !descended) {
    path.depth = 0;
    return descended;
  }
  if (!*found) {
    while (path.depth > 0 && path.index[path.depth - 1] == 0) --path.depth;
  }
  return kOk;
}

std::string_view EntryKey(const PageEntry& e) { return {reinterpret_cast<const char*>(e.key), e.key_len}; }

void CopyOut(const PageEntry& e, std::string* key, std::int32_t* recno) {
  key->assign(reinterpret_cast<const char*>(e.key), e.key_len);
  *recno = e.recno;
}

// The entry at the position's top level, where it stands in the cache:
// good until the cache is used again.
Status CurrentEntryAt(Fileblock& fb, int k, const PageEntry** entry) {
  const KeyPath& path = fb.ix(k).position;
  PageBuffer* b = nullptr;
  DIDUR_TRY(FetchPage(fb, k, path.page[path.depth - 1], &b));
  *entry = &b->page.entries[path.index[path.depth - 1]];
  return kOk;
}

Status CurrentEntry(Fileblock& fb, int k, std::string* key, std::int32_t* recno) {
  const PageEntry* e = nullptr;
  DIDUR_TRY(CurrentEntryAt(fb, k, &e));
  CopyOut(*e, key, recno);
  return kOk;
}

// A step that fails leaves no position.
class PositionLostOnFailure {
 public:
  explicit PositionLostOnFailure(KeyPath& path) : path_(path) {}
  Status operator()(Status status) {
    if (!status) path_.depth = 0;
    return status;
  }

 private:
  KeyPath& path_;
};

#define DIDUR_TRY_STEP(step)                                    \
  do {                                                          \
    if (const Status step_status = (step); !step_status) return fail(step_status); \
  } while (0)

// The next entry, where it stands in the cache (as CurrentEntryAt).
Status StepNextEntry(Fileblock& fb, int k, const PageEntry** entry) {
  KeyPath& path = fb.ix(k).position;
  PositionLostOnFailure fail(path);
  std::int32_t p;
  PageBuffer* b = nullptr;
  if (path.depth == 0) {
    p = fb.ix(k).header.root;
  } else {
    DIDUR_TRY_STEP(FetchPage(fb, k, path.page[path.depth - 1], &b));
    p = b->page.entries[path.index[path.depth - 1]].child;
  }
  while (p != 0) {
    DIDUR_TRY_STEP(FetchPage(fb, k, p, &b));
    DIDUR_TRY_STEP(Push(fb, &path, p, 0));
    p = b->page.entries[0].child;
  }
  // b is the page at the top of the path, the last one fetched.
  while (path.depth >= 1) {
    int& at = path.index[path.depth - 1];
    if (at < b->page.count) {
      ++at;
      *entry = &b->page.entries[at];
      return kOk;
    }
    if (path.depth == 1) break;
    --path.depth;
    DIDUR_TRY_STEP(FetchPage(fb, k, path.page[path.depth - 1], &b));
  }
  return fail(Fail(10250));
}

Status StepNext(Fileblock& fb, int k, std::string* key, std::int32_t* recno) {
  const PageEntry* e = nullptr;
  DIDUR_TRY(StepNextEntry(fb, k, &e));
  CopyOut(*e, key, recno);
  return kOk;
}

Status StepPrev(Fileblock& fb, int k, std::string* key, std::int32_t* recno) {
  KeyPath& path = fb.ix(k).position;
  PositionLostOnFailure fail(path);
  std::int32_t p;
  PageBuffer* b = nullptr;
  if (path.depth == 0) {
    p = fb.ix(k).header.root;
  } else {
    DIDUR_TRY_STEP(FetchPage(fb, k, path.page[path.depth - 1], &b));
    int& at = path.index[path.depth - 1];
    at = std::max(at - 1, 0);
    p = b->page.entries[at].child;
  }
  while (p != 0) {
    DIDUR_TRY_STEP(FetchPage(fb, k, p, &b));
    DIDUR_TRY_STEP(Push(fb, &path, p, b->page.count));
    p = b->page.entries[b->page.count].child;
  }
  while (path.depth >= 2 && path.index[path.depth - 1] == 0) --path.depth;
  if (path.depth >= 1 && path.index[path.depth - 1] > 0) return fail(CurrentEntry(fb, k, key, recno));
  return fail(Fail(10260));
}

#undef DIDUR_TRY_STEP

// Re-establishes a stale position from the caller's entry. *found tells
// whether it is still there.
Status Revalidate(Fileblock& fb, int k, std::string_view key, std::int32_t recno, bool* found) {
  *found = true;
  IndexState& ix = fb.ix(k);
  // Without a position the step starts from either end, changed or not.
  if (ix.position_valid || ix.position.depth == 0) {
    ix.position_valid = true;
    return kOk;
  }
  const std::string copy(key);
  return PositionAt(fb, k, MakeSearchKey(copy, recno), found);
}

void InsertInto(Page& page, int pos, const PageEntry& e) {
  for (int i = page.count; i >= pos; --i) page.entries[i + 1] = page.entries[i];
  page.entries[pos] = e;
  ++page.count;
}

void RemoveFrom(Page& page, int pos) {
  for (int i = pos; i < page.count; ++i) page.entries[i] = page.entries[i + 1];
  --page.count;
}

// Lays out seq[0..m) over two pages: the first left_count entries in left,
// the next one as the separator in the parent (whose child stays the right
// page), the rest in right. left_leftmost is the left page's leftmost child.
void Distribute(const PageEntry* seq, int m, std::int32_t left_leftmost, int left_count, Page& left,
                PageEntry& separator, Page& right) {
  left.count = left_count;
  left.entries[0].child = left_leftmost;
  std::copy(seq, seq + left_count, left.entries + 1);
  const std::int32_t right_page = separator.child;
  separator = seq[left_count];
  right.entries[0].child = separator.child;
  separator.child = right_page;
  right.count = m - left_count - 1;
  std::copy(seq + left_count + 1, seq + m, right.entries + 1);
}

// Both pages' entries with the separator between them, in order.
int Concatenate(const Page& left, const PageEntry& separator, const Page& right, PageEntry* seq) {
  int m = 0;
  for (int i = 1; i <= left.count; ++i) seq[m++] = left.entries[i];
  seq[m] = separator;
  seq[m++].child = right.entries[0].child;
  for (int i = 1; i <= right.count; ++i) seq[m++] = right.entries[i];
  return m;
}

// The sibling a page at child slot `slot` of parent works with: the right one
// unless the page is the last child. Returns the separator's entry index.
int SiblingOf(const Page& parent, int slot, std::int32_t* sibling, bool* sibling_is_right) {
  *sibling_is_right = slot < parent.count;
  const int sep = *sibling_is_right ? slot + 1 : slot;
  *sibling = parent.entries[*sibling_is_right ? slot + 1 : slot - 1].child;
  return sep;
}

// An entry put between two others (either may be missing) follows the one
// and precedes the other.
bool Between(bool duplicates, const PageEntry* before, const PageEntry& e, const PageEntry* after) {
  return (!before || Compare(duplicates, *before, e) < 0) && (!after || Compare(duplicates, e, *after) < 0);
}

// An entry put at pos of a page, the later entries moving up.
bool FitsAt(bool duplicates, const Page& page, int pos, const PageEntry& e) {
  return Between(duplicates, pos > 1 ? &page.entries[pos - 1] : nullptr, e,
                 pos <= page.count ? &page.entries[pos] : nullptr);
}

// Two sibling pages combined through their separator into seq[0..m): both
// leaves or both inner pages, the entries ascending, and neither page a
// child of what they hold. Each page read is checked by itself; a damaged
// file can still put pages side by side that do not belong together, and
// a change checks that here, before it alters any page, so that every page
// it writes back is sound by construction.
bool Combinable(bool duplicates, const PageBuffer& left, const PageBuffer& right, const PageEntry* seq, int m) {
  if ((left.page.entries[0].child == 0) != (right.page.entries[0].child == 0)) return false;
  const auto foreign = [&](std::int32_t child) { return child != left.page_no && child != right.page_no; };
  if (!foreign(left.page.entries[0].child)) return false;
  for (int i = 0; i < m; ++i) {
    if (!foreign(seq[i].child) || (i > 0 && Compare(duplicates, seq[i - 1], seq[i]) >= 0)) return false;
  }
  return true;
}

// Marks the fileblock damaged when a change stops after it began to alter
// pages or headers.
class ChangeGuard {
 public:
  explicit ChangeGuard(Fileblock& fb) : fb_(fb) {}
  ~ChangeGuard() {
    if (!done_) fb_.damaged = true;
  }
  Status Done() {
    done_ = true;
    return kOk;
  }

 private:
  Fileblock& fb_;
  bool done_ = false;
};

}  // namespace

int CompareEntries(bool duplicates, const PageEntry& a, const PageEntry& b) { return Compare(duplicates, a, b); }

bool PageEntriesInOrder(bool duplicates, const Page& page) {
  for (int i = 2; i <= page.count; ++i) {
    if (Compare(duplicates, page.entries[i - 1], page.entries[i]) >= 0) return false;
  }
  return true;
}

void AssertPageInvariants(const Fileblock& fb, const PageBuffer& b) {
  if constexpr (kCheckInvariants) {
    const IndexState& ix = fb.indexes[static_cast<std::size_t>(b.index - 1)];
    const Page& page = b.page;
    DIDUR_INVARIANT(b.owner == &fb && b.page_no >= 1 && b.page_no <= ix.header.pages);
    DIDUR_INVARIANT(page.count >= 0 && page.count <= kPageEntries);
    DIDUR_INVARIANT(PageEntriesInOrder(ix.header.allow_duplicates != 0, page));
    const bool leaf = page.entries[0].child == 0;
    for (int i = 0; i <= page.count; ++i) {
      const std::int32_t child = page.entries[i].child;
      DIDUR_INVARIANT(leaf ? child == 0 : child >= 1 && child <= ix.header.pages && child != b.page_no);
      DIDUR_INVARIANT(i == 0 || page.entries[i].key_len <= ix.key_length);
    }
  }
}

Status IndexInsert(Fileblock& fb, int k, std::string_view key, std::int32_t recno) {
  IndexState& ix = fb.ix(k);
  if (static_cast<int>(key.size()) > ix.key_length) return Fail(10125);
  DIDUR_TRY(BeginChange(fb));
  ix.position_valid = false;
  PageEntry carry;
  carry.recno = recno;
  carry.key_len = static_cast<std::uint8_t>(key.size());
  std::memcpy(carry.key, key.data(), key.size());
  KeyPath path;
  bool found = false;
  DIDUR_TRY(Descend(fb, k, MakeSearchKey(key, recno), &path, &found));
  if (found) return Fail(10230);
  ChangeGuard guard(fb);
  const bool dups = Duplicates(fb, k);

  if (path.depth == 0) {
    PageBuffer* root = nullptr;
    DIDUR_TRY(NewPage(fb, k, &root));
    InsertInto(root->page, 1, carry);
    ix.header.root = root->page_no;
  } else {
    int level = path.depth - 1;
    int pos = path.index[level] + 1;
    for (;;) {
      const std::int32_t page_no = path.page[level];
      PageBuffer* b = nullptr;
      DIDUR_TRY(FetchPage(fb, k, page_no, &b));
      // An entry moving up from a child whose keys leave its bounds.
      if (!FitsAt(dups, b->page, pos, carry)) return Damaged(fb);
      if (b->page.count < kPageEntries) {
        PageChanging(b);
        InsertInto(b->page, pos, carry);
        break;
      }
      if (level > 0) {
        PageBuffer* parent = nullptr;
        DIDUR_TRY(FetchPage(fb, k, path.page[level - 1], &parent));
        std::int32_t sib_no;
        bool sib_right;
        const int sep = SiblingOf(parent->page, path.index[level - 1], &sib_no, &sib_right);
        if (sib_no == page_no) return Damaged(fb);
        PageBuffer* sib = nullptr;
        DIDUR_TRY(FetchPage(fb, k, sib_no, &sib));
        if (sib->page.count < kPageEntries) {
          // The three most recent buffers stay in the cache: b is still valid.
          DIDUR_INVARIANT(b->owner == &fb && b->index == k && b->page_no == page_no);
          PageEntry seq[2 * kPageEntries + 2];
          Page full = b->page;
          InsertInto(full, pos, carry);
          Page& left = sib_right ? full : sib->page;
          Page& right = sib_right ? sib->page : full;
          const int m = Concatenate(left, parent->page.entries[sep], right, seq);
          if (!Combinable(dups, sib_right ? *b : *sib, sib_right ? *sib : *b, seq, m)) return Damaged(fb);
          const int t = m - 1;
          const int left_count = sib_right ? t / 2 + t % 2 : t / 2;
          PageChanging(b);
          PageChanging(sib);
          PageChanging(parent);
          Distribute(seq, m, left.entries[0].child, left_count, sib_right ? b->page : sib->page,
                     parent->page.entries[sep], sib_right ? sib->page : b->page);
          break;
        }
      }
      // Split: 31 entries stay, the 32nd moves up, 31 go to the new page.
      PageBuffer* nb = nullptr;
      DIDUR_TRY(NewPage(fb, k, &nb));
      DIDUR_TRY(FetchPage(fb, k, page_no, &b));
      Page full = b->page;
      InsertInto(full, pos, carry);
      PageChanging(b);
      b->page.count = kMinPageFill;
      std::copy(full.entries + 1, full.entries + 1 + kMinPageFill, b->page.entries + 1);
      PageEntry up = full.entries[kMinPageFill + 1];
      nb->page.entries[0].child = up.child;
      nb->page.count = full.count - kMinPageFill - 1;
      std::copy(full.entries + kMinPageFill + 2, full.entries + full.count + 1, nb->page.entries + 1);
      up.child = nb->page_no;
      if (level == 0) {
        PageBuffer* root = nullptr;
        DIDUR_TRY(NewPage(fb, k, &root));
        root->page.entries[0].child = page_no;
        InsertInto(root->page, 1, up);
        ix.header.root = root->page_no;
        ix.leaf_depth = 0;
        break;
      }
      carry = up;
      --level;
      pos = path.index[level] + 1;
    }
  }
  IndexHeaderChanging(fb, k);
  ++ix.header.entries;
  return guard.Done();
}

Status IndexRemove(Fileblock& fb, int k, std::string_view key, std::int32_t recno) {
  IndexState& ix = fb.ix(k);
  ix.position_valid = false;
  KeyPath path;
  bool found = false;
  DIDUR_TRY(Descend(fb, k, MakeSearchKey(key, recno), &path, &found));
  if (!found) return Fail(10220);
  DIDUR_TRY(BeginChange(fb));
  ChangeGuard guard(fb);
  const bool dups = Duplicates(fb, k);

  int level = path.depth - 1;
  const std::int32_t found_page = path.page[level];
  const int found_at = path.index[level];
  PageBuffer* b = nullptr;
  DIDUR_TRY(FetchPage(fb, k, found_page, &b));
  if (b->page.entries[0].child == 0) {
    PageChanging(b);
    RemoveFrom(b->page, found_at);
  } else {
    // Replace it by the last entry of the subtree on its left.
    path.index[level] = found_at - 1;
    std::int32_t p = b->page.entries[found_at - 1].child;
    PageBuffer* leaf = nullptr;
    while (p != 0) {
      DIDUR_TRY(FetchPage(fb, k, p, &leaf));
      DIDUR_TRY(Push(fb, &path, p, leaf->page.count));
      p = leaf->page.entries[leaf->page.count].child;
    }
    if (leaf->page.count < 1) return Damaged(fb);
    const std::int32_t leaf_no = path.page[path.depth - 1];
    const PageEntry last = leaf->page.entries[leaf->page.count];
    DIDUR_TRY(FetchPage(fb, k, found_page, &b));
    const Page& at = b->page;
    if (!Between(dups, found_at > 1 ? &at.entries[found_at - 1] : nullptr, last,
                 found_at < at.count ? &at.entries[found_at + 1] : nullptr)) {
      return Damaged(fb);
    }
    DIDUR_TRY(FetchPage(fb, k, leaf_no, &leaf));
    PageChanging(leaf);
    --leaf->page.count;
    DIDUR_TRY(FetchPage(fb, k, found_page, &b));
    PageChanging(b);
    PageEntry& e = b->page.entries[found_at];
    e.recno = last.recno;
    e.key_len = last.key_len;
    std::memcpy(e.key, last.key, last.key_len);
    level = path.depth - 1;
  }

  // Underflow, upwards: borrow through the parent, or merge.
  for (; level > 0; --level) {
    const std::int32_t page_no = path.page[level];
    DIDUR_TRY(FetchPage(fb, k, page_no, &b));
    if (b->page.count >= kMinPageFill) break;
    PageBuffer* parent = nullptr;
    DIDUR_TRY(FetchPage(fb, k, path.page[level - 1], &parent));
    std::int32_t sib_no;
    bool sib_right;
    const int sep = SiblingOf(parent->page, path.index[level - 1], &sib_no, &sib_right);
    if (sib_no == page_no) return Damaged(fb);
    PageBuffer* sib = nullptr;
    DIDUR_TRY(FetchPage(fb, k, sib_no, &sib));
    PageBuffer* left = sib_right ? b : sib;
    PageBuffer* right = sib_right ? sib : b;
    const int h = sib->page.count;
    const int move = (h - kMinPageFill + 1) / 2;
    PageEntry seq[2 * kPageEntries + 2];
    const int m = Concatenate(left->page, parent->page.entries[sep], right->page, seq);
    if (!Combinable(dups, *left, *right, seq, m)) return Damaged(fb);
    PageChanging(left);
    PageChanging(right);
    PageChanging(parent);
    if (move >= 1) {
      const int left_count = sib_right ? b->page.count + move : h - move;
      Distribute(seq, m, left->page.entries[0].child, left_count, left->page, parent->page.entries[sep],
                 right->page);
      break;
    }
    left->page.count = m;
    std::copy(seq, seq + m, left->page.entries + 1);
    RemoveFrom(parent->page, sep);
    DIDUR_TRY(FreePage(fb, k, right));
  }

  PageBuffer* root = nullptr;
  DIDUR_TRY(FetchPage(fb, k, ix.header.root, &root));
  if (root->page.count == 0) {
    IndexHeaderChanging(fb, k);
    ix.header.root = root->page.entries[0].child;
    ix.leaf_depth = 0;
    DIDUR_TRY(FreePage(fb, k, root));
  }
  IndexHeaderChanging(fb, k);
  --ix.header.entries;
  return guard.Done();
}

std::int32_t IndexEntryCount(const Fileblock& fb, int k) {
  return fb.indexes[static_cast<std::size_t>(k - 1)].header.entries;
}

void IndexResetPosition(Fileblock& fb, int k) {
  fb.ix(k).position.depth = 0;
  fb.ix(k).position_valid = true;
  fb.ix(k).walk_steps = -1;
}

Status IndexNext(Fileblock& fb, int k, std::string* key, std::int32_t* recno) {
  IndexState& ix = fb.ix(k);
  bool found = false;
  DIDUR_TRY(Revalidate(fb, k, *key, *recno, &found));
  // From before the first entry every step of a walk is counted, until
  // the end or until the position comes about otherwise.
  if (ix.position.depth == 0) ix.walk_steps = 0;
  const Status stepped = StepNext(fb, k, key, recno);
  if (stepped) {
    if (ix.walk_steps >= 0) ++ix.walk_steps;
    return kOk;
  }
  const bool miscounted = stepped.code() == 10250 && ix.walk_steps >= 0 && ix.walk_steps != ix.header.entries &&
                          !fb.unrefreshed;
  ix.walk_steps = -1;
  return miscounted ? Damaged(fb) : stepped;
}

Status IndexPrev(Fileblock& fb, int k, std::string* key, std::int32_t* recno) {
  fb.ix(k).walk_steps = -1;
  bool found = false;
  DIDUR_TRY(Revalidate(fb, k, *key, *recno, &found));
  if (found) return StepPrev(fb, k, key, recno);
  // The position is at the entry before the caller's: that is the answer.
  if (fb.ix(k).position.depth == 0) return Fail(10260);
  return CurrentEntry(fb, k, key, recno);
}

Status IndexFindExact(Fileblock& fb, int k, std::string_view key, std::int32_t* recno) {
  bool found = false;
  DIDUR_TRY(PositionAt(fb, k, MakeSearchKey(key, 0), &found));
  const PageEntry* got = nullptr;
  if (found) {
    DIDUR_TRY(CurrentEntryAt(fb, k, &got));
  } else {
    // With duplicates record number 0 stands before every entry of the key:
    // the next entry is the key's first when it is there at all.
    if (!Duplicates(fb, k) || !StepNextEntry(fb, k, &got) || EntryKey(*got) != key) {
      // Back to the entry before the key's place, so that the next step
      // returns the first greater key, not the one after it.
      if (Duplicates(fb, k)) DIDUR_TRY(PositionAt(fb, k, MakeSearchKey(key, 0), &found));
      return Fail(10200);
    }
  }
  *recno = got->recno;
  return kOk;
}

Status IndexFindAtOrAfter(Fileblock& fb, int k, std::string* key, std::int32_t* recno) {
  bool found = false;
  const std::string sought = *key;
  DIDUR_TRY(PositionAt(fb, k, MakeSearchKey(sought, 0), &found));
  const Status got = found ? CurrentEntry(fb, k, key, recno) : StepNext(fb, k, key, recno);
  return got.code() == 10250 ? Fail(10210) : got;
}

Status IndexFindWithRecNo(Fileblock& fb, int k, std::string* key, std::int32_t* recno, int direction) {
  bool found = false;
  const std::string sought = *key;
  DIDUR_TRY(PositionAt(fb, k, MakeSearchKey(sought, *recno), &found));
  if (found) return kOk;
  if (direction >= 1) return StepNext(fb, k, key, recno);
  if (direction == 0) return Fail(10270);
  if (fb.ix(k).position.depth == 0) return Fail(10260);
  return CurrentEntry(fb, k, key, recno);
}

Status IndexGetKeyPosition(Fileblock& fb, int k, std::string_view key, std::int32_t recno, std::int32_t scale,
                         std::int32_t* pos) {
  if (scale < 1) return Fail(10425);
  const std::int32_t root_no = fb.ix(k).header.root;
  if (root_no == 0) return Fail(10285);
  const bool dups = Duplicates(fb, k);
  const SearchKey s = MakeSearchKey(key, recno);
  PageBuffer* root = nullptr;
  DIDUR_TRY(FetchPage(fb, k, root_no, &root));
  const std::int64_t r = root->page.count;
  int i1 = 0;
  const bool found = SearchPage(dups, root->page, s, &i1);
  std::int64_t c2 = kExpectedFill;
  int i2 = 0;
  const std::int32_t child_no = root->page.entries[i1].child;
  if (!found && child_no != 0) {
    PageBuffer* child = nullptr;
    DIDUR_TRY(FetchPage(fb, k, child_no, &child));
    c2 = child->page.count;
    if (c2 < 1) return Damaged(fb);
    SearchPage(dups, child->page, s, &i2);
  }
  const std::int64_t w = (kExpectedFill + 1) * (r + 1);
  std::int64_t c;
  if (i2 == 1 && i1 == 0) {
    c = 1;
  } else {
    const std::int64_t t = (2 * i2 * (kExpectedFill + 1)) / c2;
    c = t - t / 2 + (kExpectedFill + 1) * i1;
  }
  *pos = static_cast<std::int32_t>(std::min<std::int64_t>(c * (std::int64_t{scale} + 1) / w, scale));
  return kOk;
}

Status IndexSetKeyPosition(Fileblock& fb, int k, std::int32_t pos, std::int32_t scale, std::string* key,
                         std::int32_t* recno) {
  if (scale < 1 || pos < 0 || pos > scale) return Fail(10420);
  const std::int32_t root_no = fb.ix(k).header.root;
  if (root_no == 0) return Fail(10280);
  PageBuffer* root = nullptr;
  DIDUR_TRY(FetchPage(fb, k, root_no, &root));
  const std::int64_t r = root->page.count;
  const bool leaf = root->page.entries[0].child == 0;
  const std::int64_t e = leaf ? 0 : kExpectedFill;
  const std::int64_t w = (e + 1) * (r + 1);
  const std::int64_t q = w / scale;
  const std::int64_t n = std::min(std::int64_t{pos} * w / (std::int64_t{scale} + 1) + q - q / 2, w - 1);
  const int i1 = static_cast<int>(n / (e + 1));
  const std::int64_t i2 = n % (e + 1);
  if (leaf || i2 == 0) {
    if (i1 == 0) {
      key->clear();
      *recno = 0;
    } else {
      CopyOut(root->page.entries[i1], key, recno);
    }
    return kOk;
  }
  PageBuffer* child = nullptr;
  DIDUR_TRY(FetchPage(fb, k, root->page.entries[i1].child, &child));
  const std::int64_t c2 = child->page.count;
  if (c2 < 1) return Damaged(fb);
  std::int64_t at;
  if (i2 == 2 && i1 == 0) {
    at = 2;
  } else {
    const std::int64_t t = (2 * i2 * c2) / kExpectedFill;
    at = std::max<std::int64_t>(t - t / 2, 1);
  }
  CopyOut(child->page.entries[std::min(at, c2)], key, recno);
  return kOk;
}

}  // namespace didur
