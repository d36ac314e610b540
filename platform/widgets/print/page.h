#pragma once
// The page model of the printed forms and reports: one A4 sheet, portrait or
// landscape, its elements placed in millimetres from the paper's top-left
// corner. A page is a value; the renderer (page_renderer.h) paints it on a
// printer, a PDF or the preview.
//
// Elements:
//   text        static text or a named data label; one line centred
//               vertically in its box, or wrapped inside the box from its top
//   line        from one point to another
//   box         a frame of a border width, optionally filled
//   digit grid  one row of cells of one width, one character centred per cell;
//               a cell may take a font of its own
//   check box   a square frame holding an "X" when checked
// Fill steps reach elements by their control names: page.Label("Firma1"),
// page.Grid("Firma_NIP"), page.Check("ZlozenieDek").
//
// Writing a page (PageBuilder, millimetres):
//   PrintPage page;
//   PageBuilder b(page);
//   b.Font("Arial", 14, true).Text(20, 15, 170, 8, "PIT-11", TextAlign::Center);
//   b.Font("Arial", 8);
//   b.Box(15, 30, 180, 20, 0.3);
//   b.Text(17, 31, 60, 4, "1. Identyfikator podatkowy NIP płatnika");
//   b.Grid("Firma_NIP", 17, 36, 13, 5, 6);
//   b.Label("Firma1", 17, 44, 120, 5);
//   b.Check("ZlozenieDek", 120, 36, 4);
//   b.Line(15, 52, 195, 52, 0.5);
//   b.Wrapped(15, 60, 180, 30, "Pouczenie ...");
// and filling it:
//   page.Label("Firma1").text = ToQString(MazoviaToWin1250(name));
//   page.Check("ZlozenieDek").checked = true;
//   page.Grid("Firma_NIP").cells[0].text = "1";
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QString>

namespace didur {

enum class PageOrientation { Portrait, Landscape };
enum class TextAlign { Left, Center, Right };

// A font as the forms name it; "Arial" and the other families of the forms
// are drawn with their metric twins (page_renderer.h).
struct FontSpec {
  QString family = QStringLiteral("Arial");
  double size = 10;  // points
  bool bold = false;
  bool italic = false;

  bool operator==(const FontSpec&) const = default;
};

struct TextElement {
  QString name;       // the data label's name; may be empty for static text
  bool data = false;  // a data label, filled by a fill step
  QRectF box;         // mm
  FontSpec font;
  TextAlign align = TextAlign::Left;
  bool wrap = false;
  QString text;
};

struct LineElement {
  QPointF from, to;   // mm
  double width = 0.2;  // mm
};

struct BoxElement {
  QString name;
  QRectF box;           // mm
  double border = 0.2;  // mm; 0 draws no frame
  std::optional<QColor> fill;
};

struct GridCell {
  QString text;
  std::optional<FontSpec> font;  // the grid's font when empty
  TextAlign align = TextAlign::Center;
};

struct DigitGrid {
  QString name;
  QPointF origin;          // mm, top-left corner of the first cell
  double cell_width = 5;   // mm
  double height = 6;       // mm
  double border = 0.2;     // mm
  FontSpec font;
  std::vector<GridCell> cells;

  QRectF CellRect(int i) const {
    return {origin.x() + i * cell_width, origin.y(), cell_width, height};
  }
  QRectF Bounds() const {
    return {origin.x(), origin.y(), cell_width * static_cast<double>(cells.size()), height};
  }
};

struct CheckBox {
  QString name;
  QRectF box;  // mm
  double border = 0.2;
  bool checked = false;
};

using PageElement = std::variant<TextElement, LineElement, BoxElement, DigitGrid, CheckBox>;

class PrintPage {
 public:
  explicit PrintPage(PageOrientation orientation = PageOrientation::Portrait, QString name = {})
      : orientation_(orientation), name_(std::move(name)) {}

  PageOrientation orientation() const { return orientation_; }
  void SetOrientation(PageOrientation o) { orientation_ = o; }
  const QString& name() const { return name_; }
  // 210 x 297 mm, or 297 x 210 mm in landscape.
  QSizeF SizeMm() const;

  // Elements in drawing order; adding never moves those already there.
  std::deque<PageElement>& elements() { return elements_; }
  const std::deque<PageElement>& elements() const { return elements_; }
  template <class E>
  E& Add(E element) {
    return std::get<E>(elements_.emplace_back(std::move(element)));
  }

  // The named element of that kind; std::out_of_range when the page has
  // none (a fault of the page's code, not of the data).
  TextElement& Label(const QString& name);
  DigitGrid& Grid(const QString& name);
  CheckBox& Check(const QString& name);
  BoxElement& Box(const QString& name);
  const TextElement& Label(const QString& name) const;
  const DigitGrid& Grid(const QString& name) const;
  const CheckBox& Check(const QString& name) const;
  // nullptr when no text element has that name.
  TextElement* FindLabel(const QString& name);

 private:
  template <class E>
  E* FindNamed(const QString& name) const;

  PageOrientation orientation_;
  QString name_;
  std::deque<PageElement> elements_;
};

// Adds elements to a page in millimetres, with a current font for the texts,
// grids and check boxes that follow. The references it returns stay valid
// for the page's life.
class PageBuilder {
 public:
  explicit PageBuilder(PrintPage& page) : page_(page) {}

  PageBuilder& Font(const QString& family, double size, bool bold = false, bool italic = false);
  PageBuilder& Font(const FontSpec& font) {
    font_ = font;
    return *this;
  }
  const FontSpec& CurrentFont() const { return font_; }

  TextElement& Text(double x, double y, double w, double h, const QString& text,
                    TextAlign align = TextAlign::Left);
  // Text wrapped inside its box, from the box's top.
  TextElement& Wrapped(double x, double y, double w, double h, const QString& text,
                       TextAlign align = TextAlign::Left);
  // A named data label, empty until a fill step sets its text.
  TextElement& Label(const QString& name, double x, double y, double w, double h,
                     TextAlign align = TextAlign::Left);
  LineElement& Line(double x1, double y1, double x2, double y2, double width = 0.2);
  BoxElement& Box(double x, double y, double w, double h, double border = 0.2,
                  std::optional<QColor> fill = std::nullopt);
  DigitGrid& Grid(const QString& name, double x, double y, int cells, double cell_width,
                  double height);
  CheckBox& Check(const QString& name, double x, double y, double size = 4);

 private:
  PrintPage& page_;
  FontSpec font_;
};

}  // namespace didur
