/*
 * Prints the pages of a printout to a printer or a PDF file, for as many copies as asked. The
 * dialog functions obtain a target from the dialogs in force and pass it to Print, which picks the
 * path by whether the target holds a printer. Both paths set up their device, begin a painter and
 * share PaintCopies, which runs each page's fill step just before rendering it. Failures to open
 * or write are reported to the user and give false, while exceptions from fill steps end the
 * output and travel on.
 */
#include "platform/widgets/print/printout.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "platform/prompts.h"
#include "platform/widgets/print/page_renderer.h"
#include "platform/widgets/print/print_dialog.h"

namespace didur {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPdfResolution = 1200;

QPageLayout A4Layout(PageOrientation o) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     o == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void CannotPrint(const QString& reason) {
  CurrentPrompts().Error(("Nie można drukować: " + reason).toStdString());
}

// Names a missing folder first, since that is the more precise reason; otherwise the file itself
// is blamed.
QString CannotWrite(const QString& file_name) {
  const QFileInfo folder(QFileInfo(file_name).absolutePath());
  if (!folder.isDir()) return "nie ma folderu " + QDir::toNativeSeparators(folder.filePath());
  return "nie można zapisać pliku " + QDir::toNativeSeparators(file_name);
}

// Fills and paints every page of every copy on a device whose painter is
// active; the device is at page 1 with page 1's layout.
void PaintCopies(Printout& printout, QPagedPaintDevice& device, QPainter& painter, int copies) {
  // Taken once for the whole run, so the resolution must be set before painting starts; at 1200
  // dpi it is about 47.24.
  const double px_per_mm = painter.device()->logicalDpiX() / kMmPerInch;
  bool first = true;
  for (int copy = 0; copy < copies; ++copy) {
    for (int i = 0; i < printout.PageCount(); ++i) {
      if (!first) {
        // A new layout applies from the next page, so it is set before newPage. The first page is
        // skipped because beginning the painter has already opened it: 2 copies of 3 pages call
        // newPage 5 times.
        device.setPageLayout(A4Layout(printout.Orientation(i)));
        device.newPage();
      }
      first = false;
      RenderPage(painter, printout.Prepare(i), px_per_mm);
    }
  }
}

bool PrintPdf(Printout& printout, const QString& file_name, int copies) {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so an earlier
  // file of that name survives a failed print.
  QSaveFile file(file_name);
  if (!file.open(QIODevice::WriteOnly)) {
    CannotPrint(CannotWrite(file_name));
    return false;
  }
  {
    QPdfWriter writer(&file);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("DIDUR"));
    writer.setTitle(printout.title());
    writer.setPageLayout(A4Layout(printout.Orientation(0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
      file.cancelWriting();
      CannotPrint("nie można utworzyć pliku PDF " + QDir::toNativeSeparators(file_name));
      return false;
    }
    try {
      PaintCopies(printout, writer, painter, copies);
    } catch (...) {
      // The painter ends while the writer and file still exist; cancelling then discards the
      // partial PDF before the exception goes on.
      painter.end();
      file.cancelWriting();
      throw;
    }
    // Ending the painter completes the PDF, so it has to come before commit.
    painter.end();
  }
  if (!file.commit()) {
    CannotPrint(CannotWrite(file_name));
    return false;
  }
  return true;
}

bool PrintOnPrinter(Printout& printout, QPrinter& printer, int copies) {
  // PaintCopies repeats the pages itself; a printer count of 2 as well would turn 2 copies into 4.
  // These settings must be in place before begin starts the job.
  printer.setCopyCount(1);
  printer.setFullPage(true);
  printer.setPageLayout(A4Layout(printout.Orientation(0)));
  if (printer.docName().isEmpty()) printer.setDocName(printout.title());
  QPainter painter;
  if (!painter.begin(&printer)) {
    CannotPrint("drukarka " + printer.printerName() + " nie przyjmuje wydruku");
    return false;
  }
  try {
    PaintCopies(printout, printer, painter, copies);
  } catch (...) {
    // Aborted before the painter ends, because ending it normally would finish the job with the
    // pages painted so far.
    printer.abort();
    painter.end();
    throw;
  }
  return painter.end();
}

class QtPrintDialogs : public PrintDialogs {
 public:
  std::optional<PrintTarget> ChoosePrinter(QWidget* parent, const QString& title) override {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(title);
    WholeDocumentPrintDialog dialog(printer.get(), parent);
    if (!title.isEmpty()) dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The count typed in the dialog moves from the printer to the target, where Print multiplies
    // it by the caller's count.
    const int copies = std::max(1, printer->copyCount());
    printer->setCopyCount(1);
    return PrintTarget::Printer(std::move(printer), copies);
  }

  std::optional<QString> ChoosePdfFile(QWidget* parent, const QString& suggested) override {
    const QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("Zapisz PDF"), suggested,
                                                      QStringLiteral("PDF (*.pdf)"));
    if (name.isEmpty()) return std::nullopt;
    return name;
  }
};

QtPrintDialogs& QtDialogs() {
  static QtPrintDialogs dialogs;
  return dialogs;
}

PrintDialogs* g_dialogs = nullptr;

// Other characters become underscores, so a slash in a title cannot act as a folder separator:
// "PIT-11 / 2" gives "PIT-11___2.pdf" in the current folder. Letters outside ASCII are kept.
QString SuggestedPdfName(const QString& title) {
  QString base;
  for (QChar c : title.trimmed()) base += (c.isLetterOrNumber() || c == '-' || c == '_') ? c : QChar('_');
  if (base.isEmpty()) base = QStringLiteral("wydruk");
  return QDir::current().filePath(base + ".pdf");
}

}  // namespace

