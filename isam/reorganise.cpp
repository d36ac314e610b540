#include "isam/reorganise.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "isam/btree.h"
#include "isam/engine_internal.h"
#include "isam/os_env.h"
#include "isam/variable_records.h"
#include "isam/le_bytes.h"

namespace didur {

ReorgGlobals Reorg;

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;  // one read or append
constexpr std::int32_t kMaxFixedLength = 65535;
constexpr Status kNoMemory = Fail(10411);

// A restructure or re-index name: data, index and save copy names.
struct ReorgNames {
  FileblockFiles files;
  std::string save, fresh, log;
  bool save_given = false;
};

Status SplitName(const std::string& name, ReorgNames* n) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t semi = name.find(';', from);
    parts.push_back(name.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  std::string two = parts[0];
  if (parts.size() > 1) two += ";" + parts[1];
  DIDUR_TRY(FileblockFileNames(two, &n->files));
  n->save_given = parts.size() > 2 && !parts[2].empty();
  n->save = NameWithExtension(n->save_given ? parts[2] : parts[0], "SAV");
  n->fresh = NameWithExtension(parts[0], "NEW");
  n->log = NameWithExtension(parts[0], "MSG");
  return kOk;
}

// The callbacks of a restructure or re-index (change routine, key builder,
// status callback) stop it by clearing Engine.EngineOk: each is called with
// the status clear, and false tells that it asked to stop.
template <typename Callback>
bool GoOnAfter(Callback&& callback) {
  Engine.reset();
  callback();
  return Engine.EngineOk;
}

// Reads records 1, 2, ... of a data file in blocks.
class RecordReader {
 public:
  RecordReader(IsamFile& file, std::int32_t rl, std::int32_t records)
      : file_(file), rl_(rl), records_(records),
        per_block_(std::max<std::int32_t>(1, static_cast<std::int32_t>(kBlockBytes / static_cast<std::size_t>(rl)))) {}

  Status Allocate() {
    try {
      buf_.resize(static_cast<std::size_t>(per_block_) * static_cast<std::size_t>(rl_));
    } catch (const std::bad_alloc&) {
      return kNoMemory;
    }
    return kOk;
  }
  // Record r (1..records-1 of the file), read in order.
  Status Get(std::int32_t r, const std::uint8_t** rec) {
    if (r < first_ || r >= first_ + held_) {
      first_ = r;
      held_ = std::min(per_block_, records_ - r);
      const Status read = FileReadAt(file_, std::int64_t{r} * rl_, buf_.data(), static_cast<std::size_t>(held_) * rl_);
      if (!read) {
        held_ = 0;
        return read;
      }
    }
    *rec = buf_.data() + static_cast<std::size_t>(r - first_) * static_cast<std::size_t>(rl_);
    return kOk;
  }

 private:
  IsamFile& file_;
  std::int32_t rl_, records_, per_block_;
  std::vector<std::uint8_t> buf_;
  std::int32_t first_ = 0, held_ = 0;
};

// Appends records after the header of a new data file, in blocks.
class RecordWriter {
 public:
  RecordWriter(IsamFile& file, std::int32_t rl) : file_(file), rl_(rl) {}
  Status Allocate() {
    try {
      buf_.reserve(std::max(kBlockBytes, static_cast<std::size_t>(rl_)));
    } catch (const std::bad_alloc&) {
      return kNoMemory;
    }
    return kOk;
  }
  Status Append(const std::uint8_t* rec) {
    if (buf_.size() + static_cast<std::size_t>(rl_) > buf_.capacity()) DIDUR_TRY(Flush());
    buf_.insert(buf_.end(), rec, rec + rl_);
    ++count_;
    return kOk;
  }
  Status Flush() {
    if (buf_.empty()) return kOk;
    DIDUR_TRY(FileWriteAt(file_, written_, buf_.data(), buf_.size()));
    written_ += static_cast<std::int64_t>(buf_.size());
    buf_.clear();
    return kOk;
  }
  std::int32_t count() const { return count_; }

