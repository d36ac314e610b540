/*
 * Edits one civil contract on two sheets, the contract's data and its bill, both built from a
 * single table of field descriptions. EditContract resets the working state, shows the record,
 * remembers the texts as shown and runs the window modally; saving goes through the checks of
 * ZapiszClick and then ReadBack. Leaving the index field reads the person, the tax card, the
 * contribution rates and the year's parameters, which FullCalculation needs. Results collect in
 * calc_ and are marked in computed_, which runs parallel to bound_ and tells ReadBack what to
 * store besides the fields the user changed.
 */
#include "payroll/ui/contract_editor.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/amounts.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "personnel/employee_checks.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_dane_osob1.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"

namespace didur {

// The kind chooses the control and how its value travels: an Amount as a number, the others as
// text. Index and Rate also get a picker on F1 and on their button, and a Rate is never loaded
// from or stored to the contract.
enum class ContractFieldKind { Text, Index, Date, Amount, Rate };

// Where a field stands: its sheet, and on the bill's sheet the column (0
// left, 1 right, 2 the rows below both).
struct ContractFieldSpec {
  // Sheet 0 has a single grid, so its fields must all use column 0; the other two grids stay null
  // there.
  int sheet;
  int column;
  const char* heading;  // a bold heading before the field, or nullptr
  // May be empty; FieldCaption then names the field by its heading.
  const char* caption;
  const char* field;    // of the contract record; "Data" is its date of conclusion
  ContractFieldKind kind;
  // Zero for dates and amounts, whose width comes from their picture.
  int length;           // characters of a text
  const char* button;   // the attached button's caption, or nullptr
  // Works only when an earlier field on the same sheet has already opened a row.
  bool beside;          // in the row of the field before it
};

namespace {

using K = ContractFieldKind;

constexpr const char* kAmount = "##,###,###.##";
constexpr const char* kDate = "yy-mm-dd";
// Stands in the table for the one field whose record name depends on the kind; FieldName turns it
// into DataZlecenia or DataUDzielo.
constexpr const char* kConclusion = "Data";

// Every field in entry order.
constexpr ContractFieldSpec kFields[] = {
    {0, 0, nullptr, "Indeks osób ", "IndeksOsob", K::Index, 6, "F1", false},
    {0, 0, nullptr, "Numer umowy", "NumerUmowy", K::Text, 4, nullptr, false},
    {0, 0, nullptr, "Data zawarcia", kConclusion, K::Date, 0, "D", false},
    {0, 0, nullptr, "Miejsce ", "Miejsce", K::Text, 30, nullptr, false},
    {0, 0, "Zleceniodawca ", "", "Zleceniodawca", K::Text, 40, nullptr, false},
    {0, 0, nullptr, "Siedziba ", "Siedziba", K::Text, 40, nullptr, false},
    {0, 0, nullptr, "Reprezentant ", "Reprezentant", K::Text, 40, nullptr, false},
    {0, 0, "Zleceniobiorca ", "", "Zleceniobiorca1", K::Text, 20, nullptr, false},
    {0, 0, nullptr, "", "Zleceniobiorca2", K::Text, 20, nullptr, true},
    {0, 0, nullptr, "Adres", "AdresZlec", K::Text, 40, nullptr, false},
    {0, 0, nullptr, "Prace zlecone 1", "PracaZlec1", K::Text, 40, nullptr, false},
    {0, 0, nullptr, "Prace zlecone 2", "PracaZlec2", K::Text, 40, nullptr, false},
    {0, 0, nullptr, "Termin wykonania zlecenia od ", "DataOd", K::Date, 0, "D", false},
    {0, 0, nullptr, "do", "DataDo", K::Date, 0, "D", true},
    {0, 0, nullptr, "Wyngrodzenie ", "Wynagrodz", K::Amount, 0, nullptr, false},
    {0, 0, nullptr, "Słownie ", "WynagrodzStr", K::Text, 40, nullptr, false},
    {0, 0, nullptr, "Inne postanowienia ", "InnePost", K::Text, 40, nullptr, false},

    {1, 0, nullptr, "Numer rachunku ", "RachNr", K::Text, 4, nullptr, false},
    {1, 0, nullptr, "Data wystawienia ", "DataRach", K::Date, 0, "D", false},
    {1, 0, nullptr, "Brutto", "PrzychBrutto", K::Amount, 0, nullptr, false},
    {1, 0, nullptr, "Składka emerytalna ", "EmerytOs", K::Amount, 0, nullptr, false},
    {1, 0, nullptr, "                rentowa ", "RentOs", K::Amount, 0, nullptr, false},
    {1, 0, nullptr, "               chorobowa", "ChorobOs", K::Amount, 0, nullptr, false},
    {1, 0, nullptr, "Razem składki zus ", "SkladkaZus", K::Amount, 0, nullptr, false},
    {1, 0, nullptr, "Netto ", "PrzychNetto", K::Amount, 0, nullptr, false},
    {1, 1, nullptr, "Składka zdrowotne odlicz.", "Zdrowos", K::Amount, 0, nullptr, false},
    {1, 1, nullptr, "koszty", "PrzychKoszt", K::Amount, 0, nullptr, false},
    {1, 1, nullptr, "Inne potrącenia", "KwotaPotrac", K::Amount, 0, nullptr, false},
    {1, 1, nullptr, "Podatek", "POdatek", K::Amount, 0, nullptr, false},
    {1, 1, nullptr, "Składka zdrowotna do zus", "ZdrowOs03", K::Amount, 0, nullptr, false},
    {1, 1, nullptr, "(poatek+zus+zdrowotne + inne)", "RazemPotrac", K::Amount, 0, nullptr, false},
    {1, 2, nullptr, "Do wypłaty ", "DoWyplaty", K::Amount, 0, nullptr, false},
    {1, 2, nullptr, "Słownie ", "DoWyplatyStr", K::Text, 50, nullptr, false},
    {1, 2, "Składki zakładu ", "Emerytalna ", "EmerytZak", K::Amount, 0, nullptr, false},
    {1, 2, nullptr, "Rentowa ", "RentZak", K::Amount, 0, nullptr, false},
    {1, 2, nullptr, "Wypadkowa", "WypadZak", K::Amount, 0, nullptr, false},
    {1, 2, nullptr, "Stawka zus od zleceń", "ZusZlec", K::Rate, 1, " F1", false},
};

// What the calculation gives and the window shows.
constexpr const char* kResults[] = {"PrzychBrutto", "PrzychKoszt", "SkladkaZus", "PrzychNetto", "POdatek",
                                    "KwotaPotrac",  "RazemPotrac", "DoWyplaty",  "ZdrowOs03",   "EmerytZak",
                                    "RentZak",      "WypadZak",    "Zdrowos",    "EmerytOs",    "RentOs",
                                    "ChorobOs"};

// The personal data copied, unconverted, from the person's record.
constexpr std::pair<const char*, const char*> kPersonal[] = {
    {"MiejsceUr", "MiejscUr"}, {"imieMatki", "IMatki"},     {"imieOjca", "IOjca"},
    {"NIP", "DokNIP"},         {"Pesel", "DokPesel"},       {"kod", "MstaleKod"},
    {"Miasto", "MstaleMiasto"}, {"Ulica", "MstaleUlica"},   {"NrDom", "MstaleNrDom"},
    {"NrLok", "MstaleNrLok"},  {"Poczta", "MstalePoczta"}};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Shortens to at most width bytes and never pads: "abcdef" cut to 4 gives "abcd", while "ab" stays
// "ab".
std::string Cut(std::string s, std::size_t width) { return s.size() > width ? s.substr(0, width) : s; }

// "Termin wykonania zlecenia od " -> "Termin wykonania zlecenia od".
std::string Named(const char* caption) { return U(caption).trimmed().toStdString(); }

// Gives calc_ the same layout as the edited record, so the same field names work on both.
const RecordLayout& LayoutOf(ContractKind kind) {
  return kind == ContractKind::Mandate ? layouts::Zlecenia : layouts::UDzielo;
}

}  // namespace

// Finds the words by which a message can name a record field. The two name fields are answered
// first because they share one heading; the rest are looked up in the field table, with the row
// before kept for captions that make sense only together with it. A name not in the table comes
// back unchanged.
std::string ContractEditor::FieldCaption(std::string_view field) {
  if (SameFieldName(field, "Zleceniobiorca1")) return "Zleceniobiorca: nazwisko";
  if (SameFieldName(field, "Zleceniobiorca2")) return U("Zleceniobiorca: imię").toStdString();
  const ContractFieldSpec* previous = nullptr;
  for (const ContractFieldSpec& s : kFields) {
    // No kind is known here, so the date of conclusion answers to the record name of either kind.
    const bool shown = s.field == std::string_view(kConclusion)
                           ? SameFieldName(field, "DataZlecenia") || SameFieldName(field, "DataUDzielo")
                           : SameFieldName(s.field, field);
    if (!shown) {
      previous = &s;
      continue;
    }
    // An empty caption falls back on the heading, so the field Zleceniodawca is named by the bold
    // label above it. A row without a caption therefore needs a heading, unless it is handled
    // before the loop.
    const std::string caption = Named(*s.caption ? s.caption : s.heading);
    // "do" ends the period that the field before opens ("... od"); the words
    // of an amount follow its amount.
    if (previous && caption == "do") {
      std::string from = Named(previous->caption);
      // For DataDo the row before gives "Termin wykonania zlecenia od"; dropping the last three
      // characters and adding " do" gives "Termin wykonania zlecenia do".
      if (from.size() > 3 && from.compare(from.size() - 3, 3, " od") == 0) from.resize(from.size() - 3);
      return from + " do";
    }
    // Both amounts in words carry the same caption, so the amount before tells them apart:
    // DoWyplatyStr becomes "Do wypłaty słownie".
    if (previous && caption == U("Słownie").toStdString()) return Named(previous->caption) + U(" słownie").toStdString();
    return caption;
  }
  return std::string(field);
}

ContractEditor::ContractEditor(ContractKind kind, const QString& objectName, const QString& caption, QWidget* parent)
    : ModalForm(objectName, parent),
      kind_(kind),
      kartpod_(layouts::KarPod),
      osoba_(layouts::Osoby),
      person_buffer_(layouts::Osoby),
      calc_(LayoutOf(kind)) {
  setWindowTitle(caption);
}

ContractEditor::~ContractEditor() = default;

// The record's field name for a table row; control names, lookups and record access go through it,
// so the kind is resolved in one place.
std::string ContractEditor::FieldName(const ContractFieldSpec& spec) const {
  if (spec.field != std::string_view(kConclusion)) return spec.field;
  return kind_ == ContractKind::Mandate ? "DataZlecenia" : "DataUDzielo";
}

// Finds a control by its record field name. It gives null for an unknown name, or before BuildForm
// has filled bound_, and callers here use the result without a test, so the names they pass must
// stand in the field table.
PictureField* ContractEditor::Control(std::string_view field) const {
  for (const Bound& b : bound_)
    if (SameFieldName(FieldName(*b.spec), field)) return b.field;
  return nullptr;
}

// The first sheet is built before the second, so bound_ follows the entry order of the table. The
// exit handlers come last because they look their controls up in bound_.
void ContractEditor::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1);
  TabSheet1 = BuildSheet(0);
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, QStringLiteral("Dane umowy"));
  TabSheet2 = BuildSheet(1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(TabSheet2, QStringLiteral("Dane rachunku "));

  const OkCancelRow closing = AddOkCancelRow(layout, QStringLiteral("Zapisz"), [this] { ZapiszClick(); });
  BitBtn1 = closing.ok;
  BitBtn2 = closing.cancel;

  // Chains the fields of both sheets into one tab order that ends at the save and cancel buttons.
  QWidget* previous = nullptr;
  for (const Bound& b : bound_) {
    if (previous) setTabOrder(previous, b.field);
    previous = b.field;
  }
  setTabOrder(previous, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);

  // Leaving the remuneration or the gross amount recalculates the whole bill, the flag telling
  // which of the two was typed. Leaving the other deductions redoes only the totals, so amounts
  // typed over by hand are kept.
  Control("Wynagrodz")->SetOnExit([this] { FullCalculation(false); });
  Control("PrzychBrutto")->SetOnExit([this] { FullCalculation(true); });
  Control("KwotaPotrac")->SetOnExit([this] { TotalsFromShownAmounts(); });
  // This is the last field of the first sheet. The second sheet is brought to the front before its
  // first field takes the focus.
  Control("InnePost")->SetOnExit([this] {
    PageControl1->setCurrentWidget(TabSheet2);
    Control("RachNr")->setFocus();
  });
  index_->SetOnExit([this] { IndexLeft(); });
  resize(720, 560);
}

