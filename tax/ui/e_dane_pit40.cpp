/*
 * Fills, recomputes, stores and prints the PIT-40 amounts for the two window versions, which share
 * one form class and differ by the version15_ flag. GatherPit40 puts a record into the controls,
 * may replace part of it with sums from the tax cards, and then shows the window or stores it
 * straight away. While the window is open, field events go through Compute, which copies the
 * amounts into a temporary record, runs calculation steps on it and writes back what changed. The
 * set typed_ runs through all of this: it names the fields whose figures the steps must leave
 * alone. BitBtn1Click closes the path by recomputing, copying the controls into Tax.Pit40PrintRec,
 * saving in version 16 and printing.
 */
#include "tax/ui/e_dane_pit40.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/config_records.h"
#include "data/data_module.h"
#include "data/date_text.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "tax/pit11.h"
#include "tax/tax_globals.h"
#include "tax/ui/parametry_pit40.h"
#include "tax/ui/pit_windows.h"
#include "tax/ui/qr_pit40.h"

namespace didur {

TEDanePit40* EDanePit40() { return Windows().Get<TEDanePit40>("EDanePit40"); }
TEDanePit40w16* EDanePit40w16() { return Windows().Get<TEDanePit40w16>("EDanePit40w16"); }

// The true argument is version15: it picks the version's fields, captions and text lengths, and
// makes BitBtn1Click print without saving.
TEDanePit40::TEDanePit40(QWidget* parent) : TEDanePit40Form(QStringLiteral("EDanePit40"), true, parent) {
  setWindowTitle(QStringLiteral("Edycja danych do PIT40"));
}

TEDanePit40w16::TEDanePit40w16(QWidget* parent)
    : TEDanePit40Form(QStringLiteral("EDanePit40w16"), false, parent) {
  setWindowTitle(QStringLiteral("Edycja danych do PIT40 wersja 16(za2008)"));
}

namespace {

constexpr const char* kAmountPicture = "###,###.##";

// The sixth button has no caption because it stands for "no cost code". SetCostItem falls back to
// it.
const char* const kCostItems[6] = {"1- normalne/jeden zakł.",      "3- zwiększone/jeden zakł.",
                                   "2.- normalne/więcej zakł.",    "4- zwiększone -więcej zakł.",
                                   " 5- koszty rzeczywiste ",      ""};
// Parallel to the first five captions, in button order and not in code order: button 1 is code "3"
// and button 2 is code "2". An item number must therefore go through this table before it is
// stored.
const char* const kCostCodes[5] = {"1", "3", "2", "4", "5"};

// An unknown or empty code gives -1, which SetCostItem turns into the blank button.
int ItemOfCode(const std::string& code) {
  for (int i = 0; i < 5; ++i)
    if (code == kCostCodes[i]) return i;
  return -1;
}

// The columns of each row of section F.
std::vector<int> ColumnsOf(int row) {
  // Columns 5 and 6 are listed for row 1, but BuildForm asks this list about columns 1 to 4 alone
  // and adds E1_5 and E1_6 itself on a line of their own.
  if (row == 1) return {1, 2, 3, 4, 5, 6};
  // Rows 2 to 4 have no costs column, so a lookup such as Amount("E3_2") gives nullptr.
  if (row <= 4) return {1, 3, 4};
  return {1, 2, 3, 4};
}

// Row 1 is spelled with a small s, "E1Sspol", against "E2SSpol" and so on. The maps compare names
// exactly, so code that walks the rows has to get the name from here.
std::string SocialControl(int row) { return row == 1 ? "E1Sspol" : "E" + std::to_string(row) + "SSpol"; }

const char* const kRowCaptions[7] = {
    "1. Stosunek pracy, zasiłki", "2. Spółdzielnie rolnicze", "3. Emerytury-renty zagraniczne",
    "4. Osoby aresztowane, skazane", "5. Działalność osobista (art.13)", "6. Prawa autorskie (art.18)",
    "7. Inne źródła"};

}  // namespace

TEDanePit40Form::TEDanePit40Form(const QString& name, bool version15, QWidget* parent)
    : ModalForm(name, parent), version15_(version15) {}

// Gives nullptr for a control this version does not have, such as "EG_SSpol_zagr" in version 15.
// BindFieldEvents relies on that to use one list of names for both versions.
PictureField* TEDanePit40Form::Amount(const std::string& control) const {
  const auto it = amounts_.find(control);
  return it == amounts_.end() ? nullptr : it->second;
}

void TEDanePit40Form::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  QVBoxLayout* content = AddScrolledContent(layout);
  auto* head = new QGridLayout;
  content->addLayout(head);
  EIndeksosob = PictureField::Text(QStringLiteral("EIndeksosob"), 6);
  Enazwisko = PictureField::Text(QStringLiteral("Enazwisko"), 20);
  EImie = PictureField::Text(QStringLiteral("EImie"), 15);
  EDataRok = PictureField::Date(QStringLiteral("EDataRok"), QStringLiteral("yyyy"), 1950);
  EDatazatr = PictureField::Date(QStringLiteral("EDatazatr"), QStringLiteral("yy-mm-dd"), 1950);
  EDataZwoln = PictureField::Date(QStringLiteral("EDataZwoln"), QStringLiteral("yy-mm-dd"), 1950);
  for (PictureField* f : {EIndeksosob, Enazwisko, EImie, EDataRok}) f->setReadOnly(true);
  AttachField(head, 0, QStringLiteral("Indeks osoby"), EIndeksosob);
  AttachField(head, 1, QStringLiteral("Nazwisko"), Enazwisko);
  AttachField(head, 2, QStringLiteral("Imię"), EImie);
  head->addWidget(new QLabel(QStringLiteral("Okres przychodów rok:")), 0, 3);
  head->addWidget(EDataRok, 0, 4);
  head->addWidget(new QLabel(QStringLiteral("Data zatrudnienia \n(lub początek roku)")), 1, 3);
  head->addWidget(EDatazatr, 1, 4);
  head->addWidget(new QLabel(QStringLiteral("Data zwolnienia\n(lub koniec roku)")), 2, 3);
  head->addWidget(EDataZwoln, 2, 4);
  Ekoszty = new QGroupBox(QStringLiteral("Koszty uzyskania"), this);
  Ekoszty->setObjectName(QStringLiteral("Ekoszty"));
  auto* cost_grid = new QGridLayout(Ekoszty);
  costs_ = new QButtonGroup(this);
  for (int i = 0; i < 6; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kCostItems[i]), Ekoszty);
    r->setObjectName(QStringLiteral("Ekoszty%1").arg(i));
    // The button's id is its item number, which is what CostItem gets back from checkedId.
    costs_->addButton(r, i);
    cost_grid->addWidget(r, i / 2, i % 2);
  }
  head->addWidget(Ekoszty, 0, 5, 3, 1);

  // Fields are added in the order the clerk tabs through them: row by row,
  // left to right.
  auto* grid = new QGridLayout;
  content->addLayout(grid);
  // Enters a new field in both maps under its control name: fields_ leads to the record field,
  // amounts_ to the widget. FieldsFrom, FieldsInto and Compute walk one map and look up the other,
  // so the two must keep the same keys. The field is marked as typed on textEdited, which Qt emits
  // for the user's edits and not for text set by the program.
  auto amount = [&](const std::string& control, const std::string& field, int row, int col) {
    auto* f = new PictureField(QString::fromStdString(control), QString::fromLatin1(kAmountPicture));
    fields_[control] = field;
    amounts_[control] = f;
    // Before the field events, which may compute over it at once.
    connect(f, &QLineEdit::textEdited, this, [this, field] { typed_.insert(field); });
    grid->addWidget(f, row, col);
    return f;
  };
  // The grid row being filled. The lambdas hold it by reference, so they place widgets wherever it
  // stands at the time of the call; caption and amount do not advance it, labelled does.
  int line = 0;
  auto caption = [&](const QString& text, int col = 0, int span = 1) {
    grid->addWidget(new QLabel(text), line, col, 1, span);
  };
  caption(QStringLiteral(" F. Dochody podat.i zaliczka. pobr. przez płatnika"), 0, 3);
  ++line;
  const char* titles[] = {"Przychód", "Koszty", "Sk.społeczne", "Dochód", "Sk.zdrowotne", "Zaliczka"};
  for (int c = 0; c < 6; ++c) {
    auto* t = new QLabel(QString::fromUtf8(titles[c]));
    t->setAlignment(Qt::AlignCenter);
    grid->addWidget(t, line, c + 1);
  }
  ++line;
  for (int r = 1; r <= 7; ++r) {
    caption(QString::fromUtf8(kRowCaptions[r - 1]));
    const std::string row = std::to_string(r);
    const std::vector<int> columns = ColumnsOf(r);
    // Skips a column the row does not have and leaves its grid cell empty, so the columns stay
    // aligned under their titles.
    auto column = [&](int c, int window_col) {
      if (std::find(columns.begin(), columns.end(), c) != columns.end())
        amount("E" + row + "_" + std::to_string(c), "F" + row + "_" + std::to_string(c), line, window_col);
    };
    // Record columns and grid columns drift apart because the contributions are put in between:
    // column 3 of the record stands in grid column 4, and column 4 in grid column 6.
    column(1, 1);
    column(2, 2);
    amount(SocialControl(r), "F" + row + "SSpol", line, 3);
    column(3, 4);
    amount("E" + row + "SZdrow", "F" + row + "SZdrow", line, 5);
    column(4, 6);
    ++line;
    if (r == 1) {
      caption(QStringLiteral("   w tym art. 22 ust. 9 pkt 3"));
      amount("E1_5", "F1_5", line, 1);
      amount("E1_6", "F1_6", line, 2);
      ++line;
    }
  }
  caption(QStringLiteral("8. RAZEM"));
  amount("ERazem_1", "Razem1", line, 1);
  amount("ERazem_2", "Razem2", line, 2);
  amount("ERazemSSpol", "RazemSpol", line, 3);
  amount("ERazem_3", "Razem3", line, 4);
  amount("ERazemSZdrow", "RazemZdrow", line, 5);
  amount("ERazem_4", "Razem4", line, 6);
  ++line;

  auto labelled = [&](const char* text, const std::string& control, const std::string& field) {
    caption(QString::fromUtf8(text), 0, 6);
    amount(control, field, line, 6);
    ++line;
  };
  caption(QStringLiteral(" G. odliczenia od dochodu"), 0, 3);
  ++line;
  labelled("Składki na ubezpieczenie społeczne", "EG_SSpol", "G_SkSpol");
  // In version 15 the field is not created at all, so FieldsInto leaves G_SkSpol_Zagr of the
  // target record as it was. The other version-dependent amounts below work the same way.
  if (!version15_)
    labelled("(w tym zagraniczne,o których mowa w art.26 ust.1 pkt 2a ustawy )", "EG_SSpol_zagr", "G_SkSpol_Zagr");
  labelled("Zwrot nienależnie pobranych świadczeń", "EG_SwiadPobrane", "G_SwiadPobrane");
  labelled("Inne odliczenia od dochodu niewymienione w poz.68,69  Kwota", "EG_InneOdlOdDoch", "G_InneOdlOdDoch");
  caption(QStringLiteral("Opis"));
  EG_RodzInneOdlOdDoch = new QLineEdit(this);
  EG_RodzInneOdlOdDoch->setObjectName(QStringLiteral("EG_RodzInneOdlOdDoch"));
  EG_RodzInneOdlOdDoch->setMaxLength(version15_ ? 33 : 70);
  grid->addWidget(EG_RodzInneOdlOdDoch, line++, 1, 1, 6);

  caption(QStringLiteral(" H.1. Obliczenie podatku"), 0, 3);
  ++line;
  labelled("Podstawa obliczenia podatku (po zaokrągleniu do pełnych złotych)", "EH1_PodstPod", "H1_PodstPod");
  // The relief is taken off the tax on the base: between the two, so that
  // tabbing on computes the tax from both.
  labelled(version15_ ? "Ulga podatkowa" : "Ulga podatkowa(cała)", "EUlgaPod", "UlgaPod");
  labelled("Obliczony podatek - zgodny z art.27 ustawy", "EH1_ObliczonyPod", "H1_ObliczPodatek");
  labelled("Doliczenie do podatku", "EH1_DoliczeniaDoPod", "H1_DoliczPodatek");
  labelled("Podatek ( do kwoty podatek obliczony dodać doliczenia do podatku)", "EH1_Podatek", "H1_Podatek");

  caption(QStringLiteral(" H.2. Odliczenia od podatku"), 0, 3);
  ++line;
  labelled("Składka na u.zdrowotne, o której mowa w art.27b ust.1pkt2 ustawy, z zatrz.art.27b ust.2", "EH2_SZdrow",
           "H2_Skzdrow");
  if (!version15_)
    labelled("(w tym  zagraniczne, o których mowa w art.27b ust.1 pkt 2 ustawy)", "EH2_SZdrow_Zagr",
             "H2_Skzdrow_Zagr");
  labelled("Składka na u.zdrowotne, możliwa do odliczenia w roku podatkowym", "EH2_SZdrowOdl", "H2_SkzdrowOdl");
  if (version15_) labelled("Ulga z tyt. wychowania dzieci", "EH2_UlgaNaDzieci", "H2_UlgaNaDzieci");
  labelled(version15_ ? "Inne odliczenia od podatku niewymienione w poz.76,78  Kwota"
                      : "Inne odliczenia od podatku niewymienione w poz.77",
           "EH2_InneOdlOdPod", "H2_InneodlOdPod");
  caption(QStringLiteral("Opis"));
  EH2_RodzInneOdlOdP = new QLineEdit(this);
  EH2_RodzInneOdlOdP->setObjectName(QStringLiteral("EH2_RodzInneOdlOdP"));
  // What the table keeps.
  EH2_RodzInneOdlOdP->setMaxLength(version15_ ? 33 : 72);
  grid->addWidget(EH2_RodzInneOdlOdP, line++, 1, 1, 6);

  caption(QStringLiteral(" H.3. Podatek należny"), 0, 3);
  ++line;
  labelled("Podatek należny(po zaokrąg.do pełnych zł)", "EH3_PodNalezny", "H3_PodatekNalezny");
  labelled("Różnica między podatkiem należnym a sumą zaliczek pobranych przez płatnika - DO ZAPŁATY",
           "EH3_DoZaplaty", "H3_DoZaplaty");
  labelled("Różnica między sumą zaliczek pobranych przez płatnika a podatkiem należnym - NADPŁATA",
           "EH3_Nadplata", "H3_Nadplata");
  // Must come after the last amount is created: the binding finds controls by name, passes over
  // missing names in its lists, and uses the contribution fields without a null check.
  BindFieldEvents();

  const PitButtons buttons = AddPitButtons(layout, this, "BitBtn2", true);
  BitPrzelicz = buttons.recalc;
  BitBtn1 = buttons.create;
  BitBtn2 = buttons.cancel;
  OnClick(BitPrzelicz, [this] { RecalcPit40(); });
  // The button carries the Ok result, and BitBtn1Click can take it back by setting
  // ModalResult::None.
  BindButton(BitBtn1, ModalResult::Ok, [this] { BitBtn1Click(); });
  BindButton(BitBtn2, ModalResult::Cancel);
}

