/*
 * Edits one ZUS card on four pages built from a table of control rows. EditZusOsob fills the
 * controls from the record, and each control remembers what it showed; on saving, FieldsToZusOsob
 * writes back just the controls that differ from that, so untouched fields keep their stored
 * bytes. "Zapisz" closes the window only after the checks of signs, formats and title codes have
 * passed. The two rate-set codes belong to the person's tax card, not to the ZUS card:
 * ShowRateCodes reads them from there and OfferRateCodes writes them back after a question.
 */
#include "zus/ui/dane_zusosob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "data/data_module.h"
#include "data/date_text.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/record_merge.h"
#include "data/row_fields.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "personnel/employee_checks.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kod_niezdoln.h"
#include "personnel/ui/frm_kody_zus.h"
#include "personnel/zus_codes.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "zus/zus_cards.h"

namespace didur {

// The kind picks the widget and its picker in BuildForm, the conversion in ZusOsobToFields and
// FieldsToZusOsob, and the test in CheckFields. A kind those methods don't name is handled as
// plain text and goes unchecked.
enum class CardControl {
  Index,       // the person index: at most 6 characters, never empty
  Text,
  Date,        // calendar on "D" and F1
  DateButton,  // calendar on "D" only
  Title,       // insurance-title picker on "F1..." and F1
  Incapacity,  // incapacity-code picker on "F1..." and F1
  Fund,        // health-fund picker on "F1..." and F1
  RateSet,     // a tax-card rate-set code, picker on "F1..."
  Amount,
  Flag,        // check box: "X" or empty
  Certificate, // check box: "1" or empty
  Heading,     // a caption above the boxes that follow
};

// bound_ keeps the addresses of these rows, so they need static storage.
struct CardControlSpec {
  // Index into kPages and pages_, so 0 to 3.
  int page;
  const char* group;    // nullptr: the page itself
  const char* caption;
  const char* control;  // object name
  const char* picture;  // nullptr: free text of `width` characters
  // FieldsToZusOsob cuts the converted text to this length. Amounts have 0 here because they are
  // written as numbers and never cut.
  int width;            // characters stored
  // Rows with null are passed over when the card is read and written; the rate-set rows are served
  // by ShowRateCodes and OfferRateCodes instead.
  const char* field;    // of the card; nullptr for the rate-set codes
  CardControl kind;
  const char* button;   // object name of its button, nullptr: none
};

namespace {

using K = CardControl;

constexpr const char* kDate = "dd-mm-yyyy";
constexpr const char* kAmount = "###,###.##";
// Group captions also serve as part of the key under which GridFor finds a grid again, so rows of
// one box need exactly the same text.
constexpr const char* kAddress = " Adres do krespondencji - inny niż zamieszkania ";
constexpr const char* kMunicipality = " Dane Gminy do NFZ ";
constexpr const char* kBenefits = " Zasiłki";

// The controls of the four pages in entry order.
constexpr CardControlSpec kControls[] = {
    {0, nullptr, "Indeks osób", "EIndeksOsob", "XXXXXX", 6, "Indeksosob", K::Index, nullptr},
    {0, nullptr, "Nazwisko", "ENazwaosob", "XXXXXXXXXXXXXXX", 31, "Nazwaosob", K::Text, nullptr},
    {0, nullptr, "Imię", "EImie1", "XXXXXXXXXXXXXXX", 22, "Imie1", K::Text, nullptr},
    {0, nullptr, "Kod tytułu ubezpieczenia (pracownik) :", "EKodTUbezp", "XXXXXX", 6, "KodTUbezp", K::Title, "BTNKodUbezpiecz"},
    {0, nullptr, "Kod ubezp. przy zleceniach :", "EKodTUbezpZlec", "XXXXXX", 6, "KodTUbezpZlec", K::Title, "AbtnKodTUbezpZ"},
    {0, nullptr, "Kod kasy Chorych :", "EKodKasyChor", "XXX", 3, "KodKasyChor", K::Fund, "OvcAttachedButton2"},
    {0, nullptr, "Data przystąpienia do kasy :", "EDataZawUmKasy", kDate, 10, "DataZawUmKasy", K::Date, "BtnDataZawUmKasy"},
    {0, nullptr, "Podlega ubezpieczeniu ", "LPodlegaUbezp", nullptr, 0, nullptr, K::Heading, nullptr},
    {0, nullptr, "   emerytalnemu :", "EUbezpEmeryt", nullptr, 1, "UbezpEmeryt", K::Flag, nullptr},
    {0, nullptr, "       rentowemu :", "EUbezpRent", nullptr, 1, "UbezpRent", K::Flag, nullptr},
    {0, nullptr, "  chorobowemu :", "EUbezpChor", nullptr, 1, "UbezpChor", K::Flag, nullptr},
    {0, nullptr, "wypadlkowemu :", "EUbezpWypad", nullptr, 1, "UbezpWypad", K::Flag, nullptr},
    {0, nullptr, "Data powstania obowiązku  \nubezpieczeń społecznych :", "EDataObowUbezpS", kDate, 10, "DataObowUbezpS", K::Date, "BtnDataObowUbezpS"},
    {0, nullptr, "Podlega obowiązkowemu ubezp. zdrowotnemu :", "EUbezpZdrow", nullptr, 1, "UbezpZdrow", K::Flag, nullptr},
    {0, nullptr, "Data powstania obowiązku \nubezpieczeń zdrowotnych :", "EDataObowUbezpZ", kDate, 10, "DataObowUbezpZ", K::Date, "BtnDataObowUbezpZ"},
    {0, nullptr, "Orzeczenie o niepełnosprawnosci", "ENiepSpraw", nullptr, 1, "NiepSpraw", K::Certificate, nullptr},
    {0, nullptr, "Okres niepełnosprawności od :", "EOkresNiepSprawP", kDate, 10, "OkresNiepSprawP", K::Date, "BtnOkresNiepSprawP"},
    {0, nullptr, "do :", "EOkresNiepSprawK", kDate, 10, "OkresNiepSprawK", K::Date, "BtnOkresNiepSprawK"},
    {0, nullptr, "Kod niezdolności :", "EKodNiezdDoPrac", "XX", 2, "KodNiezdDoPrac", K::Incapacity, "OvcAttachedButton8"},
    {0, nullptr, "Okres niezdolności od :", "EOkresNiezdolP", kDate, 10, "OkresNiezdolP", K::Date, "BtnOkresNiezdolP"},
    {0, nullptr, "do :", "EOkresNiezdolK", kDate, 10, "OkresNiezdolK", K::Date, "BtnOkresNiezdolK"},
    {0, nullptr, "Pokrewieństwo z pracodawcą :", "EStPokrew", "XX", 2, "StPokrew", K::Text, nullptr},
    {0, nullptr, "Wspólne gospodarstwo ", "EWspolGosp", nullptr, 1, "WspolGosp", K::Flag, nullptr},
    {0, nullptr, "Zaniechanie zapłaty na FPracy/FGŚPrac. od", "EDataPoczNPlacFPracy", kDate, 10, "DataPoczNPlacFPracy", K::Date, "BtnDataPoczNPlacFPracy"},
    {0, nullptr, "do :", "EDataKoncNPlacFPracy", kDate, 10, "DataKoncNPlacFPracy", K::Date, "BtnDataKoncNPlacFPracy"},
    {0, nullptr, "Podstawowa stawka naliczania Zus :  ", "ENaliczZus", "X", 1, nullptr, K::RateSet, "OvcAttachedButton11"},
    {0, nullptr, "Stawka Zus dla zleceń :", "EZusZlec", "X", 1, nullptr, K::RateSet, "OvcAttachedButton3"},

    {1, nullptr, "Podlega dobrowolnemu ubezpieczeniu  emerytalnemu :", "EDUbezpEmeryt", nullptr, 1, "DUbezpEmeryt", K::Flag, nullptr},
    {1, nullptr, "Data objęcia ubezpieczeniem: ", "EDataObjDUbezE", kDate, 10, "DataObjDUbezE", K::DateButton, "BtnDataObjDUbezE"},
    {1, nullptr, "Podlega dobrowolnemu ubezpieczeniu  rentowemu :", "EDUbezpRent", nullptr, 1, "DUbezpRent", K::Flag, nullptr},
    {1, nullptr, "Data objęcia ubezpieczeniem: ", "EDataObjDUbezR", kDate, 10, "DataObjDUbezR", K::DateButton, "BtnDataObjDUbezR"},
    {1, nullptr, "Podlega dobrowolnemu ubezpieczeniu  chorobowemu :", "EDUbezpChor", nullptr, 1, "DUbezpChor", K::Flag, nullptr},
    {1, nullptr, "Data objęcia ubezpieczeniem: ", "EDataObjDUbezCh", kDate, 10, "DataObjDUbezCh", K::DateButton, "BtnDataObjDUbezCh"},
    {1, nullptr, "Podlega dobrowolnemu ubezpieczeniu  zdrowotnemu :", "EDUbezpZdrow", nullptr, 1, "DUbezpZdrow", K::Flag, nullptr},
    {1, nullptr, "Data objęcia ubezpieczeniem: ", "EDataPoczDUbezZ", kDate, 10, "DataPoczDUbezpZ", K::DateButton, "BtnDataPoczDUbezZ"},
    {1, nullptr, "Składka początkowa :", "EpoczSkladkaDUZ", kAmount, 0, "PoczSkladkaDUZ", K::Amount, nullptr},

    {2, nullptr, "Suma podstaw składki  emerytalno-rentowej", "ESumPodstSkEmRent", kAmount, 0, "SumPOdstSkEmRent", K::Amount, nullptr},
    {2, nullptr, "Suma podstaw składki chorobowo-wypadkowej", "ESumPodstSkChWyp", kAmount, 0, "SumPOdstSkChWyp", K::Amount, nullptr},
    {2, nullptr, "Suma podstaw składki zdrowotnej", "ESumPodstSkZdrow", kAmount, 0, "SumPOdstSkZdrow", K::Amount, nullptr},
    {2, nullptr, "Składka emerytalna osoby :", "ESumaSKEmerytOs", kAmount, 0, "SumaSkEmerytOs", K::Amount, nullptr},
    {2, nullptr, "Składka rentowa osoby :", "ESumaSKRentOs", kAmount, 0, "SumaSkRentOs", K::Amount, nullptr},
    {2, nullptr, "Składka chorobowa osoby :", "ESumaSKChorOs", kAmount, 0, "SumaSkChorOs", K::Amount, nullptr},
    {2, nullptr, "Składka emerytalna pracodawcy :", "ESumaSKEmerytZ", kAmount, 0, "SumaSkEmerytZ", K::Amount, nullptr},
    {2, nullptr, "Składka rentowa pracodawcy :", "ESumaSKRentZ", kAmount, 0, "SumaSkRentZ", K::Amount, nullptr},
    {2, nullptr, "Składka wypadkowa pracodawcy :", "ESumaSKWypadZ", kAmount, 0, "SumaSkWypadZ", K::Amount, nullptr},
    {2, nullptr, "Razem składki społeczne osoby:", "ERazemSkSpolos", kAmount, 0, "RazemSkSpolOs", K::Amount, nullptr},
    {2, kBenefits, "Rodzinne :", "ESumaKwotyRodz", kAmount, 0, "SumaKwotyRodz", K::Amount, nullptr},
    {2, kBenefits, "Wychowawcze :", "ESumaKwotyWych", kAmount, 0, "SumaKwotyWych", K::Amount, nullptr},
    {2, kBenefits, "Pielęgnacyjne :", "ESumaKwotyPieleg", kAmount, 0, "SumaKwotyPieleg", K::Amount, nullptr},
    {2, kBenefits, "Razem zasiłki", "ESumaRazemZasilki", kAmount, 0, "SumaRazemZasilki", K::Amount, nullptr},

    {3, kAddress, "Kod pocztowy", "EAKKodPoczt", "99-999", 6, "AKKodPoczt", K::Text, nullptr},
    {3, kAddress, "Miasto", "EAKMiasto", nullptr, 26, "AKMiasto", K::Text, nullptr},
    {3, kAddress, "Ulica", "EAKUlica", nullptr, 30, "AKUlica", K::Text, nullptr},
    {3, kAddress, "Nr domu", "EAKNrDom", nullptr, 7, "AKNrDom", K::Text, nullptr},
    {3, kAddress, "nr lok.", "EAKNrlok", nullptr, 7, "AKNrLok", K::Text, nullptr},
    {3, kAddress, "Telefon", "EAKtelefon", "999999999999", 12, "AKTelefon", K::Text, nullptr},
    {3, kMunicipality, "Numer Gminy (w NFZ)", "ENrGminyNFZ", "9999999", 7, "NrGminyNFZ", K::Text, nullptr},
    {3, kMunicipality, "Nazwa Gminy", "ENazwaGminy", nullptr, 30, "NazwaGminy", K::Text, nullptr},
};

// Tab captions by page number; BuildForm reads four of them.
constexpr const char* kPages[] = {"Parametry Zus", "Ubezpieczenia dobrowolne", "Progi/kwoty/składki",
                                  "Adres korepond./dane Gminy"};

// The position of an item is the digit stored in PrzekroczPodstR, with position 0 stored as empty
// text. Reordering the items would change the meaning of saved cards.
constexpr const char* kExcessItems[] = {"0- brak przekroczenia", "1- zgłoszenie pracownika",
                                        "2- przekroczenie wyliczone z płac", "3- zgłoszenie z ZUS-u"};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
std::string Bytes(const QString& s) { return FromQString(s); }

// True for "XXXXXX", false for "99-999": tells pictures that only give a length from those that
// restrict what may be typed.
bool AllX(std::string_view picture) {
  return picture.find_first_not_of('X') == std::string_view::npos;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// "Okres niezdolności od :" -> "Okres niezdolności od": how a message
// names a field.
std::string Named(const char* caption) {
  // simplified() also joins captions broken over two lines: "Data powstania obowiązku
  // \nubezpieczeń społecznych :" becomes one line with single blanks before the colon goes.
  QString t = U(caption).simplified();
  if (t.endsWith(':')) t.chop(1);
  return t.trimmed().toStdString();
}

// Null when there is no data module or its tax card table is not open. LocateTaxCard tests for
// that, so its callers may dereference the result once it has returned true.
TBtTable* TaxCards() { return DMDidur1 && DMDidur1->KoKartPod.Active() ? &DMDidur1->KoKartPod : nullptr; }

// A rate set's description as the editor shows it: its name, "-" and the
// year, at most 30 characters; empty when the fiscal year has no such set.
std::string RateSetDescription(const std::string& code) {
  std::string name;
  if (code.empty() || !TFrmDaneCfg::LookupDaneCfg(code, CurrentFullYear(), name)) return {};
  // A name of 10 characters in 2024 gives 15 characters ending in "-2024". With a name of 28
  // characters the full text would be 33 long, and the cut leaves the dash and the first digit of
  // the year.
  return (TrimRight(name) + "-" + CurrentFullYear()).substr(0, 30);
}

}  // namespace

TDaneZusosob::TDaneZusosob(QWidget* parent) : ModalForm(QStringLiteral("DaneZusosob"), parent) {
  setWindowTitle(U("Dane Kartoteki ZUS"));
}

TDaneZusosob::~TDaneZusosob() = default;

// Returns the grid of a page or of a box on it, making it on first use. The key joins page number
// and caption, so "2" is the page itself and "2 Zasiłki" the box on it, and one caption on two
// pages would give two boxes.
QGridLayout* TDaneZusosob::GridFor(int page, const char* group) {
  const std::string name = std::to_string(page) + (group ? group : "");
  for (auto& [n, grid] : grids_)
    if (n == name) return grid;
  // The cast relies on BuildForm having given each page a QVBoxLayout and put it in pages_ before
  // the first call.
  auto* page_layout = static_cast<QVBoxLayout*>(pages_[static_cast<std::size_t>(page)]->layout());
  auto* grid = new QGridLayout;
  if (group) {
    auto* box = new QGroupBox(U(group));
    box->setLayout(grid);
    page_layout->addWidget(box);
  } else {
    page_layout->addLayout(grid);
  }
  // The unused fourth column takes the spare width, so captions, fields and descriptions stay
  // together on the left.
  grid->setColumnStretch(3, 1);
  // The first page's 29 rows fit a 1920×1080 screen at 125 %.
  grid->setVerticalSpacing(3);
  grids_.emplace_back(name, grid);
  return grid;
}

void TDaneZusosob::BuildForm() {
  resize(760, 620);
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1);
  // All pages must exist before the table is walked, as GridFor looks them up by number.
  for (int i = 0; i < 4; ++i) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
    // Not leaked: a layout constructed with a widget installs itself there, and GridFor gets it
    // back through layout().
    new QVBoxLayout(page);
    PageControl1->addTab(page, U(kPages[i]));
    pages_.push_back(page);
  }
  // The yearly-limit choice heads the page of the sums.
  {
    // Asking for this grid before the table is walked puts the choice in row 0; the sums of the
    // same page then follow from row 1.
    QGridLayout* grid = GridFor(2, nullptr);
    EPrzekroczPodstR = new QComboBox;
    EPrzekroczPodstR->setObjectName(QStringLiteral("EPrzekroczPodstR"));
    for (const char* item : kExcessItems) EPrzekroczPodstR->addItem(U(item));
    grid->addWidget(new QLabel(U("Przekroczenie podstawy rocznej :")), 0, 0);
    grid->addWidget(EPrzekroczPodstR, 0, 1, 1, 2);
  }
  // bound_ receives the controls in table order, and CheckFields therefore reports the first bad
  // field in entry order.
  for (const CardControlSpec& s : kControls) {
    QGridLayout* grid = GridFor(s.page, s.group);
    const int row = grid->rowCount();
    // A heading gets no entry in bound_, so reading, writing and checking never meet it.
    if (s.kind == K::Heading) {
      auto* heading = new QLabel(U(s.caption));
      heading->setObjectName(QString::fromLatin1(s.control));
      grid->addWidget(heading, row, 0, 1, 2);
      continue;
    }
    if (s.kind == K::Flag || s.kind == K::Certificate) {
      auto* check = new QCheckBox(U(s.caption));
      check->setObjectName(QString::fromLatin1(s.control));
      // Right-to-left direction puts the box after its caption, in line with the fields, which
      // also follow their captions.
      check->setLayoutDirection(Qt::RightToLeft);
      grid->addWidget(check, row, 0, 1, 2, Qt::AlignLeft);
      // An entry holds either a field or a check box and null for the other; later code tells the
      // two apart by that.
      bound_.push_back({&s, nullptr, check, QString(), false});
      continue;
    }
    const QString name = QString::fromLatin1(s.control);
    PictureField* field = nullptr;
    if (s.kind == K::Date || s.kind == K::DateButton) {
      field = PictureField::Date(name, U(s.picture), 1900);
    } else if (s.picture && !(s.kind == K::Text && AllX(s.picture))) {
      // Pictures that restrict typing stay in force, as "99-999" for the postal code, and so do
      // all-X pictures of kinds other than Text, such as the index. ENazwaosob, a Text row with 15
      // X and width 31, goes to the next branch and takes 31 characters.
      field = new PictureField(name, U(s.picture));
    } else if (s.picture) {
      // Free text takes what the card stores, however short its picture.
      field = PictureField::Text(name, std::max<int>(s.width, static_cast<int>(std::strlen(s.picture))));
    } else {
      field = PictureField::Text(name, s.width);
    }
    const bool date = s.kind == K::Date || s.kind == K::DateButton;
    // Without a button name in the row the caption stays empty. The kinds handled in the switch
    // below use attached.button, so their rows must name a button.
    const QString caption = !s.button ? QString() : date ? QStringLiteral("D") : QStringLiteral("F1...");
    const AttachedField attached =
        AttachField(grid, row, U(s.caption), field, caption, QString::fromLatin1(s.button ? s.button : ""));
    // The remembered text is empty at first; ZusOsobToFields sets it when a card is loaded.
    bound_.push_back({&s, field, nullptr, QString(), false});
    switch (s.kind) {
      case K::Date: AttachCalendar(field, attached.button, true); break;
      case K::DateButton: AttachCalendar(field, attached.button, false); break;
      case K::Title:
        // field is captured by value here and in the lambdas below: they run long after this pass
        // of the loop has ended.
        OnClick(attached.button, [this, field] { PickTitle(field); });
        field->SetF1Handler([this, field] { PickTitle(field); });
        break;
      case K::Incapacity:
        OnClick(attached.button, [this, field] { PickIncapacity(field); });
        field->SetF1Handler([this, field] { PickIncapacity(field); });
        break;
      case K::Fund:
        OnClick(attached.button, [this, field] { PickFund(field); });
        field->SetF1Handler([this, field] { PickFund(field); });
        // The fund's name stands beside its code as a label, and it is data too: FieldsToZusOsob
        // stores its text in NazwaKasyChor.
        ENazwakasyChor = new QLabel;
        ENazwakasyChor->setObjectName(QStringLiteral("ENazwakasyChor"));
        ENazwakasyChor->setMinimumWidth(200);
        grid->addWidget(ENazwakasyChor, row, 2);
        break;
      // Two rows share this kind, so the control name decides which of the two description labels
      // is made.
      case K::RateSet: {
        auto* label = new QLabel;
        label->setObjectName(std::strcmp(s.control, "ENaliczZus") == 0 ? QStringLiteral("LOpisStZusPodstawy")
                                                                      : QStringLiteral("LOpisStZusZlec"));
        label->setMinimumWidth(200);
        grid->addWidget(label, row, 2);
        (std::strcmp(s.control, "ENaliczZus") == 0 ? LOpisStZusPodstawy : LOpisStZusZlec) = label;
        // The picker gets its own label along with the field, so one method serves both rows.
        OnClick(attached.button, [this, field, label] { PickRateSet(field, label); });
        break;
      }
      default: break;
    }
    if (s.kind == K::Index) EIndeksOsob = field;
  }
  for (QWidget* page : pages_) static_cast<QVBoxLayout*>(page->layout())->addStretch();

  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton(U("Zapisz"));
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(U("Anuluj"));
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  // The tests run from left to right and stop at the first that fails, so the title question comes
  // only when all formats are valid. Resetting the result to None keeps the window open with what
  // was typed.
  BindButton(BitBtn1, ModalResult::Ok, [this] {
    if (!TypedSignsKept(this) || !CheckFields().empty() || !TitleCodesConfirmed())
      SetModalResult(ModalResult::None);
  });
  BindButton(BitBtn2, ModalResult::Cancel);
}