// Lays out one sheet in a single pass over the field table and records each control in bound_. On
// the bill's sheet, grids 0 and 1 stand side by side with grid 2 below them.
QWidget* ContractEditor::BuildSheet(int sheet) {
  auto* page = new QWidget;
  auto* rows = new QVBoxLayout(page);
  QGridLayout* grids[3] = {new QGridLayout, nullptr, nullptr};
  if (sheet == 0) {
    rows->addLayout(grids[0]);
  } else {
    grids[1] = new QGridLayout;
    grids[2] = new QGridLayout;
    auto* columns = new QHBoxLayout;
    columns->addLayout(grids[0]);
    columns->addSpacing(24);
    columns->addLayout(grids[1]);
    rows->addLayout(columns);
    rows->addSpacing(12);
    rows->addLayout(grids[2]);
  }
  rows->addStretch(1);
  // Each grid counts its own rows, since the table may move from one column to another.
  int next_row[3] = {0, 0, 0};
  QHBoxLayout* last_cell = nullptr;
  for (const ContractFieldSpec& s : kFields) {
    if (s.sheet != sheet) continue;
    QGridLayout* grid = grids[s.column];
    int& row = next_row[s.column];
    // Controls are named "E" and the record field, so the date of conclusion is EDataZlecenia or
    // EDataUDzielo by kind.
    const QString name = QStringLiteral("E") + QString::fromStdString(FieldName(s));
    PictureField* field = s.kind == K::Date     ? PictureField::Date(name, QString::fromLatin1(kDate))
                          : s.kind == K::Amount ? new PictureField(name, QString::fromLatin1(kAmount))
                                                : PictureField::Text(name, s.length);
    // A heading takes a row of its own across both columns and moves the field one row down.
    if (s.heading) {
      auto* heading = new QLabel(U(s.heading));
      QFont bold = heading->font();
      bold.setBold(true);
      heading->setFont(bold);
      grid->addWidget(heading, row++, 0, 1, 2);
    }
    QPushButton* button = nullptr;
    // Insertion at count() - 1 keeps the cell's last item last, so caption, field and button line
    // up in the order they are added.
    if (s.beside && last_cell) {
      // The second field of a row: its caption and itself after the first.
      if (*s.caption) {
        auto* label = new QLabel(U(s.caption));
        label->setObjectName(name + QStringLiteral("Label"));
        label->setBuddy(field);
        last_cell->insertWidget(last_cell->count() - 1, label);
      }
      last_cell->insertWidget(last_cell->count() - 1, field);
      if (s.button) {
        button = new QPushButton(U(s.button));
        button->setObjectName(QStringLiteral("Btn") + QString::fromStdString(FieldName(s)));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setFixedSize(28, field->sizeHint().height());
        last_cell->insertWidget(last_cell->count() - 1, button);
      }
    } else {
      const AttachedField attached =
          AttachField(grid, row++, U(s.caption), field, s.button ? U(s.button) : QString(),
                      QStringLiteral("Btn") + QString::fromStdString(FieldName(s)));
      button = attached.button;
      if (std::string_view(s.field) == "DoWyplaty") {
        QFont bold = attached.label->font();
        bold.setBold(true);
        attached.label->setFont(bold);
      }
      // AttachField was given row++, so the cell just made is in row - 1. It is kept for a
      // following field that stands beside this one and for the rate's description.
      last_cell = qobject_cast<QHBoxLayout*>(grid->itemAtPosition(row - 1, 1)->layout());
    }
    // The pointer to the table row stays valid because the table is a constant that lives as long
    // as the program.
    bound_.push_back({&s, field, page});
    // Texts and amounts need nothing more; the other kinds get their calendar or picker here,
    // where the button is at hand.
    switch (s.kind) {
      case K::Date: AttachCalendar(field, button, true); break;
      case K::Index:
        index_ = field;
        field->SetF1Handler([this] { PickPerson(); });
        OnClick(button, [this] { PickPerson(); });
        break;
      case K::Rate:
        rate_ = field;
        // It shows the tax card's set, which is the one the calculation uses.
        field->setReadOnly(true);
        field->SetF1Handler([this] { PickZusRate(); });
        OnClick(button, [this] { PickZusRate(); });
        // The label starts with its own name as text, which EditContract clears before the window
        // is shown.
        LOpisStZuszlec = new QLabel(QStringLiteral("LOpisStZuszlec"));
        LOpisStZuszlec->setObjectName(QStringLiteral("LOpisStZuszlec"));
        last_cell->insertWidget(last_cell->count() - 1, LOpisStZuszlec);
        break;
      default: break;
    }
  }
  for (QGridLayout* grid : grids)
    if (grid) grid->setColumnStretch(1, 1);
  return page;
}

