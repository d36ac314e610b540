/*
 * Shows one payroll card from three constant tables, whose rows tie a label, a control's object
 * name and a record field together. BuildForm reads the tables to create the controls, and
 * PlacOsobToFields reads them again, finding each control by its object name and giving it the
 * value of its field. A control's name must therefore be unique in the window. ShowPlacOsob fills
 * the controls before it opens the window, and nothing flows back to the record.
 */
#include "payroll/ui/dane_placosob.h"

#include <span>
#include <vector>

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/codepages.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"

namespace didur {

// The registry is asked by the same text the constructor passes on as the window's object name.
TDanePlacosob* DanePlacosob() { return Windows().Get<TDanePlacosob>("DanePlacosob"); }

namespace {

// The label holds Polish letters and is decoded as UTF-8, the control's name as Latin-1. The
// control's name can't be derived from the field's: "Epodatek" shows "Podatek" and "ESpodZ" shows
// "SPodZ".
struct Shown {
  const char* label;
  const char* control;
  const char* field;
};

// Pay amounts and contributions share this picture: six places before the point and two after it.
constexpr const char* kAmountPicture = "###,###.##";

// The card's text fields with their pictures; the index is shown as text,
// since its digit picture would drop an index's letters.
struct TextShown {
  const char* label;
  const char* control;
  const char* field;
  const char* picture;
};
// BuildForm takes these rows by position: 0 and 1 for the person's line, 2 to 5 for the list's
// panel. Reordering them moves fields on the window, and a row added here needs its own text_field
// call, since PlacOsobToFields looks up a control for each row and uses it without a null check.
constexpr TextShown kTexts[] = {
    {"Indeks", "EIndeksOsob", "IndeksOsob", "XXXXXXXXXXXXXX"},
    {"Nazwisko i imię", "ENazwaosob", "NazwaOsob", "XXXXXXXXXXXXXXXXXXXX"},
    {"Symbol listy płac", "ESymbolListy", "SymbolListy", "XXXXXXXXXXXXXXX"},
    {"Wypłata za miesiąc", "EMiesiac", "Miesiac", "99"},
    {"rok", "EZaRok", "ZaRok", "9999"},
    {"Data wypłaty ", "EDatawyplaty", "DataWyplaty", "99-99-99"},
};

// Pay, tax, allowances and bases, two to a row.
constexpr Shown kAmounts[] = {
    {"Wypłata z listy ", "EWyplata", "Wyplata"},
    {"Suma wypłat", "ESumaWyplat", "SumaWyplat"},
    {"Podstawa podatku (D) ", "EPodstPod", "PodstPod"},
    {"Suma podstaw (D)", "EPodstPodSuma", "PodstPodSuma"},
    {"Koszt własny (D)", "Ekoszt", "Koszt"},
    {"Suma kosztów (D)", "ESumaKoszt", "SumaKoszt"},
    {"Ulga podatkowa", "EUlgaPod", "UlgaPod"},
    {"Suma ulg", "ESumaUlgPod", "SumaUlgPod"},
    {"Kwota podatku (D)", "Epodatek", "Podatek"},
    {"Suma podatków (D)", "EPodatekSuma", "PodatekSuma"},
    {"Podstawa podatku (Z) ", "EPodstZ", "PodstZ"},
    {"Suma podstaw (Z)", "ESPodstZ", "SPodstZ"},
    {"Koszt zlecenia", "EkosztZ", "KosztZ"},
    {"Suma kosztów (Z)", "ESKosztZ", "SKosztZ"},
    {"Kwota podatku (Z)", "EPodZ", "PodZ"},
    {"Suma podatków (Z)", "ESpodZ", "SPodZ"},
    {"Podstawa chorobowego", "EpodstawaChor", "PodstawaChor"},
    {"Podstawa opieki", "EPodstawaOpieki", "PodstawaOpieki"},
    {"Ulga mieszkaniowa", "EUlgaMiesz", "UlgaMiesz"},
    {"Nadpłata podatku", "ENadplataPod", "NadplataPod"},
};

// Here a row's position only decides its place in the grid, so a new row gets its control and its
// value with no other code. The ninth row, index 8, stands alone at the left of the fifth line.
constexpr Shown kContributions[] = {
    {"Podstawa emerytalno/rentowa", "EPodstEmRent", "PodstEmRent"},
    {"Składka emerytalna", "ESEmerytOs", "SEmerytOs"},
    {"Składka rentowa", "ESRentOs", "SRentOs"},
    {"Podstawa chorobowo/wypadkowa", "EPodstChwyp", "PodstChWyp"},
    {"Składka chorobowa", "ESChorobOs", "SChorobOs"},
    {"Suma składek pracownika", "ESumaZusOs", "SumaZusOs"},
    {"Podstawa ubezp.zdrowotnego", "EPodstZdrow", "PodstZdrow"},
    {"Składka zdrowotna odliczana", "ESZdrowOs", "SZdrowOs"},
    {"Składka zdrowotna płacona do ZUS", "EZdrowOs03Konc", "SZdrowOs03Konc"},
};

// Lays the amounts out two to a row: label, field, label, field.
void AddAmounts(QWidget* owner, QGridLayout* grid, int first_row, std::span<const Shown> amounts) {
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    const Shown& s = amounts[i];
    auto* field = new PictureField(QString::fromLatin1(s.control), QString::fromLatin1(kAmountPicture), owner);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);  // Tab and Enter pass the amounts by
    field->setAlignment(Qt::AlignRight);
    auto* label = new QLabel(QString::fromUtf8(s.label), owner);
    label->setBuddy(field);
    const int row = first_row + static_cast<int>(i / 2);
    const int column = static_cast<int>(i % 2) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1, Qt::AlignLeft);
  }
}

}  // namespace

