/*
 * Paints the page model with QPainter. RenderPage visits a page's elements in order with a
 * Painter, which scales millimetres to device pixels and draws each kind. Texts get their font
 * from PrintFont and are then either broken by WrapLines or condensed by OneLineFont, both
 * measured on the device that is painted on, so that the measured width matches the drawn one.
 * TextWidthMm and FitsUncondensed answer width questions without a painter, on a one-pixel image
 * that only supplies a resolution.
 */
#include "platform/widgets/print/page_renderer.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace didur {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;

// The visitor for PageElement: std::visit picks the operator() for the kind held, so a kind added
// to the variant needs an overload here before RenderPage compiles.
class Painter {
 public:
  Painter(QPainter& p, double px_per_mm)
      : p_(p), scale_(px_per_mm), dpi_(p.device() ? p.device()->logicalDpiY() : 96) {}

  QRectF Rect(const QRectF& mm) const {
    return {mm.x() * scale_, mm.y() * scale_, mm.width() * scale_, mm.height() * scale_};
  }
  QPointF Point(const QPointF& mm) const { return mm * scale_; }

  void SetPen(double width_mm) {
    QPen pen(Qt::black);
    // Half a pixel at least, so thin lines survive a small zoom: 0.2 mm at 2 pixels a millimetre
    // would be 0.4.
    pen.setWidthF(std::max(width_mm * scale_, 0.5));
    pen.setJoinStyle(Qt::MiterJoin);
    p_.setPen(pen);
    // Without a brush, drawRect leaves the inside alone; otherwise a frame could paint over its
    // box's fill.
    p_.setBrush(Qt::NoBrush);
  }

  // Wrapped text keeps its font and gets line breaks; one-line text keeps its line and may get a
  // narrower font. The pen is set anew because frames and lines change it.
  void Text(const QRectF& mm, const FontSpec& font, TextAlign align, bool wrap, const QString& text) {
    if (text.isEmpty()) return;
    const QRectF box = Rect(mm);
    QFont f = PrintFont(font, scale_, dpi_);
    if (!wrap) f = OneLineFont(f, p_.device(), box.width(), text);
    p_.setFont(f);
    p_.setPen(Qt::black);
    p_.drawText(box, TextFlags(align, wrap), wrap ? WrapLines(text, f, p_.device(), box.width()) : text);
  }

  void Frame(const QRectF& mm, double border) {
    if (border <= 0) return;
    SetPen(border);
    p_.drawRect(Rect(mm));
  }

  void operator()(const TextElement& e) { Text(e.box, e.font, e.align, e.wrap, e.text); }

  void operator()(const LineElement& e) {
    SetPen(e.width);
    p_.drawLine(Point(e.from), Point(e.to));
  }

  void operator()(const BoxElement& e) {
    // Fill first, so that the frame stays visible on top of it.
    if (e.fill) p_.fillRect(Rect(e.box), *e.fill);
    Frame(e.box, e.border);
  }

  void operator()(const DigitGrid& g) {
    for (int i = 0; i < static_cast<int>(g.cells.size()); ++i) {
      const GridCell& c = g.cells[static_cast<std::size_t>(i)];
      Frame(g.CellRect(i), g.border);
      Text(g.CellRect(i), c.font.value_or(g.font), c.align, false, c.text);
    }
  }

  void operator()(const CheckBox& c) {
    Frame(c.box, c.border);
    if (!c.checked) return;
    // The X is 85% of the box's height, turned into points: a 4 mm box gives 3.4 * 72 / 25.4,
    // about 9.6 points.
    FontSpec mark{QStringLiteral("Arial"), c.box.height() * 0.85 * kPointsPerInch / kMmPerInch, true, false};
    Text(c.box, mark, TextAlign::Center, false, QStringLiteral("X"));
  }

 private:
  QPainter& p_;
  double scale_;
  double dpi_;
};

}  // namespace