void TEDanePit40Form::BindFieldEvents() {
  using Form = TEDanePit40Form;
  // Names missing from the window are passed over, so EH2_UlgaNaDzieci and the foreign
  // contribution fields can be listed below without asking for the version.
  auto each = [this](const std::vector<const char*>& names, const std::function<void(PictureField*)>& bind) {
    for (const char* name : names)
      if (PictureField* f = Amount(name)) bind(f);
  };
  // A change the clerk makes to an amount of section F or row 8 runs the
  // full recomputation; so does leaving a contribution field, but for
  // E2SSpol, which sets row 2's income after costs.
  const auto full = [this] { RecalcPit40(); };
  each({"E1_1", "E1_2", "E1_4", "E2_1", "E2_3", "E2_4", "E3_1", "E3_3", "E3_4", "E4_1", "E4_3", "E4_4",
        "E5_1", "E5_2", "E5_3", "E5_4", "E6_1", "E6_2", "E6_3", "E6_4", "E7_1", "E7_2", "E7_3", "E7_4",
        "ERazem_1", "ERazem_2", "ERazem_3", "ERazem_4"},
       [&](PictureField* f) { OnFieldChange(f, full); });
  std::vector<std::string> contributions = {"ERazemSSpol", "ERazemSZdrow"};
  for (int r = 1; r <= 7; ++r) {
    contributions.push_back(SocialControl(r));
    contributions.push_back("E" + std::to_string(r) + "SZdrow");
  }
  for (const std::string& name : contributions) {
    OnFieldChange(Amount(name), full);
    if (name != "E2SSpol") Amount(name)->SetOnExit(full);
  }

  // Each handler recomputes one part, bound to leaving, entering or
  // clicking the fields named.
  struct Binding {
    void (Form::*handler)();
    std::vector<const char*> leave, enter, click;
  };
  const Binding bindings[] = {
      {&Form::E1_2AfterExit, {"E1_2"}, {"E1_3"}, {"E1_3"}},
      {&Form::E2_1AfterExit, {"E2_1", "E2_3", "E2SSpol"}, {"E2_3"}, {}},
      {&Form::E3_1AfterExit, {"E3_1", "E3_3"}, {"E3_3"}, {}},
      {&Form::E4_1AfterExit, {"E4_1", "E4_3"}, {"E4_3"}, {}},
      {&Form::E5_2AfterExit, {"E5_1", "E5_2"}, {"E5_3"}, {}},
      {&Form::E6_2AfterExit, {"E6_2"}, {"E6_3"}, {}},
      {&Form::E7_2AfterExit, {"E7_2"}, {"E7_3"}, {}},
      {&Form::ERazem_1Enter, {}, {"ERazem_1", "ERazem_2", "ERazem_3", "ERazem_4", "ERazemSSpol", "ERazemSZdrow"}, {}},
      {&Form::EG_SSpolEnter, {}, {"EG_SSpol", "EG_SSpol_zagr"}, {}},
      {&Form::EH1_PodstPodEnter, {}, {"EH1_PodstPod", "EUlgaPod"}, {}},
      {&Form::EH1_ObliczonyPodEnter, {"EH1_PodstPod", "EUlgaPod"}, {"EH1_ObliczonyPod"}, {}},
      {&Form::EH1_PodatekEnter, {"EH1_DoliczeniaDoPod"}, {"EH1_Podatek"}, {}},
      {&Form::EH2_SZdrowEnter, {}, {"EH2_SZdrow", "EH2_SZdrow_Zagr"}, {}},
      {&Form::EH2_SZdrowOdlEnter, {}, {"EH2_SZdrowOdl"}, {}},
      {&Form::EH3_PodNaleznyEnter, {"EH2_SZdrowOdl", "EH2_UlgaNaDzieci", "EH2_InneOdlOdPod"}, {"EH3_PodNalezny"}, {}},
      {&Form::EH3_DoZaplatyEnter, {}, {"EH3_DoZaplaty"}, {}},
      {&Form::EH3_NadplataEnter, {}, {"EH3_Nadplata"}, {}},
  };
  for (const Binding& b : bindings) {
    // The member pointer is copied into the closure because the bindings array is local and is
    // gone by the time an event fires.
    const auto run = [this, handler = b.handler] { (this->*handler)(); };
    each(b.leave, [&](PictureField* f) { f->SetOnExit(run); });
    each(b.enter, [&](PictureField* f) { OnFieldEnter(f, run); });
    // A click asks for the clicked field's own figure again.
    each(b.click, [&](PictureField* f) {
      // The record field is looked up once, while binding; at() would throw for a control not
      // created through the amount lambda. At run time the name is set just around the handler
      // call, so that Compute can tell a click from leaving or entering the same field.
      OnFieldClick(f, [this, handler = b.handler, field = fields_.at(f->objectName().toStdString())] {
        clicked_field_ = field;
        (this->*handler)();
        clicked_field_.clear();
      });
    });
  }
}

