/*
 * Collects the period, the persons and the print options for PIT-11 and starts making the forms.
 * BitBtn1Click checks the period, fills the shared Tax.Pit11Params and then takes one of two
 * paths. A single card becomes Tax.CurKartPod and goes through the data window, while several
 * cards go to MakePit11ForCards, which sums and prints them together. The parameters must be
 * filled before either path starts. The small progress class borrows the rebuild window for the
 * time of the summing and gives it back afterwards.
 */
#include "tax/ui/parametry_pit11.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/date_text.h"
#include "data/globals.h"
#include "data/rebuild_progress.h"
#include "data/ui/stat_form.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tax/tax_globals.h"
#include "tax/ui/brow_kart_pod.h"
#include "tax/ui/e_dane_pit11.h"
#include "tax/ui/pit_windows.h"
#include "tax/ui/qr_pit11.h"

namespace didur {

TParametryPIT11* ParametryPIT11() { return Windows().Get<TParametryPIT11>("ParametryPIT11"); }

// Parsing is strict, so a date such as 2008-02-30 comes out invalid and is refused. Both years
// must equal the fiscal year, so 2008-12-01 to 2009-01-31 fails even though its dates are in
// order; a period of one day passes.
bool ValidPit11Period(const QString& from, const QString& to) {
  const QDate a = QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
  const QDate b = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
  const int year = QString::fromStdString(CurrentFullYear()).toInt();
  return a.isValid() && b.isValid() && a.year() == year && b.year() == year && a <= b;
}

TParametryPIT11::TParametryPIT11(QWidget* parent) : TPitPrintParamsForm(QStringLiteral("ParametryPIT11"), parent) {
  setWindowTitle(QStringLiteral("Parametry do PIT11"));
}

void TParametryPIT11::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* period = new QGridLayout;
  EPrzychodOd = PictureField::Date(QStringLiteral("EPrzychodOd"), QStringLiteral("yyyy-mm-dd"), 1950);
  EprzychodDo = PictureField::Date(QStringLiteral("EprzychodDo"), QStringLiteral("yyyy-mm-dd"), 1950);
  ABtnDataPrzychOd =
      AttachField(period, 0, QStringLiteral("Okres przychodów od:"), EPrzychodOd, QStringLiteral("F1"),
                  QStringLiteral("ABtnDataPrzychOd"))
          .button;
  ABtnDataPrzychDo =
      AttachField(period, 1, QStringLiteral(" do "), EprzychodDo, QStringLiteral("F1"), QStringLiteral("ABtnDataPrzychDo"))
          .button;
  AttachCalendar(EPrzychodOd, ABtnDataPrzychOd, true);
  AttachCalendar(EprzychodDo, ABtnDataPrzychDo, true);
  period->setColumnStretch(3, 1);
  layout->addLayout(period);

  ECzyDatyZatrZwoln = new QCheckBox(QStringLiteral("Uwzglednij na deklaracji daty zatrudnienia i zwolnienia"), this);
  ECzyDatyZatrZwoln->setObjectName(QStringLiteral("ECzyDatyZatrZwoln"));
  ECzyDatyZatrZwoln->setChecked(true);
  layout->addWidget(ECzyDatyZatrZwoln);
  EEditDanePit11 = new QCheckBox(QStringLiteral("edytuj (pokaż) dane do pit11"), this);
  EEditDanePit11->setObjectName(QStringLiteral("EEditDanePit11"));
  EEditDanePit11->setChecked(true);
  layout->addWidget(EEditDanePit11);

  auto* groups = new QHBoxLayout;
  CelDeklaracji = AddPurposeGroup(groups, this, CelZlozenie, CelKorekta);
  WykonajDla = AddWhoGroup(groups, this, "WykonajDla");
  // The buttons are looked up by object name, so these names must match the ones AddWhoGroup
  // gives; findChild returns null for a name it does not find, and BitBtn1Click uses the buttons
  // without testing them.
  WykonajWszystkich = WykonajDla->findChild<QRadioButton*>(QStringLiteral("WykonajWszystkich"));
  WykonajZaznaczonych = WykonajDla->findChild<QRadioButton*>(QStringLiteral("WykonajZaznaczonych"));
  WykonajAktualnego = WykonajDla->findChild<QRadioButton*>(QStringLiteral("WykonajAktualnego"));
  layout->addLayout(groups);
  AddResponsibleGroup(layout, this, ImiePlatnika, NazwiskoPlatnika);

  AddPrintRow(layout, this, QStringLiteral("11"), EWydrukPit, EpodgladPit, Edrukstron);

  auto* version = new QHBoxLayout;
  auto* versions = new QButtonGroup(this);
  Ewersja15 = PitRadio("Ewersja15", QStringLiteral("Wersja 15 (do 05.2008)"), this);
  Ewersja16 = PitRadio("Ewersja16", QStringLiteral("wersja 16 (od 01.05.2008)"), this);
  versions->addButton(Ewersja15);
  versions->addButton(Ewersja16);
  Ewersja16->setChecked(true);
  version->addWidget(Ewersja15);
  version->addWidget(Ewersja16);
  version->addStretch(1);
  layout->addLayout(version);

  const PitButtons buttons = AddPitButtons(layout, this, "BitBtn2", false);
  BitBtn1 = buttons.create;
  BitBtn2 = buttons.cancel;
  BindButton(BitBtn1, ModalResult::Ok, [this] { BitBtn1Click(); });
  BindButton(BitBtn2, ModalResult::Cancel);
}