// Compares without regard to case or outer blanks. A family not listed here passes through trimmed
// and is left to Qt to resolve.
QString PrintFamily(const QString& form_family) {
  const QString f = form_family.trimmed();
  if (f.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
      f.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0 ||
      f.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Sans");
  }
  if (f.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0 ||
      f.compare(QLatin1String("Times"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Serif");
  }
  if (f.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
      f.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("Liberation Mono");
  }
  return f;
}

// At natural size the factor is 1: at 96 dpi and 96 / 25.4 pixels a millimetre, 10 points stay 10,
// and a zoom of two makes them 20. The floor of 0.5 keeps the size positive, as Qt requires.
QFont PrintFont(const FontSpec& spec, double px_per_mm, double dpi) {
  QFont font(PrintFamily(spec.family));
  // Qt turns points into pixels with the device's dpi; the page's own scale
  // (the preview's zoom) is folded into the size.
  font.setPointSizeF(std::max(spec.size * px_per_mm * kMmPerInch / dpi, 0.5));
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

double TextWidthMm(const FontSpec& spec, const QString& text) {
  // Measured at 100 pixels a millimetre, where hinting moves nothing.
  constexpr double kPxPerMm = 100;
  QImage device(1, 1, QImage::Format_RGB32);
  // 100,000 dots a metre are 2540 dpi, so PrintFont leaves the point size as it is and dividing by
  // 100 gives millimetres.
  device.setDotsPerMeterX(static_cast<int>(kPxPerMm * 1000));
  device.setDotsPerMeterY(static_cast<int>(kPxPerMm * 1000));
  const QFont font = PrintFont(spec, kPxPerMm, device.logicalDpiY());
  return QFontMetricsF(font, &device).horizontalAdvance(text) / kPxPerMm;
}

// Takes one word at a time together with the blanks before it. The word joins the current line if
// it fits, else starts the next line if it fits there alone, else is cut at the box's edge. An
// empty paragraph still yields an empty line.
QString WrapLines(const QString& text, const QFont& font, QPaintDevice* device, double width) {
  const QFontMetricsF metrics(font, device);
  const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) <= width; };
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    bool broken = false;  // the line follows a break: blanks before its first word are not drawn
    qsizetype i = 0;
    const qsizetype n = paragraph.size();
    while (i < n) {
      qsizetype w = i;
      while (w < n && paragraph[w] == QLatin1Char(' ')) ++w;
      qsizetype e = w;
      if (w == n) break;  // blanks that end a paragraph are not drawn
      while (e < n && paragraph[e] != QLatin1Char(' ')) ++e;
      const QString gap = broken && line.isEmpty() ? QString() : paragraph.mid(i, w - i);
      QString word = paragraph.mid(w, e - w);
      i = e;
      if (fits(line + gap + word)) {
        line += gap + word;
        continue;
      }
      // The blanks in gap are dropped here, as the break takes their place.
      if (!line.isEmpty() && fits(word)) {
        lines << line;
        line = word;
        broken = true;
        continue;
      }
      // A run wider than the box goes on where it stands and breaks at the
      // box's edge, as often as it takes.
      QString head = line.isEmpty() ? gap : line + gap;
      while (!word.isEmpty()) {
        // Binary search in which word.left(lo) is known to fit once lo is above 0. Rounding mid up
        // makes lo = mid always advance; with 5 letters of which 3 fit, mid is 3, then 4, and lo
        // ends at 3.
        qsizetype lo = 0, hi = word.size();  // the longest part of word that fits after head
        while (lo < hi) {
          const qsizetype mid = (lo + hi + 1) / 2;
          if (fits(head + word.left(mid)))
            lo = mid;
          else
            hi = mid - 1;
        }
        // Taking one letter even if it is too wide keeps the loop moving; with nothing taken and
        // nothing before it, it would never end. When head does hold text, lo may stay 0: that
        // text becomes a line by itself and the word is tried again from the left edge.
        if (lo == 0 && head.trimmed().isEmpty()) lo = 1;  // a box narrower than one letter
        if (lo == word.size()) {
          head += word;
          break;
        }
        lines << head + word.left(lo);
        word.remove(0, lo);
        head.clear();
        broken = true;
      }
      // The rest of the run is an open line, and the next word may still join it.
      line = head;
    }
    lines << line;
  }
  // The blanks a line was broken at are not drawn.
  for (QString& line : lines)
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return lines.join(QLatin1Char('\n'));
}

// Narrows only the letters' width, not their height. Text of 120 pixels in a box of 90 starts at
// 75 percent and goes down a percent at a time while it still measures too wide. A box under a
// hundredth of the text's width skips the loop and gets the font unchanged.
QFont OneLineFont(const QFont& font, QPaintDevice* device, double width, const QString& text) {
  const double needed = QFontMetricsF(font, device).horizontalAdvance(text);
  if (needed <= width || needed <= 0) return font;
  QFont narrow = font;
  // Stretch is whole percents; the next lower one until the text fits.
  for (int stretch = static_cast<int>(100 * width / needed); stretch >= 1; --stretch) {
    narrow.setStretch(stretch);
    if (QFontMetricsF(narrow, device).horizontalAdvance(text) <= width) break;
  }
  return narrow;
}

// Makes the same comparison as the first test of OneLineFont, but at a fixed 1200 dpi, so the
// answer does not depend on a screen or its zoom.
bool FitsUncondensed(const FontSpec& spec, double width_mm, const QString& text) {
  constexpr double kDpi = 1200;
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254));
  device.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254));
  const double px_per_mm = kDpi / kMmPerInch;
  return QFontMetricsF(PrintFont(spec, px_per_mm, kDpi), &device).horizontalAdvance(text) <= width_mm * px_per_mm;
}

int TextFlags(TextAlign align, bool wrap) {
  // Text larger than its box is drawn beyond the edge rather than cut off. No word-wrap flag is
  // set, so Qt does not break the lines of WrapLines a second time.
  int flags = Qt::TextDontClip;
  switch (align) {
    case TextAlign::Left: flags |= Qt::AlignLeft; break;
    case TextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TextAlign::Right: flags |= Qt::AlignRight; break;
  }
  // A wrapped text comes broken into lines; a one-line text stays one line
  // (a "\n" in it counts as a blank).
  flags |= wrap ? int(Qt::AlignTop) : int(Qt::AlignVCenter | Qt::TextSingleLine);
  return flags;
}

// Later elements cover earlier ones. The save and restore give the caller back its pen, brush,
// font and render hints.
void RenderPage(QPainter& painter, const PrintPage& page, double px_per_mm) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  Painter p(painter, px_per_mm);
  for (const PageElement& e : page.elements()) std::visit(p, e);
  painter.restore();
}

}  // namespace didur
