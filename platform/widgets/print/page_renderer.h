#pragma once
// The one renderer of pages: paints a PrintPage on any paint device (a printer, a
// PDF writer, the preview), text as text. The forms' "Arial" is drawn with
// Liberation Sans, its metric twin, chosen here by name rather than left to
// the machine's font substitution; "Times New Roman" and "Courier New" go to
// Liberation Serif and Liberation Mono likewise.
//
// Every text stays in its box. A wrapped text breaks at blanks; a run of
// letters wider than its box (a code, an account number, a name typed
// without blanks) breaks at the box's edge rather than running past it. A
// one-line text, a value in a box of a form, stays one line and is
// condensed to the box's width when it is wider.
#include <QFont>

#include "platform/widgets/print/page.h"

class QPaintDevice;
class QPainter;

namespace didur {

// The family that draws a form's family.
QString PrintFamily(const QString& form_family);

// The font for spec on a device of dpi dots per inch when one millimetre of
// the page takes px_per_mm device pixels (the preview's zoom included).
QFont PrintFont(const FontSpec& spec, double px_per_mm, double dpi);

// The width in millimetres that a one-line text takes in spec's font: for
// texts set one after another as one word.
double TextWidthMm(const FontSpec& spec, const QString& text);

// The text of a wrapped element as it is set in a box `width` device pixels
// wide on device: its lines joined by "\n" (a "\n" of the text always
// breaks).
QString WrapLines(const QString& text, const QFont& font, QPaintDevice* device, double width);

// The font of a one-line element: the element's own, condensed just enough
// for a text wider than its box of `width` device pixels.
QFont OneLineFont(const QFont& font, QPaintDevice* device, double width, const QString& text);

// Whether text fits on one line of a box width_mm wide in the font of spec
// without being condensed, measured as a PDF of the page sets it.
bool FitsUncondensed(const FontSpec& spec, double width_mm, const QString& text);

// The QPainter::drawText flags of a text element whose wrapped text has
// been broken by WrapLines.
int TextFlags(TextAlign align, bool wrap);

// Paints page with its top-left corner at the painter's origin.
void RenderPage(QPainter& painter, const PrintPage& page, double px_per_mm);

}  // namespace didur
