// A second station for the document tests: prints XTest's document into a
// PDF, holding the table after filling its record until a line arrives on
// standard input.
//   document_station FOLDER INDEX PDF
#include <iostream>
#include <string>

#include <QApplication>
#include <QDir>

#include "data/ui/document_print.h"
#include "isam/engine.h"
#include "tests/data/scratch_fixture.h"
#include "tests/support/pdf_dialogs.h"

int main(int argc, char** argv) {
  using namespace didur;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 4 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) return 2;
  const std::string index = argv[2];
  testing::PdfDialogs dialogs(QString::fromLocal8Bit(argv[3]));
  std::unique_ptr<TBtTable> table = testing::XTestTable();
  DocumentRequest r;
  r.scratch = table.get();
  r.record_length = testing::kXTestLength;
  r.document = {"XTestX.QR2", "XTestX.QR2"};
  r.extra_values = {{"DrukNaPapierzeFirmowym", "N"}};
  r.fill = [&](TBtTable& t) {
    testing::FillXTest(t, index, "Stacja " + index, "praca drugiej stacji", 100);
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
  };
  const bool printed = PrintDocument(r, DocumentAction::Print);
  ExitEngine();
  return printed ? 0 : 1;
}