// Only a new card starts in the index field; for an existing one the focus is left alone.
void TDaneZusosob::FormShow() {
  if (Data.NewRecordMode && EIndeksOsob) EIndeksOsob->setFocus();
}

// Finds a text field by its exact object name. Check boxes are passed over and an unknown name
// gives null, yet callers use the result untested, so the names they pass must match rows of
// kControls.
PictureField* TDaneZusosob::Field(const char* control) {
  for (Bound& b : bound_)
    if (b.field && std::strcmp(b.spec->control, control) == 0) return b.field;
  return nullptr;
}

// Loads a card and records the state of each control as the baseline for FieldsToZusOsob. It has
// to run before any edit, or the comparison there would be against an older card.
void TDaneZusosob::ZusOsobToFields(const RecordView& rec) {
  EnsureBuilt();
  for (Bound& b : bound_) {
    const CardControlSpec& s = *b.spec;
    if (!s.field) continue;
    if (b.check) {
      const std::string flag = rec.Str(s.field);
      // The certificate is set by "1" alone; the insurance flags go by BranchFlagSet.
      b.checked = s.kind == K::Certificate ? flag == "1" : BranchFlagSet(flag);
      b.check->setChecked(b.checked);
    } else if (s.kind == K::Amount) {
      b.field->SetValue(rec.Real(s.field));
      // The text is read back from the field instead of being taken from the record, because the
      // later comparison is with the field's own formatting. A stored amount with more decimals
      // than the picture shows thus stays intact while nobody edits it.
      b.shown = b.field->Text();
    } else {
      // Stored in Mazovia, shown through Windows-1250, as with the other texts of the card.
      b.field->SetText(ToQString(MazoviaToWin1250(rec.Str(s.field))));
      b.shown = b.field->Text();
    }
  }
  ENazwakasyChor->setText(ToQString(MazoviaToWin1250(rec.Str("NazwaKasyChor"))));
  fund_shown_ = ENazwakasyChor->text();
  const std::string excess = rec.Str("PrzekroczPodstR");
  // Empty or any value other than "1", "2" and "3" shows as item 0. As the shown position is
  // remembered, such a value stays on the card until the clerk picks another item.
  excess_shown_ = excess == "1" ? 1 : excess == "2" ? 2 : excess == "3" ? 3 : 0;
  EPrzekroczPodstR->setCurrentIndex(excess_shown_);
  // Comes last and uses the person index of the record, since the codes are found on the tax card
  // by that index.
  ShowRateCodes(rec.Str("Indeksosob"));
}

