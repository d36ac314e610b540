// Document templates: reading the format (its errors with their lines) and
// merging values into pages.
#include <gtest/gtest.h>

#include <map>

#include "platform/widgets/print/doc_template.h"

namespace didur {
namespace {

// Values by name in any letter case; numbers get their picture in brackets,
// so a test sees which picture reached them.
class MapValues : public TemplateValues {
 public:
  // Keys are folded to lower case for lookup, while the pair keeps the given spelling for
  // Fields(). Two names that differ only in case share one entry, and the one later in the map's
  // order wins.
  explicit MapValues(std::map<QString, QString> texts) {
    for (auto& [k, v] : texts) texts_[k.toLower()] = {k, v};
  }
  bool Has(const QString& f) const override { return texts_.count(f.toLower()) > 0; }
  // An unknown name gives an empty text instead of failing, so a merge can run over it. Otherwise
  // the value comes back unformatted: 1.234,50 with picture ###.###,## becomes
  // 1.234,50[###.###,##].
  QString Text(const QString& f, const QString& picture) const override {
    auto it = texts_.find(f.toLower());
    if (it == texts_.end()) return {};
    return picture.isEmpty() ? it->second.second : it->second.second + "[" + picture + "]";
  }
  QStringList Fields() const override {
    QStringList names;
    for (auto& [k, v] : texts_) names << v.first;
    return names;
  }

