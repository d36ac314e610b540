#pragma once
// The exception the fileblock dataset raises: an engine failure carries the
// dataset's file name and the engine's error code, its message being the
// code's English text; the dataset's own errors carry only their message.
#include <stdexcept>
#include <string>

namespace didur {

// The code of a change whose undo failed too.
inline constexpr int kUndoFailed = 8103;

class EBTreeError : public std::runtime_error {
 public:
  // An engine failure; a code without a text gives an empty message.
  EBTreeError(const std::string& file_name, int error_code);
  // A failure of the dataset over a file, with its own message.
  EBTreeError(const std::string& file_name, int error_code, const std::string& message);
  // One of the dataset's own messages: no file name, code 0.
  explicit EBTreeError(const std::string& message);

  const std::string& FileName() const { return file_name_; }
  int ErrorCode() const { return error_code_; }

 private:
  std::string file_name_;
  int error_code_ = 0;
};

// The record the dataset stood on is no longer there: another station
// deleted it, or stored another in its place, since it was read. A type of
// its own, so that no other failure is taken for it.
class ERecordGone : public EBTreeError {
 public:
  using EBTreeError::EBTreeError;
};

}  // namespace didur