// Presets the full calendar year and one copy; with the suffix "08" the period is 2008-01-01 to
// 2008-12-31.
void TParametryPIT11::FormShow() {
  const QString year = QStringLiteral("20") + QString::fromStdString(Data.YearSuffix);
  EPrzychodOd->SetText(year + QStringLiteral("-01-01"));
  EprzychodDo->SetText(year + QStringLiteral("-12-31"));
  Edrukstron->SetValue(1);
  EPrzychodOd->setFocus();
}

void TParametryPIT11::ReadPit11Params() {
  Tax.Pit11Params.PeriodFrom = EPrzychodOd->Text().toStdString();
  Tax.Pit11Params.PeriodTo = EprzychodDo->Text().toStdString();
  Tax.Pit11Params.EmploymentDatesFlag = ECzyDatyZatrZwoln->isChecked();
}

void TParametryPIT11::BitBtn1Click() {
  // Checked before anything shared is changed, so a refused period leaves Tax.Pit11Params as it
  // was.
  if (!ValidPit11Period(EPrzychodOd->Text(), EprzychodDo->Text())) {
    CurrentPrompts().Warn("Niepoprawny okres przychodów");
    SetModalResult(ModalResult::None);
    EPrzychodOd->setFocus();
    return;
  }
  // Resets the whole block first, because ReadPit11Params fills only the period and the employment
  // dates flag.
  Tax.Pit11Params = Pit11ParamBlock{};
  ReadPit11Params();
  if (!WykonajAktualnego->isChecked()) {
    TBrowKartPod* browser = Windows().Get<TBrowKartPod>("BrowKartPod");
    const bool marked = WykonajZaznaczonych->isChecked();
    // A missing browser gives an empty list and so ends in the warning below. Marked cards come
    // from the browser itself; for everybody the cards are read in the browser's current order.
    const std::vector<Record> cards = !browser ? std::vector<Record>{}
                                      : marked ? browser->MarkedCards()
                                               : ReadKartPodCards(browser->KartPodOrder());
    if (cards.empty()) {
      CurrentPrompts().Warn(marked ? "Nie zaznaczono żadnej kartoteki podatkowej" : "Brak kartotek podatkowych");
      SetModalResult(ModalResult::None);
      return;
    }
    if (cards.size() > 1) {
      // Returns afterwards so that the data window does not open as well; with three cards it is
      // never shown, with one it is.
      MakePit11ForCards(cards);
      return;
    }
    // One card is made as the current one, with its data window.
    Tax.CurKartPod = cards.front();
  }
  if (TEDanePit11* data = EDanePit11()) data->GatherPit11();
}

namespace {

// The rebuild's progress window shows the summing, under a caption of its
// own and modal, so that its "Anuluj" can be pressed while this window is.
class SummingProgress {
 public:
  // The caption is saved before it is replaced so that the destructor can put it back. Without a
  // window the object does nothing.
  SummingProgress() : form_(Windows().Get<TStatForm>("StatForm")) {
    if (!form_) return;
    caption_ = form_->windowTitle();
    form_->setWindowTitle(QStringLiteral("Tworzenie PIT-11"));
    form_->setWindowModality(Qt::ApplicationModal);
  }
  // Runs on every way out of the enclosing block, including an early return, so the shared window
  // does not stay modal or keep the PIT-11 caption.
  ~SummingProgress() {
    if (!form_) return;
    form_->setWindowModality(Qt::NonModal);
    form_->setWindowTitle(caption_);
  }
  // A copy would restore the shared window a second time, possibly while the summing still runs.
  SummingProgress(const SummingProgress&) = delete;
  SummingProgress& operator=(const SummingProgress&) = delete;

 private:
  TStatForm* form_;
  QString caption_;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

void TParametryPIT11::MakePit11ForCards(const std::vector<Record>& cards) {
  // With a count below one nothing would be printed, so the summing is not started.
  if (Count() < 1) return;
  ReadPitPayer();
  std::vector<Pit11Made> made;
  std::vector<std::string> missing;
  {
    // The inner block ends the progress display before any of the questions below appear. When
    // MakePit11s returns false, the method leaves without a message or a printout.
    SummingProgress shown;
    if (!MakePit11s(cards, Tax.Pit11Params, StatForm(), made, missing)) return;
  }
  // The payer's missing number concerns every form, so it goes to the head of the list, before the
  // gaps of single persons.
  if (PayerNipMissing()) missing.insert(missing.begin(), "Brak NIP-u firmy");
  const std::string list = "Braki w danych do PIT-11:\n" + Lines(missing);
  // With no form made there is nothing to continue with, so the list is shown as a warning instead
  // of a question.
  if (made.empty()) {
    CurrentPrompts().Warn(list);
    return;
  }
  // The question is asked only if something is missing; two forms made and one gap give one
  // question, and a yes prints both.
  if (!missing.empty() && !CurrentPrompts().YesNo(list + "\nCzy kontynuować?")) return;
  PrintPit11s(made, Version15(), Preview(), Count(), this);
}

// The pointer stays null until BuildForm has run, so a caller asking earlier gets false.
bool TParametryPIT11::Version15() const { return Ewersja15 && Ewersja15->isChecked(); }
bool TParametryPIT11::EditFirst() const { return EEditDanePit11 && EEditDanePit11->isChecked(); }

}  // namespace didur