 private:
  std::map<QString, std::pair<QString, QString>> texts_;
};

QByteArray Template(const char* body) { return QByteArray("DIDUR-TEMPLATE 1\n") + body; }

// All texts of a page in order.
QStringList Texts(const PrintPage& page) {
  QStringList out;
  for (const PageElement& e : page.elements())
    if (const auto* t = std::get_if<TextElement>(&e)) out << t->text;
  return out;
}

TEST(DocTemplateParse, ErrorsNameTheirLine) {
  const struct {
    const char* body;
    int line;
    const char* message;
  } cases[] = {
      {"text 0 0 10\n", 2, "brak liczby"},
      {"\ntext 0 0 10 x \"a\"\n", 3, "zła liczba „x”"},
      {"text 0 0 10 5 bold \"a\"\n", 2, "nieznana czcionka lub wyrównanie „bold”"},
      {"text 0 0 10 5 \"a\n", 2, "brak cudzysłowu zamykającego tekst"},
      {"text 0 0 10 5 \"{Imie\"\n", 2, "niezamknięty znacznik pola „{”"},
      {"text 0 0 10 5 \"{Im ie}\"\n", 2, "zły znacznik pola „{Im ie}”"},
      {"text 0 0 10 5 \"a } b\"\n", 2, "„}” bez „{” (nawias w tekście pisze się „}}”)"},
      {"text 0 0 10 5 \"a\" when X == \"T\"\n", 2, "warunek: when Pole = \"wartość\" lub when Pole <> \"wartość\""},
      {"text 0 0 10 5 \"a\" extra\n", 2, "nieoczekiwane „extra”"},
      {"text 0 0 -10 5 \"a\"\n", 2, "ujemny wymiar „-10”"},
      {"circle 1 2 3\n", 2, "nieznane polecenie „circle”"},
      {"box 0 0 10 10 fill red\n", 2, "wypełnienie: fill #RRGGBB"},
      {"line 0 0 10 10\npage A4 landscape\n", 3, "ustawienia strony muszą stać przed elementami"},
      {"page A5\n", 2, "nieznane ustawienie strony „A5” (tylko A4, portrait, landscape, margins)"},
      {"font f \"Arial\" 0\n", 2, "zły rozmiar czcionki"},
      {"newpage 2\n", 2, "po „newpage” nic nie może stać"},
      {"text 0 0 1 1 \"\xC5\"\n", 2, "tekst nie jest zapisany w UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const TemplateParse p = ParseTemplate(Template(c.body));
    // A wrong count ends the whole test here, since errors[0] may not exist; later cases are then
    // not run.
    ASSERT_EQ(p.errors.size(), 1u);
    EXPECT_EQ(p.errors[0].line, c.line);
    EXPECT_EQ(p.errors[0].message, QString::fromUtf8(c.message));
  }
}

TEST(DocTemplateParse, TheFirstLineMustNameTheFormat) {
  const struct {
    // A byte array, not a C string, because the PNG case contains zero bytes; its length of 16 is
    // passed so that they don't end it.
    QByteArray bytes;
    const char* message;  // empty: no error
  } cases[] = {
      {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "to nie jest wzór DIDUR (pierwszy wiersz nie brzmi „DIDUR-TEMPLATE 1”)"},
      {"DIDUR-TEMPLATE 2\n", "nieznana wersja wzoru „DIDUR-TEMPLATE 2”"},
      {"", ""},
      {"  \n\n", ""},
      {"\xEF\xBB\xBF" "DIDUR-TEMPLATE 1\r\n# uwaga\r\n", ""},
  };
  for (const auto& c : cases) {
    const TemplateParse p = ParseTemplate(c.bytes);
    if (*c.message == '\0') {
      EXPECT_TRUE(p.ok()) << p.errors.front().Text().toStdString();
      continue;
    }
    ASSERT_EQ(p.errors.size(), 1u);
    EXPECT_EQ(p.errors[0].Text(), QStringLiteral("wiersz 1: ") + QString::fromUtf8(c.message));
  }
}

TEST(DocTemplateParse, ReadsEveryStatementAndGoesOnAfterABadLine) {
  const TemplateParse p = ParseTemplate(Template(
      "# umowa\n"
      "page A4 landscape margins 10 12 14 16\n"
      "font big \"Times New Roman\" 14 bold italic\n"
      "font default \"Courier New\" 9\n"
      "text 1 2 30 4 \"{{dosłownie}} {Imie} \\\"cytat\\\"\\ndruga\"\n"
      "text 1 8 30 4 big right \"{Kwota|###,##}\" when Druk <> \"T\"\n"
      "bad line\n"
      "newpage\n"
      "line 0 5 100 5 0.5 when Druk = \"T\"\n"
      "box 0 0 50 20 fill #E0E0E0\n"));
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0].line, 8);
  const DocTemplate& d = p.doc;
  EXPECT_EQ(d.orientation, PageOrientation::Landscape);
  EXPECT_EQ(d.margins, QMarginsF(10, 12, 14, 16));
  EXPECT_EQ(d.pages, 2);
  ASSERT_EQ(d.elements.size(), 4u);

  const TemplateElement& plain = d.elements[0];
  // A text that names no font gets the one declared as default.
  EXPECT_EQ(plain.font, (FontSpec{"Courier New", 9, false, false}));
  // The text splits around its placeholder: literal, field, literal. Doubled braces become single
  // ones, and the backslash escapes for quote and newline are already resolved in the pieces.
  ASSERT_EQ(plain.text.size(), 3u);
  EXPECT_EQ(std::get<QString>(plain.text[0]), QStringLiteral("{dosłownie} "));
  EXPECT_EQ(std::get<Placeholder>(plain.text[1]).field, "Imie");
  EXPECT_EQ(std::get<QString>(plain.text[2]), QStringLiteral(" \"cytat\"\ndruga"));

  const TemplateElement& amount = d.elements[1];
  EXPECT_EQ(amount.font, (FontSpec{"Times New Roman", 14, true, true}));
  EXPECT_EQ(amount.align, TextAlign::Right);
  EXPECT_EQ(std::get<Placeholder>(amount.text[0]).picture, "###,##");
  ASSERT_TRUE(amount.when.has_value());
  EXPECT_FALSE(amount.when->equal);

