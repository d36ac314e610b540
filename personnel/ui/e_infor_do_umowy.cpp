/*
 * Turns a static table of rows into a modal window, fills the window from a record and collects
 * its contents as a map of place names to texts from which the page is printed. BuildForm gives
 * each entry field its control name, and filling and printing find the fields again by that name,
 * so the table and the object names must agree. The preview and print buttons check the date, take
 * a snapshot of the values and hand it to the page's own Fill. The employer's lines come from the
 * shared Records.FirmaRec, which has to be read before printing.
 */
#include "personnel/ui/e_infor_do_umowy.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/layouts.h"
#include "data/record_routines.h"
#include "data/text_utils.h"
#include "personnel/hr_documents.h"
#include "personnel/ui/qr_infor_do_umowy.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/print/preview_form.h"
#include "platform/widgets/print/printout.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"

namespace didur {

TEInforDoUmowy* EInforDoUmowy() { return Windows().Get<TEInforDoUmowy>("EInforDoUmowy"); }

namespace {

// A typed field: its control, length, the working record's field it is
// filled from (none for the employee's name) and the printout's place.
struct Typed {
  // Becomes the field's object name, by which findChild gets it back; it must be unique within the
  // window.
  const char* control;
  int length;
  // Null makes EditInfo and FieldOf pass over the field.
  const char* record_field;
  // Null keeps the field from being printed on its own; the town is printed joined with the date
  // instead.
  const char* place;
};

// The window's rows: a label and the fields after it.
struct Row {
  const char* label;
  // The list does not own its array. The array lasts here because the rows are initialised in
  // place at namespace scope; a Row returned from a function would be left pointing at a dead one.
  std::initializer_list<Typed> fields;
};

// An entry added here is built, filled and printed without further code, given a matching record
// field and place. Place names become case-sensitive map keys, so "LUrlopwymiar1" keeps its small
// w although the record field is "UrlopWymiar1".
const Row kRows[] = {
    {"Miasto :", {{"EMiejscowosc", 20, "Miejscowosc", nullptr}}},
    {"Imię i nazwisko pracownika :", {{"EImieNazwisko", 40, nullptr, "LImieNazwisko"}}},
    {"1) Norma czasu pracy - godziny/tydzień :", {{"ENormaGodzin", 30, "NormaGodzin", "LNormaGodzin"}}},
    {"- ilość dni na tydzień :", {{"ENormaTydzien", 30, "NormaTydzien", "LNormaTydzien"}}},
    {"- dobowa norma godzin :", {{"ENormaDoba", 30, "NormaDoba", "LNormaDoba"}}},
    {"- okres rozliczeniowy :", {{"ENormaOkRozlicz", 50, "NormaOkRozlicz", "LNormaOkRozlicz"}}},
    {"2) Składniki wynagrodzenia :", {{"EWynagrodz1", 50, "Wynagrodz1", "LWynagrodz1"}}},
    {"- wynagrodzenie :", {{"EWynagrodz2", 50, "Wynagrodz2", "LWynagrodz2"}}},
    {"- dodatki :",
     {{"EWynagrodz3", 30, "Wynagrodz3", "LWynagrodz3"}, {"EWynagrodz4", 30, "Wynagrodz4", "LWynagrodz4"}}},
    {"3) Termin wypłaty wynagrodzenia :", {{"EWynagrodztermin", 30, "Wynagrodztermin", "LWynagrodztermin"}}},
    {"- inne wypłaty :", {{"EWynagrodzDodatkowe", 30, "WynagrodzDodatkowe", "LWynagrodzDodatkowe"}}},
    {"- miejsce wypłaty :",
     {{"EWynagrodzSposMiejsce1", 30, "WynagrodzSposMiejsce1", "LWynagrodzSposMiejsce1"}}},
    {"- przelew :", {{"EWynagrodzSposMiejsce2", 50, "WynagrodzSposMiejsce2", "LWynagrodzSposMiejsce2"}}},
    {"4) Urlop   - wymiar :",
     {{"EUrlopWymiar1", 50, "UrlopWymiar1", "LUrlopwymiar1"},
      {"EUrlopWymiar2", 30, "UrlopWymiar2", "LUrlopwymiar2"},
      {"EUrlopWymiar3", 50, "UrlopWymiar3", "LUrlopwymiar3"}}},
    // The third notice field goes to the place after the two periods.
    {"5) Okres wypowiedzenia :",
     {{"EWypowiedzOkres1", 50, "WypowiedzOkres1", "LWypowiedzOkres1"},
      {"EWypowiedzOkres2", 50, "WypowiedzOkres2", "LWypowiedzOkres2"},
      {"EWypowiedzOkres3", 50, "WypowiedzOkres3", "LWypowiedz1"}}},
    {"6) Pora nocna :", {{"EPoraNocna", 60, "PoraNocna", "LPoraNocna"}}},
};

// Shared by the window and the warning in DateAccepted, so the message names the field as the
// clerk sees it.
constexpr const char* kDateLabel = "Data :";

// The employer's texts are stored in the Mazovia code page and have to pass through Windows-1250
// before ToQString. Trimming makes a field of blanks come out empty, which the numbered lines of
// PrintValues rely on.
QString Employer(const RecordView& firm, const char* field) {
  return ToQString(MazoviaToWin1250(firm.Str(field))).trimmed();
}

}  // namespace

// Creates no controls: the member pointers stay null until BuildForm has run, which EditInfo
// ensures first.
TEInforDoUmowy::TEInforDoUmowy(QWidget* parent) : ModalForm(QStringLiteral("EInforDoUmowy"), parent) {
  setWindowTitle(QStringLiteral("Informacja do umowy o pracę"));
}

void TEInforDoUmowy::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* body = AddScrolledContent(layout);
  body->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  body->addLayout(grid);