// Gives a card field the name the clerk sees for it; a field without a control comes back under
// its own name.
std::string TDaneZusosob::FieldCaption(std::string_view field) {
  // These two have no row in kControls: one is a label, the other the drop-down list.
  if (SameFieldName(field, "NazwaKasyChor")) return Named("Nazwa kasy chorych :");
  if (SameFieldName(field, "PrzekroczPodstR")) return Named("Przekroczenie podstawy rocznej :");
  const CardControlSpec* previous = nullptr;
  for (const CardControlSpec& s : kControls) {
    if (s.field && SameFieldName(s.field, field)) {
      // "do :" ends a period whose start the row before names ("... od").
      if (std::string_view(s.caption) != "do :" || previous == nullptr) return Named(s.caption);
      // For OkresNiezdolK the row before reads "Okres niezdolności od :". Named makes it "Okres
      // niezdolności od", the ending " od" is dropped, and the result is "Okres niezdolności do".
      // This works only while each "do :" row directly follows its "od" row.
      std::string from = Named(previous->caption);
      // The length is tested first because size() is unsigned and subtracting 3 from a shorter
      // text would wrap round.
      if (from.size() > 3 && from.compare(from.size() - 3, 3, " od") == 0) from.resize(from.size() - 3);
      return from + " do";
    }
    previous = &s;
  }
  return std::string(field);
}

