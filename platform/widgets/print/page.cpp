/*
 * Holds the lookups of a page's named elements and the builder calls that append new ones.
 * PageBuilder writes into the PrintPage it was given, and the reference it returns points at the
 * element inside the page, so a caller can still change it there. Fill steps later reach elements
 * by kind and name through FindNamed, with Required turning a miss into an exception.
 */
#include "platform/widgets/print/page.h"

#include <stdexcept>

namespace didur {
namespace {

// Names the kind for the exception text of Required; the choice is made at compile time.
template <class E>
const char* KindName() {
  if constexpr (std::is_same_v<E, TextElement>) return "label";
  if constexpr (std::is_same_v<E, DigitGrid>) return "digit grid";
  if constexpr (std::is_same_v<E, CheckBox>) return "check box";
  if constexpr (std::is_same_v<E, BoxElement>) return "box";
  return "element";
}

}  // namespace

QSizeF PrintPage::SizeMm() const {
  return orientation_ == PageOrientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

// Takes the first match in drawing order, so a second element of the same kind and name is never
// reached. Kind counts too: a label and a grid may share a name. The const_cast lets one search
// serve both the const and the non-const accessors, and the const ones give the constness back in
// their return type.
template <class E>
E* PrintPage::FindNamed(const QString& name) const {
  for (const PageElement& e : elements_) {
    if (const E* found = std::get_if<E>(&e); found && found->name == name) return const_cast<E*>(found);
  }
  return nullptr;
}

template <class E>
static E& Required(E* found, const QString& page, const QString& name) {
  if (!found) {
    throw std::out_of_range("Page " + page.toStdString() + " has no " + KindName<E>() + " " +
                            name.toStdString());
  }
  return *found;
}

// Matches on the name alone and does not look at the data flag. FindLabel is the variant for names
// that may be absent.
TextElement& PrintPage::Label(const QString& name) { return Required(FindNamed<TextElement>(name), name_, name); }
DigitGrid& PrintPage::Grid(const QString& name) { return Required(FindNamed<DigitGrid>(name), name_, name); }
CheckBox& PrintPage::Check(const QString& name) { return Required(FindNamed<CheckBox>(name), name_, name); }
BoxElement& PrintPage::Box(const QString& name) { return Required(FindNamed<BoxElement>(name), name_, name); }
const TextElement& PrintPage::Label(const QString& name) const {
  return Required(FindNamed<TextElement>(name), name_, name);
}
const DigitGrid& PrintPage::Grid(const QString& name) const {
  return Required(FindNamed<DigitGrid>(name), name_, name);
}
const CheckBox& PrintPage::Check(const QString& name) const {
  return Required(FindNamed<CheckBox>(name), name_, name);
}
TextElement* PrintPage::FindLabel(const QString& name) { return FindNamed<TextElement>(name); }

// Applies to what is added afterwards: elements take a copy of the font, so those already on the
// page keep theirs.
PageBuilder& PageBuilder::Font(const QString& family, double size, bool bold, bool italic) {
  font_ = FontSpec{family, size, bold, italic};
  return *this;
}

// The braces fill TextElement by position, here and in the calls below, so the order of the
// struct's fields matters.
TextElement& PageBuilder::Text(double x, double y, double w, double h, const QString& text, TextAlign align) {
  return page_.Add(TextElement{{}, false, QRectF(x, y, w, h), font_, align, false, text});
}

TextElement& PageBuilder::Wrapped(double x, double y, double w, double h, const QString& text,
                                  TextAlign align) {
  return page_.Add(TextElement{{}, false, QRectF(x, y, w, h), font_, align, true, text});
}

TextElement& PageBuilder::Label(const QString& name, double x, double y, double w, double h, TextAlign align) {
  return page_.Add(TextElement{name, true, QRectF(x, y, w, h), font_, align, false, {}});
}

LineElement& PageBuilder::Line(double x1, double y1, double x2, double y2, double width) {
  return page_.Add(LineElement{QPointF(x1, y1), QPointF(x2, y2), width});
}

// The box gets no name; to find it later through PrintPage::Box, set one on the returned
// reference.
BoxElement& PageBuilder::Box(double x, double y, double w, double h, double border, std::optional<QColor> fill) {
  return page_.Add(BoxElement{{}, QRectF(x, y, w, h), border, fill});
}

DigitGrid& PageBuilder::Grid(const QString& name, double x, double y, int cells, double cell_width,
                             double height) {
  DigitGrid g;
  g.name = name;
  g.origin = QPointF(x, y);
  g.cell_width = cell_width;
  g.height = height;
  g.font = font_;
  // The cells start empty, centred and without a font of their own. The count must not be
  // negative, as the cast would turn it into a huge size.
  g.cells.resize(static_cast<std::size_t>(cells));
  return page_.Add(std::move(g));
}

// Does not use the current font; the renderer sizes the mark from the box.
CheckBox& PageBuilder::Check(const QString& name, double x, double y, double size) {
  return page_.Add(CheckBox{name, QRectF(x, y, size, size), 0.2, false});
}

}  // namespace didur
