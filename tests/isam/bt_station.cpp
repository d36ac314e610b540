// Another station for the fileblock table's cross-process tests: a program
// of its own working on the PEOPLE fileblock through its own table, driven
// one command line at a time, answering each with one line.
//
//   open                 -> 0 | error text
//   delete INDEKS        -> 0 | error text     (the record with that index)
//   replace INDEKS NEW   -> record number      (deletes it and stores NEW,
//                                               which takes the freed record)
//   lock | unlock        -> engine code        (the whole-fileblock lock)
#include <iostream>
#include <sstream>
#include <string>

#include "tests/isam/bt_table_fixture.h"

using namespace didur;
using namespace didur::testing;

int main() {
  auto table = PeopleTable();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string cmd, a, b;
    in >> cmd >> a >> b;
    std::string answer;
    try {
      if (cmd == "open") {
        table->Open();
        answer = "0";
      } else if (cmd == "delete" || cmd == "replace") {
        a.resize(6, ' ');
        if (!table->Locate("", a, {})) throw EBTreeError("not found");
        table->Delete();
        answer = "0";
        if (cmd == "replace") {
          AddPerson(*table, b, "NOWY", "Z9");
          answer = std::to_string(table->CurRecNo());
        }
      } else if (cmd == "lock" || cmd == "unlock") {
        if (cmd == "lock")
          LockWholeFileblock(table->Fileblock);
        else
          UnlockWholeFileblock(table->Fileblock);
        answer = std::to_string(Engine.EngineOk ? 0 : Engine.EngineError);
      } else {
        answer = "unknown command";
      }
    } catch (const std::exception& e) {
      answer = e.what();
    }
    std::cout << answer << std::endl;
  }
  return 0;
}