 private:
  IsamFile& file_;
  std::int32_t rl_;
  std::vector<std::uint8_t> buf_;
  std::int64_t written_ = rl_;  // after the header record
  std::int32_t count_ = 0;
};

// The "MSG" log, created afresh at its first line.
class MsgLog {
 public:
  explicit MsgLog(std::string name) : name_(std::move(name)) {}
  ~MsgLog() { Close(); }
  // 9500 + an I/O result when the log cannot be written; a full disk or a
  // read-only medium keeps its own code, since the clerk is told why.
  Status Write(const std::string& text) {
    if (!file_.is_open()) {
      if (const Status made = FileCreate(file_, name_); !made) return LogFailure(made, 5);
      written_ = true;
    }
    if (const Status put = FileWriteAt(file_, at_, text.data(), text.size()); !put) return LogFailure(put, 101);
    at_ += static_cast<std::int64_t>(text.size());
    return kOk;
  }
  void Close() {
    if (file_.is_open()) (void)FileClose(file_);
  }
  bool written() const { return written_; }

 private:
  static Status LogFailure(Status failed, int io_result) {
    return IsMediumError(failed.code()) ? failed : Fail(9500 + io_result);
  }

  std::string name_;
  IsamFile file_;
  std::int64_t at_ = 0;
  bool written_ = false;
};

// Calls the status callback; 10460 when it asks to stop.
Status Report(int key_nr, std::int32_t read, std::int32_t written, const void* rec, std::int32_t len) {
  if (!Reorg.ReorgStatusCallback) return kOk;
  const bool go_on = GoOnAfter([&] { Reorg.ReorgStatusCallback(key_nr, read, written, rec, len); });
  return go_on ? kOk : Fail(10460);
}

void CallHook(RecordHook hook, void* rec, std::int32_t len, int direction, std::intptr_t user) {
  if (hook) hook(rec, len, direction, user);
}

// The copy pass of a restructure: save copy into the new data file.
class CopyPass {
 public:
  CopyPass(IsamFile& save, IsamFile& fresh, MsgLog& log, std::int32_t new_rl, std::int32_t old_rl, bool var_rec,
           std::int32_t size_delta, const ChangeRoutine& change, RecordHook hook, std::intptr_t user)
      : save_(save), log_(log), new_rl_(new_rl), old_rl_(old_rl), var_rec_(var_rec), size_delta_(size_delta),
        change_(change), hook_(hook), user_(user), writer_(fresh, new_rl) {}

  Status Run() {
    std::int64_t size = 0;
    DIDUR_TRY(FileSize(save_, &size));
    const std::int64_t in_file = size / old_rl_;
    if (in_file > INT32_MAX) return Fail(10215);
    records_ = static_cast<std::int32_t>(in_file);
    RecordReader reader(save_, old_rl_, records_);
    DIDUR_TRY(reader.Allocate());
    DIDUR_TRY(writer_.Allocate());
    for (std::int32_t r = 1; r < records_; ++r) {
      const std::uint8_t* rec = nullptr;
      DIDUR_TRY(reader.Get(r, &rec));
      if (!var_rec_) {
        DIDUR_TRY(CopyFixed(rec));
      } else if (RecordInUse(rec)) {
        DIDUR_TRY(CopyVariable(r));
      }
    }
    return writer_.Flush();
  }
  std::int32_t records_written() const { return writer_.count(); }

 private:
  Status CopyFixed(const std::uint8_t* rec) {
    const std::size_t room = static_cast<std::size_t>(std::max(new_rl_, old_rl_));
    old_.assign(room, 0);
    std::memcpy(old_.data(), rec, static_cast<std::size_t>(old_rl_));
    new_.assign(room, 0);
    ++read_;
    CallHook(hook_, old_.data(), old_rl_, 1, user_);
    std::int32_t len = old_rl_;
    bool keep = false;
    if (!GoOnAfter([&] { keep = change_(old_.data(), new_.data(), len); })) return Fail(10475);
    if (keep) {
      CallHook(hook_, new_.data(), new_rl_, 0, user_);
      DIDUR_TRY(writer_.Append(new_.data()));
      ++written_;
    }
    return Report(0, read_, written_, old_.data(), old_rl_);
  }

