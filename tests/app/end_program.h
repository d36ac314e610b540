#pragma once
// Program end as RunProgram makes it, and the engine's state forgotten, so
// that a test can start the program again on a fresh copy of the data.
#include "app/program_start.h"
// Before Qt, whose "slots" keyword would break it.
#include "isam/engine_internal.h"

#include "data/data_module.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "platform/widgets/window_registry.h"

namespace didur::testing {

inline void EndProgram() {
  Windows().reset();
  if (EngineInitialized()) ExitEngine();
  Isam.reset();
  Files.reset();
  Data.reset();
}

}  // namespace didur::testing