// Writes only what differs from the loaded state, so the record passed in keeps its own values in
// the other fields. It also deals with the tax card, which may ask the clerk a question.
void TDaneZusosob::FieldsToZusOsob(RecordView& rec) {
  for (Bound& b : bound_) {
    const CardControlSpec& s = *b.spec;
    if (!s.field) continue;
    if (b.check) {
      // A box left as it was keeps its flag as stored, the personnel
      // side's "1" too; a box the clerk sets writes the card's "X".
      const bool checked = b.check->isChecked();
      if (checked == b.checked) continue;
      rec.SetStr(s.field, checked ? (s.kind == K::Certificate ? "1" : "X") : "");
    } else if (b.field->Text() != b.shown) {
      if (s.kind == K::Amount) {
        rec.SetReal(s.field, b.field->Value());
      } else {
        // An emptied field is stored as empty text, not as the blanks of its picture. A date is
        // excepted: even when empty it is stored in the form its field gives.
        const std::string text = b.field->IsEmpty() && !b.field->mask().IsDate() ? std::string() : Bytes(b.field->Text());
        // Cut after the conversion: Mazovia has one byte per character, so width counts characters
        // and a town name keeps its first 26.
        rec.SetStr(s.field, Win1250ToMazovia(text).substr(0, static_cast<std::size_t>(s.width)));
      }
    }
  }
  // The label has no typing of its own, so it differs from the loaded name only after a fund was
  // picked.
  if (ENazwakasyChor->text() != fund_shown_)
    rec.SetStr("NazwaKasyChor", Win1250ToMazovia(Bytes(ENazwakasyChor->text())).substr(0, 23));
  // A list without a selection reports -1, which is left out. Item 0 is written as empty text,
  // item 2 as "2".
  const int excess = EPrzekroczPodstR->currentIndex();
  if (excess >= 0 && excess != excess_shown_) rec.SetStr("PrzekroczPodstR", excess == 0 ? "" : std::to_string(excess));
  // Runs after the fields are written, so for a new card it already sees the index the clerk
  // typed.
  OfferRateCodes(rec.Str("Indeksosob"));
}