  Status CopyVariable(std::int32_t first) {
    Status io;
    auto read = [this, &io](std::int32_t r, std::uint8_t* s) {
      io = FileReadAt(save_, std::int64_t{r} * old_rl_, s, static_cast<std::size_t>(old_rl_));
      return io.ok();
    };
    switch (ReadChain(read, first, records_ - 1, old_rl_, &old_, nullptr)) {
      case ChainResult::IoError: return io;
      case ChainResult::Damaged:
        ++Reorg.ChainsDropped;
        return log_.Write("Ref: " + std::to_string(first) + " chain of sections damaged, not copied\r\n");
      case ChainResult::Ok: break;
    }
    std::int32_t len = static_cast<std::int32_t>(old_.size());
    const std::int32_t room =
        std::max({size_delta_ < 0 ? -size_delta_ : len + size_delta_, len, kMaxVariableRecord});
    new_.assign(static_cast<std::size_t>(room), 0);
    ++read_;
    CallHook(hook_, old_.data(), len, 1, user_);
    const std::int32_t read_len = len;
    bool keep = false;
    const bool go_on = GoOnAfter([&] { keep = change_(old_.data(), new_.data(), len); });
    if (!go_on || (keep && (len < 1 || len > kMaxVariableRecord))) return Fail(10475);
    if (keep) {
      CallHook(hook_, new_.data(), len, 0, user_);
      std::vector<std::uint8_t> sections = BuildSections(new_.data(), len, new_rl_);
      // Numbered as AddDataRecord would number them in an empty free chain:
      // the continuations from the last to the first, then the first.
      const std::size_t n = sections.size() / static_cast<std::size_t>(new_rl_);
      const std::int32_t base = writer_.count();
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t next = i + 1 < n ? base + static_cast<std::int32_t>(n - 1 - i) : 0;
        SetSectionLink(sections, new_rl_, i, next);
      }
      for (std::size_t i = n; i-- > 1;) DIDUR_TRY(writer_.Append(sections.data() + i * static_cast<std::size_t>(new_rl_)));
      DIDUR_TRY(writer_.Append(sections.data()));
      ++written_;
    }
    return Report(0, read_, written_, old_.data(), read_len);
  }

  IsamFile& save_;
  MsgLog& log_;
  std::int32_t new_rl_, old_rl_;
  bool var_rec_;
  std::int32_t size_delta_;
  const ChangeRoutine& change_;
  RecordHook hook_;
  std::intptr_t user_;
  RecordWriter writer_;
  std::int32_t records_ = 0, read_ = 0, written_ = 0;
  std::vector<std::uint8_t> old_, new_;
};

// Puts the save copy back as the data file.
void RestoreSave(const ReorgNames& n) {
  if (!FileRename(n.save, n.files.data)) (void)FileCopy(n.save, n.files.data, true);
}

}  // namespace

bool CopyUsedRecord(void* old_rec, void* new_rec, std::int32_t& len) {
  if (!RecordInUse(old_rec)) return false;
  std::memcpy(new_rec, old_rec, static_cast<std::size_t>(len));
  return true;
}