// Gives -1 before the window is built or when no button is checked, and 5 for the blank button.
// StorePit40Form takes neither as a cost code.
int TEDanePit40Form::CostItem() const { return costs_ ? costs_->checkedId() : -1; }

// An item outside 0 to 4 checks the blank button. The group is exclusive, so a chosen cost cannot
// simply be unchecked; checking another button is the way to clear it.
void TEDanePit40Form::SetCostItem(int item) {
  costs_->button(item >= 0 && item < 5 ? item : 5)->setChecked(true);
}

// Clears typed_ first: figures loaded from a record do not count as the clerk's until FormShow
// decides which of them do.
void TEDanePit40Form::FieldsFrom(const Pit40Rec& rec) {
  typed_.clear();
  for (const auto& [control, field] : fields_) amounts_[control]->SetValue(rec.Real(field));
}

// Writes just the amounts that have a control; the texts, the person's index and the amounts of
// the other version stay as they were in rec.
void TEDanePit40Form::FieldsInto(Pit40Rec& rec) const {
  for (const auto& [control, field] : fields_) rec.SetReal(field, amounts_.at(control)->Value());
}

// EnsureBuilt has to come first. Before it the maps are empty and the text controls are null
// pointers.
void TEDanePit40Form::ShowPit40Record(const Pit40Rec& rec) {
  EnsureBuilt();
  FieldsFrom(rec);
  EDataRok->SetText(ToQString(rec.Str("Rok")));
  EG_RodzInneOdlOdDoch->setText(ToQString(rec.Str("G_RodzInneOdlOdDoch")));
  EH2_RodzInneOdlOdP->setText(ToQString(rec.Str("H_RodzInneOdlOdPOd")));
  SetCostItem(ItemOfCode(rec.Str("KosztyUzyskE")));
}

