/*
 * Lays out a one-page notice on the conditions of employment and fills in its values. The
 * constructor places the fixed texts and the named, still empty places on page_, moving y down the
 * page as it goes. Fill later matches those names with the keys of a map, so a place renamed here
 * must be renamed where the map is made as well.
 */
#include "personnel/ui/qr_infor_do_umowy.h"

#include "platform/widgets/window_registry.h"

namespace didur {

TQRInforDoUmowy* QRInforDoUmowy() { return Windows().Get<TQRInforDoUmowy>("QRInforDoUmowy"); }

namespace {

// The left edge, caption and value add up to 20 + 62 + 108 = 190, the right edge of the 170 wide
// area that the headings use.
constexpr double kLeft = 20;
constexpr double kCaption = 62;  // width of a row's caption
constexpr double kValue = 108;   // width of a row's value
// Rows hold one line of 9 points, or two for a value of more than 30
// characters, so that every value fits at its longest.
constexpr double kLine = 4.5;
// Slightly less than two single rows, which would take 9.
constexpr double kTwoLines = 8;

}  // namespace

TQRInforDoUmowy::TQRInforDoUmowy() : page_(PageOrientation::Portrait, QStringLiteral("QRInforDoUmowy")) {
  // The builder keeps the font last set, so each Font call holds for the elements after it until
  // the next one.
  PageBuilder b(page_);

  // Town and date top right; the employer below, each name line the
  // width of the page.
  b.Font("Arial", 10);
  b.Label(QStringLiteral("LMiejscData"), kLeft, 15, 170, 5, TextAlign::Right);
  b.Font("Arial", 10, true);
  b.Label(QStringLiteral("LFirma1"), kLeft, 21, 170, 5);
  b.Font("Arial", 10);
  b.Label(QStringLiteral("LFirma2"), kLeft, 26, 170, 5);
  // Two halves side by side: 84 + 2 + 84 fills the width of 170. The three places below share it
  // as 55 + 2 + 55 + 2 + 56.
  b.Label(QStringLiteral("LFirma3"), kLeft, 31, 84, 5);
  b.Label(QStringLiteral("LFirma4"), kLeft + 86, 31, 84, 5);
  b.Font("Arial", 9);
  b.Label(QStringLiteral("LFRegon"), kLeft, 36, 55, 4.5);
  b.Label(QStringLiteral("LFNIP"), kLeft + 57, 36, 55, 4.5);
  b.Label(QStringLiteral("LFEKD"), kLeft + 114, 36, 56, 4.5);

  double y = 44;
  b.Font("Arial", 13, true);
  b.Text(kLeft, y, 170, 7, QStringLiteral("INFORMACJA O DODATKOWYCH WARUNKACH ZATRUDNIENIA"), TextAlign::Center);
  b.Font("Arial", 10, true);
  b.Text(kLeft, y + 7, 170, 5, QStringLiteral("NA PODSTAWIE ART.29 § 3 KODEKSU PRACY "), TextAlign::Center);

  // The employee and the kind of employment.
  y = 59;
  b.Font("Arial", 10);
  b.Label(QStringLiteral("LPlec"), kLeft, y, 24, 5);
  b.Font("Arial", 10, true);
  b.Label(QStringLiteral("LImieNazwisko"), kLeft + 24, y, 146, 5);
  b.Font("Arial", 10);
  b.Label(QStringLiteral("LZatrudnienie"), kLeft, y + 6, 170, 5);

  y = 71;
  // The box is 9 high and ends at 80, where the numbered sections begin.
  b.Wrapped(kLeft, y, 170, 9,
            QStringLiteral("Zgodnie  z art. 29 § 3 Kodeksu pracy informuję Pan/(ią) o dodatkowych warynkach "
                           "zatrudnienia w zakresie ;"));

  y = 80;
  // Each heading takes 6.5 of height: 1.5 of space above and 5 for its line. It captures y by
  // reference, as row does, so the order of the calls is the order on the page.
  auto heading = [&](const QString& text) {
    y += 1.5;
    b.Font("Arial", 10, true);
    b.Text(kLeft, y, 170, 5, text);
    y += 5;
  };
  // A row: caption (may be empty) and the value place, wrapped in its box.
  auto row = [&](const QString& caption, const char* place, double height) {
    b.Font("Arial", 9);
    // The caption is indented by 5 and narrowed by the same 5, so it still ends at 82, where the
    // value begins.
    if (!caption.isEmpty()) b.Text(kLeft + 5, y, kCaption - 5, kLine, caption);
    b.Label(QString::fromLatin1(place), kLeft + kCaption, y, kValue, height).wrap = true;
    y += height;
  };

  // From here y runs from 80 to 262: the sections end at 108, 139.5, 167.5, 203.5, 247.5 and 262.
  // The signature line stands at a fixed 274, so 12 are left for further rows before they would
  // run into it.
  heading(QStringLiteral("1) Normy czasu Pracy"));
  row(QStringLiteral("- godziny/tydzień :"), "LNormaGodzin", kLine);
  row(QStringLiteral("- ilość dni na tydzień :"), "LNormaTydzien", kLine);
  row(QStringLiteral("- dobowa norma godzin :"), "LNormaDoba", kLine);
  row(QStringLiteral("- okres rozliczeniowy :"), "LNormaOkRozlicz", kTwoLines);

  heading(QStringLiteral("2) Składniki wynagrodzenia :"));
  row(QString(), "LWynagrodz1", kTwoLines);
  row(QStringLiteral("- wynagrodzenie :"), "LWynagrodz2", kTwoLines);
  row(QStringLiteral("- dodatki :"), "LWynagrodz3", kLine);
  row(QString(), "LWynagrodz4", kLine);

  heading(QStringLiteral("3) Termin i miejsce wypłaty wynagrodzenia za pracę "));
  row(QStringLiteral("- termin wypłaty :"), "LWynagrodztermin", kLine);
  row(QStringLiteral("- inne wypłaty :"), "LWynagrodzDodatkowe", kLine);
  row(QStringLiteral("- miejsce wypłaty :"), "LWynagrodzSposMiejsce1", kLine);
  row(QStringLiteral("- przelew :"), "LWynagrodzSposMiejsce2", kTwoLines);

  heading(QStringLiteral("3) Urlop wypoczynkowy"));
  row(QStringLiteral("a) prawo do urlopu :"), "LUrlopwymiar1", kTwoLines);
  row(QStringLiteral("b) wymiar urlopu wnosi : "), "LUrlopwymiar2", kLine);
  row(QString(), "LUrlopwymiar3", kTwoLines);
  b.Font("Arial", 9);
  b.Text(kLeft + 10, y, 160, kLine,
         QStringLiteral("1) 20 dni - jeżeli pracownik jest zatrudniowy krócej niż 10 lat,"));
  // These two lines do not go through row, so y is moved on by hand.
  y += kLine;
  b.Text(kLeft + 10, y, 160, kLine,
         QStringLiteral("2) 26 dni - jeżeli pracownik jest zatrudniowy co najmniej 10 lat,"));
  y += kLine;

  heading(QStringLiteral("4) Długość okresu wypowiedzenia umowy"));
  for (const char* place : {"LWypowiedzOkres1", "LWypowiedzOkres2", "LWypowiedz1"}) row(QString(), place, kTwoLines);
  // Places no field of the window fills.
  for (const char* place : {"LWypowiedz2", "LWypowiedz3", "LWypowiedz4"}) row(QString(), place, kLine);

  heading(QStringLiteral("Pora nocna :"));
  row(QString(), "LPoraNocna", kTwoLines);

  // The employer's signature.
  y = 274;
  b.Font("Arial", 9);
  b.Line(115, y, 190, y, 0.2);
  // The box reaches from 110 to 195 and the line above from 115 to 190. Both have their middle at
  // 152.5, so the centred text stands under the middle of the line.
  b.Text(110, y + 1, 85, 4.5, QStringLiteral("podpis pracodawcy"), TextAlign::Center);
  b.Text(110, y + 5.5, 85, 4.5, QStringLiteral(" albo osoby upoważnionej do składania oświadczeń "),
         TextAlign::Center);
}

// Writes to the page it is given and takes nothing from page_.
void TQRInforDoUmowy::Fill(PrintPage& page, const std::map<QString, QString>& values) const {
  for (PageElement& element : page.elements()) {
    auto* text = std::get_if<TextElement>(&element);
    // Lines and fixed texts stay as they were laid out; only text elements marked as data take a
    // value.
    if (text == nullptr || !text->data) continue;
    const auto found = values.find(text->name);
    // A place without a value is emptied, so text from an earlier filling of the same page does
    // not stay. Keys that match no place are ignored.
    text->text = found == values.end() ? QString() : found->second;
  }
}

}  // namespace didur