// A new contract starts at the index, from which the person's data are filled in; a stored one
// starts at the contract number, past the index that joins it to its person.
void ContractEditor::FormShow() {
  PageControl1->setCurrentWidget(TabSheet1);
  if (Data.NewRecordMode)
    index_->setFocus();
  else
    Control("NumerUmowy")->setFocus();
}

// The picker works on a copy, so person_buffer_ changes only after a confirmed choice. The chosen
// index is converted from Mazovia to Windows-1250 for display. Nothing else is filled here: the
// focus returns to the index, and leaving it runs IndexLeft.
void ContractEditor::PickPerson() {
  auto* picker = Windows().Get<TFrmDaneosob1>("FrmDaneosob1");
  Record pick = person_buffer_;
  // A cancelled pick leaves the field as it was.
  if (picker && picker->Wybierzosobe(pick)) {
    person_buffer_ = pick;
    index_->SetText(ToQString(MazoviaToWin1250(pick.Str("IndeksOsob"))));
  }
  index_->setFocus();
}

// Opens the list of sets at the code shown and the current year. Code and year are local copies,
// so a choice changes only the remembered description; the field goes on showing the set of the
// tax card.
void ContractEditor::PickZusRate() {
  std::string code = FitStr(FromQString(rate_->Text()), kSelIndeksCfgWidth);
  std::string year = year_;
  std::string name = Personnel.SelOpis;
  TFrmDaneCfg* sets = FrmDaneCfg();
  if (sets && sets->WybierzDaneCfg(DaneCfgPrefix[35], code, year, name)) Personnel.SelOpis = Cut(name, kSelOpisWidth);
}

