#pragma once
// A printout: its pages in order, each with a fill step (a form's
// before-print handler) that sets the page's data just before the page is
// printed. Every print path takes its target, a printer or a PDF file, so a
// test prints through the same code as a clerk's printer.
//
//   Printout out("PIT-11");
//   out.Add(page1, [&](PrintPage& p) { p.Label("Firma1").text = ...; });
//   out.Add(page2, fill2);
//   PrintWithDialog(out, copies, this);   // "Drukuj": Qt's print dialog once
//   ShowPreview(out, 1, this);            // "Podgląd" (preview_form.h)
//   Print(out, PrintTarget::Pdf("pit11.pdf"));
//
// Copies are made here, all pages of copy 1 before those of copy 2, the
// printer's own copy count left at 1; each copy runs the fill steps again,
// so a page's warnings come once per copy. A preview runs them once when it
// opens, never from a repaint.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "platform/widgets/print/page.h"

class QPrinter;
class QWidget;

namespace didur {

using FillStep = std::function<void(PrintPage&)>;

class Printout {
 public:
  explicit Printout(QString title = {}) : title_(std::move(title)) {}

  const QString& title() const { return title_; }

  // A page the caller keeps (a form page made once, filled anew each time).
  Printout& Add(PrintPage& page, FillStep fill = {});
  // A page the printout keeps (the pages of a list report).
  Printout& Own(PrintPage page);

  int PageCount() const { return static_cast<int>(entries_.size()); }
  PageOrientation Orientation(int i) const;
  // Runs page i's fill step, then gives the page to render.
  const PrintPage& Prepare(int i);

 private:
  struct Entry {
    std::shared_ptr<PrintPage> page;
    FillStep fill;
  };
  QString title_;
  std::vector<Entry> entries_;
};

class PrintTarget {
 public:
  // A PDF written to a temporary file and renamed to file_name when complete.
  static PrintTarget Pdf(QString file_name);
  // A printer set up by the print dialog; copies asked there multiply the
  // caller's count.
  static PrintTarget Printer(std::shared_ptr<QPrinter> printer, int copies = 1);

  bool IsPdf() const { return !printer_; }
  const QString& PdfFile() const { return pdf_file_; }
  QPrinter* printer() const { return printer_.get(); }
  int copies() const { return copies_; }

 private:
  QString pdf_file_;
  std::shared_ptr<QPrinter> printer_;
  int copies_ = 1;
};

// Prints copies copies of the printout. A target that cannot be opened is
// told to the clerk ("Nie można drukować: " and the reason) and leaves no
// file; false then, or when copies is below 1. A fill step's exception
// propagates and leaves no file either.
bool Print(Printout& printout, const PrintTarget& target, int copies = 1);

// The choices a print action asks of the clerk: Qt's print dialog and file
// dialog in the program, a scripted double in tests.
class PrintDialogs {
 public:
  virtual ~PrintDialogs() = default;
  // The printer for one print action; nullopt when the clerk cancels.
  virtual std::optional<PrintTarget> ChoosePrinter(QWidget* parent, const QString& title) = 0;
  // The PDF file to write; nullopt when the clerk cancels.
  virtual std::optional<QString> ChoosePdfFile(QWidget* parent, const QString& suggested) = 0;
};

// The dialogs in force: Qt's until a test installs its own.
PrintDialogs& CurrentPrintDialogs();
// Installs d (not owned); nullptr restores Qt's dialogs.
void SetPrintDialogs(PrintDialogs* d);

// "Drukuj": asks for the printer once, then prints; false when cancelled or
// failed.
bool PrintWithDialog(Printout& printout, int copies = 1, QWidget* parent = nullptr);
// "Zapisz PDF…": asks for the file, then writes one copy.
bool SavePdfWithDialog(Printout& printout, QWidget* parent = nullptr);

}  // namespace didur
