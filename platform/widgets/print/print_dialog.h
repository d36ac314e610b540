#pragma once
// Qt's print dialog offering no page range: the whole document, and the
// selection when the caller allows it. Every print of the program prints all
// its pages, so a range the clerk typed would be ignored.
#include <QPrintDialog>

namespace didur {

class WholeDocumentPrintDialog : public QPrintDialog {
 public:
  WholeDocumentPrintDialog(QPrinter* printer, QWidget* parent, bool selection = false);

  void setVisible(bool visible) override;
};

}  // namespace didur
