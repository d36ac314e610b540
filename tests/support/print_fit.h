#pragma once
// Whether the texts of printed pages fit: each text measured in the font
// the renderer draws it with, wrapped as it wraps, against its box; every
// box inside the sheet; no two texts of a page over each other. Used with
// every field filled to its widest (WideText), once in words and once as
// one unbroken run.
#include <algorithm>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include "data/record_layout.h"
#include "data/ui/document_print.h"
#include "platform/widgets/print/page.h"
#include "platform/widgets/print/page_renderer.h"
#include "platform/widgets/print/printout.h"

namespace didur::testing {

// How a widest text is made: in words of nine letters, as a long name or a
// phrase would be, or as one run with no blank (a code, an account number,
// a clerk's typing), which only a break inside the run keeps in its box.
enum class WideKind { Words, Unbroken };
inline constexpr WideKind kWideKinds[] = {WideKind::Words, WideKind::Unbroken};
inline const char* WideKindName(WideKind kind) { return kind == WideKind::Words ? "in words" : "unbroken"; }

// A text of `length` characters of the widest letter.
inline QString WideText(int length, WideKind kind = WideKind::Words) {
  QString s;
  for (int i = 0; i < length; ++i)
    s += (kind == WideKind::Words && i % 10 == 9) ? QLatin1Char(' ') : QLatin1Char('W');
  return s;
}

// A field whose text is digits (a date, an identifier, an amount as text),
// with the most characters it holds; 0: the field's width.
struct DigitField {
  const char* name;
  int length = 0;
};

// Every field of a scratch layout at its widest: a text field full of wide
// letters, a digit field full of digits, an amount the widest the contract
// windows take; and the firm's heading printed.
inline RecordValues WidestValues(const RecordLayout& layout, std::initializer_list<DigitField> digits,
                                 WideKind kind) {
  RecordValues values;
  for (const LayoutField& f : layout.Fields()) {
    const QString name = QString::fromLatin1(f.name.data(), static_cast<int>(f.name.size()));
    if (f.type == SchemaType::Double) {
      values.Set(name, QStringLiteral("99.999.999,99"));
      continue;
    }
    int length = static_cast<int>(f.size);
    bool digit = false;
    for (const DigitField& d : digits) {
      if (!SameFieldName(d.name, f.name)) continue;
      digit = true;
      if (d.length > 0) length = d.length;
    }
    values.Set(name, digit ? QString(length, QLatin1Char('8')) : WideText(length, kind));
  }
  values.Set(QStringLiteral("DrukNaPapierzeFirmowym"), QStringLiteral("N"));
  return values;
}

// What does not fit on the pages, one line each (empty when all fits).
inline std::vector<std::string> PrintMisfits(const std::vector<PrintPage>& pages) {
  constexpr double kDpi = 1200;
  constexpr double kPxPerMm = kDpi / 25.4;
  constexpr double kSlack = 0.05;  // mm
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254));
  device.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254));
  std::vector<std::string> misfits;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const QRectF sheet(QPointF(0, 0), pages[p].SizeMm());
    const std::string where = "page " + std::to_string(p + 1) + ": ";
    std::vector<const TextElement*> texts;
    for (const PageElement& e : pages[p].elements()) {
      const auto* t = std::get_if<TextElement>(&e);
      if (t == nullptr || t->text.isEmpty()) continue;
      texts.push_back(t);
      const std::string name = "\"" + t->text.left(40).toStdString() + "\"";
      if (!sheet.contains(t->box)) misfits.push_back(where + name + " has its box beyond the sheet");
      const QRectF box(0, 0, t->box.width() * kPxPerMm, t->box.height() * kPxPerMm);
      // Set as the renderer sets it.
      QFont font = PrintFont(t->font, kPxPerMm, kDpi);
      if (!t->wrap) font = OneLineFont(font, &device, box.width(), t->text);
      const QFontMetricsF metrics(font, &device);
      const QString text = t->wrap ? WrapLines(t->text, font, &device, box.width()) : t->text;
      const QRectF needed = metrics.boundingRect(box, TextFlags(t->align, t->wrap), text);
      const double width = needed.width() / kPxPerMm;
      const double height = needed.height() / kPxPerMm;
      if (width > t->box.width() + kSlack || height > t->box.height() + kSlack)
        misfits.push_back(where + name + " needs " + std::to_string(width) + " x " + std::to_string(height) +
                          " mm in a box of " + std::to_string(t->box.width()) + " x " +
                          std::to_string(t->box.height()));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        if (texts[i]->box.intersected(texts[j]->box).height() > kSlack &&
            texts[i]->box.intersected(texts[j]->box).width() > kSlack)
          misfits.push_back(where + "\"" + texts[i]->text.left(30).toStdString() + "\" and \"" +
                            texts[j]->text.left(30).toStdString() + "\" overlap");
  }
  return misfits;
}

