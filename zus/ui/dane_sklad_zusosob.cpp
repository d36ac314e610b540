/*
 * Shows one record read-only, driven by a table of control rows. BuildForm makes a field for each
 * row and keeps row and field paired in fields_; SkladZusOsobToFields then walks those pairs and
 * fills each field by the row's value kind. ShowSkladZusOsob does the filling first and opens the
 * window after it. The two contract sums have no stored counterpart, so they are added up from the
 * record on each fill.
 */
#include "zus/ui/dane_sklad_zusosob.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "data/text_utils.h"
#include "platform/codepages.h"
#include "platform/widgets/picture_field.h"

namespace didur {

// Tells SkladZusOsobToFields how to get a row's value. Text, Amount and Count read the record
// through the row's field name; the two contract kinds take sums worked out beforehand and must
// not touch that name, which is null for them.
enum class EntryValue { Text, Amount, Count, ContractSocial, ContractTotal };

// The form keeps the addresses of these rows in fields_, so a row has to outlive each form built
// from it.
struct EntryControlSpec {
  // Index into the three column layouts of BuildForm, so 0 to 2.
  int column;
  // Compared by address and not by text: rows of one box have to share the same constant and stand
  // next to each other.
  const char* group;
  const char* caption;
  const char* control;
  const char* picture;  // nullptr: free text of `width` characters
  // Read only when picture is null; next to a picture the number has no effect here.
  int width;
  const char* field;    // nullptr for the computed totals
  EntryValue value;
};

namespace {

using V = EntryValue;

constexpr const char* kAmount = "###,###,###.##";
constexpr const char* kSmall = "#,###.##";
// Box captions. They are named constants so that rows of one box hold the same pointer, which is
// what BuildForm tests to decide whether a new box begins.
constexpr const char* kMonth = " Miesiąc ";
constexpr const char* kEmployment = " Umowa o pracę ";
constexpr const char* kContract = " Umowa zlecenia ";
constexpr const char* kHealthOnly = "Zlecenia tylko zdrowotne";
constexpr const char* kFamily = "Dodatek Rodzinny/Pielęgnacyjny";
constexpr const char* kMaternity = "Zasiłek macierzyński";
constexpr const char* kUpbringing = "Zasiłek wychowawczy";

// Row order is screen order within each column. A new stored value needs only a row here, placed
// among the rows of its box, as building and filling both run over this table.
constexpr EntryControlSpec kControls[] = {
    {0, kMonth, "Indeks", "EIndeksOsob", "99999999999999", 14, "Indeksosob", V::Text},
    {0, kMonth, "Miesiąc", "EMiesiac", "##", 2, "Miesiac", V::Text},
    {0, kMonth, "Kod ubezpieczenia w mies.", "EMiesKodTUbezp", nullptr, 6, "MiesKodTUbezp", V::Text},
    {0, kMonth, "Kod niezdolnosci do pracy", "EMiesKodNiezdDoPrac", nullptr, 2, "MiesKodNiezdDoPrac", V::Text},
    {0, kEmployment, "Podstawa emerytalno-rentowa :", "EPodstSkEmRent", kAmount, 0, "PodstSkEmRent", V::Amount},
    {0, kEmployment, "Podstawa chorobowo-wypadkowa :", "EPodstSkchWyp", kAmount, 0, "PodstSkChWyp", V::Amount},
    {0, kEmployment, "Podstawa zdrowotna :", "EPodstSkZdrow", kAmount, 0, "PodstSkZdrow", V::Amount},
    {0, kEmployment, "Składka emerytalna osoby :", "ESkEmerytOs", kAmount, 0, "SkEmerytOs", V::Amount},
    {0, kEmployment, "Składka rentowa osoby :", "ESkRentOs", kAmount, 0, "SkRentOs", V::Amount},
    {0, kEmployment, "Składka chorobowa osoby :", "ESkChorOs", kAmount, 0, "SkChorOs", V::Amount},
    {0, kEmployment, "Razem składki osoby :", "ERazemSkladOs", kAmount, 0, "RazemSkladOs", V::Amount},
    {0, kEmployment, "Składka zdrowotna :", "ESkZdrowOs", kAmount, 0, "SkZdrowOs", V::Amount},
    {0, kEmployment, "Składka zdrowotna pełna :", "ESkZdrowOs03", kAmount, 0, "SkzdrowOs03", V::Amount},
    {0, kEmployment, "Składka emerytalna pracodawcy :", "ESkEmerytZ", kAmount, 0, "SkEmerytZ", V::Amount},
    {0, kEmployment, "Składka rentowa pracodawcy :", "ESkRentZ", kAmount, 0, "SkRentZ", V::Amount},
    {0, kEmployment, "Składka wypadkowa pracodawcy :", "ESkWypadZ", kAmount, 0, "SkWypadZ", V::Amount},
    {0, kEmployment, "Razem składki :", "ERazemSklad", kAmount, 0, "RazemSklad", V::Amount},
    {1, kContract, "Podstawa emerytalno-rentowa :", "EPodstSkEmRentZ", kAmount, 0, "PodstSkEmRentZ", V::Amount},
    {1, kContract, "Podstawa chorobowo-wypadkowa :", "EPodstSkchWypZ", kAmount, 0, "PodstSkEmRentZ", V::Amount},
    {1, kContract, "Składka emerytalna osoby :", "ESkEmerytOsZ", kAmount, 0, "SkEmerytOsZ", V::Amount},
    {1, kContract, "Składka rentowa osoby :", "ESkRentOsZ", kAmount, 0, "SkRentOsZ", V::Amount},
    {1, kContract, "Składka chorobowa osoby :", "ESkChorOsZ", kAmount, 0, "SkChorOsZ", V::Amount},
    {1, kContract, "Razem składki osoby :", "ERazemSkladOsZ", kAmount, 0, nullptr, V::ContractSocial},
    {1, kContract, "Podstawa zdrowotna :", "EPodstSkZdrowZ", kAmount, 0, "PodstSkZdrowZ", V::Amount},
    {1, kContract, "Składka zdrowotna :", "ESkZdrowOsZ", kAmount, 0, "SkZdrowOsZ", V::Amount},
    {1, kContract, "Składka zdrowotna pełna :", "ESkZdrowOs03Z", kAmount, 0, "SkzdrowOs03Z", V::Amount},
    {1, kContract, "Składka emerytalna płatnika :", "ESkEmerytZZ", kAmount, 0, "SkEmerytZZ", V::Amount},
    {1, kContract, "Składka rentowa płatnika :", "ESkRentZZ", kAmount, 0, "SkRentZZ", V::Amount},
    {1, kContract, "Składka wypadkowa płatnika :", "ESkWypadZZ", kAmount, 0, "SkWypadZZ", V::Amount},
    {1, kContract, "Razem składki :", "ERazemSkladZ", kAmount, 0, nullptr, V::ContractTotal},
    {1, kHealthOnly, "Podstawa :", "EPodstZdrowZlec", kAmount, 0, "PodstZdrowZlec", V::Amount},
    {1, kHealthOnly, "Składka :", "ESkZdrowZlec", kAmount, 0, "SkZdrowZlec", V::Amount},
    {2, kFamily, "Liczba zasiłków rodzinnych :", "ELOsobrodz", "99", 2, "LOsobRodz", V::Count},
    {2, kFamily, "Kwota zasiłków rodzinnych :", "EKwotaRodz", kSmall, 0, "KwotaRodz", V::Amount},
    {2, kFamily, "Dodatek rodzinny :", "EkwotaDodRodz", kSmall, 0, "KwotaDodRodz", V::Amount},
    {2, kFamily, "Liczba zasiłków pielęgn. :", "ELosobPieleg", "99", 2, "LOsobPieleg", V::Count},
    {2, kFamily, "Kwota zasiłków pielęgn. :", "EKwotaPieleg", kSmall, 0, "KwotaPieleg", V::Amount},
    {2, kMaternity, "Kod tytułu :", "EMacierzKod", "XXXXXX", 6, "MacierzKod", V::Text},
    {2, kMaternity, "Kwota :", "EKwotaMacierz", kAmount, 0, "KwotaMacierz", V::Amount},
    {2, kMaternity, "Składka emerytalna :", "EMacierzSkEmeryt", kAmount, 0, "MacierzSkEmeryt", V::Amount},
    {2, kMaternity, "Składka rentowa :", "EMacierzSkRent", kAmount, 0, "MacierzSkRent", V::Amount},
    {2, kMaternity, "Okres od :", "EMacierzdataP", nullptr, 10, "MacierzDataP", V::Text},
    {2, kMaternity, "do :", "EMacierzdataK", nullptr, 10, "MacierzDataK", V::Text},
    {2, kMaternity, "Liczba dni :", "EMacierzDniStr", "999", 3, "MacierzDniStr", V::Text},
    {2, kMaternity, "Miesiąc wypłaty :", "EMacierzMiesWyp", "99", 2, "MacierzMiesWyp", V::Text},
    {2, kUpbringing, "Kod tytułu :", "EWychKod", "XXXXXX", 6, "WychKod", V::Text},
    {2, kUpbringing, "Kwota :", "EKwotaWych", kAmount, 0, "KwotaWych", V::Amount},
    {2, kUpbringing, "Składka zdrowotna :", "EWychSkZdrow", kAmount, 0, "WychSkZdrow", V::Amount},
    {2, kUpbringing, "Podstawa składek społ. :", "EWychPodstSkSpol", kAmount, 0, "WychPodstSkSpol", V::Amount},
    {2, kUpbringing, "Składka emerytalna :", "EWychSkEmeryt", kAmount, 0, "WychSkEmeryt", V::Amount},
    {2, kUpbringing, "Składka rentowa :", "EWychskrent", kAmount, 0, "WychSkRent", V::Amount},
    {2, kUpbringing, "Okres od :", "EWychDataP", nullptr, 10, "WychDataP", V::Text},
    {2, kUpbringing, "do :", "EWychDataK", nullptr, 10, "WychDataK", V::Text},
    {2, kUpbringing, "Liczba dni :", "EWychDniStr", "999", 3, "WychDniStr", V::Text},
    {2, kUpbringing, "Miesiąc wypłaty :", "EWychMiesWyp", "99", 2, "WychMiesWyp", V::Text},
};

// The captions hold Polish letters in UTF-8, so they can't go through fromLatin1 as the plain
// ASCII control names do.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// No control exists after construction; whoever touches fields_ has to call EnsureBuilt first.
TDaneSkladZusosob::TDaneSkladZusosob(QWidget* parent) : ModalForm(QStringLiteral("DaneSkladZusosob"), parent) {
  setWindowTitle(U("Składniki Kartoteki Zus"));
}

TDaneSkladZusosob::~TDaneSkladZusosob() = default;

// Lays three columns side by side above the button row and stacks the boxes in them from the
// table.
void TDaneSkladZusosob::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);
  QVBoxLayout* column_layouts[3];
  for (QVBoxLayout*& c : column_layouts) {
    c = new QVBoxLayout;
    columns->addLayout(c);
  }
  const char* group = nullptr;
  QGridLayout* grid = nullptr;
  // Taken by reference on purpose: the address of s is stored below, and the address of a loop
  // copy would dangle.
  for (const EntryControlSpec& s : kControls) {
    // group starts as null, so the first row opens a box. Going from the last kMonth row to the
    // first kEmployment row changes the pointer and opens the next one; a group that came back
    // later would get a second box.
    if (s.group != group) {
      group = s.group;
      auto* box = new QGroupBox(U(group));
      grid = new QGridLayout(box);
      column_layouts[s.column]->addWidget(box);
    }
    const QString name = QString::fromLatin1(s.control);
    PictureField* field = s.picture ? new PictureField(name, U(s.picture)) : PictureField::Text(name, s.width);
    field->setReadOnly(true);
    // An empty QGridLayout already counts one row, so the first field of a box is given row 1.
    AttachField(grid, grid->rowCount(), U(s.caption), field);
    fields_.emplace_back(&s, field);
    // Only the index field gets a member pointer; the others are reached through fields_.
    if (std::strcmp(s.control, "EIndeksOsob") == 0) EIndeksOsob = field;
  }
  // The columns differ in height; the stretch takes the spare room at the bottom and keeps the
  // boxes at the top.
  for (QVBoxLayout* c : column_layouts) c->addStretch();

  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton(U("Zapisz"));
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(U("Anuluj"));
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Keeps Enter in a dialog from pressing a button merely because it is auto-default.
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  BindButton(BitBtn1, ModalResult::Ok);
  BindButton(BitBtn2, ModalResult::Cancel);
}

