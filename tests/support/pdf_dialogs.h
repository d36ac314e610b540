#pragma once
// Print dialogs for tests: every print action goes to one PDF file, as if
// the clerk had chosen it there. Installs itself for its lifetime.
#include <optional>

#include <QString>

#include "platform/widgets/print/printout.h"

namespace didur::testing {

class PdfDialogs : public PrintDialogs {
 public:
  explicit PdfDialogs(QString file) : file_(std::move(file)) { SetPrintDialogs(this); }
  ~PdfDialogs() override { SetPrintDialogs(nullptr); }
  PdfDialogs(const PdfDialogs&) = delete;
  PdfDialogs& operator=(const PdfDialogs&) = delete;

  std::optional<PrintTarget> ChoosePrinter(QWidget*, const QString& title) override {
    ++printer_asks;
    last_title = title;
    return PrintTarget::Pdf(file_);
  }
  std::optional<QString> ChoosePdfFile(QWidget*, const QString& suggested) override {
    ++pdf_asks;
    last_suggested = suggested;
    return file_;
  }

  int printer_asks = 0;
  int pdf_asks = 0;
  QString last_title;
  QString last_suggested;

 private:
  QString file_;
};

}  // namespace didur::testing