namespace {

Status Restructure(const std::string& name, std::int32_t new_rec_len, std::int32_t old_rec_len, bool var_rec,
                   std::int32_t size_delta, const ChangeRoutine& change, RecordHook hook, std::intptr_t hook_user) {
  Reorg.ChainsDropped = 0;
  ReorgNames n;
  DIDUR_TRY(SplitName(name, &n));
  const std::int32_t most = var_rec ? kMaxVariableRecord : kMaxFixedLength;
  if (new_rec_len > most || old_rec_len > most) return Fail(10412);
  if (new_rec_len < kMinRecordLength || old_rec_len < kMinRecordLength) return Fail(10020);
  if (DataFileInUse(n.files.data) || DataFileInUse(n.save)) return Fail(10355);
  if (FileExists(n.save) && FileExists(n.files.data)) return Fail(10465);

  // The data file becomes the save copy.
  bool leftover = false;
  if (const Status renamed = FileRename(n.files.data, n.save); !renamed) {
    if (renamed.code() == 10140) return Fail(10399);
    if (FileExists(n.save)) {
      leftover = true;
    } else if (n.save_given && FileExists(n.files.data)) {
      DIDUR_TRY(FileCopy(n.files.data, n.save, true));
    } else {
      return Fail(10410);
    }
  }

  IsamFile save, fresh;
  MsgLog log(n.log);
  auto fail = [&](Status status) {
    log.Close();
    if (fresh.is_open()) (void)FileClose(fresh);
    if (save.is_open()) (void)FileClose(save);
    if (FileExists(n.fresh)) (void)FileDelete(n.fresh);
    if (!leftover) RestoreSave(n);
    return status;
  };
#define DIDUR_TRY_OR_RESTORE(step)                    \
  do {                                                \
    if (const Status step_status = (step); !step_status) return fail(step_status); \
  } while (0)

  DIDUR_TRY_OR_RESTORE(FileOpen(save, n.save, FileAccess::ReadOnly, FileShare::Exclusive));
  DIDUR_TRY_OR_RESTORE(FileCreate(fresh, n.fresh));
  CopyPass pass(save, fresh, log, new_rec_len, old_rec_len, var_rec, size_delta, change, hook, hook_user);
  DIDUR_TRY_OR_RESTORE(pass.Run());

  // The header last, then the whole file to disk before it takes the data
  // file's name.
  std::vector<std::uint8_t> header(static_cast<std::size_t>(new_rec_len), 0);
  Put32(header.data() + 0, -1);
  Put32(header.data() + 8, pass.records_written());
  Put32(header.data() + 12, new_rec_len);
  DIDUR_TRY_OR_RESTORE(FileWriteAt(fresh, 0, header.data(), header.size()));
  DIDUR_TRY_OR_RESTORE(FileFlush(fresh));
  DIDUR_TRY_OR_RESTORE(FileClose(fresh));
  DIDUR_TRY_OR_RESTORE(FileClose(save));
  log.Close();

  // The old index and "DIA" files no longer fit the new data file.
  for (const std::string* old : {&n.files.index, &n.files.dia}) {
    if (FileExists(*old)) DIDUR_TRY_OR_RESTORE(FileDelete(*old));
  }
  DIDUR_TRY_OR_RESTORE(FileRename(n.fresh, n.files.data));
#undef DIDUR_TRY_OR_RESTORE
  SyncFolderOf(n.files.data);
  (void)FileDelete(n.save);
  return kOk;
}

// The data file must be whole (its header, its length and its free chain)
// to be indexed; its header takes the new number of keys, the update flag
// cleared.
Status PrepareDataFile(const ReorgNames& n, int num_keys, bool var_rec) {
  IsamFile data;
  DIDUR_TRY(FileOpen(data, n.files.data, FileAccess::ReadWrite, FileShare::Exclusive));
  std::uint8_t h[kDataHeaderBytes];
  std::int64_t size = 0;
  bool ok = FileSize(data, &size) && size >= kDataHeaderBytes && FileReadAt(data, 0, h, sizeof h);
  const std::int32_t rl = ok ? Get32(h + 12) : 0;
  const std::int32_t count = ok ? Get32(h + 8) : 0;
  const std::int32_t head = ok ? Get32(h + 0) : 0;
  ok = ok && rl > 0 && size % rl == 0 && count >= 0 && size / rl == std::int64_t{count} + 1;
  if (ok && head != -1) {
    std::uint8_t link[4];
    ok = head >= 1 && head <= count && FileReadAt(data, std::int64_t{head} * rl, link, 4) && Get32(link) != 0;
  }
  if (!ok || rl > (var_rec ? kMaxVariableRecord : kMaxFixedLength)) {
    (void)FileClose(data);
    return Fail(ok ? 10412 : 10215);
  }
  h[16] = static_cast<std::uint8_t>(num_keys);
  h[17] = h[18] = h[19] = 0;
  // Marked as being changed until the new index is complete: a re-index cut
  // off leaves a valid-looking index short of keys, which the next attach
  // must not take for a whole one.
  h[20] = 1;
  Status written = FileWriteAt(data, 0, h, sizeof h);
  if (written) written = FileFlush(data);
  return FirstFailure(written, FileClose(data));
}

Status RebuildIndex(const std::string& name, int num_keys, const IsamIndDescr& iid, bool var_rec,
                    const KeyBuilder& key_builder, bool delete_rejected, bool& log_written, RecordHook hook,
                    std::intptr_t hook_user, bool add_null_key) {
  ReorgNames n;
  DIDUR_TRY(SplitName(name, &n));
  if (num_keys < 0 || num_keys > kMaxKeys) return Fail(10050);
  for (int k = 0; k < num_keys; ++k) {
    if (iid.keys[k].length == 0 || iid.keys[k].length > kMaxKeyLength) return Fail(10055);
  }
  if (DataFileInUse(n.files.data)) return Fail(10355);
  DIDUR_TRY(PrepareDataFile(n, num_keys, var_rec));
  for (const std::string* old : {&n.log, &n.files.index, &n.files.dia}) {
    if (FileExists(*old)) DIDUR_TRY(FileDelete(*old));
  }
  if (num_keys > 0) DIDUR_TRY(CreateIndexFile(n.files.index, num_keys, iid));
  // The index file's name is on disk before the flag that marks it as being
  // built is cleared.
  SyncFolderOf(n.files.index);

  FileblockOpenOptions options;
  options.accept_update_flag = true;
  std::unique_ptr<Fileblock> fb;
  DIDUR_TRY(OpenFileblockFiles(name, options, Isam.cache, &fb));
  // Closing writes the header with the mark cleared, after a failure too:
  // the caller hears of that one (only a crash leaves the mark).
  fb->in_update = true;
  MsgLog log(n.log);
  const std::int32_t rl = fb->header.record_length;
  std::vector<std::uint8_t> rec(static_cast<std::size_t>(rl));
  std::vector<std::int32_t> sections;
  std::vector<std::uint8_t> bytes;

  // The record's key of index i, cut to the longest key; 10470 when the
  // key builder asks to stop.
  auto key_of = [&](const std::uint8_t* data, int i, IsamKeyStr* key) {
    if (!GoOnAfter([&] { *key = key_builder(data, i); })) return Fail(10470);
    if (key->size() > kMaxKeyStr) key->resize(kMaxKeyStr);
    return kOk;
  };

  // Frees a rejected record after taking back the keys it already got.
  auto reject = [&](std::int32_t r, int i, const IsamKeyStr& key, const std::uint8_t* data, std::int32_t len) {
    std::string line = "Key:<" + key + "> KeyNr: " + std::to_string(i) + " Ref: " + std::to_string(r) +
                       " not added\r\n";
    if (delete_rejected) {
      line += "Data record deleted - Dump follows\r\n";
      line.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(len));
      line += "\r\n\r\n";
    }
    DIDUR_TRY(log.Write(line));
    if (!delete_rejected) return kOk;
    for (int j = 1; j < i; ++j) {
      IsamKeyStr earlier;
      DIDUR_TRY(key_of(data, j, &earlier));
      if (earlier.empty() && !add_null_key) continue;
      DIDUR_TRY(IndexRemove(*fb, j, earlier, r));
    }
    if (!var_rec) return FreeRecord(*fb, r);
    for (std::size_t s = 0; s < sections.size(); ++s) DIDUR_TRY(FreeRecord(*fb, sections[s], s > 0));
    return kOk;
  };