// Writes over Tax.Pit40PrintRec in place and does not set IndeksOsob, so GatherPit40 must have put
// the right person's record there beforehand.
void TEDanePit40Form::StorePit40Form() {
  Pit40Rec& rec = Tax.Pit40PrintRec;
  FieldsInto(rec);
  rec.SetStr("Rok", EDataRok->Text().left(4).toStdString());
  rec.SetStr("G_RodzInneOdlOdDoch", FromQString(EG_RodzInneOdlOdDoch->text()));
  rec.SetStr("H_RodzInneOdlOdPOd", FromQString(EH2_RodzInneOdlOdP->text()));
  const int item = CostItem();
  if (item >= 0 && item < 5) rec.SetStr("KosztyUzyskE", kCostCodes[item]);
}

bool TEDanePit40Form::GatherPit40(const Pit40Rec& rec) {
  ShowPit40Record(rec);
  const std::string index = Tax.CurKartPod.Str("Indeksosob");
  EIndeksosob->SetText(ToQString(index));
  // Nothing of the previous person stays.
  Enazwisko->SetText(QString());
  EImie->SetText(QString());
  Prompts& prompts = CurrentPrompts();
  // Enter keeps a stored declaration: summing again drops what the clerk
  // corrected in it.
  const PromptButtons buttons = Tax.Pit40NewRow ? PromptButtons::OkCancel : PromptButtons::OkCancelDefaultCancel;
  // A new version 16 declaration is summed without asking, since the || stops before the prompt. A
  // stored version 16 declaration and any version 15 one depend on the clerk's answer. FormShow
  // later reads summed_ to choose between a full recomputation and keeping the stored figures.
  summed_ = (!version15_ && Tax.Pit40NewRow) ||
            prompts.Ask(PromptKind::Confirmation, {}, "czy odczytać ponownie dane z kartotek podatkowych", buttons) ==
                PromptAnswer::Ok;
  auto show_names = [this] {
    Enazwisko->SetText(ToQString(MazoviaToWin1250(Records.CurOsoba.Str("Nazwaosob"))));
    EImie->SetText(ToQString(MazoviaToWin1250(Records.CurOsoba.Str("Imie1"))));
  };
  if (summed_) {
    EDataRok->SetText(QString::fromStdString(Tax.Pit40Params.Pit40Year));
    Pit40Rec fresh;
    // SumKartPodPit40 gets the record with this year in it. StorePit40Form later replaces it with
    // the year shown in EDataRok.
    fresh.SetStr("Rok", CurrentFullYear());
    const std::string card_cost = Tax.CurKartPod.Str("OdliczKosztWl");
    // The card's digit counts button positions from 1 and is not a PIT-40 code: "2" gives item 1,
    // which is stored as "3". A text of another length or a digit outside 1 to 4 gives -1, the
    // blank button, and no code is put into the record.
    const int item = card_cost.size() == 1 && card_cost[0] >= '1' && card_cost[0] <= '4' ? card_cost[0] - '1' : -1;
    SetCostItem(item);
    if (item >= 0) fresh.SetStr("KosztyUzyskE", kCostCodes[item]);
    // Comes before show_names and the tax office lookup because both read Records.CurOsoba. On
    // failure the method leaves before Tax.Pit40PrintRec is replaced.
    if (!ReadPitPerson(index)) {
      prompts.Error("Brak danych osobowych pracownika");
      return false;
    }
    fresh.SetStr("IndeksOsob", index);
    show_names();
    Tax.Pit40PrintRec = fresh;
    SumKartPodPit40(index, Tax.Pit40PrintRec);
    const Pit40Rec& sums = Tax.Pit40PrintRec;
    double social = 0, health = 0;
    // Just rows 1, 5 and 7 are taken from the sums; rows 2, 3, 4 and 6 keep what ShowPit40Record
    // put there from rec. These three rows have all four columns, so the unchecked Amount call
    // below finds a control. Adding row 2, 3 or 4 to the list would make it dereference null at
    // column 2.
    for (int r : {1, 5, 7}) {
      const std::string row = std::to_string(r);
      for (int c = 1; c <= 4; ++c) {
        const std::string col = std::to_string(c);
        Amount("E" + row + "_" + col)->SetValue(sums.Real("F" + row + "_" + col));
      }
      Amount(SocialControl(r))->SetValue(sums.Real("F" + row + "SSpol"));
      Amount("E" + row + "SZdrow")->SetValue(sums.Real("F" + row + "SZdrow"));
    }
    // The contribution totals are added over all seven rows of the sums, including those not
    // copied to the window above.
    for (int r = 1; r <= 7; ++r) {
      social += sums.Real("F" + std::to_string(r) + "SSpol");
      health += sums.Real("F" + std::to_string(r) + "SZdrow");
    }
    Amount("ERazemSSpol")->SetValue(social);
    Amount("ERazemSZdrow")->SetValue(health);
  } else {
    // The declaration's own index goes before the tax card's, which serves when the record has
    // none. A missing personnel record is reported here but does not stop the window, because the
    // stored figures can be shown without it.
    if (ReadPitPerson(rec.Str("IndeksOsob").empty() ? index : rec.Str("IndeksOsob")))
      show_names();
    else
      prompts.Error("Brak danych osobowych pracownika");
    Tax.Pit40PrintRec = rec;
  }
  ReadPitPayer();
  const std::string office = Records.CurOsoba.Str("UrzadSkarb");
  ReadPitTaxOffice(office);
  // An empty office code is a warning and not an error: the declaration can still be edited and
  // stored.
  if (!version15_ && office.empty()) prompts.Warn("Brak danych urzędów skarbowych");
  TParametryPIT40* p = ParametryPIT40();
  if (p && p->EditFirst()) return ShowModal() == ModalResult::Ok;
  StorePit40Form();
  return true;
}

