#include "isam/dataset/bt_error.h"

#include "isam/engine_status.h"

namespace didur {

EBTreeError::EBTreeError(const std::string& file_name, int error_code)
    : std::runtime_error(EngineErrorText(error_code)), file_name_(file_name), error_code_(error_code) {}

EBTreeError::EBTreeError(const std::string& message) : std::runtime_error(message) {}

}  // namespace didur