  EXPECT_EQ(d.elements[2].kind, TemplateElement::Kind::Line);
  // Pages count from 0, so one newpage puts the line on page 1 while d.pages is 2.
  EXPECT_EQ(d.elements[2].page, 1);
  EXPECT_EQ(d.elements[2].width, 0.5);
  EXPECT_EQ(d.elements[3].fill, QColor("#E0E0E0"));
}

TEST(DocTemplateMerge, FillsPlaceholdersAndKeepsOnlyElementsWhoseConditionHolds) {
  const TemplateParse p = ParseTemplate(Template(
      "page A4 portrait margins 20 15 20 15\n"
      "text 0 0 100 5 \"{IndeksOsob}: {ImieNazwisko}\"\n"
      "text 0 10 100 5 \"{Wynagrodz|###.###,##} zł\"\n"
      "text 0 20 100 5 \"firmowy\" when DrukNaPapierzeFirmowym = \"T\"\n"
      "text 0 30 100 5 \"zwykły\" when DrukNaPapierzeFirmowym <> \"T\"\n"
      "newpage\n"
      "text 0 0 100 5 \"strona 2\"\n"));
  ASSERT_TRUE(p.ok());
  // The two conditions on the paper flag are opposites, so either value keeps exactly one of the
  // two texts: T gives firmowy, N gives zwykły.
  for (const char* paper : {"T", "N"}) {
    SCOPED_TRACE(paper);
    MapValues values({{"Indeksosob", "KOW001"},
                      {"ImieNazwisko", "Zażółć Jaźń"},
                      {"Wynagrodz", "1.234,50"},
                      {"DrukNaPapierzeFirmowym", paper}});
    EXPECT_TRUE(CheckTemplateFields(p.doc, values).empty());
    const std::vector<PrintPage> pages = MergeTemplate(p.doc, values);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Texts(pages[0]), (QStringList{"KOW001: Zażółć Jaźń", "1.234,50[###.###,##] zł",
                                            *paper == 'T' ? "firmowy" : "zwykły"}));
    EXPECT_EQ(Texts(pages[1]), QStringList{"strona 2"});
    // Inside the margins, wrapped in its box.
    const auto& first = std::get<TextElement>(pages[0].elements().front());
    // The left margin 20 and top margin 15 are added to the template's position 0,0; the size 100
    // by 5 is unchanged.
    EXPECT_EQ(first.box, QRectF(20, 15, 100, 5));
    EXPECT_TRUE(first.wrap);
  }
}

TEST(DocTemplateMerge, UnknownFieldsAreErrorsAndPrintNothing) {
  const TemplateParse p = ParseTemplate(Template(
      "text 0 0 100 5 \"{Imie} {Brak}\"\n"
      "line 0 0 1 1 when Nieznane = \"T\"\n"));
  // Parsing knows no field names, so unknown ones pass here and are caught only when
  // CheckTemplateFields compares them with a set of values.
  ASSERT_TRUE(p.ok());
  MapValues values(std::map<QString, QString>{{"Imie", "Jan"}});
  const std::vector<TemplateError> errors = CheckTemplateFields(p.doc, values);
  // Placeholders and conditions are both checked, and the first error does not stop the search.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].Text(), QStringLiteral("wiersz 2: nieznane pole „Brak”"));
  EXPECT_EQ(errors[1].Text(), QStringLiteral("wiersz 3: nieznane pole „Nieznane”"));
  // MergeTemplate does not refuse unknown fields: Brak adds nothing, and the space before it
  // remains after Jan.
  EXPECT_EQ(Texts(MergeTemplate(p.doc, values)[0]), QStringList{"Jan "});
}

TEST(DocTemplateMerge, AnEmptyTemplateIsOneEmptyPage) {
  const TemplateParse p = ParseTemplate({});
  ASSERT_TRUE(p.ok());
  const std::vector<PrintPage> pages = MergeTemplate(p.doc, MapValues(std::map<QString, QString>{}));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].elements().empty());
}

}  // namespace
}  // namespace didur