void TEDanePit40Form::FormShow() {
  YearParams params;
  // Runs before any computation because the steps below need scale_. When the year's parameters
  // cannot be read, scale_ and relief_ keep the values they had, which for relief_ is 0 on the
  // first showing.
  if (ReadYearParams(params, CurrentFullYear())) {
    scale_ = Pit40ScaleOf(params, version15_);
    relief_ = YearlyTaxRelief(CurrentFullYear(), params.MonthlyTaxRelief());
  }
  PictureField* relief = Amount("EUlgaPod");
  if (summed_) {
    // Version 15 takes the year's relief every time, version 16 only when the field holds no more
    // than 0.01. A relief of 0.00 is thus replaced, while one of 500.00 stays.
    if (version15_ || relief->Value() <= 0.01) relief->SetValue(relief_);
    RecalcPit40();
    return;
  }
  // The declaration as it was saved: the figures the clerk typed then are
  // his as if typed now. Only a relief of nothing becomes the year's, with
  // what follows from it.
  Pit40Rec shown;
  // Taken before the relief is replaced below, so that Pit40OwnFigures judges the figures as they
  // were stored.
  FieldsInto(shown);
  typed_ = Pit40OwnFigures(shown, scale_, version15_);
  if (relief->Value() <= 0.01) {
    relief->SetValue(relief_);
    RecalcKeepingTyped();
  }
}

