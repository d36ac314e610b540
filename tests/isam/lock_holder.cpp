// Holds region locks in a process of its own, for the lock tests: open-file-
// description locks conflict only between separate opens, and a real second
// station is a second program.
//   lock_holder FILE START LENGTH [START LENGTH ...]
// Takes each region with the network strategy (one try), prints "held" or
// "refused", then keeps the locks until its standard input closes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "isam/file_layer.h"
#include "isam/lock_list.h"

int main(int argc, char** argv) {
  using namespace didur;
  if (argc < 4 || argc % 2 != 0) return 2;
  Locks.ChooseStrategy(2);
  IsamFile f;
  if (!FileOpen(f, argv[1], FileAccess::ReadWrite, FileShare::Shared)) return 3;
  bool ok = true;
  for (int i = 2; i + 1 < argc; i += 2) {
    ok = ok && Locks.Lock(f.handle, std::atoll(argv[i]), std::atoll(argv[i + 1]), 0, 0);
  }
  std::puts(ok ? "held" : "refused");
  std::fflush(stdout);
  for (int c = std::getchar(); c != EOF; c = std::getchar()) {
  }
  return FileClose(f).ok() ? 0 : 4;
}
