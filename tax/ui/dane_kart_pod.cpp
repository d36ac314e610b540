/*
 * Edits one tax card in a modal window and hands the result to the caller's save function.
 * EditKartPod fills the controls from the record, copies the record, then opens the window; on
 * saving, ReadKartPodForm moves the controls back into a record. The filling step also keeps in
 * shown_ what each control displayed, and reading compares against it, so that, apart from the two
 * name fields, an untouched control of an existing card leaves its stored value alone.
 * Data.NewRecordMode switches the comparison off and brings in presets. The amount fields are
 * driven by one table, kAmounts, through building, filling, reading and captions.
 */
#include "tax/ui/dane_kart_pod.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/date_text.h"
#include "data/globals.h"
#include "data/medium_refusals.h"
#include "data/record_layout.h"
#include "data/text_utils.h"
#include "data/ui/typed_signs.h"
#include "personnel/personnel_globals.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "platform/codepages.h"
#include "platform/prompts.h"
#include "platform/widgets/picture_field.h"

namespace didur {

namespace {

constexpr const char* kAmountPicture = "###,###.##";

// The amount fields of the card, with their captions.
struct AmountRow {
  // A pointer to member lets the constant table name a control before any form exists;
  // this->*control then reaches it in the form at hand.
  PictureField* TDaneKartPod::*control;
  const char* name;
  const char* field;
  // Shown as the label as it stands; FieldCaption passes it through Named to drop the closing
  // colon.
  const char* caption;
};
// The order of the rows is the order on the window. A new row is created, filled, read and
// captioned by the loops over this table, but its control must also be added by hand to the tab
// order in BuildForm.
constexpr AmountRow kAmounts[] = {
    {&TDaneKartPod::EUlgaMieszC, "EUlgaMieszC", "UlgaMieszC", "Ulga mieszkaniowa całkowita :"},
    {&TDaneKartPod::EUlgaMieszZ, "EUlgaMieszZ", "UlgaMieszZ", "Zrealizowana (zmniejszono zaliczki):"},
    {&TDaneKartPod::EPotrDNaMarzec, "EPotrDNaMarzec", "PotrDNaMarzec", "Potrącenie z dochodu na marzec :"},
    {&TDaneKartPod::EZPotrDNaMarzec, "EZPotrDNaMarzec", "ZPotrDNaMarzec", "Zlealizowano  z dochodu na marzec :"},
    {&TDaneKartPod::EPotrDNaKwiecien, "EPotrDNaKwiecien", "PotrDNaKwiecien", "Potrącenie z dochodu na kwiecień  :"},
    {&TDaneKartPod::EZPotrDNaKwiecien, "EZPotrDNaKwiecien", "ZPotrDNaKwiecien",
     "Zrealizowano  z dochodu na kwiecień :"},
    {&TDaneKartPod::ENadplataNaMarzec, "ENadplataNaMarzec", "NadplataNaMarzec", "Nadplata na marzec :"},
    {&TDaneKartPod::EZNadplataNaMarzec, "EZNadplataNaMarzec", "ZNadplataNaMarzec",
     "Zlealizowana nadplata za marzec :"},
};

QString Q(const std::string& win1250) { return ToQString(win1250); }

// Checks the button of the code ("1", "2", "0" by id); another code leaves
// none checked, so saving keeps the stored code.
void CheckCode(QButtonGroup* group, const std::string& code) {
  // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted while
  // the buttons are cleared. Without this the previous card's choice would stay when the new code
  // matches no button.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
  // Both groups have just the ids 0 to 2, and button() returns null for another id, so the range
  // test must come before the call. "2" checks id 2; "" and "3" check nothing.
  if (code.size() == 1 && code[0] >= '0' && code[0] <= '2') group->button(code[0] - '0')->setChecked(true);
}

// With no button checked checkedId() is -1 and the record is not touched; id 2 writes "2".
void ReadCode(QButtonGroup* group, const RecordView& rec, const char* field) {
  const int id = group->checkedId();
  if (id >= 0) rec.SetStr(field, std::string(1, static_cast<char>('0' + id)));
}

// "Naliczać podatek :" -> "Naliczać podatek".
std::string Named(const char* caption) {
  // simplified() trims the ends and joins runs of blanks, so the colon is the last character when
  // it is tested; the final trim takes the blank left before it. "Potrącenie z dochodu na kwiecień
  // :" ends as "Potrącenie z dochodu na kwiecień". The result is UTF-8.
  QString t = QString::fromUtf8(caption).simplified();
  if (t.endsWith(':')) t.chop(1);
  return t.trimmed().toStdString();
}

// Turns a stored one-digit code into a combo box index, or -1 for an empty, longer or out-of-range
// code. With items = 5 the codes "0" to "4" pass and "5" gives -1.
int ItemOfCode(const std::string& code, int items) {
  if (code.size() != 1 || code[0] < '0' || code[0] >= '0' + items) return -1;
  return code[0] - '0';
}

// The way back from ItemOfCode, except that -1 (nothing selected) becomes "0", just as item 0
// does. One digit is written, so a list may not grow past item 9.
std::string CodeOfItem(int item) { return item >= 1 ? std::string(1, static_cast<char>('0' + item)) : "0"; }

}  // namespace

// Looks the code up for the current year and returns an empty text when there is no such set. The
// second cut covers the joined text: with a four-digit year, a name of 25 characters fits exactly
// (25 + 1 + 4 = 30), and a longer one pushes the end of the year out.
std::string RateSetDescription(const std::string& code) {
  const std::string year = CurrentFullYear();
  std::string name;
  if (!TFrmDaneCfg::LookupDaneCfg(code, year, name)) return {};
  return (name.substr(0, 30) + "-" + year).substr(0, 30);
}

TDaneKartPod::TDaneKartPod(QWidget* parent) : ModalForm(QStringLiteral("DaneKartPod"), parent) {
  setWindowTitle(QStringLiteral("Dane Kartoteki podatkowej"));
}

// The control pointers are set here, which is why ShowKartPodForm calls EnsureBuilt before it
// touches any of them.
void TDaneKartPod::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  EIndeksOsob = new PictureField(QStringLiteral("EIndeksOsob"), QStringLiteral("999999"));
  AttachField(top, 0, QStringLiteral("Indeks"), EIndeksOsob);
  ENazwaosob = PictureField::Text(QStringLiteral("ENazwaosob"), 20);
  AttachField(top, 1, QStringLiteral("Nazwisko"), ENazwaosob);
  EImie = PictureField::Text(QStringLiteral("EImie"), 15);
  AttachField(top, 2, QStringLiteral("Imię"), EImie);
  top->setColumnStretch(3, 1);
  layout->addLayout(top);