void TEDanePit40Form::Compute(const Pit40Steps& steps) {
  // A field event leaves every figure the clerk typed, but for a clicked
  // field's own: only a full recomputation sets them again.
  Pit40Kept kept = typed_;
  // Erased from the copy and not from typed_: if the step arrives at the same figure again, the
  // field still counts as typed. Outside a click the name matches no field and nothing is erased.
  kept.erase(clicked_field_);
  // Holds the window's amounts and nothing else, so a step cannot rely on the person, the year or
  // the texts being in the record.
  Pit40Rec rec;
  FieldsInto(rec);
  steps(rec, kept);
  for (const auto& [control, field] : fields_) {
    PictureField* f = amounts_[control];
    // Compared with a tolerance of half a grosz: 100.00 against 100.004 leaves the control
    // untouched, 100.00 against 100.01 sets it.
    const double value = rec.Real(field);
    // Only what the steps changed: a field the clerk is typing in keeps
    // his text. A figure set so is no longer his.
    if (std::abs(f->Value() - value) >= 0.005) {
      f->SetValue(value);
      typed_.erase(field);
    }
  }
}

// Emptying typed_ first is what makes this the full recomputation: the steps then get no figures
// to keep.
void TEDanePit40Form::RecalcPit40() {
  typed_.clear();
  RecalcKeepingTyped();
}