// Shows the card's code with its description for the year. An empty code is not looked up and
// leaves the description empty.
void ContractEditor::ShowRate() {
  const std::string code = kartpod_.Str("ZusZlec");
  rate_->SetText(ToQString(code));
  std::string description;
  if (!code.empty()) TFrmDaneCfg::LookupDaneCfg(code, year_, description);
  LOpisStZuszlec->setText(ToQString(description));
}

// Reads all that a calculation needs and collects what is missing, so the user gets one warning
// with a line for each gap instead of a row of messages. A record whose read fails is cleared
// again, so nothing half read or left from another person is used. A missing person or card is
// only reported; FullCalculation is held back by missing rates or parameters. The index is
// expected in Mazovia, as the files are searched.
void ContractEditor::ReadCalculationRecords(const std::string& index) {
  std::vector<std::string> missing;
  const std::string shown_index = MazoviaToWin1250(index);
  osoba_.Clear();
  if (!ReadBazaOsob(index, osoba_)) {
    osoba_.Clear();
    missing.push_back("Brak osoby o indeksie " + shown_index);
  }
  kartpod_.Clear();
  if (!ReadKartPod(index, kartpod_)) {
    kartpod_.Clear();
    missing.push_back("Brak karty podatkowej osoby " + shown_index);
  }
  // The rates are read by the code on the card, so the card has to be read first.
  const std::string code = kartpod_.Str("ZusZlec");
  rates_.Clear();
  // An empty code means no contributions: no set is needed.
  have_rates_ = code.empty() || ReadZusRates(code, rates_);
  if (!have_rates_) {
    rates_.Clear();
    missing.push_back("Brak zestawu stawek ZUS " + code + " na rok " + year_);
  }
  params_.Clear();
  have_params_ = ReadYearParams(params_, year_);
  if (!have_params_) {
    params_.Clear();
    missing.push_back("Brak parametrów podatkowych na rok " + year_);
  }
  // Comes before the early return, so the rate is refreshed whether or not something is missing.
  ShowRate();
  if (missing.empty()) return;
  std::string text;
  for (const std::string& line : missing) text += (text.empty() ? "" : "\n") + line;
  CurrentPrompts().Warn(text);
}