TDanePlacosob::TDanePlacosob(QWidget* parent) : ModalForm(QStringLiteral("DanePlacosob"), parent) {
  setWindowTitle(QStringLiteral("Dane Kartoteki Płacowej pracownika"));
}

void TDanePlacosob::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  // Collects the text fields in the order they are created, which becomes the Tab order at the
  // end.
  std::vector<PictureField*> texts;
  auto text_field = [&](QGridLayout* grid, int row, int column, const TextShown& t) {
    auto* field = new PictureField(QString::fromLatin1(t.control), QString::fromLatin1(t.picture), this);
    field->setReadOnly(true);
    auto* label = new QLabel(QString::fromUtf8(t.label), this);
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1, Qt::AlignLeft);
    texts.push_back(field);
    return field;
  };

  auto* person = new QGridLayout;
  EIndeksOsob = text_field(person, 0, 0, kTexts[0]);
  ENazwaosob = text_field(person, 0, 2, kTexts[1]);
  // Columns 0 to 3 hold the labels and fields; the empty fifth one takes the spare width, so the
  // fields stay together at the left.
  person->setColumnStretch(4, 1);
  layout->addLayout(person);

  auto* list_panel = new QFrame(this);
  list_panel->setObjectName(QStringLiteral("Panel1"));
  list_panel->setFrameShape(QFrame::StyledPanel);
  auto* list = new QGridLayout(list_panel);
  ESymbolListy = text_field(list, 0, 0, kTexts[2]);
  EMiesiac = text_field(list, 0, 2, kTexts[3]);
  EZaRok = text_field(list, 0, 4, kTexts[4]);
  EDatawyplaty = text_field(list, 0, 6, kTexts[5]);
  list->setColumnStretch(8, 1);
  layout->addWidget(list_panel);

  auto* amounts_panel = new QFrame(this);
  amounts_panel->setObjectName(QStringLiteral("Panel2"));
  amounts_panel->setFrameShape(QFrame::StyledPanel);
  auto* amounts = new QGridLayout(amounts_panel);
  ERPodstawy = new QLabel(amounts_panel);
  ERPodstawy->setObjectName(QStringLiteral("ERPodstawy"));
  amounts->addWidget(new QLabel(QStringLiteral("Rodzaj podastwy danej listy :"), amounts_panel), 0, 0);
  amounts->addWidget(ERPodstawy, 0, 1);
  // The layout moves the fields from the form to the panel it belongs to. PlacOsobToFields still
  // finds them from the form, because findChild searches nested children too.
  AddAmounts(this, amounts, 1, kAmounts);
  amounts->setColumnStretch(4, 1);
  layout->addWidget(amounts_panel);

  GroupBox1 = new QGroupBox(QStringLiteral("Składki ZUS"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* contributions = new QGridLayout(GroupBox1);
  AddAmounts(this, contributions, 0, kContributions);
  contributions->setColumnStretch(4, 1);
  layout->addWidget(GroupBox1);
  layout->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BitBtn2 = new QPushButton(QStringLiteral("Zamknij"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setAutoDefault(false);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  // ShowPlacOsob compares with this result, so a closing that gives another result makes it answer
  // false.
  BindButton(BitBtn2, ModalResult::Ok);

  // Each field is linked to the one before it, so the six texts make five links and the last text
  // leads to the button. The amounts need no link, as they take focus by click only.
  for (std::size_t i = 1; i < texts.size(); ++i) setTabOrder(texts[i - 1], texts[i]);
  setTabOrder(texts.back(), BitBtn2);
  resize(943, 613);
}

// The controls exist only once the form is built, so building comes first; without it the lookups
// would give null on a call made before the first showing.
void TDanePlacosob::PlacOsobToFields(const Record& rec) {
  EnsureBuilt();
  for (const TextShown& t : kTexts)
    findChild<PictureField*>(QString::fromLatin1(t.control))->SetText(ToQString(rec.Str(t.field)));
  // The two tables differ in length, hence in type; as spans they can go through one loop.
  for (std::span<const Shown> group : {std::span<const Shown>(kAmounts), std::span<const Shown>(kContributions)})
    for (const Shown& s : group) findChild<PictureField*>(QString::fromLatin1(s.control))->SetValue(rec.Real(s.field));
  ERPodstawy->setText(ToQString(rec.Str("RPodstawy")));
}

bool TDanePlacosob::ShowPlacOsob(const Record& rec) {
  PlacOsobToFields(rec);
  EIndeksOsob->setFocus();
  return ShowModal() == ModalResult::Ok;
}

}  // namespace didur