void TEDanePit40Form::RecalcKeepingTyped() {
  // The qualifier is needed: plain RecalcPit40 would find the member, which takes no arguments,
  // and not the calculation of the same name.
  Compute([this](Pit40Rec& r, const Pit40Kept& k) { didur::RecalcPit40(r, scale_, version15_, k); });
}

// These seven handlers differ in the row number alone. Each is named after one field, but the
// binding table decides what runs it: E5_2AfterExit, for example, also runs on leaving E5_1 and on
// entering E5_3.
void TEDanePit40Form::E1_2AfterExit() { Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40AfterCosts(r, 1, k); }); }
void TEDanePit40Form::E2_1AfterExit() { Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40AfterCosts(r, 2, k); }); }
void TEDanePit40Form::E3_1AfterExit() { Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40AfterCosts(r, 3, k); }); }
void TEDanePit40Form::E4_1AfterExit() { Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40AfterCosts(r, 4, k); }); }
void TEDanePit40Form::E5_2AfterExit() { Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40AfterCosts(r, 5, k); }); }
void TEDanePit40Form::E6_2AfterExit() { Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40AfterCosts(r, 6, k); }); }
void TEDanePit40Form::E7_2AfterExit() { Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40AfterCosts(r, 7, k); }); }
// Pit40Totals already has the signature of a step and is passed as it is. Steps that also need the
// scale, the version, a row or a flag are wrapped in a lambda.
void TEDanePit40Form::ERazem_1Enter() { Compute(Pit40Totals); }
void TEDanePit40Form::EG_SSpolEnter() { Compute(Pit40SocialDeduction); }
void TEDanePit40Form::EH1_PodstPodEnter() { Compute(Pit40TaxBase); }
void TEDanePit40Form::EH1_ObliczonyPodEnter() {
  Compute([this](Pit40Rec& r, const Pit40Kept& k) { Pit40ComputedTax(r, scale_, k); });
}
void TEDanePit40Form::EH1_PodatekEnter() { Compute(Pit40TaxWithAdditions); }
// The flag tells the two health fields apart: true for EH2_SZdrow and its foreign part, false for
// EH2_SZdrowOdl.
void TEDanePit40Form::EH2_SZdrowEnter() {
  Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40HealthDeduction(r, true, k); });
}
void TEDanePit40Form::EH2_SZdrowOdlEnter() {
  Compute([](Pit40Rec& r, const Pit40Kept& k) { Pit40HealthDeduction(r, false, k); });
}