// Fills the contractor's name and address from the person just typed or picked. An empty index
// changes nothing.
void ContractEditor::IndexLeft() {
  if (index_->IsEmpty()) return;
  const std::string index = Win1250ToMazovia(FromQString(index_->Text()));
  ReadCalculationRecords(index);
  // Tells ReadBack to copy the personal data too. Opening a stored contract reads the same records
  // without setting this, so its stored personal data stay as they were.
  read_person_ = true;
  Control("Zleceniobiorca1")->SetText(ToQString(MazoviaToWin1250(osoba_.Str("NazwaOsob"))));
  Control("Zleceniobiorca2")->SetText(ToQString(MazoviaToWin1250(osoba_.Str("Imie1"))));
  // Postal code, town, street and house number are joined by single spaces, and the result is cut
  // to 40 characters, the length of the address field.
  const std::string address = osoba_.Str("MstaleKod") + " " + osoba_.Str("MstaleMiasto") + " " +
                              osoba_.Str("MstaleUlica") + " " + osoba_.Str("MstaleNrDom");
  Control("AdresZlec")->SetText(ToQString(Cut(MazoviaToWin1250(address), 40)));
}

// Recomputes the bill from one amount. When the gross was typed it is first copied to the
// remuneration; otherwise the gross is set from the remuneration through calc_. Both fields
// therefore agree after a full run. The amount in words is renewed even when the calculation
// cannot run.
void ContractEditor::FullCalculation(bool from_gross) {
  PictureField* remuneration = Control("Wynagrodz");
  if (from_gross) remuneration->SetValue(Control("PrzychBrutto")->Value());
  Control("WynagrodzStr")->SetText(ToQString(ContractAmountWords(remuneration->Value(), 40)));
  // Without the year's parameters, or without the set the card names, the
  // amounts would be computed on nothing: they stay as shown.
  if (!have_params_ || !have_rates_) return;
  // Starts from an empty record holding the gross alone, so no result of an earlier run enters
  // this one.
  calc_.Clear();
  calc_.SetReal("PrzychBrutto", remuneration->Value());
  ComputeContract(kind_, ContractPersonFrom(kartpod_), rates_.As(layouts::DaneCfgZus),
                  ContractTaxParamsFrom(params_), calc_);
  // Lets ReadBack store the base amount PodstawaZlec, which has no field in the window.
  calculated_ = true;
  ShowCalculation();
}

