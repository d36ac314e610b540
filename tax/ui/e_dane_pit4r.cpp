/*
 * Shows the yearly PIT-4R as thirteen rows of twelve months, keeps its derived rows up to date,
 * and saves and prints it. GatherPit4R loads a record, may replace its amounts with sums from the
 * tax cards, and opens the window. Leaving an amount runs BitPrzeliczClick, which sends the whole
 * table through SumPit4RMonths and takes back rows 3, 11, 12 and 13. BitBtn1Click checks the
 * input, recomputes, copies the controls into Tax.Pit4RWork, and saves and prints from there. The
 * map amounts_ is keyed by record field name, so one name serves for the control, the lookup and
 * the record.
 */
#include "tax/ui/e_dane_pit4r.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/date_text.h"
#include "data/layouts.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_pit4r.h"
#include "tax/ui/pit_windows.h"
#include "tax/ui/qr_pit4r.h"

namespace didur {

TEDanePit4R* EDanePit4R() { return Windows().Get<TEDanePit4R>("EDanePit4R"); }

namespace {

// Indexed by row number less one, so the order must follow the rows of Pit4RField. The captions
// also word the arithmetic: row 11 is rows 3, 5, 6, 9 and 10 less rows 4, 7 and 8, and row 13 is
// row 11 less row 12, with 0 in place of a negative result.
const char* const kRowCaptions[13] = {
    " 1.  Zaliczki na podatek obliczone przez płatników , o których mowa w art.31 i art 42 e ust.1 od dochodów "
    "wymienionych w tych przepisach           Liczba podatników/należne zaliczki \n ",
    " 2.  Zaliczki na pod.oblicz.przez płatników , o których mowa w art.33-35 ustawy, od dochodów wymienionych w "
    "tych przepisach (należne zaliczki)",
    " 3.  Suma należnych zaliczek za poszczególne miesiące roku podatkowego wykazanych w wierszach 1 i 2  (Suma "
    "naleznych zaliczek)",
    " 4.  Zaliczki na podatek, których pobór został ograniczony na podstawie art.32 ust.2 ustawy (kwoty zaliczek)",
    " 5.  Zaliczki, które przypadły do pobrania w związku z ograniczeniem poboru zaliczek w poprzednich miesiącach "
    "na podstawie art 32 (kwoty zaliczek)",
    " 6.  Dodatkowo pobrany podatek wynikający z rozliczenia za rok ubiegły    (kwoty podatku)",
    " 7.Nadpłaty wynikające z rozliczenia za rok ubiegły oraz nadpłat w gotówce zaliczone na poczet należnej "
    "zaliczki   (Kwota nadpłaty zaliczonej oraz zwróconej w gotówce)",
    " 8.Pobrany podatek, przekazany na PFRON oraz zakładowy fundusz rehabilitacji osób niepełnosprawnych  (Kwota "
    "podatku)",
    " 9. ( w wer.2 dekl. pozycja 10) Zaliczki na podatek pobrane od zależnosci wynikającej z umowy akwizycyjnej , o "
    "której mowa w art.35a ust.1 ustawy 3)   (Kwoty zaliczek) ",
    " 10.  ( w wer.2 dekl. pozycja 9) Zaliczki na podatek pobrane od świadczeń z tytułu działalności określonej w "
    "art.13 ustawy pkt.2 i 4-9 oraz art.18    (Kwoty zaliczek)",
    " 11. Pobrany podatek do przekazania do urzędu skarbowego za poszczególne miesiące roku podatkowego.od sumy kwot "
    "za poszcz.mies.z wierszy 3,5,6,9,10 odjąć sumy z wierszy 4,7,8. (Kwoty podatku)",
    " 12. Wynagrodzenie z tyt. terminowego wpłacania podatku dochodowego za poszczególne miesiace, zgodnie z art.28  "
    "Ordynacji Podatkowej (Kwoty wynagrodzenia) ",
    " 13. Kwoty do wpłat (Od kwot za poszczególne miesiące z wiersza 11 odjąć kwoty z wiersza 12 , gdy ujemne wpisać "
    "0)   Kwoty do wpłaty",
};

const char* const kMonths[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

}  // namespace

TEDanePit4R::TEDanePit4R(QWidget* parent) : ModalForm(QStringLiteral("EDanePit4R"), parent) {
  setWindowTitle(QStringLiteral("Edycja danych do PIT 4R     - Wykaz należnych zaliczek na podatek dochodowy"));
}

PictureField* TEDanePit4R::Amount(const std::string& name) const {
  const auto it = amounts_.find(name);
  return it == amounts_.end() ? nullptr : it->second;
}

void TEDanePit4R::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  EPrzychodRok = PictureField::Date(QStringLiteral("EPrzychodRok"), QStringLiteral("yyyy"), 1950);
  AttachField(head, 0, QStringLiteral("Okres przychodów (rok -RRRR)"), EPrzychodRok);
  head->setColumnStretch(3, 1);
  layout->addLayout(head);