  // The date is not in kRows, so EditInfo, FieldOf and PrintValues each handle it separately.
  EDataU = PictureField::Date(QStringLiteral("EDataU"), QStringLiteral("yy-mm-dd"));
  const AttachedField date =
      AttachField(grid, 0, QString::fromUtf8(kDateLabel), EDataU, QStringLiteral("D"), QStringLiteral("BtnDataU"));
  BtnDataU = date.button;
  AttachCalendar(EDataU, BtnDataU, false);

  // Row 0 of the grid holds the date, so the table's rows start at 1.
  int r = 1;
  for (const Row& row : kRows) {
    auto* label = new QLabel(QString::fromUtf8(row.label), this);
    grid->addWidget(label, r, 0);
    auto* cell = new QHBoxLayout;
    bool first = true;
    // The first field of a row becomes the label's buddy; each later one is preceded by a dash.
    // The leave row thus shows three fields with two dashes between them.
    for (const Typed& t : row.fields) {
      if (!first) cell->addWidget(new QLabel(QStringLiteral(" - "), this));
      auto* field = PictureField::Text(QString::fromLatin1(t.control), t.length, this);
      // Several long fields in one row would make the window wider than a
      // screen: they scroll their text within a narrower box.
      if (row.fields.size() > 1) field->setFixedWidth(field->fontMetrics().averageCharWidth() * 32);
      if (first) label->setBuddy(field);
      cell->addWidget(field);
      first = false;
    }
    cell->addStretch(1);
    grid->addLayout(cell, r, 1, 1, 2);
    ++r;
  }
  grid->setColumnStretch(2, 1);
  // The loop keeps no pointers to what it creates, so these lookups must come after it; before it
  // they would give null.
  EMiejscowosc = findChild<PictureField*>(QStringLiteral("EMiejscowosc"));
  EImieNazwisko = findChild<PictureField*>(QStringLiteral("EImieNazwisko"));