// The fields in kResults are all amounts; the payout in words is a text and is set separately.
void ContractEditor::ShowCalculation() {
  for (const char* field : kResults) SetComputed(field, calc_);
  SetComputed("DoWyplatyStr", calc_);
}

// Shows one value from a record and marks it as computed, so that ReadBack stores it even if the
// text ends up the same as when the window opened. The mark lasts until the next EditContract. A
// name without a control is passed over.
void ContractEditor::SetComputed(std::string_view field, const RecordView& from) {
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    if (!SameFieldName(FieldName(*bound_[i].spec), field)) continue;
    if (bound_[i].spec->kind == K::Amount)
      bound_[i].field->SetValue(from.Real(field));
    else
      bound_[i].field->SetText(ToQString(from.Str(field)));
    computed_[i] = true;
  }
}

// Loads the five amounts the totals depend on from the window into calc_, then shows the four
// results. As it takes them from the fields, it also works on a stored contract that has not been
// recalculated since it was opened. It leaves calculated_ alone, so PodstawaZlec keeps its stored
// value.
void ContractEditor::TotalsFromShownAmounts() {
  // The totals of this contract as shown, whether computed or typed over.
  for (const char* field : {"PrzychBrutto", "SkladkaZus", "POdatek", "ZdrowOs03", "KwotaPotrac"})
    calc_.SetReal(field, Control(field)->Value());
  ComputeZlecenieTotals(calc_);
  for (const char* field : {"KwotaPotrac", "RazemPotrac", "DoWyplaty", "DoWyplatyStr"}) SetComputed(field, calc_);
}

