#pragma once
// The one-record scratch tables that the document windows fill before each
// print (XUmowa, XSwiadPracy, XZlecenia, XUdzielo). Preparing one creates its
// files anew, so two stations preparing at once could put one's record into
// the other's document: a station claims the table, with a lock on the file
// "<table>.LCK" beside it, from before the files are created until the
// document is rendered. Another station's attempt meanwhile is refused with
// kScratchBusyMessage and changes nothing.
#include <cstdint>
#include <functional>
#include <memory>

namespace didur {

class TBtTable;

inline constexpr char kScratchBusyMessage[] = "Dokumenty drukuje inne stanowisko. Spróbuj ponownie za chwilę.";

class ScratchSession {
 public:
  // Claims the table, sets its record length, creates its files anew (an
  // empty table) and opens it on index 1. Null after telling the clerk
  // kScratchBusyMessage when another station holds the table; other engine
  // failures raise EBTreeError.
  static std::unique_ptr<ScratchSession> Begin(TBtTable& table, std::uint16_t record_length);
  // The same claim on the table as the last print left it; its files are
  // made anew only when they are missing.
  static std::unique_ptr<ScratchSession> BeginAsLeft(TBtTable& table, std::uint16_t record_length);
  // Closes the table, then lets the claim go.
  ~ScratchSession();
  ScratchSession(const ScratchSession&) = delete;
  ScratchSession& operator=(const ScratchSession&) = delete;

  // Inserts the one record: fill sets its fields, then it is posted.
  void AddRecord(const std::function<void(TBtTable&)>& fill);
  TBtTable& table() { return table_; }

 private:
  ScratchSession(TBtTable& table, int lock_fd) : table_(table), lock_fd_(lock_fd) {}
  static std::unique_ptr<ScratchSession> Start(TBtTable& table, std::uint16_t record_length, bool anew);

  TBtTable& table_;
  int lock_fd_;
};

}  // namespace didur
