#pragma once
// A sample form page for the printing tests: a name label, an amount label,
// a 13-cell NIP grid and two check boxes among the texts, frames and lines
// of a small form. The geometry is public so tests can find the elements'
// boxes in the PDF.
#include <QString>

#include "platform/widgets/print/page.h"

namespace didur::testing {

struct SamplePageGeometry {
  static constexpr double kGridX = 20, kGridY = 60, kCellWidth = 6, kCellHeight = 7;
  static constexpr int kNipCells = 13;
  static constexpr double kCheckY = 80, kCheckSize = 5;
  static constexpr double kZlozenieX = 22, kKorektaX = 82;
};

inline PrintPage SamplePage() {
  using G = SamplePageGeometry;
  PrintPage page(PageOrientation::Portrait, QStringLiteral("SamplePage"));
  PageBuilder b(page);
  b.Box(15, 15, 180, 25, 0.4, QColor(235, 235, 235));
  b.Font("Arial", 16, true).Text(15, 17, 180, 9, QStringLiteral("FORMULARZ PRÓBNY"), TextAlign::Center);
  b.Font("Arial", 8).Wrapped(20, 28, 170, 10,
                             QStringLiteral("Pouczenie: formularz wypełnia płatnik. Pola, których nie "
                                            "dotyczy, pozostawia się puste; kwoty podaje się w złotych "
                                            "z groszami."));
  b.Box(15, 45, 180, 50, 0.3);
  b.Font("Arial", 7).Text(17, 46, 100, 4, QStringLiteral("1. Identyfikator podatkowy NIP płatnika"));
  b.Font("Arial", 10).Grid("Firma_NIP", G::kGridX, G::kGridY, G::kNipCells, G::kCellWidth, G::kCellHeight);
  b.Font("Arial", 7).Text(17, 73, 80, 4, QStringLiteral("2. Cel złożenia formularza"));
  b.Check("ZlozenieDek", G::kZlozenieX, G::kCheckY, G::kCheckSize);
  b.Text(G::kZlozenieX + 7, G::kCheckY, 40, G::kCheckSize, QStringLiteral("1. złożenie"));
  b.Check("KorektaDek", G::kKorektaX, G::kCheckY, G::kCheckSize);
  b.Text(G::kKorektaX + 7, G::kCheckY, 40, G::kCheckSize, QStringLiteral("2. korekta"));
  b.Line(15, 100, 195, 100, 0.5);
  b.Font("Arial", 7).Text(17, 102, 60, 4, QStringLiteral("3. Nazwa"));
  b.Font("Arial", 11).Label("Nazwa", 17, 107, 120, 6);
  b.Font("Arial", 7).Text(140, 102, 50, 4, QStringLiteral("4. Kwota"));
  b.Box(140, 107, 53, 7, 0.3);
  b.Font("Arial", 11).Label("Kwota", 141, 107, 51, 7, TextAlign::Right);
  return page;
}

}  // namespace didur::testing