// Faults of a form's own drawing, before any fill: a check box, a row of
// cells, a value place or a text that a frame, a line or a cell border runs
// through; and a text with a run of blanks inside one of its lines, which
// stands for a line break the form meant and, set as a gap, leaves the
// words after it at the end of the line, read before the line they begin.
inline std::vector<std::string> FormLayoutFaults(const PrintPage& page) {
  constexpr double kDpi = 1200;
  constexpr double kPxPerMm = kDpi / 25.4;
  constexpr double kSlack = 0.05;  // mm
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254));
  device.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254));

  struct Border {
    std::size_t owner;
    QPointF from, to;
  };
  struct Place {
    std::size_t owner;
    QRectF rect;
    std::string what;
  };
  std::vector<Border> borders;
  std::vector<Place> places;
  std::vector<std::string> faults;
  const auto frame = [&](std::size_t owner, const QRectF& r) {
    borders.push_back({owner, r.topLeft(), r.topRight()});
    borders.push_back({owner, r.bottomLeft(), r.bottomRight()});
    borders.push_back({owner, r.topLeft(), r.bottomLeft()});
    borders.push_back({owner, r.topRight(), r.bottomRight()});
  };
  static const QRegularExpression gap(QStringLiteral("\\S {2,}\\S"));
  const auto& elements = page.elements();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const PageElement& e = elements[i];
    if (const auto* line = std::get_if<LineElement>(&e)) {
      borders.push_back({i, line->from, line->to});
    } else if (const auto* box = std::get_if<BoxElement>(&e)) {
      if (box->border > 0) frame(i, box->box);
    } else if (const auto* grid = std::get_if<DigitGrid>(&e)) {
      if (grid->border > 0)
        for (int c = 0; c < static_cast<int>(grid->cells.size()); ++c) frame(i, grid->CellRect(c));
      places.push_back({i, grid->Bounds(), "the row of cells " + grid->name.toStdString()});
    } else if (const auto* check = std::get_if<CheckBox>(&e)) {
      frame(i, check->box);
      places.push_back({i, check->box, "the check box " + check->name.toStdString()});
    } else if (const auto* text = std::get_if<TextElement>(&e)) {
      if (text->data) {
        places.push_back({i, text->box, "the value place " + text->name.toStdString()});
        continue;
      }
      if (text->text.isEmpty()) continue;
      const QRectF box(text->box.topLeft() * kPxPerMm, text->box.size() * kPxPerMm);
      QFont font = PrintFont(text->font, kPxPerMm, kDpi);
      if (!text->wrap) font = OneLineFont(font, &device, box.width(), text->text);
      const QString set = text->wrap ? WrapLines(text->text, font, &device, box.width()) : text->text;
      const QRectF ink = QFontMetricsF(font, &device).boundingRect(box, TextFlags(text->align, text->wrap), set);
      const std::string name = "the text \"" + text->text.simplified().left(40).toStdString() + "\"";
      places.push_back({i, QRectF(ink.topLeft() / kPxPerMm, ink.size() / kPxPerMm), name});
      for (const QString& line : set.split(QLatin1Char('\n')))
        if (gap.match(line).hasMatch())
          faults.push_back(name + " has a gap of blanks in its line \"" + line.simplified().toStdString() + "\"");
    }
  }
  // A border cuts a place when it runs inside it, not along its edge.
  for (const Place& p : places) {
    const QRectF inner = p.rect.adjusted(kSlack, kSlack, -kSlack, -kSlack);
    for (const Border& b : borders) {
      if (b.owner == p.owner || inner.isEmpty()) continue;
      // The forms' frames and rules run across the page or down it.
      const QRectF span = QRectF(b.from, b.to).normalized();
      const bool across = span.height() < kSlack;
      const bool overlaps = span.left() < inner.right() && span.right() > inner.left() &&
                            span.top() < inner.bottom() && span.bottom() > inner.top();
      const bool inside = across ? span.top() > inner.top() && span.top() < inner.bottom()
                                 : span.left() > inner.left() && span.left() < inner.right();
      if (!overlaps || !inside) continue;
      const std::string at = across ? "y " + std::to_string(span.top()) : "x " + std::to_string(span.left());
      faults.push_back(p.what + " is cut by a border at " + at + " mm");
      break;
    }
  }
  return faults;
}

// The pages printed to a PDF, for a person to look at.
inline bool WritePdf(const std::vector<PrintPage>& pages, const QString& file_name) {
  Printout out(file_name);
  for (const PrintPage& page : pages) out.Own(page);
  return Print(out, PrintTarget::Pdf(file_name));
}

}  // namespace didur::testing
