// A second station for the contract documents' tests: claims XZlecenia,
// puts its own row there and holds the table until a line arrives on
// standard input.
//   contract_station FOLDER INDEX
#include <iostream>
#include <string>

#include <QCoreApplication>
#include <QDir>

#include "data/scratch_table.h"
#include "isam/dataset/bt_table.h"
#include "isam/engine.h"
#include "payroll/contract_documents.h"

int main(int argc, char** argv) {
  using namespace didur;
  QCoreApplication app(argc, argv);
  if (argc != 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) return 2;
  TBtTable table;
  SetUpContractScratch(table, ContractKind::Mandate);
  {
    std::unique_ptr<ScratchSession> session = ScratchSession::Begin(table, layouts::XZlecenia.RecordLength());
    if (!session) return 1;
    session->AddRecord([&](TBtTable& t) { t.FieldByName("IndeksOsob").SetAsString(argv[2]); });
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
  }
  ExitEngine();
  return 0;
}