  auto* grid = new QGridLayout;
  AddScrolledContent(layout)->addLayout(grid);
  grid->setVerticalSpacing(1);
  for (int m = 0; m < 12; ++m) {
    auto* t = new QLabel(QString::fromLatin1(kMonths[m]));
    t->setAlignment(Qt::AlignCenter);
    grid->addWidget(t, 0, m);
  }
  int line = 1;
  // The name given here must be a field of Pit4RRec, because FieldsFrom and FieldsInto hand the
  // map's keys straight to the record.
  auto field = [&](const std::string& name, int col, const char* picture) {
    auto* f = new PictureField(QString::fromStdString(name), QString::fromLatin1(picture));
    f->SetOnExit([this] { BitPrzeliczClick(); });
    // Twelve months side by side.
    f->setMinimumWidth(70);
    f->setMaximumWidth(84);
    amounts_[name] = f;
    grid->addWidget(f, line, col);
  };
  for (int r = 1; r <= 13; ++r) {
    auto* caption = new QLabel(QString::fromUtf8(kRowCaptions[r - 1]).trimmed());
    caption->setWordWrap(true);
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption->setFont(small);
    grid->addWidget(caption, line++, 0, 1, 12);
    // Row 1 takes two lines under its caption: the number of taxpayers, whole numbers only, and
    // below it the advances with grosze.
    if (r == 1) {
      for (int m = 1; m <= 12; ++m) field(Pit4RCountField(m), m - 1, "###,###");
      ++line;
    }
    for (int m = 1; m <= 12; ++m) {
      // An empty name means the row has no field for that month. The cell stays free, and later
      // months keep their place because the column comes from m and not from a running count.
      const std::string name = Pit4RField(r, m);
      if (!name.empty()) field(name, m - 1, "###,###.##");
    }
    ++line;
  }
  auto* note = new QHBoxLayout;
  note->addWidget(new QLabel(QStringLiteral("Różnice wpłat")));
  ED_roznice = new QLineEdit(this);
  ED_roznice->setObjectName(QStringLiteral("ED_roznice"));
  ED_roznice->setMaxLength(70);  // what the table keeps
  note->addWidget(ED_roznice, 1);
  layout->addLayout(note);