// Stops at the first bad field, warns, moves the focus there and returns the message; an empty
// string means that all fields passed.
std::string TDaneZusosob::CheckFields() {
  for (Bound& b : bound_) {
    const CardControlSpec& s = *b.spec;
    if (!b.field) continue;
    const std::string text = TrimRight(Bytes(b.field->Text()));
    std::string refusal;
    switch (s.kind) {
      case K::Index:
        // An index field that is disabled is not held to this, as the clerk could not fill it.
        if (b.field->isEnabled() && text.empty()) refusal = "Indeks nie może być pusty";
        break;
      case K::Date:
      case K::DateButton:
        // An empty date is accepted; only one that is filled in has to be a real date.
        if (!DateTextEmpty(text) && !DateTextValid(text)) refusal = "Niepoprawna data: " + Named(s.caption);
        break;
      case K::Title:
        if (!TitleCodeFormatValid(text)) refusal = "Niepoprawny kod: " + Named(s.caption);
        break;
      case K::Incapacity:
        if (!IncapacityCodeFormatValid(text)) refusal = "Niepoprawny kod: " + Named(s.caption);
        break;
      default: break;
    }
    if (!refusal.empty()) {
      Refuse(refusal, b.field);
      return refusal;
    }
  }
  return {};
}

// A missing title code is a question, not a refusal: with "yes" the card is saved without it, with
// "no" the focus goes to the field concerned.
bool TDaneZusosob::TitleCodesConfirmed() {
  bool insured = false;
  // Only the five boxes of the first page count, not the voluntary insurances of the second. They
  // are found by object name, so renaming one in the table without changing it here would give a
  // null pointer.
  for (const char* branch : {"EUbezpEmeryt", "EUbezpRent", "EUbezpChor", "EUbezpWypad", "EUbezpZdrow"})
    insured = insured || findChild<QCheckBox*>(QLatin1String(branch))->isChecked();
  // Trailing blanks are cut so that a field holding nothing else counts as empty.
  const auto text = [this](const char* control) { return TrimRight(Bytes(Field(control)->Text())); };
  // The contract title code goes in together with whether a contract rate set is given: the third
  // argument is true when EZusZlec is not empty.
  const std::string_view missing =
      MissingTitleCode(insured, text("EKodTUbezp"), !text("EZusZlec").empty(), text("EKodTUbezpZlec"));
  if (missing.empty() || CurrentPrompts().YesNo(std::string(kNoTitleCodeQuestion))) return true;
  PictureField* field = Field(missing == "KodTUbezp" ? "EKodTUbezp" : "EKodTUbezpZlec");
  // Both title fields are on the first page, which has to be in front before one of them can take
  // the focus.
  PageControl1->setCurrentIndex(0);
  field->setFocus();
  return false;
}