  auto* groups = new QHBoxLayout;
  GroupBox1 = new QGroupBox(QStringLiteral(" Zatrudnienie "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* kinds = new QVBoxLayout(GroupBox1);
  RBOkresProbny = new QRadioButton(QStringLiteral("Okres próbny"), GroupBox1);
  RBOkresProbny->setObjectName(QStringLiteral("RBOkresProbny"));
  RBCzasOkreslony = new QRadioButton(QStringLiteral("Czas określony"), GroupBox1);
  RBCzasOkreslony->setObjectName(QStringLiteral("RBCzasOkreslony"));
  RBCzasNieokreslony = new QRadioButton(QStringLiteral("Czas nieokreślony"), GroupBox1);
  RBCzasNieokreslony->setObjectName(QStringLiteral("RBCzasNieokreslony"));
  // Sharing one parent makes the radio buttons exclude each other. None is checked here, so the
  // kind of employment can remain unchosen.
  for (QRadioButton* b : {RBOkresProbny, RBCzasOkreslony, RBCzasNieokreslony}) kinds->addWidget(b);
  GroupBox2 = new QGroupBox(QStringLiteral(" Ustawienia "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* settings = new QVBoxLayout(GroupBox2);
  CBDrukNaPapierze = new QCheckBox(QStringLiteral("Druk na pap.firmowym "), GroupBox2);
  CBDrukNaPapierze->setObjectName(QStringLiteral("CBDrukNaPapierze"));
  settings->addWidget(CBDrukNaPapierze);
  settings->addStretch(1);
  groups->addWidget(GroupBox1);
  groups->addWidget(GroupBox2);
  groups->addStretch(1);
  body->addLayout(groups);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto button = [&](const char* name, const char* caption) {
    return AddRowButton(buttons, name, QString::fromUtf8(caption));
  };
  BitBtnPodglad = button("BitBtnPodglad", "Podgląd ");
  BTNDruk = button("BTNDruk", "Wydruk");
  BitBtnZapisz = button("BitBtnZapisz", "Zapisz dane ");
  BitBtnAnuluj = button("BitBtnAnuluj", "Anuluj");
  layout->addLayout(buttons);
  // Preview and printout run with the window still open; the two buttons bound below end it with a
  // result.
  OnClick(BitBtnPodglad, [this] { BitBtnPodgladClick(); });
  OnClick(BTNDruk, [this] { BTNDrukClick(); });
  BindButton(BitBtnZapisz, ModalResult::Ok);
  BindButton(BitBtnAnuluj, ModalResult::Cancel);
}

// Searches the table by record field and returns the control of the matching entry: "NormaGodzin"
// leads to "ENormaGodzin". "DataU" is tried last because it has no entry, and an unknown name
// gives null.
PictureField* TEInforDoUmowy::FieldOf(const char* record_field) const {
  for (const Row& row : kRows)
    for (const Typed& t : row.fields)
      if (t.record_field != nullptr && SameFieldName(t.record_field, record_field))
        return findChild<PictureField*>(QString::fromLatin1(t.control));
  return SameFieldName(record_field, "DataU") ? EDataU : nullptr;
}

// The controls must exist before they are filled, hence EnsureBuilt first. Only the typed fields
// are set here; the radio buttons and the check box are left as they stand.
bool EditInfo(TEInforDoUmowy& dialog, const Record& rec) {
  dialog.EnsureBuilt();
  dialog.EDataU->SetText(ToQString(rec.Str("DataU")));
  for (const Row& row : kRows)
    for (const Typed& t : row.fields)
      if (t.record_field != nullptr) dialog.FieldOf(t.record_field)->SetText(ToQString(rec.Str(t.record_field)));
  // The name has no record field, so the loop skips it; without this line a window used again
  // would still show the previous employee.
  dialog.EImieNazwisko->SetText(QString());
  dialog.EDataU->setFocus();
  return dialog.ShowModal() == ModalResult::Ok;
}

// Some keys may be absent: "LZatrudnienie" when no kind is chosen, and the employer's places when
// the firm's own paper is ticked.
std::map<QString, QString> TEInforDoUmowy::PrintValues() const {
  std::map<QString, QString> values;
  for (const Row& row : kRows)
    for (const Typed& t : row.fields)
      if (t.place != nullptr)
        values[QString::fromLatin1(t.place)] = findChild<PictureField*>(QString::fromLatin1(t.control))->Text().trimmed();
  // The window has no entry for the employee's sex, so both forms of address are printed.
  values[QStringLiteral("LPlec")] = QStringLiteral("Pana/Panią");
  for (QRadioButton* kind : {RBOkresProbny, RBCzasOkreslony, RBCzasNieokreslony})
    if (kind->isChecked()) values[QStringLiteral("LZatrudnienie")] = kind->text();

  // Only the filled parts are joined, so a town without a date prints with no trailing comma, and
  // with both empty the place gets an empty text.
  QStringList town_date;
  if (!EMiejscowosc->Text().trimmed().isEmpty()) town_date << EMiejscowosc->Text().trimmed();
  if (!EDataU->IsEmpty()) town_date << EDataU->Text();
  values[QStringLiteral("LMiejscData")] = town_date.join(QStringLiteral(", "));

  if (!CBDrukNaPapierze->isChecked()) {
    const RecordView firm = Records.FirmaRec.As(layouts::DaneCfgPlk);
    values[QStringLiteral("LFirma1")] = Employer(firm, "KNazwa1");
    values[QStringLiteral("LFirma2")] = Employer(firm, "KNazwa2");
    values[QStringLiteral("LFirma3")] = Employer(firm, "KUlica");
    values[QStringLiteral("LFirma4")] = Employer(firm, "KMiasto");
    // Puts the caption before the number, "NIP" and "123" giving "NIP: 123", and returns an empty
    // text for an empty number so that no bare caption is printed.
    auto numbered = [&](const char* name, const char* field) {
      const QString number = Employer(firm, field);
      return number.isEmpty() ? QString() : QString::fromLatin1(name) + QStringLiteral(": ") + number;
    };
    values[QStringLiteral("LFRegon")] = numbered("REGON", "KRegon");
    values[QStringLiteral("LFNIP")] = numbered("NIP", "KNIP");
    values[QStringLiteral("LFEKD")] = numbered("EKD", "KEKD");
  }
  return values;
}

// An empty date passes, and PrintValues then leaves it out; a text with no date value is refused
// and the focus returns to it.
bool TEInforDoUmowy::DateAccepted() {
  if (EDataU->IsEmpty() || EDataU->DateValue()) return true;
  CurrentPrompts().Warn(std::string("Niepoprawna data: ") + kDateLabel);
  EDataU->setFocus();
  return false;
}

// PrintValues runs at once and the lambda owns its result, so later typing does not alter a page
// already added. The form is captured as a bare pointer and must outlive the printout. Without a
// form no page is added, which the callers detect by the page count.
void TEInforDoUmowy::Fill(Printout& out) const {
  TQRInforDoUmowy* form = QRInforDoUmowy();
  if (form == nullptr) return;
  out.Add(form->Page(), [form, values = PrintValues()](PrintPage& page) { form->Fill(page, values); });
}

void TEInforDoUmowy::BitBtnPodgladClick() {
  if (!DateAccepted()) return;
  Printout out(windowTitle());
  Fill(out);
  if (out.PageCount() > 0) ShowPreview(out, 1, this);
}

// Takes the same steps as the preview, building a new printout on each click, so it prints the
// fields as they stand at that moment.
void TEInforDoUmowy::BTNDrukClick() {
  if (!DateAccepted()) return;
  Printout out(windowTitle());
  Fill(out);
  if (out.PageCount() > 0) PrintWithDialog(out, 1, this);
}

// The employer is read first because PrintValues takes the letterhead from that shared record. The
// temporary Record lives until EditInfo returns, thus for as long as the modal window is shown.
void InforDoUmowyPracyClick() {
  ReadEmployerRecord();
  if (TEInforDoUmowy* window = EInforDoUmowy()) EditInfo(*window, Record(layouts::InforDoUmowy));
}

}  // namespace didur
