/*
 * Checks the on-disk layout of fileblocks and how the engine treats files that break it. The usual
 * path is to create and close a fileblock in an inner scope, read the raw bytes, compare or damage
 * them, write them back and open the files again with a separate cache. Record 0 of the data file
 * is its header, and each index has a header of its own in the first row of the index file.
 * Offsets in the tests are byte positions in these headers.
 */
#include <gtest/gtest.h>

#include <string>

#include "isam/file_layer.h"
#include "isam/fileblock.h"
#include "tests/isam/fileblock_fixture.h"

namespace didur {
namespace {

using testing::Code;
using testing::I32;
using testing::PutI32;
using testing::ReadFileBytes;
using testing::TestFileblock;
using testing::U16;
using testing::WriteFileBytes;

// The first four bytes are zero because a freed record keeps its chain link there; the fill starts
// at byte 4. The length must be at least 4, or the result would come out longer than asked.
std::string Record(int length, char fill) {
  std::string r(static_cast<std::size_t>(length), fill);
  r.replace(0, 4, 4, '\0');
  return r;
}

TEST(FileblockLayout, NoKeysGivesHeaderRecordAndNoIndexFile) {
  Engine.reset();
  ASSERT_TRUE(CreateFileblockFiles("PLAIN", 21, 0, {}));
  const std::string dat = ReadFileBytes("PLAIN.DAT");
  // A new file consists of the header alone, which takes up one whole record. 21 is the shortest
  // length accepted and just holds the fields up to the flag at byte 20.
  ASSERT_EQ(dat.size(), 21u);
  EXPECT_EQ(I32(dat, 0), -1);
  EXPECT_EQ(I32(dat, 4), 0);
  EXPECT_EQ(I32(dat, 8), 0);
  EXPECT_EQ(I32(dat, 12), 21);
  EXPECT_EQ(I32(dat, 16), 0);
  EXPECT_EQ(dat[20], 0);
  EXPECT_FALSE(FileExists("PLAIN.IX"));
}

TEST(FileblockLayout, TwoIndexesSectionsRowsAndHeadersAfterCleanClose) {
  {
    // A page takes 6 bytes plus 62 entries of key length + 9: 6 + 62 * 23 = 1432 and 6 + 62 * 19 =
    // 1184. A row holds one page of each index, 2616 bytes, so index 2 starts 1432 into each row.
    TestFileblock fb("PAIR", 40, {{14, false}, {10, true}});
    EXPECT_EQ(fb->ix(1).header.page_bytes, 1432);
    EXPECT_EQ(fb->ix(2).header.page_bytes, 1184);
    EXPECT_EQ(fb->row_size, 2616);
    EXPECT_EQ(fb->ix(2).section_offset, 1432);
    std::int32_t recno = 0;
    ASSERT_EQ(Code(AddRecord(*fb, Record(40, 'x').data(), &recno)), 0);
    fb.Insert(2, "KEY", recno);
    // A change marks the data file as not closed cleanly until the close.
    EXPECT_EQ(ReadFileBytes("PAIR.DAT")[20], 1);
  }
  const std::string ix = ReadFileBytes("PAIR.IX");
  // Row 0 holds the two headers and row 1 is page 1 of both indexes, although just index 2 has
  // used its page.
  ASSERT_EQ(ix.size(), 2u * 2616);
  // Index 1: empty.
  EXPECT_EQ(I32(ix, 0), -1);
  EXPECT_EQ(I32(ix, 4), 0);
  EXPECT_EQ(I32(ix, 8), 0);
  EXPECT_EQ(I32(ix, 12), 1432);
  EXPECT_EQ(I32(ix, 16), 0);
  EXPECT_EQ(ix[20], 0);
  EXPECT_EQ(I32(ix, 22), 0);
  EXPECT_EQ(U16(ix, 26), 62);
  // Index 2: one page, the root, holding the key.
  EXPECT_EQ(I32(ix, 1432 + 0), -1);
  EXPECT_EQ(I32(ix, 1432 + 8), 1);
  EXPECT_EQ(I32(ix, 1432 + 12), 1184);
  EXPECT_EQ(I32(ix, 1432 + 16), 1);
  EXPECT_EQ(ix[1432 + 20], 1);
  EXPECT_EQ(I32(ix, 1432 + 22), 1);
  EXPECT_EQ(U16(ix, 1432 + 26), 62);
  // Its page 1 at 2616 + 1432 = 4048: one entry, a leaf.
  EXPECT_EQ(U16(ix, 4048), 1);
  // After the 2-byte count comes a child link, 0 in a leaf. The entry follows: record number 1,
  // another link 0, then the key behind its length byte.
  EXPECT_EQ(I32(ix, 4048 + 2), 0);
  EXPECT_EQ(I32(ix, 4048 + 6), 1);
  EXPECT_EQ(I32(ix, 4048 + 10), 0);
  EXPECT_EQ(ix.substr(4048 + 14, 4), std::string("\3KEY"));
  // Index 1's part of row 1 stays zero.
  EXPECT_EQ(ix.substr(2616, 1432), std::string(1432, '\0'));

  const std::string dat = ReadFileBytes("PAIR.DAT");
  // Two records of 40 bytes: the header and the one added.
  ASSERT_EQ(dat.size(), 80u);
  EXPECT_EQ(I32(dat, 0), -1);
  EXPECT_EQ(I32(dat, 8), 1);
  EXPECT_EQ(I32(dat, 12), 40);
  EXPECT_EQ(I32(dat, 16), 2);
  EXPECT_EQ(dat[20], 0);
  EXPECT_EQ(dat.substr(21, 19), std::string(19, '\0'));
}

TEST(FileblockLayout, CreateRefusesBadArguments) {
  struct Case {
    int record_length;
    int num_keys;
    int key_length;
    int code;
  };
  for (const Case& c : {Case{20, 1, 10, 10020}, Case{21, 101, 10, 10050}, Case{21, 1, 0, 10055},
                        Case{21, 1, 61, 10055}, Case{21, 1, 60, 0}}) {
    IsamIndDescr iid;
    // Fills all the slots, so the case with 101 keys has valid lengths and is refused for its key
    // count alone.
    for (auto& k : iid.keys) k.length = static_cast<std::uint8_t>(c.key_length);
    Engine.reset();
    EXPECT_EQ(Code(CreateFileblockFiles("BAD", c.record_length, c.num_keys, iid)), c.code)
        << c.record_length << " " << c.num_keys << " " << c.key_length;
  }
}

TEST(FileblockRecords, FreeChainIsLifoAndRecordCountStays) {
  TestFileblock fb("RECS", 24, {});
  // Numbers start at 1 because record 0 is the header. The fill is 'a' + i, so record 5 is filled
  // with 'f', which the check of the freed record relies on.
  for (int i = 1; i <= 6; ++i) {
    std::int32_t recno = 0;
    ASSERT_EQ(Code(AddRecord(*fb, Record(24, static_cast<char>('a' + i)).data(), &recno)), 0);
    EXPECT_EQ(recno, i);
  }
  // Each freed record becomes the new head and links to the previous one: after 5 and then 3 the
  // chain is 3, 5, -1.
  ASSERT_EQ(Code(FreeRecord(*fb, 5)), 0);
  ASSERT_EQ(Code(FreeRecord(*fb, 3)), 0);
  EXPECT_EQ(RecordsInUse(*fb), 4);
  // Counts the header too, 6 + 1 = 7, and is not lowered by the two frees, unlike RecordsInUse.
  EXPECT_EQ(FileRecordCount(*fb), 7);
  // The bytes below come straight from the file, so pending changes must be written out first.
  fb.Flush();
  std::string dat = ReadFileBytes("RECS.DAT");
  EXPECT_EQ(I32(dat, 0), 3);
  EXPECT_EQ(I32(dat, 4), 2);
  EXPECT_EQ(I32(dat, 8), 6);
  EXPECT_EQ(I32(dat, 3 * 24), 5);
  EXPECT_EQ(I32(dat, 5 * 24), -1);
  EXPECT_EQ(dat.substr(5 * 24 + 4, 20), std::string(20, 'f'));  // the rest stays

  std::int32_t recno = 0;
  ASSERT_EQ(Code(AddRecord(*fb, Record(24, 'N').data(), &recno)), 0);
  EXPECT_EQ(recno, 3);
  ASSERT_EQ(Code(AddRecord(*fb, Record(24, 'M').data(), &recno)), 0);
  EXPECT_EQ(recno, 5);
  // Both freed numbers are used up by now, so this record is appended as number 7.
  ASSERT_EQ(Code(AddRecord(*fb, Record(24, 'O').data(), &recno)), 0);
  EXPECT_EQ(recno, 7);
  std::string rec(24, '?');
  ASSERT_EQ(Code(ReadRecord(*fb, 5, rec.data())), 0);
  EXPECT_EQ(rec, Record(24, 'M'));
}

TEST(FileblockRecords, RefusedRecordNumbers) {
  TestFileblock fb("REFUSE", 24, {});
  std::int32_t recno = 0;
  ASSERT_EQ(Code(AddRecord(*fb, Record(24, 'a').data(), &recno)), 0);
  const std::string rec = Record(24, 'b');
  // Writing record 0 would overwrite the header, so it is refused, while reading it is allowed
  // further down.
  EXPECT_EQ(Code(WriteRecord(*fb, 0, rec.data())), 10130);
  EXPECT_EQ(Code(FreeRecord(*fb, 0)), 10135);
  EXPECT_EQ(Code(FreeRecord(*fb, 2)), 10135);
  std::string out(24, '\0');
  EXPECT_EQ(Code(ReadRecord(*fb, 5, out.data())), 10070);
  ASSERT_EQ(Code(ReadRecord(*fb, 0, out.data())), 0);  // the header's bytes
  EXPECT_EQ(I32(out, 12), 24);
}

TEST(FileblockRecords, DamagedFreeChainIsRefused) {
  struct Case {
    std::int32_t head, free_count, link;
    int open_code;  // a header whose head and count disagree is refused at once
  };
  // Head beyond the record count, a head without a count, a count without a
  // head, a negative count; a link beyond the records, a link to itself, a
  // chain shorter and one longer than its count.
  for (const Case& c : {Case{9, 1, -1, 10010}, Case{2, 0, -1, 10010}, Case{-1, 1, -1, 10010},
                        Case{-1, -2, -1, 10010}, Case{2, 1, 77, 0}, Case{2, 1, 2, 0}, Case{2, 2, -1, 0},
                        Case{2, 1, 3, 0}}) {
    SCOPED_TRACE(std::to_string(c.head) + " " + std::to_string(c.free_count) + " " + std::to_string(c.link));
    {
      // Creating replaces the files of the previous case, so each case damages a sound chain of
      // its own.
      TestFileblock fb("CHAIN", 24, {});
      for (int i = 0; i < 3; ++i) {
        std::int32_t recno = 0;
        ASSERT_EQ(Code(AddRecord(*fb, Record(24, 'r').data(), &recno)), 0);
      }
    }
    std::string dat = ReadFileBytes("CHAIN.DAT");
    PutI32(dat, 0, c.head);
    PutI32(dat, 4, c.free_count);
    // The link goes into record 2, at byte 48. It matters in the cases whose head is 2, and those
    // pass the open because head and count agree.
    PutI32(dat, 2 * 24, c.link);
    WriteFileBytes("CHAIN.DAT", dat);
    PageCache cache;
    cache.Allocate(8);
    std::unique_ptr<Fileblock> fb;
    ASSERT_EQ(Code(OpenFileblockFiles("CHAIN", {}, cache, &fb)), c.open_code);
    if (c.open_code != 0) continue;
    std::int32_t recno = 0;
    // Taking record 2 would make its link the new head, so a link that does not fit the remaining
    // count is refused. With count 1 the link must be -1; with count 2 it must not be.
    EXPECT_EQ(Code(AddRecord(*fb, Record(24, 'n').data(), &recno)), 10170);
    (void)CloseFileblockFiles(*fb, true);
  }
}

TEST(FileblockOpen, BadHeadersAreRefused) {
  struct Case {
    const char* what;
    std::size_t file;  // 0 data, 1 index
    std::size_t at;
    std::int32_t value;
    int code;
  };
  // The key length is worked out from the page size as (size - 6) / 62 - 9. 1433 leaves a
  // remainder, 6 + 62 * 9 gives length 0 and 6 + 62 * 70 gives 61, one above the longest allowed.
  const Case cases[] = {
      {"update flag left set", 0, 20, 1, 10010},
      {"101 keys", 0, 16, 101, 10060},
      {"record length below 21", 0, 12, 20, 10010},
      {"negative record count", 0, 8, -4, 10010},
      {"63 entries per page", 1, 26, 63, 10122},
      {"page size not whole", 1, 12, 1433, 10120},
      {"key length 0", 1, 12, 6 + 62 * 9, 10121},
      {"key length 61", 1, 12, 6 + 62 * 70, 10121},
      {"root beyond the pages", 1, 16, 5, 10010},
      {"records beyond the end of the file", 0, 8, 1000, 10010},
      {"negative free count", 0, 4, -1, 10010},
      {"pages beyond the end of the file", 1, 8, 10000000, 10010},
      {"more entries than the pages hold", 1, 22, 0x7fffffff, 10010},
  };
  for (const Case& c : cases) {
    { TestFileblock fb("HDR", 30, {{14, false}}); }
    const char* file = c.file == 0 ? "HDR.DAT" : "HDR.IX";
    std::string bytes = ReadFileBytes(file);
    // These two fields are narrower than four bytes, one byte at 20 and two at 26. PutI32 would
    // also overwrite the bytes behind them.
    if (c.at == 20 || c.at == 26) {
      bytes[c.at] = static_cast<char>(c.value);
      if (c.at == 26) bytes[27] = 0;
    } else {
      PutI32(bytes, c.at, c.value);
    }
    WriteFileBytes(file, bytes);
    PageCache cache;
    cache.Allocate(8);
    std::unique_ptr<Fileblock> fb;
    EXPECT_EQ(Code(OpenFileblockFiles("HDR", {}, cache, &fb)), c.code) << c.what;
    // A refused open must hand out no fileblock, so there is nothing to close.
    EXPECT_FALSE(fb) << c.what;
  }
}

// An index of three pages cannot have four of them free.
TEST(FileblockOpen, MoreFreePagesThanPagesAreRefused) {
  {
    TestFileblock fb("FREEPG", 30, {{14, false}});
    // A page holds 62 entries, so the 63rd splits the root: two leaves and a new root make three
    // pages. Counting from 100 keeps the keys equally long and in ascending order.
    for (int i = 0; i < 63; ++i) fb.Insert(1, "k" + std::to_string(100 + i), i + 1);
  }
  std::string ix = ReadFileBytes("FREEPG.IX");
  ASSERT_EQ(I32(ix, 8), 3);
  // The head names an existing page, which leaves the count of 4 as the fault to be found.
  PutI32(ix, 0, 1);
  PutI32(ix, 4, 4);
  WriteFileBytes("FREEPG.IX", ix);
  PageCache cache;
  cache.Allocate(8);
  std::unique_ptr<Fileblock> fb;
  EXPECT_EQ(Code(OpenFileblockFiles("FREEPG", {}, cache, &fb)), 10010);
}

// A missing index file and one cut short are defects that re-indexing cures.
TEST(FileblockOpen, MissingOrShortIndexFileIsADefect) {
  for (const std::string index : {"", "\xff\xff\xff\xff"}) {
    { TestFileblock fb("NOIX", 30, {{14, false}}); }
    if (index.empty()) {
      ASSERT_TRUE(FileDelete("NOIX.IX"));
    } else {
      // Four bytes end inside the first index header, whose fields reach at least to byte 27.
      WriteFileBytes("NOIX.IX", index);
    }
    PageCache cache;
    cache.Allocate(8);
    std::unique_ptr<Fileblock> fb;
    EXPECT_EQ(Code(OpenFileblockFiles("NOIX", {}, cache, &fb)), 10010);
  }
}

}  // namespace
}  // namespace didur