// Warns, brings the page that holds the control to the front and then sets the focus, because a
// control on a hidden page can't show it. The result is false in each case.
bool TDaneZusosob::Refuse(const std::string& message, QWidget* control) {
  CurrentPrompts().Warn(message);
  // A tab page is an ancestor of everything on it, so at most one page matches; a control outside
  // the pages leaves the tab as it is.
  for (int i = 0; i < PageControl1->count(); ++i)
    if (PageControl1->widget(i)->isAncestorOf(control)) PageControl1->setCurrentIndex(i);
  control->setFocus();
  return false;
}

bool TDaneZusosob::EditZusOsob(RecordView& rec, const SaveCard& save) {
  ZusOsobToFields(rec);
  PageControl1->setCurrentIndex(0);
  // Taken before the window opens: SaveEditedRecord gets it as the card as filled in, next to the
  // record being edited.
  const Record filled = CopyOf(rec);
  // The lambda holds references to rec, filled and save, which is sound only because ShowModal
  // returns after the window has closed.
  return ShowModal([&] {
    return SaveEditedRecord(rec, filled, [this](Record& left) { FieldsToZusOsob(left); }, save);
  }) == ModalResult::Ok;
}

// Hands the present code to the picker as its starting point; the field changes only if a code was
// chosen.
void TDaneZusosob::PickTitle(PictureField* field) {
  auto* titles = Windows().Get<TFRMKodyZus>("FRMKodyZus");
  std::string code = Bytes(field->Text());
  if (titles && titles->WybierzKodZus(code)) field->SetText(ToQString(code));
}