  GroupBox1 = new QGroupBox(QStringLiteral("Parametry naliczania podatku "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* tax = new QGridLayout(GroupBox1);
  ENaliczPodatek = new QCheckBox(QStringLiteral("Naliczać podatek :"));
  ENaliczPodatek->setObjectName(QStringLiteral("ENaliczPodatek"));
  ENaliczPodatek->setLayoutDirection(Qt::RightToLeft);
  tax->addWidget(ENaliczPodatek, 0, 0);

  auto radio = [](const char* name, const char* caption) {
    auto* b = new QRadioButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    b->setLayoutDirection(Qt::RightToLeft);
    return b;
  };
  // All six radio buttons end up under GroupBox1, where Qt would treat them as one exclusive set.
  // The separate groups let a relief and a rate be checked at the same time.
  relief_ = new QButtonGroup(this);
  EStosujUlge1 = radio("EStosujUlge1", "Ulga pojedyńcza :");
  EStosujUlge2 = radio("EStosujUlge2", " podwójna :");
  EStosujUlge0 = radio("EStosujUlge0", " brak ulgi :");
  // The ids are the digits stored in StosujUlge, not positions on the window; changing one changes
  // the meaning of saved cards.
  relief_->addButton(EStosujUlge1, 1);
  relief_->addButton(EStosujUlge2, 2);
  relief_->addButton(EStosujUlge0, 0);
  auto* reliefs = new QHBoxLayout;
  for (QRadioButton* b : {EStosujUlge1, EStosujUlge2, EStosujUlge0}) reliefs->addWidget(b);
  reliefs->addStretch(1);
  tax->addLayout(reliefs, 1, 0, 1, 2);

  rate_ = new QButtonGroup(this);
  EStosujNizszaStope = radio("EStosujNizszaStope", "stosuj niższą stopę (podatku)");
  EStosujWyzszaStope = radio("EStosujWyzszaStope", "stosuj wyższą stopę");
  EStosujPodPodstawowy = radio("EStosujPodPodstawowy", "stosuj podatek wg.skali podstawowej  ");
  // As with the reliefs, each id is the digit stored, here in StosNizszaStope.
  rate_->addButton(EStosujNizszaStope, 1);
  rate_->addButton(EStosujWyzszaStope, 2);
  rate_->addButton(EStosujPodPodstawowy, 0);
  auto* rates = new QVBoxLayout;
  for (QRadioButton* b : {EStosujNizszaStope, EStosujWyzszaStope, EStosujPodPodstawowy}) rates->addWidget(b);
  tax->addLayout(rates, 2, 0, 1, 2);

  auto* costs = new QGridLayout;
  auto* costLabel = new QLabel(QStringLiteral("Rodzaj kosztów\npracowniczych :"));
  EOdliczKosztWl = new QComboBox;
  EOdliczKosztWl->setObjectName(QStringLiteral("EOdliczKosztWl"));
  // The item's position is the code stored in OdliczKosztWl, so items may not be reordered, and
  // their number must match the 5 given to ItemOfCode in ShowKartPodForm.
  EOdliczKosztWl->addItems({QStringLiteral("brak kosztów"), QStringLiteral("koszty normalne - jeden zakład"),
                            QStringLiteral("koszty zwiększone - jeden zakład "),
                            QStringLiteral("koszty normalne - więcej niż jeden zakład"),
                            QStringLiteral("koszy zwiększone - więcej niż jeden zakład")});
  costLabel->setBuddy(EOdliczKosztWl);
  // activated comes from the user's choice only, not from setCurrentIndex, and comes even when the
  // item already shown is chosen again. ReadKartPodForm needs that to tell a deliberate choice
  // from a mere display.
  connect(EOdliczKosztWl, &QComboBox::activated, this, [this] { own_costs_picked_ = true; });
  costs->addWidget(costLabel, 0, 0);
  costs->addWidget(EOdliczKosztWl, 0, 1);
  auto* contractLabel = new QLabel(QStringLiteral("Koszty zleceń :"));
  EKosztZlec = new QComboBox;
  EKosztZlec->setObjectName(QStringLiteral("EKosztZlec"));
  // Position equals the code in KosztZlec; the number of items must match the 4 given to
  // ItemOfCode.
  EKosztZlec->addItems({QStringLiteral("brak kosztów"), QStringLiteral("koszty podstawowe"),
                        QStringLiteral("koszty zwiększone"), QStringLiteral("inne wg.zestawienia")});
  contractLabel->setBuddy(EKosztZlec);
  connect(EKosztZlec, &QComboBox::activated, this, [this] { contract_costs_picked_ = true; });
  costs->addWidget(contractLabel, 1, 0);
  costs->addWidget(EKosztZlec, 1, 1);
  tax->addLayout(costs, 3, 0, 1, 2);
  EPracownikWlasny = new QCheckBox(QStringLiteral("Pracownik własny :"));
  EPracownikWlasny->setObjectName(QStringLiteral("EPracownikWlasny"));
  EPracownikWlasny->setLayoutDirection(Qt::RightToLeft);
  tax->addWidget(EPracownikWlasny, 4, 0);
  layout->addWidget(GroupBox1);

  GroupBox2 = new QGroupBox(QStringLiteral(" Naliczenia Zus "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* zus = new QGridLayout(GroupBox2);
  ENaliczZus = new PictureField(QStringLiteral("ENaliczZus"), QStringLiteral("9"));
  OvcAttachedButton1 =
      AttachField(zus, 0, QStringLiteral("Stawka zus (pracownik)"), ENaliczZus, QStringLiteral("F1.."),
                  QStringLiteral("OvcAttachedButton1"))
          .button;
  LOpisStZusPodstawy = new QLabel;
  LOpisStZusPodstawy->setObjectName(QStringLiteral("LOpisStZusPodstawy"));
  zus->addWidget(LOpisStZusPodstawy, 0, 3);
  EZusZlec = new PictureField(QStringLiteral("EZusZlec"), QStringLiteral("9"));
  OvcAttachedButton2 = AttachField(zus, 1, QStringLiteral("Stawka zus od zleceń"), EZusZlec, QStringLiteral("F1.."),
                                   QStringLiteral("OvcAttachedButton2"))
                           .button;
  LOpisStZusZlec = new QLabel;
  LOpisStZusZlec->setObjectName(QStringLiteral("LOpisStZusZlec"));
  zus->addWidget(LOpisStZusZlec, 1, 3);
  zus->setColumnStretch(3, 1);
  layout->addWidget(GroupBox2);
  OnClick(OvcAttachedButton1, [this] { OvcAttachedButton1Click(); });
  OnClick(OvcAttachedButton2, [this] { OvcAttachedButton2Click(); });

  auto* amounts = new QGridLayout;
  int row = 0;
  for (const AmountRow& a : kAmounts) {
    auto* field = new PictureField(QString::fromLatin1(a.name), QString::fromLatin1(kAmountPicture));
    // Sets the form's own pointer, for the first row EUlgaMieszC; the tab order below uses these
    // pointers, so this loop has to run first.
    this->*a.control = field;
    AttachField(amounts, row++, QString::fromUtf8(a.caption), field);
  }
  amounts->setColumnStretch(3, 1);
  layout->addLayout(amounts);

  const OkCancelRow closing = AddOkCancelRow(layout, QStringLiteral("Zapisz"), [this] { BitBtn1Click(); });
  BitBtn1 = closing.ok;
  BitBtn2 = closing.cancel;

  QWidget* order[] = {EIndeksOsob,        ENazwaosob,         EImie,           ENaliczPodatek,
                      EStosujUlge1,       EStosujUlge2,       EStosujUlge0,    EStosujNizszaStope,
                      EStosujWyzszaStope, EStosujPodPodstawowy, EOdliczKosztWl, EKosztZlec,
                      EPracownikWlasny,   ENaliczZus,         EZusZlec,        EUlgaMieszC,
                      EUlgaMieszZ,        EPotrDNaMarzec,     EZPotrDNaMarzec, EPotrDNaKwiecien,
                      EZPotrDNaKwiecien,  ENadplataNaMarzec,  EZNadplataNaMarzec, BitBtn1,
                      BitBtn2};
  // Chains neighbours pair by pair. setTabOrder needs both widgets in the same window, so it comes
  // after the layouts have taken them in.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // At the first use the relief buttons show a single relief.
  EStosujUlge1->setChecked(true);
}

// The presets for a new card are put over what ShowKartPodForm filled in. They are not entered in
// shown_, which does no harm because a new card is read without comparison.
void TDaneKartPod::FormShow() {
  if (Data.NewRecordMode) {
    ENaliczPodatek->setChecked(true);
    EStosujUlge1->setChecked(true);
    EPracownikWlasny->setChecked(true);
    // An empty code matches no button, so a new card starts with no rate chosen, and ReadCode
    // writes none unless the user picks one.
    CheckCode(rate_, "");
    ENaliczZus->SetText(QStringLiteral("1"));
    EOdliczKosztWl->setCurrentIndex(1);
  }
  (EIndeksOsob->isEnabled() ? static_cast<QWidget*>(EIndeksOsob) : ENazwaosob)->setFocus();
}

// Returns true only when the window closes with Ok. The copy is taken before the window opens, so
// it holds the values the controls were filled from, whatever is typed later.
bool TDaneKartPod::EditKartPod(const RecordView& rec, const SaveCard& save) {
  ShowKartPodForm(rec);
  const Record filled = CopyOf(rec);
  return ShowModal([&] {
    return SaveEditedRecord(rec, filled, [this](Record& left) { ReadKartPodForm(left); }, save);
  }) == ModalResult::Ok;
}

void TDaneKartPod::ShowKartPodForm(const RecordView& rec) {
  EnsureBuilt();
  EIndeksOsob->SetText(Q(rec.Str("IndeksOsob")));
  // The two name fields are stored in the Mazovia code page and must be converted before Q, which
  // expects Windows-1250.
  ENazwaosob->SetText(Q(MazoviaToWin1250(rec.Str("NazwaOsob"))));
  EImie->SetText(Q(MazoviaToWin1250(rec.Str("Imie"))));
  ENaliczPodatek->setChecked(rec.Str("NaliczPodatek") == "1");
  CheckCode(relief_, rec.Str("StosujUlge"));
  CheckCode(rate_, rec.Str("StosNizszaStope"));
  // An unknown code is shown as item 0, as the box would otherwise be blank. The stored code "7",
  // for example, gives -1, then 0, and stays "7" in the record unless the user picks an item.
  EOdliczKosztWl->setCurrentIndex(std::max(ItemOfCode(rec.Str("OdliczKosztWl"), 5), 0));
  // Here -1 is passed on, and Qt shows the box with nothing selected.
  EKosztZlec->setCurrentIndex(ItemOfCode(rec.Str("KosztZlec"), 4));
  EPracownikWlasny->setChecked(rec.Str("PracownikWlasny") == "1");
  ENaliczZus->SetText(Q(rec.Str("NaliczacZus")));
  EZusZlec->SetText(Q(rec.Str("ZusZlec")));
  for (const AmountRow& a : kAmounts) (this->*a.control)->SetValue(rec.Real(a.field));
  LOpisStZusPodstawy->setText(Q(RateSetDescription(rec.Str("NaliczacZus"))));
  LOpisStZusZlec->setText(Q(RateSetDescription(rec.Str("ZusZlec"))));
  // The snapshot has to follow all the filling above. It takes the text as the field displays it,
  // not as the record holds it, so that reformatting by a field does not pass for an edit.
  shown_.texts.clear();
  for (PictureField* f : findChildren<PictureField*>()) shown_.texts.insert(f, f->Text());
  shown_.tax = ENaliczPodatek->isChecked();
  shown_.own_worker = EPracownikWlasny->isChecked();
  shown_.relief = relief_->checkedId();
  shown_.rate = rate_->checkedId();
  shown_.own_costs = EOdliczKosztWl->currentIndex();
  shown_.contract_costs = EKosztZlec->currentIndex();
  // The form can be filled again for another card, and a pick made on the earlier one must not
  // count for this one.
  own_costs_picked_ = contract_costs_picked_ = false;
}

void TDaneKartPod::ReadKartPodForm(const RecordView& rec) {
  // A new card has no earlier values to preserve, so presets and untouched controls are written
  // too.
  const bool all = Data.NewRecordMode;
  auto text = [&](PictureField* field, const char* name, std::size_t width) {
    // The text is cut to the width given for the record field, 6 for the index and 1 for the rate
    // set codes.
    if (all || field->Text() != shown_.texts.value(field)) rec.SetStr(name, FromQString(field->Text()).substr(0, width));
  };
  text(EIndeksOsob, "IndeksOsob", 6);
  rec.SetStr("NazwaOsob", FromQString(ENazwaosob->Text()).substr(0, 20));
  rec.SetStr("Imie", FromQString(EImie->Text()).substr(0, 15));
  if (all || ENaliczPodatek->isChecked() != shown_.tax) rec.SetStr("NaliczPodatek", ENaliczPodatek->isChecked() ? "1" : "0");
  if (all || relief_->checkedId() != shown_.relief) ReadCode(relief_, rec, "StosujUlge");
  if (all || rate_->checkedId() != shown_.rate) ReadCode(rate_, rec, "StosNizszaStope");
  // The index alone is not enough: if an unknown code is shown as item 0 and the user picks "brak
  // kosztów", the index remains 0 and only own_costs_picked_ causes "0" to be written.
  if (all || own_costs_picked_ || EOdliczKosztWl->currentIndex() != shown_.own_costs)
    rec.SetStr("OdliczKosztWl", CodeOfItem(EOdliczKosztWl->currentIndex()));
  if (all || contract_costs_picked_ || EKosztZlec->currentIndex() != shown_.contract_costs)
    rec.SetStr("KosztZlec", CodeOfItem(EKosztZlec->currentIndex()));
  if (all || EPracownikWlasny->isChecked() != shown_.own_worker)
    rec.SetStr("PracownikWlasny", EPracownikWlasny->isChecked() ? "1" : "0");
  text(ENaliczZus, "NaliczacZus", 1);
  text(EZusZlec, "ZusZlec", 1);
  for (const AmountRow& a : kAmounts) {
    PictureField* field = this->*a.control;
    // Texts are compared, not numbers, so an amount stored with more decimals than the field
    // displays is not replaced by its rounded form when nobody edited it.
    if (all || field->Text() != shown_.texts.value(field)) rec.SetReal(a.field, field->Value());
  }
}

// Gives the window's caption for a record field, searching the local list first and then kAmounts.
// A group of radio buttons has one joint caption, since its buttons share one field. A name found
// in neither comes back unchanged.
std::string TDaneKartPod::FieldCaption(std::string_view field) {
  const std::pair<const char*, const char*> captions[] = {
      {"IndeksOsob", "Indeks"},
      {"NazwaOsob", "Nazwisko"},
      {"Imie", "Imię"},
      {"NaliczPodatek", "Naliczać podatek :"},
      {"StosujUlge", "Ulga pojedyńcza / podwójna / brak ulgi"},
      {"StosNizszaStope", "stosuj niższą stopę (podatku) / stosuj wyższą stopę / stosuj podatek wg.skali podstawowej"},
      {"OdliczKosztWl", "Rodzaj kosztów pracowniczych :"},
      {"KosztZlec", "Koszty zleceń :"},
      {"PracownikWlasny", "Pracownik własny :"},
      {"NaliczacZus", "Stawka zus (pracownik)"},
      {"ZusZlec", "Stawka zus od zleceń"},
  };
  for (const auto& [name, caption] : captions)
    if (SameFieldName(name, field)) return Named(caption);
  for (const AmountRow& a : kAmounts)
    if (SameFieldName(a.field, field)) return Named(a.caption);
  return std::string(field);
}

// Setting the result to None withdraws the Ok, so the window stays open with the entries as typed;
// leaving it alone lets saving go on.
void TDaneKartPod::BitBtn1Click() {
  if (!TypedSignsKept(this)) {
    SetModalResult(ModalResult::None);
    return;
  }
  // Asked of new cards only; an index made up of blanks counts as empty.
  if (Data.NewRecordMode && EIndeksOsob->Text().trimmed().isEmpty()) {
    CurrentPrompts().Warn("Indeks nie może być pusty");
    EIndeksOsob->setFocus();
    SetModalResult(ModalResult::None);
  }
}

void TDaneKartPod::OvcAttachedButton1Click() { PickRateSet(ENaliczZus, LOpisStZusPodstawy); }
void TDaneKartPod::OvcAttachedButton2Click() { PickRateSet(EZusZlec, LOpisStZusZlec); }

// Lets the user choose a rate set and puts its code in the field and its description in the label.
// Nothing reaches the record here; ReadKartPodForm takes the code from the field later.
void TDaneKartPod::PickRateSet(PictureField* field, QLabel* label) {
  TFrmDaneCfg* sets = FrmDaneCfg();
  if (!sets) return;
  const std::string fiscal = FullYear(Data.YearSuffix);
  // The search starts from the last set picked, not from the field's present code, and both
  // buttons share that memory.
  std::string code = Personnel.SelIndeksCfg;
  std::string year = fiscal;
  std::string name = Personnel.SelOpis;
  // Repeats until a set of the fiscal year is picked or the user cancels. The variables carry
  // over, so after a warning the choice resumes from the refused set: with fiscal year 2024, a
  // pick from 2023 warns and asks again.
  for (;;) {
    // Cancel ends the pick with the field and label as they were.
    if (!sets->WybierzDaneCfg(DaneCfgPrefix[35], code, year, name)) return;
    if (year == fiscal) break;
    CurrentPrompts().Warn("Rok wyboru nie jest rokiem aktualnym zmien wybór");
  }
  // The card keeps 1 character: a longer code would name another set.
  if (code.size() > 1) {
    CurrentPrompts().Warn("Kod stawki ZUS ma więcej niż 1 znak");
    return;
  }
  // Remembered only after the year and length tests, so a refused pick does not become the next
  // starting point.
  Personnel.SelIndeksCfg = code;
  Personnel.SelOpis = name;
  field->SetText(Q(code.substr(0, 1)));
  // The limit here is 35, so a name of 30 characters keeps its whole year (30 + 1 + 4), unlike in
  // RateSetDescription, which stops at 30.
  label->setText(Q((name + "-" + year).substr(0, 35)));
}

}  // namespace didur
