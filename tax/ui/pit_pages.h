#pragma once
// What the printed PIT forms share: the row of boxes filled one character
// per box, the drawing of the form's boxes with their numbers and captions,
// the payer block, the tax-office line and the purpose boxes.
#include <QString>
#include <string_view>

#include "platform/widgets/print/page.h"
#include "platform/widgets/print/printout.h"

class QWidget;

namespace didur {

// Cells 0..count-1 of the grid get one character of text each (Arial 9
// bold, centred); a cell past the end of text is emptied. Cells from count
// on are left as they are.
void FillDigitGrid(DigitGrid& grid, const QString& text, int count);
inline void FillDigitGrid(DigitGrid& grid, const QString& text) {
  FillDigitGrid(grid, text, static_cast<int>(grid.cells.size()));
}

// Mazovia record text for a page.
QString PageText(std::string_view mazovia);

// Drawing the official forms, in millimetres.
class FormDrawer {
 public:
  explicit FormDrawer(PrintPage& page) : b_(page) {}
  PageBuilder& builder() { return b_; }

  // A section band: its letter and title on grey.
  void Section(double y, const QString& title, double h = 5);
  // A box of the form: "no. caption" in small print at its top, a data
  // label (when name is given) below it. no 0 prints the caption alone.
  TextElement* Field(double x, double y, double w, double h, int no, const QString& caption,
                     const QString& name = {}, TextAlign align = TextAlign::Left);
  // A box with a row of cells under its caption.
  DigitGrid& GridField(double x, double y, double w, int no, const QString& caption, const QString& name,
                       int cells, double cell_width = 4.5);
  // A check box with its numbered caption to the right.
  CheckBox& Choice(double x, double y, const QString& name, const QString& caption, double w = 60);
  // Static text in the given size.
  void Note(double x, double y, double w, double h, const QString& text, double size = 6.5, bool bold = false,
            TextAlign align = TextAlign::Left);

  static constexpr double kLeft = 12;
  static constexpr double kWidth = 186;

 private:
  PageBuilder b_;
};

// The first row of a form: the payer's NIP (box 1, Firma_NIP), the
// document number and the status boxes; 10.5 mm high.
void DrawIdentifierRow(FormDrawer& d, double y);
// The form's symbol in large print with its title beside it and, for a
// version above 0, "(version)" under the symbol.
void DrawFormTitle(FormDrawer& d, double y, const QString& symbol, const QString& title, int version = 0);
// Box 4 "Rok" with its four cells (grid) and the words before it.
void DrawYearBox(FormDrawer& d, double y, const QString& words, const QString& grid);

// The words of section A, which each form puts its own way.
struct PlaceAndPurpose {
  QString section, office, office_label, purpose, document;
};
// Section A: the tax office (box first_no) and the purpose boxes
// ZlozenieDek and KorektaDek ("1. złożenie " / "2. korekta " + document)
// in the next; it takes 23.5 mm.
void DrawPlaceAndPurpose(FormDrawer& d, double y, int first_no, const PlaceAndPurpose& words);
// Section A of the monthly and the yearly declaration.
extern const PlaceAndPurpose kDeclarationPurpose;

// The names of the payer's address labels, which the forms spell their
// own way (the name lines are Firma1 and Firma2, the country EKraj).
struct PayerLabels {
  QString province, county, commune, street, house, flat, town, post_code, post_office;
};
extern const PayerLabels kPayerLabels;

// The payer's block (kind-31 record): identification and seat, with its
// kind boxes named kind_other (not a natural person) and kind_person.
// first_no is the number of the first box; the block takes 57 mm.
void DrawPayerBlock(FormDrawer& d, double y, int first_no, const QString& kind_other, const QString& kind_person,
                    const PayerLabels& labels = kPayerLabels);
// Fills it from Records.FirmaRec.
void FillPayerBlock(PrintPage& page, const QString& kind_other, const QString& kind_person,
                    const PayerLabels& labels = kPayerLabels);

// The taxpayer's block (Records.CurOsoba): NIP, names, birth date, PESEL
// and the permanent address, numbered from first_no; it takes 61.5 mm
// with the gap after it.
void DrawPersonBlock(FormDrawer& d, double y, int first_no);
// Fills it; a missing NIP, birth date or PESEL is warned (unless the
// caller has gathered the warnings itself) and its cells are emptied.
void FillPersonBlock(PrintPage& page, bool warn = true);
// The payer's NIP into Firma_NIP; warned so and emptied when there is none.
void FillPayerNip(PrintPage& page, bool warn = true);

// The tax office of Records.CurUrzadSk: "town ul. street number".
QString TaxOfficeLine();
// Checks the first of the purpose boxes unless correction, else the second.
void FillPurpose(PrintPage& page, bool correction, const QString& submitted = QStringLiteral("ZlozenieDek"),
                 const QString& corrected = QStringLiteral("KorektaDek"));

// A printed page of a PIT form: made once, filled by its handler before
// each copy and each preview. Its design is drawn on first use: the pages
// are made with the other windows at start-up and most sessions print none.
class TQRPitPage {
 public:
  explicit TQRPitPage(const QString& name) : page_(PageOrientation::Portrait, name) {}
  virtual ~TQRPitPage() = default;
  PrintPage& Page() {
    if (!designed_) {
      designed_ = true;
      Design();
    }
    return page_;
  }
  virtual void QuickRepBeforePrint(PrintPage& page) = 0;

 protected:
  virtual void Design() = 0;
  PrintPage page_;

 private:
  bool designed_ = false;
};

// One document of the pages in order: previewed once whatever the count
// (its "Drukuj" makes count copies, at least one), or printed in count
// copies after the print dialog, nothing for a count below 1.
void PrintPitPages(std::initializer_list<TQRPitPage*> pages, const QString& title, bool preview, int count,
                   QWidget* parent);
// The same for a printout made by the caller.
void PrintPitPrintout(Printout& out, bool preview, int count, QWidget* parent);

// An amount into a form's box, written with its picture the Polish way
// (FormatPolishAmount): blanks between thousands, a decimal comma; without
// the blanks when the box is too narrow for them, so that no digit is
// squeezed for a separator.
void SetPageAmount(TextElement& label, const char* picture, double value);

}  // namespace didur