// Unlike the other pickers it starts from an empty code, whatever the field holds.
void TDaneZusosob::PickIncapacity(PictureField* field) {
  auto* codes = Windows().Get<TFrmKodNiezdoln>("FrmKodNiezdoln");
  std::string code;
  if (codes && codes->WybierzKodNiezdoln(code)) field->SetText(ToQString(code));
}

// Code and name are set together and only once the choice is accepted, so the stored name belongs
// to the picked code. Leaving the picker or choosing a code that is too long changes neither.
void TDaneZusosob::PickFund(PictureField* field) {
  std::string code = TrimRight(Bytes(field->Text()));
  std::string name;
  TFrmKasaChor* funds = FrmKasaChor();
  if (!funds || !funds->WybierzKase(code, name)) return;
  // The card keeps 3 characters: a longer code would name another fund.
  if (code.size() > 3) {
    CurrentPrompts().Warn("Kod kasy chorych ma więcej niż 3 znaki");
    return;
  }
  // The accepted choice is also left in the shared Personnel values.
  Personnel.SelKodKasy = code;
  Personnel.SelOpis = name;
  field->SetText(ToQString(code));
  ENazwakasyChor->setText(ToQString(name));
}

// Repeats the choice until the set is of the current year or the clerk gives up; giving up leaves
// field and label as they were.
void TDaneZusosob::PickRateSet(PictureField* field, QLabel* label) {
  TFrmDaneCfg* sets = FrmDaneCfg();
  if (!sets) return;
  std::string code = TrimRight(Bytes(field->Text()));
  std::string year = chosen_year_;
  std::string name;
  for (;;) {
    if (!sets->WybierzDaneCfg(DaneCfgPrefix[35], code, year, name)) return;
    // Remembered even when the year is refused below, so the next use of the picker starts from
    // the year last chosen.
    chosen_year_ = year;
    if (year == FullYear(Data.YearSuffix)) break;
    CurrentPrompts().Warn("Rok wyboru nie jest rokiem aktualnym zmien wybór");
  }
  // Cut before the length test, or a one-character code padded with blanks would be refused as too
  // long.
  code = TrimRight(code);
  // The tax card keeps 1 character: a longer code would name another set.
  if (code.size() > 1) {
    CurrentPrompts().Warn("Kod stawki ZUS ma więcej niż 1 znak");
    return;
  }
  Personnel.SelIndeksCfg = code;
  Personnel.SelOpis = name;
  field->SetText(ToQString(code));
  // Name and dash get at most 31 characters and the four-digit year brings the text to 35. A name
  // of 30 characters still keeps its dash; from 31 on the dash is cut off and the year follows the
  // name directly.
  label->setText(ToQString(((name + "-").substr(0, 31) + year).substr(0, 35)));
}

