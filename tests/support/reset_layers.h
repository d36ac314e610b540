#pragma once
// Puts the engine and the data layer back as they are before start-up, and
// then the subsystems named (Personnel, Payroll, Tax, ...), so that the next
// test starts afresh.
#include "data/globals.h"
#include "data/open_files.h"
#include "data/record_routines.h"
#include "isam/engine.h"
#include "isam/engine_internal.h"
#include "isam/engine_status.h"

namespace didur::testing {

template <class... Subsystems>
void ResetLayers(Subsystems&... subsystems) {
  if (EngineInitialized()) ExitEngine();
  Isam.reset();
  Files.reset();
  Data.reset();
  Records.reset();
  Engine.reset();
  (subsystems.reset(), ...);
}

}  // namespace didur::testing
