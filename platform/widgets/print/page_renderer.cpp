#include "platform/widgets/print/page_renderer.h"

#include <algorithm>

#include <QPaintDevice>
#include <QPainter>

namespace didur {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;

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
    pen.setWidthF(std::max(width_mm * scale_, 0.5));
    pen.setJoinStyle(Qt::MiterJoin);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
  }

  void Text(const QRectF& mm, const FontSpec& font, TextAlign align, bool wrap, const QString& text) {
    if (text.isEmpty()) return;
    p_.setFont(PrintFont(font, scale_, dpi_));
    p_.setPen(Qt::black);
    int flags = Qt::TextDontClip;
    switch (align) {
      case TextAlign::Left: flags |= Qt::AlignLeft; break;
      case TextAlign::Center: flags |= Qt::AlignHCenter; break;
      case TextAlign::Right: flags |= Qt::AlignRight; break;
    }
    flags |= wrap ? (Qt::AlignTop | Qt::TextWordWrap) : (Qt::AlignVCenter | Qt::TextSingleLine);
    p_.drawText(Rect(mm), flags, text);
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
    FontSpec mark{QStringLiteral("Arial"), c.box.height() * 0.85 * kPointsPerInch / kMmPerInch, true, false};
    Text(c.box, mark, TextAlign::Center, false, QStringLiteral("X"));
  }

 private:
  QPainter& p_;
  double scale_;
  double dpi_;
};

}  // namespace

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

void RenderPage(QPainter& painter, const PrintPage& page, double px_per_mm) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  Painter p(painter, px_per_mm);
  for (const PageElement& e : page.elements()) std::visit(p, e);
  painter.restore();
}

}  // namespace didur
