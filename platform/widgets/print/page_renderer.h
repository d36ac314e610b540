#pragma once
// The one renderer of pages: paints a PrintPage on any paint device (a printer, a
// PDF writer, the preview), text as text. The forms' "Arial" is drawn with
// Liberation Sans, its metric twin, chosen here by name rather than left to
// the machine's font substitution; "Times New Roman" and "Courier New" go to
// Liberation Serif and Liberation Mono likewise.
#include <QFont>

#include "platform/widgets/print/page.h"

class QPainter;

namespace didur {

// The family that draws a form's family.
QString PrintFamily(const QString& form_family);

// The font for spec on a device of dpi dots per inch when one millimetre of
// the page takes px_per_mm device pixels (the preview's zoom included).
QFont PrintFont(const FontSpec& spec, double px_per_mm, double dpi);

// Paints page with its top-left corner at the painter's origin.
void RenderPage(QPainter& painter, const PrintPage& page, double px_per_mm);

}  // namespace didur