// Turns to the sheet that holds the field before focusing it, since the fault may lie on the sheet
// not in view. Setting the modal result to None keeps the window open with all that was typed.
bool ContractEditor::Refuse(const std::string& message, PictureField* field) {
  CurrentPrompts().Warn(message);
  for (const Bound& b : bound_)
    if (b.field == field) PageControl1->setCurrentWidget(b.sheet);
  field->setFocus();
  SetModalResult(ModalResult::None);
  return false;
}

// Checks the window before it closes. The first failed check reports, resets the modal result and
// ends the method; when all pass, nothing is set here and the button's own result stands.
void ContractEditor::ZapiszClick() {
  if (!TypedSignsKept(this)) {
    SetModalResult(ModalResult::None);
    return;
  }
  if (index_->IsEmpty()) {
    CurrentPrompts().Ask(PromptKind::Information, {}, "Pole indeks nie może być puste", PromptButtons::OkAll);
    PageControl1->setCurrentWidget(TabSheet1);
    index_->setFocus();
    SetModalResult(ModalResult::None);
    return;
  }
  // Only a changed index is looked up, so a stored contract can still be saved after its person
  // has gone from the file.
  if (index_->Text() != shown_index_) {
    // A separate record is used so that the check does not disturb osoba_, from which ReadBack
    // copies.
    Record person(layouts::Osoby);
    const std::string typed = FromQString(index_->Text());
    if (!ReadBazaOsob(Win1250ToMazovia(typed), person)) {
      Refuse("Brak osoby o indeksie " + typed, index_);
      return;
    }
  }
  for (const Bound& b : bound_) {
    if (b.spec->kind != K::Date) continue;
    // The date of conclusion is required; the other dates may be left empty but must be valid when
    // filled in.
    const bool conclusion = b.spec->field == std::string_view(kConclusion);
    if ((conclusion && b.field->IsEmpty()) ||
        (!b.field->IsEmpty() && !DateTextValid(FromQString(b.field->Text())))) {
      Refuse("Niepoprawna data: " + Named(b.spec->caption), b.field);
      return;
    }
  }
  // The period is checked only when both ends are given. The same day at both ends is accepted.
  const auto from = Control("DataOd")->DateValue();
  const auto to = Control("DataDo")->DateValue();
  if (from && to && *to < *from) {
    Refuse("Termin wykonania: data \"do\" jest wcześniejsza niż data \"od\"", Control("DataDo"));
    return;
  }
  // The payout is rounded to 0.01 before the comparison, so the test is made on whole grosze; zero
  // is accepted.
  if (RoundToStep(true, Control("DoWyplaty")->Value(), 0.01) < 0) {
    Refuse("Kwota do wypłaty nie może być ujemna", Control("DoWyplaty"));
    return;
  }
}