Printout& Printout::Add(PrintPage& page, FillStep fill) {
  // The empty deleter lets borrowed and owned pages share one entry type. The caller's page must
  // outlive the printout.
  entries_.push_back({std::shared_ptr<PrintPage>(&page, [](PrintPage*) {}), std::move(fill)});
  return *this;
}

Printout& Printout::Own(PrintPage page) {
  entries_.push_back({std::make_shared<PrintPage>(std::move(page)), {}});
  return *this;
}

// Reads the page without filling it. PaintCopies asks before Prepare, so a page's orientation must
// be settled before its fill step runs.
PageOrientation Printout::Orientation(int i) const {
  return entries_.at(static_cast<std::size_t>(i)).page->orientation();
}

// The reference is to the stored page, not a copy, so the next fill of that page changes what the
// caller sees. An index out of range throws std::out_of_range.
const PrintPage& Printout::Prepare(int i) {
  Entry& e = entries_.at(static_cast<std::size_t>(i));
  if (e.fill) e.fill(*e.page);
  return *e.page;
}

PrintTarget PrintTarget::Pdf(QString file_name) {
  PrintTarget t;
  t.pdf_file_ = std::move(file_name);
  return t;
}

PrintTarget PrintTarget::Printer(std::shared_ptr<QPrinter> printer, int copies) {
  PrintTarget t;
  t.printer_ = std::move(printer);
  t.copies_ = std::max(1, copies);
  return t;
}

bool Print(Printout& printout, const PrintTarget& target, int copies) {
  // Both print paths read the orientation of page 0, so an empty printout must stop here.
  if (copies < 1 || printout.PageCount() == 0) return false;
  // A caller's 2 copies and 3 from the dialog make 6; a PDF target counts as 1.
  copies *= target.copies();
  return target.IsPdf() ? PrintPdf(printout, target.PdfFile(), copies)
                        : PrintOnPrinter(printout, *target.printer(), copies);
}

PrintDialogs& CurrentPrintDialogs() { return g_dialogs ? *g_dialogs : QtDialogs(); }

void SetPrintDialogs(PrintDialogs* d) { g_dialogs = d; }

bool PrintWithDialog(Printout& printout, int copies, QWidget* parent) {
  // Checked before asking, so no dialog appears when there is nothing to print.
  if (copies < 1 || printout.PageCount() == 0) return false;
  std::optional<PrintTarget> target = CurrentPrintDialogs().ChoosePrinter(parent, printout.title());
  return target && Print(printout, *target, copies);
}

bool SavePdfWithDialog(Printout& printout, QWidget* parent) {
  if (printout.PageCount() == 0) return false;
  std::optional<QString> file = CurrentPrintDialogs().ChoosePdfFile(parent, SuggestedPdfName(printout.title()));
  return file && Print(printout, PrintTarget::Pdf(*file), 1);
}

}  // namespace didur