void TEDanePit40Form::EH3_PodNaleznyEnter() {
  // What is to pay or overpaid follows the tax due at once, never left
  // stale.
  Compute([this](Pit40Rec& r, const Pit40Kept& k) {
    // The tax due comes first because the two differences after it are taken from the value it
    // leaves in r.
    Pit40TaxDue(r, version15_, k);
    Pit40ToPay(r, k);
    Pit40Overpaid(r, k);
  });
}

void TEDanePit40Form::EH3_DoZaplatyEnter() { Compute(Pit40ToPay); }
void TEDanePit40Form::EH3_NadplataEnter() { Compute(Pit40Overpaid); }

// Answering no also gives true: the clerk has chosen not to store, and BitBtn1Click goes on to
// print. False is left for a save that did not go through.
bool TEDanePit40Form::SavePit40() {
  Prompts& prompts = CurrentPrompts();
  if (!prompts.YesNo("Czy zapisać pit40 ")) return true;
  // Both the key and the data come from Tax.Pit40PrintRec and not from the controls, so
  // StorePit40Form has to run before this.
  return SaveDeclaration(DMDidur1->KoPit40, "IndeksOsob", FitStr(Tax.Pit40PrintRec.Str("IndeksOsob"), 14), Tax.Pit40,
                         Tax.Pit40PrintRec, [] { WritePit40Table(Tax.Pit40PrintRec); },
                         "Pit40 dla tego indeksu już istnieje czy zmienić dane ",
                         "Inne stanowisko zapisało w międzyczasie inną deklarację PIT40 tej osoby. "
                         "Zastąpić ją deklaracją z tego okna?");
}

void TEDanePit40Form::BitBtn1Click() {
  // Its texts are kept as typed, in Windows-1250.
  if (!TypedSignsKept(this, StoredAs::Typed)) {
    SetModalResult(ModalResult::None);
    return;
  }
  // What is stored and printed is what the window shows, computed around
  // the figures the clerk typed.
  RecalcKeepingTyped();
  StorePit40Form();
  // Version 15 skips the save and its question altogether and goes straight to printing.
  if (!version15_ && !SavePit40()) {
    // Not stored: the window stays, its values kept, for "Zapisz" again.
    SetModalResult(ModalResult::None);
    return;
  }
  TParametryPIT40* p = ParametryPIT40();
  // Without the parameter window there is no preview setting or copy count, so nothing is printed,
  // and the window still closes with Ok.
  if (p) PrintPit40(version15_, p->Preview(), p->Count(), this);
}

}  // namespace didur