  const PitButtons buttons = AddPitButtons(layout, this, "BitBtn3", true, QStringLiteral("Twórz i zapisz PIT4R"));
  BitPrzelicz = buttons.recalc;
  BitBtn1 = buttons.create;
  BitBtn3 = buttons.cancel;
  OnClick(BitPrzelicz, [this] { BitPrzeliczClick(); });
  BindButton(BitBtn1, ModalResult::Ok, [this] { BitBtn1Click(); });
  BindButton(BitBtn3, ModalResult::Cancel);
}

// With every_row false, row 11 keeps what the window showed before, so the caller must run
// BitPrzeliczClick afterwards. The underscore in the prefix keeps names of other rows, such as one
// starting with "C1_", from matching.
void TEDanePit4R::FieldsFrom(const Pit4RRec& rec, bool every_row) {
  for (const auto& [name, f] : amounts_) {
    // A re-sum leaves row 11 to the derivation.
    if (!every_row && name.rfind("C11_", 0) == 0) continue;
    f->SetValue(rec.Real(name));
  }
}

void TEDanePit4R::FieldsInto(Pit4RRec& rec) const {
  for (const auto& [name, f] : amounts_) rec.SetReal(name, f->Value());
}

// Works on a temporary record and puts back the derived rows alone, so the entered rows are not
// rewritten while the clerk moves between them. Without the parameter window the remuneration
// counts as switched off.
void TEDanePit4R::BitPrzeliczClick() {
  Pit4RRec rec;
  FieldsInto(rec);
  TParametryPIT4R* p = ParametryPIT4R();
  SumPit4RMonths(rec, p && p->Remuneration());
  // These four rows need a field for all twelve months, since the result of Amount is used without
  // a null check.
  for (int row : {3, 11, 12, 13})
    for (int m = 1; m <= 12; ++m) Amount(Pit4RField(row, m))->SetValue(rec.Real(Pit4RField(row, m)));
}

void TEDanePit4R::ShowPit4RRecord(const Pit4RRec& rec) {
  EnsureBuilt();
  EPrzychodRok->SetText(ToQString(rec.Str("Rok")));
  FieldsFrom(rec, true);
  ED_roznice->setText(ToQString(rec.Str("D177_1")));
  // The derived rows are computed again after loading, so what the clerk sees follows from the
  // entered rows and not from the derived figures in the record.
  BitPrzeliczClick();
}

// Lays the window over Tax.Pit4RWork, so fields without a control keep what GatherPit4R left
// there. The payer's names come from the parameter window and are stored empty when there is none.
void TEDanePit4R::StorePit4RForm() {
  Pit4RRec& work = Tax.Pit4RWork;
  TParametryPIT4R* p = ParametryPIT4R();
  work.SetStr("Imie", FromQString(p ? p->PayerFirstName() : QString()).substr(0, 15));
  work.SetStr("Nazwisko", FromQString(p ? p->PayerLastName() : QString()).substr(0, 20));
  work.SetStr("Rok", EPrzychodRok->Text().left(4).toStdString());
  FieldsInto(work);
  work.SetStr("D177_1", FromQString(ED_roznice->text()).substr(0, 70));
}

bool TEDanePit4R::GatherPit4R(const Pit4RRec& rec) {
  ShowPit4RRecord(rec);
  TParametryPIT4R* p = ParametryPIT4R();
  // Has to follow ShowPit4RRecord, which sets the year from rec. The check below and the later
  // save then use the year chosen in the parameter window.
  if (p) EPrzychodRok->SetText(p->EPrzychodRokPar->Text());
  Tax.Pit4RWork = rec;
  Prompts& prompts = CurrentPrompts();
  if (prompts.OkCancel("czy odczytać ponownie dane z kartotek podatkowych")) {
    // The tax cards are the fiscal year's: another year's declaration is
    // only shown.
    if (EPrzychodRok->Text().toStdString() != CurrentFullYear()) {
      // After the message the window still opens, with the amounts of rec untouched.
      prompts.Error(OtherYearRefusal());
    } else {
      // Clear on the next line empties the record, so the text about payment differences is put
      // into its control first and gets back into the record through StorePit4RForm.
      ED_roznice->setText(ToQString(Tax.Pit4RWork.Str("D177_1")));
      Tax.Pit4RWork.Clear();
      SumKartPodPit4R(Tax.Pit4RWork);
      FieldsFrom(Tax.Pit4RWork, false);
      // Fills row 11, which the call above left out, and brings the other derived rows into line
      // with the new sums.
      BitPrzeliczClick();
    }
  }
  ReadPitPayer();
  ReadPayerTaxOffice();
  return ShowModal() == ModalResult::Ok;
}

void TEDanePit4R::BitBtn1Click() {
  // Its texts are kept as typed, in Windows-1250.
  if (!TypedSignsKept(this, StoredAs::Typed)) {
    SetModalResult(ModalResult::None);
    return;
  }
  Prompts& prompts = CurrentPrompts();
  // Checked before anything is stored because the year is the key under which the declaration is
  // saved.
  if (!ValidYearText(EPrzychodRok->Text().toStdString())) {
    prompts.Error("Niepoprawny rok");
    SetModalResult(ModalResult::None);
    EPrzychodRok->setFocus();
    return;
  }
  // Recomputed once more so that the derived rows match the amounts as they stand at this moment,
  // before StorePit4RForm copies them.
  BitPrzeliczClick();
  StorePit4RForm();
  // Answering no skips the save through the && and goes on to printing; only a save that was asked
  // for and did not go through keeps the window open.
  if (prompts.YesNo("Czy zapisać pit4R  ") &&
      !SaveDeclaration(DMDidur1->KoPit4R, "Rok", FitStr(Tax.Pit4RWork.Str("Rok"), 4), Tax.Pit4RSource,
                       Tax.Pit4RWork, [] { WritePit4RTable(Tax.Pit4RWork); },
                       "Pit4R dla tego roku  już istnieje czy zmienić dane ",
                       "Inne stanowisko zapisało w międzyczasie inną deklarację PIT4R za ten rok. "
                       "Zastąpić ją deklaracją z tego okna?")) {
    // Not stored: the window stays, its values kept, for "Zapisz" again.
    SetModalResult(ModalResult::None);
    return;
  }
  TParametryPIT4R* p = ParametryPIT4R();
  // Without the parameter window the printout is not the version 1 form.
  PrintPit4R(p && p->Version1(), this);
}

}  // namespace didur