  auto pass = [&](int i) {
    RecordReader reader(fb->data, rl, fb->header.record_count + 1);
    DIDUR_TRY(reader.Allocate());
    std::int32_t read = 0, added = 0;
    const std::int32_t count = fb->header.record_count;
    for (std::int32_t r = 1; r <= count; ++r) {
      const std::uint8_t* raw = nullptr;
      DIDUR_TRY(reader.Get(r, &raw));
      if (!RecordInUse(raw)) continue;
      std::uint8_t* data = rec.data();
      std::int32_t len = rl;
      if (var_rec) {
        Status io;
        auto read_section = [&fb, &io](std::int32_t s, std::uint8_t* out) {
          io = ReadRecord(*fb, s, out);
          return io.ok();
        };
        const ChainResult got = ReadChain(read_section, r, count, rl, &bytes, &sections);
        if (got == ChainResult::IoError) return io;
        if (got == ChainResult::Damaged) {
          DIDUR_TRY(log.Write("Ref: " + std::to_string(r) + " chain of sections damaged, not indexed\r\n"));
          continue;
        }
        len = static_cast<std::int32_t>(bytes.size());
        // Key builders read fixed places of the record: a damaged chain
        // shorter than one section is read with zeros after its end.
        if (bytes.size() < rec.size()) bytes.resize(rec.size(), 0);
        data = bytes.data();
      } else {
        std::memcpy(data, raw, static_cast<std::size_t>(rl));
      }
      ++read;
      CallHook(hook, data, len, 1, hook_user);
      IsamKeyStr key;
      DIDUR_TRY(key_of(data, i, &key));
      if (!key.empty() || add_null_key) {
        const Status inserted = IndexInsert(*fb, i, key, r);
        if (inserted) {
          ++added;
        } else if (inserted.code() == 10230) {
          DIDUR_TRY(reject(r, i, key, data, len));
        } else {
          return inserted;
        }
      }
      DIDUR_TRY(Report(i, read, added, data, len));
    }
    return kOk;
  };