// Moves the cursor of the shared tax card table to the person and tells whether the card was
// found. A blank index gives false without a search, so a new card without an index never picks up
// someone's codes.
bool TDaneZusosob::LocateTaxCard(const std::string& index) {
  TBtTable* cards = TaxCards();
  if (!cards || TrimRight(index).empty()) return false;
  // By the person's key, leaving the shared table in the order it shows.
  return cards->LocateByKey(1, ZusCardKey(index));
}

// Fills the two code fields and their descriptions, or empties all four when the person has no tax
// card.
void TDaneZusosob::ShowRateCodes(const std::string& index) {
  PictureField* basic = Field("ENaliczZus");
  PictureField* contract = Field("EZusZlec");
  // Cleared before the search: OfferRateCodes must not take codes of an earlier person for codes
  // of this one.
  codes_from_.clear();
  if (!LocateTaxCard(index)) {
    for (PictureField* f : {basic, contract}) f->SetText(QString());
    LOpisStZusPodstawy->clear();
    LOpisStZusZlec->clear();
    return;
  }
  // Set only when a card was found; OfferRateCodes compares it to tell a code the clerk cleared
  // from one that was never read.
  codes_from_ = index;
  // One character is all the field holds. An empty value is no problem, as substr from position 0
  // accepts it.
  const std::string basic_code = TaxCards()->FieldByName("NaliczacZus").AsString().substr(0, 1);
  const std::string contract_code = TaxCards()->FieldByName("ZusZlec").AsString().substr(0, 1);
  basic->SetText(ToQString(basic_code));
  contract->SetText(ToQString(contract_code));
  LOpisStZusPodstawy->setText(ToQString(RateSetDescription(TrimRight(basic_code))));
  LOpisStZusZlec->setText(ToQString(RateSetDescription(TrimRight(contract_code))));
}

// Without a tax card for the index there is nothing to change, and the typed codes are dropped
// without a message.
void TDaneZusosob::OfferRateCodes(const std::string& index) {
  if (!LocateTaxCard(index)) return;
  TBtTable& cards = *TaxCards();
  Record as_read(layouts::KarPod);
  // Read before the question is asked; this copy is the "before" side of the merge further down.
  ReadRowFields(cards, as_read);
  // Both sides are compared without trailing blanks, so padding in the table does not count as a
  // change.
  const std::string stored_basic = TrimRight(cards.FieldByName("NaliczacZus").AsString());
  const std::string stored_contract = TrimRight(cards.FieldByName("ZusZlec").AsString());
  std::string basic = TrimRight(Bytes(Field("ENaliczZus")->Text()));
  std::string contract = TrimRight(Bytes(Field("EZusZlec")->Text()));
  // Codes not read from this person's tax card (a new card whose index
  // was typed after the window was filled): an empty one says nothing, it
  // does not clear the tax card's.
  if (codes_from_ != index) {
    // Say the tax card holds "1" and the field is empty: basic becomes "1", equal to the stored
    // code, and no question is asked on its account. Had the codes been read from this card, the
    // empty field would mean that the clerk cleared it.
    if (basic.empty()) basic = stored_basic;
    if (contract.empty()) contract = stored_contract;
  }
  // Most important for plain edits of the card: with both codes unchanged the clerk is not asked
  // and the tax card is not written.
  if (stored_basic == basic && stored_contract == contract) return;
  if (!CurrentPrompts().YesNo("Czy zmienić st.zus w kartotece podatkowej pracownika  ")) return;
  // The two codes onto the tax card as stored now: what another station
  // saved meanwhile in its other fields stays. A card removed meanwhile
  // (the question gave time for it) is not written.
  Record edited = as_read;
  // Only these two fields differ between as_read and edited, so they are the only changes the
  // merge carries.
  edited.SetStr("NaliczacZus", basic);
  edited.SetStr("ZusZlec", contract);
  RecordMerge merge(layouts::KarPod, as_read.Buffer(), edited.Buffer());
  const auto caption = [](std::string_view field) {
    return Named(SameFieldName(field, "ZusZlec") ? "Stawka Zus dla zleceń :" : "Podstawowa stawka naliczania Zus :  ");
  };
  // The lambda finds the person's card again for the save, and caption gives the two fields the
  // names they have on this form.
  SaveMergedRow(cards, merge, [&] { return LocateTaxCard(index); }, caption);
  // Puts the shared table back on this person's card, wherever the save left the cursor.
  LocateTaxCard(index);
}

}  // namespace didur
