#include "isam/dataset/bt_error.h"

#include "isam/engine_status.h"

namespace didur {
namespace {

std::string TextOf(int code) {
  // The engine has no text for a failed undo: the clerk must learn that the
  // file may now disagree with itself.
  if (code == kUndoFailed)
    return "The change failed and could not be undone: the file's keys and records may disagree; rebuild the file";
  return EngineErrorText(code);
}

}  // namespace

EBTreeError::EBTreeError(const std::string& file_name, int error_code)
    : std::runtime_error(TextOf(error_code)), file_name_(file_name), error_code_(error_code) {}

EBTreeError::EBTreeError(const std::string& file_name, int error_code, const std::string& message)
    : std::runtime_error(message), file_name_(file_name), error_code_(error_code) {}

EBTreeError::EBTreeError(const std::string& message) : std::runtime_error(message) {}

}  // namespace didur