  Status status;
  for (int i = 1; status && i <= num_keys; ++i) status = pass(i);
  log.Close();
  log_written = log.written();
  // Written back even after a failure: the data header must hold the
  // records freed so far.
  return FirstFailure(status, CloseFileblockFiles(*fb));
}

}  // namespace

void RestructureFileblock(const std::string& name, std::int32_t new_rec_len, std::int32_t old_rec_len,
                          bool var_rec, std::int32_t size_delta, const ChangeRoutine& change, RecordHook hook,
                          std::intptr_t hook_user) {
  EngineCall call;
  if (call.ok()) call.Finish(Restructure(name, new_rec_len, old_rec_len, var_rec, size_delta, change, hook, hook_user));
}

void RebuildFileblockIndex(const std::string& name, int num_keys, const IsamIndDescr& iid, bool var_rec,
                           const KeyBuilder& key_builder, bool delete_rejected, bool& log_written, RecordHook hook,
                           std::intptr_t hook_user, bool add_null_key) {
  log_written = false;
  EngineCall call;
  if (call.ok()) {
    call.Finish(RebuildIndex(name, num_keys, iid, var_rec, key_builder, delete_rejected, log_written, hook,
                             hook_user, add_null_key));
  }
}
void Reorganise(const std::string& name, std::int32_t rec_len, bool var_rec, int num_keys, const IsamIndDescr& iid,
                const KeyBuilder& key_builder, bool delete_rejected, bool add_null_key) {
  RestructureFileblock(name, rec_len, rec_len, var_rec, 0, CopyUsedRecord, nullptr, 0);
  if (!Engine.EngineOk || num_keys <= 0) return;
  bool log_written = false;
  RebuildFileblockIndex(name, num_keys, iid, var_rec, key_builder, delete_rejected, log_written, nullptr, 0,
                        add_null_key);
}

void ReorganiseFixed(const std::string& name, std::int32_t rec_len, int num_keys, const IsamIndDescr& iid,
                     const KeyBuilder& key_builder, bool add_null_key) {
  Reorganise(name, rec_len, false, num_keys, iid, key_builder, true, add_null_key);
}

void ReorganiseVariable(const std::string& name, std::int32_t rec_len, int num_keys, const IsamIndDescr& iid,
                        const KeyBuilder& key_builder, bool add_null_key) {
  Reorganise(name, rec_len, true, num_keys, iid, key_builder, true, add_null_key);
}

}  // namespace didur