// Sets every field on each call, so a window used again keeps nothing of the record before.
void TDaneSkladZusosob::SkladZusOsobToFields(const RecordView& rec) {
  // fields_ is empty until the controls are built, and the loop below would then fill nothing.
  EnsureBuilt();
  // The insured person's three social contributions: 10.00 + 20.00 + 5.00 gives 35.00.
  const double social = rec.Real("SkEmerytOsZ") + rec.Real("SkRentOsZ") + rec.Real("SkChorOsZ");
  // Adds the payer's three contributions and the person's health contribution. With 35.00 from
  // above and 10.00, 30.00, 4.00 and 8.00 the total is 87.00. The full health contribution
  // (SkzdrowOs03Z) and the health-only contracts (SkZdrowZlec) are not part of it.
  const double total =
      social + rec.Real("SkEmerytZZ") + rec.Real("SkRentZZ") + rec.Real("SkWypadZZ") + rec.Real("SkZdrowOsZ");
  for (auto& [spec, field] : fields_) {
    switch (spec->value) {
      // Record text is in the Mazovia code page and goes through Windows-1250 before it becomes a
      // QString; without the first step Polish letters would come out wrong.
      case V::Text: field->SetText(ToQString(MazoviaToWin1250(rec.Str(spec->field)))); break;
      case V::Amount: field->SetValue(rec.Real(spec->field)); break;
      // A count goes in as plain digits, so zero shows as "0".
      case V::Count: field->SetText(QString::number(rec.Int(spec->field))); break;
      case V::ContractSocial: field->SetValue(social); break;
      case V::ContractTotal: field->SetValue(total); break;
    }
  }
}

// Any way of closing other than "Zapisz" gives false.
bool TDaneSkladZusosob::ShowSkladZusOsob(const RecordView& rec) {
  SkladZusOsobToFields(rec);
  return ShowModal() == ModalResult::Ok;
}

}  // namespace didur