// Fills the controls from the record. The rate is left out because it belongs to the tax card and
// is set by ShowRate.
void ContractEditor::ShowRecord(const RecordView& rec) {
  for (const Bound& b : bound_) {
    const ContractFieldSpec& s = *b.spec;
    if (s.kind == K::Rate) continue;
    if (s.kind == K::Amount)
      b.field->SetValue(rec.Real(FieldName(s)));
    else
      b.field->SetText(ToQString(rec.Str(FieldName(s))));
  }
}

// Moves the window's values into the record. A new contract takes each field but the rate; a
// stored one takes only fields that were computed or whose text differs from the one first shown.
void ContractEditor::ReadBack(RecordView& rec, bool is_new) {
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    const Bound& b = bound_[i];
    const ContractFieldSpec& s = *b.spec;
    if (s.kind == K::Rate) continue;
    // Leaving an untouched field alone keeps its stored value exactly, even where the control
    // shows it shortened or rounded.
    if (!is_new && !computed_[i] && b.field->Text() == shown_texts_[i]) continue;
    const FieldRef ref = rec.Layout().Field(FieldName(s));
    if (s.kind == K::Amount) {
      rec.SetReal(ref, b.field->Value());
      continue;
    }
    // An empty control is stored as an empty string, whatever signs its picture may leave in the
    // text.
    const std::string text = b.field->IsEmpty() ? std::string() : FromQString(b.field->Text());
    rec.SetStr(ref, Cut(text, ref.size));
  }
  if (calculated_) rec.SetReal("PodstawaZlec", calc_.Real("PodstawaZlec"));
  // These fields have no controls, so they are taken straight from the person's record, each cut
  // to the width of its target. This happens only if the index was left with a value during this
  // edit.
  if (read_person_) {
    rec.SetStr("DataUr", Cut(osoba_.Str("DataUr"), 8));
    for (const auto& [field, from] : kPersonal) rec.SetStr(field, Cut(osoba_.Str(from), rec.Layout().Field(field).size));
  }
}

// Runs one edit from reset to save and returns true when the window closed with Ok. The same
// window serves one contract after another, so all flags and records are reset before the new one
// is shown. The record is changed only through the callback that calls ReadBack.
bool ContractEditor::EditContract(RecordView& rec, bool is_new, const SaveContract& save) {
  EnsureBuilt();
  year_ = CurrentFullYear();
  read_person_ = false;
  calculated_ = false;
  have_params_ = false;
  have_rates_ = false;
  // Nothing of the last contractor is used: every record starts empty.
  for (Record* r : {&kartpod_, &osoba_, static_cast<Record*>(&rates_), static_cast<Record*>(&params_), &calc_})
    r->Clear();
  ShowRecord(rec);
  shown_texts_.clear();
  // The texts are taken from the controls, not the record, so later comparisons are between values
  // formatted the same way.
  for (const Bound& b : bound_) shown_texts_.push_back(b.field->Text());
  // Must have one entry for each control, because SetComputed and ReadBack use the same index in
  // both lists.
  computed_.assign(bound_.size(), false);
  // ZapiszClick compares against this to tell whether the index was changed.
  shown_index_ = index_->Text();
  // A stored contract's index joins it to its person: it is changed only
  // on purpose, never by walking the fields.
  index_->setFocusPolicy(is_new ? Qt::StrongFocus : Qt::ClickFocus);
  // Removes the rate of the contract edited before; a new contract shows none until its index is
  // left.
  rate_->SetText(QString());
  LOpisStZuszlec->setText(QString());
  // A stored contract gets its card, rates and parameters at once, so its amounts can be
  // recalculated without passing through the index. This has to follow the clearing above, which
  // would otherwise wipe what was read.
  if (!is_new && !index_->IsEmpty()) ReadCalculationRecords(Win1250ToMazovia(FromQString(index_->Text())));
  // Copied before the window runs, so it holds the record as it was opened.
  const Record filled = CopyOf(rec);
  return ShowModal([&] {
    return SaveEditedRecord(rec, filled, [&](Record& left) { ReadBack(left, is_new); }, save);
  }) == ModalResult::Ok;
}

}  // namespace didur
