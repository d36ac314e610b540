#include "platform/widgets/print/print_dialog.h"

namespace didur {

WholeDocumentPrintDialog::WholeDocumentPrintDialog(QPrinter* printer, QWidget* parent, bool selection)
    : QPrintDialog(printer, parent) {
  setOption(QAbstractPrintDialog::PrintSelection, selection);
  setOption(QAbstractPrintDialog::PrintPageRange, false);
  setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  setPrintRange(QAbstractPrintDialog::AllPages);
}

void WholeDocumentPrintDialog::setVisible(bool visible) {
  QPrintDialog::setVisible(visible);
  // Qt shows its page choices (from-to, a list of pages, odd or even pages)
  // on every showing, whatever the options say.
  const QWidget* all = findChild<QWidget*>(QStringLiteral("printAll"));
  if (!visible || !all || !all->parentWidget()) return;
  for (QWidget* choice : all->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (choice != all && choice->objectName() != QLatin1String("printSelection")) choice->hide();
  }
}

}  // namespace didur
