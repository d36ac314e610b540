#include "personnel/ui/qr_infor_do_umowy.h"

#include "platform/widgets/window_registry.h"

namespace didur {

TQRInforDoUmowy* QRInforDoUmowy() { return Windows().Get<TQRInforDoUmowy>("QRInforDoUmowy"); }

namespace {

constexpr double kLeft = 20;
constexpr double kCaption = 62;  // width of a row's caption
constexpr double kValue = 108;   // width of a row's value
constexpr double kRow = 5.5;

}  // namespace

TQRInforDoUmowy::TQRInforDoUmowy() : page_(PageOrientation::Portrait, QStringLiteral("QRInforDoUmowy")) {
  PageBuilder b(page_);
  double y = 15;

  // The employer, top left; town and date, top right.
  b.Font("Arial", 10, true);
  b.Label(QStringLiteral("LFirma1"), kLeft, y, 95, 5);
  b.Font("Arial", 10);
  b.Label(QStringLiteral("LFirma2"), kLeft, y + 5, 95, 5);
  b.Label(QStringLiteral("LFirma3"), kLeft, y + 10, 95, 5);
  b.Label(QStringLiteral("LFirma4"), kLeft, y + 15, 95, 5);
  b.Font("Arial", 9);
  b.Label(QStringLiteral("LFRegon"), kLeft, y + 20, 45, 4.5);
  b.Label(QStringLiteral("LFNIP"), kLeft + 47, y + 20, 48, 4.5);
  b.Label(QStringLiteral("LFEKD"), kLeft, y + 24.5, 45, 4.5);
  b.Font("Arial", 10);
  b.Label(QStringLiteral("LMiejscData"), 120, y, 70, 5, TextAlign::Right);

  y = 52;
  b.Font("Arial", 13, true);
  b.Text(kLeft, y, 170, 7, QStringLiteral("INFORMACJA O DODATKOWYCH WARUNKACH ZATRUDNIENIA"), TextAlign::Center);
  b.Font("Arial", 10, true);
  b.Text(kLeft, y + 7, 170, 5, QStringLiteral("NA PODSTAWIE ART.29 § 3 KODEKSU PRACY "), TextAlign::Center);

  // The employee and the kind of employment.
  y = 70;
  b.Font("Arial", 10);
  b.Label(QStringLiteral("LPlec"), kLeft, y, 24, 5);
  b.Font("Arial", 10, true);
  b.Label(QStringLiteral("LImieNazwisko"), kLeft + 24, y, 146, 5);
  b.Font("Arial", 10);
  b.Label(QStringLiteral("LZatrudnienie"), kLeft, y + 6, 170, 5);

  y = 84;
  b.Wrapped(kLeft, y, 170, 10,
            QStringLiteral("Zgodnie  z art. 29 § 3 Kodeksu pracy informuję Pan/(ią) o dodatkowych warynkach "
                           "zatrudnienia w zakresie ;"));

  y = 96;
  auto heading = [&](const QString& text) {
    y += 2;
    b.Font("Arial", 10, true);
    b.Text(kLeft, y, 170, kRow, text);
    y += kRow;
  };
  // A row: caption (may be empty) and one or more value places side by side.
  auto row = [&](const QString& caption, std::initializer_list<const char*> places) {
    b.Font("Arial", 9);
    if (!caption.isEmpty()) b.Text(kLeft + 5, y, kCaption - 5, kRow, caption);
    const double width = kValue / static_cast<double>(places.size());
    double x = kLeft + kCaption;
    b.Font("Arial", 10);
    for (const char* place : places) {
      b.Label(QString::fromLatin1(place), x, y, width - 1, kRow);
      x += width;
    }
    y += kRow;
  };

  heading(QStringLiteral("1) Normy czasu Pracy"));
  row(QStringLiteral("- godziny/tydzień :"), {"LNormaGodzin"});
  row(QStringLiteral("- ilość dni na tydzień :"), {"LNormaTydzien"});
  row(QStringLiteral("- dobowa norma godzin :"), {"LNormaDoba"});
  row(QStringLiteral("- okres rozliczeniowy :"), {"LNormaOkRozlicz"});

  heading(QStringLiteral("2) Składniki wynagrodzenia :"));
  row(QString(), {"LWynagrodz1"});
  row(QStringLiteral("- wynagrodzenie :"), {"LWynagrodz2"});
  row(QStringLiteral("- dodatki :"), {"LWynagrodz3", "LWynagrodz4"});

  heading(QStringLiteral("3) Termin i miejsce wypłaty wynagrodzenia za pracę "));
  row(QStringLiteral("- termin wypłaty :"), {"LWynagrodztermin"});
  row(QStringLiteral("- inne wypłaty :"), {"LWynagrodzDodatkowe"});
  row(QStringLiteral("- miejsce wypłaty :"), {"LWynagrodzSposMiejsce1"});
  row(QStringLiteral("- przelew :"), {"LWynagrodzSposMiejsce2"});

  heading(QStringLiteral("3) Urlop wypoczynkowy"));
  row(QStringLiteral("a) prawo do urlopu :"), {"LUrlopwymiar1"});
  row(QStringLiteral("b) wymiar urlopu wnosi : "), {"LUrlopwymiar2", "LUrlopwymiar3"});
  b.Font("Arial", 9);
  b.Text(kLeft + 10, y, 160, kRow,
         QStringLiteral("1) 20 dni - jeżeli pracownik jest zatrudniowy krócej niż 10 lat,"));
  y += kRow;
  b.Text(kLeft + 10, y, 160, kRow,
         QStringLiteral("2) 26 dni - jeżeli pracownik jest zatrudniowy co najmniej 10 lat,"));
  y += kRow;

  heading(QStringLiteral("4) Długość okresu wypowiedzenia umowy"));
  for (const char* place :
       {"LWypowiedzOkres1", "LWypowiedzOkres2", "LWypowiedz1", "LWypowiedz2", "LWypowiedz3", "LWypowiedz4"})
    row(QString(), {place});

  heading(QStringLiteral("Pora nocna :"));
  row(QString(), {"LPoraNocna"});

  // The employer's signature.
  y = 274;
  b.Font("Arial", 9);
  b.Line(115, y, 190, y, 0.2);
  b.Text(110, y + 1, 85, 4.5, QStringLiteral("podpis pracodawcy"), TextAlign::Center);
  b.Text(110, y + 5.5, 85, 4.5, QStringLiteral(" albo osoby upoważnionej do składania oświadczeń "),
         TextAlign::Center);
}

void TQRInforDoUmowy::Fill(PrintPage& page, const std::map<QString, QString>& values) const {
  for (PageElement& element : page.elements()) {
    auto* text = std::get_if<TextElement>(&element);
    if (text == nullptr || !text->data) continue;
    const auto found = values.find(text->name);
    text->text = found == values.end() ? QString() : found->second;
  }
}

}  // namespace didur
