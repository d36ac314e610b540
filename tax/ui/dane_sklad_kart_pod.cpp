/*
 * Builds and fills a window that shows one monthly record as four boxes of amounts. One table
 * drives both halves: BuildForm turns each of its rows into a control carrying that row's object
 * name, and ShowSkladKartPodRecord finds the control again by the same name to put the record's
 * value into it. ViewSkladKartPod fills the controls first and then runs the window modally.
 * Values travel from the record to the screen only.
 */
#include "tax/ui/dane_sklad_kart_pod.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/record_layout.h"
#include "platform/codepages.h"
#include "platform/widgets/picture_field.h"

namespace didur {

namespace {

struct Amount {
  const char* name;
  const char* field;
  const char* caption;
};
struct Group {
  const char* caption;
  std::initializer_list<Amount> amounts;
};

// Each amount gives the control's object name, the record field read as a number, and the caption.
// The object name must be unique in the window, because the fill searches by it.
const Group kGroups[] = {
    {"Stosunek pracy",
     {{"EStosPracyB", "StosPracyB", "Stosunek Pracy Brutto :"},
      {"EStosPracyK", "StosPracyK", "Stosunek Pracy koszty :"},
      {"EStosPracyZ", "StosPracyZ", "Stosunek Pracy Zaliczka :"},
      {"ESkZdrowPob", "SkZdrowPob", "Składka zdrowotna pobrana:"},
      {"ESkZdrowOdl", "SkZdrowOdl", "odliczona :"},
      {"EPracSumaZus", "PracSumaZusOs", "Składki społeczne pracownika :"}}},
    {"Zlecenia/dzieło",
     {{"EUmZlecB", "UmZlecB", "Umowy zlecenia Brutto :"},
      {"EUmZlecK", "UmZlecK", "Umowy zlecenia Koszty :"},
      {"EUmZlecZ", "UmZlecZ", "Umowy zlecenia Zaliczka :"},
      {"ESkZdrowPobZ", "SkZdrowPobZ", "Składka zdrowotna pobrana:"},
      {"ESkZdrowOdlZ", "SkZdrowOdlZ", "odliczona :"},
      {"EPracSumaZusZ", "PracSumaZusOsZ", "Składki społeczne zleceniobiorcy :"}}},
    {"Wypłaty inne",
     {{"EInneB", "InneB", "Inne podstaw podatki :"},
      {"EInneZ", "InneZ", "Inne zaliczki :"},
      {"EInneZdrow", "InneZdrow", "Składka zdrowotna odliczona:"},
      {"EInneSk", "InneSk", "Składki społeczne (od Inne) :"}}},
    {"Rozliczenie roczne",
     {{"ENadplataNaMarzec", "NadplataNaMarzec", "Nadpłata podatku za marzec :"},
      {"EPotrDNaMarzec", "PotrDNaMarzec", "Potrcenie dochodu za marzec :"},
      {"EPotrDNaKwiecien", "PotrDNaKwiecien", "Potrcenie dochodu za kwiecień :"}}},
};

}  // namespace

TDaneSkladKartPod::TDaneSkladKartPod(QWidget* parent) : ModalForm(QStringLiteral("DaneSkladKartPod"), parent) {
  setWindowTitle(QStringLiteral("Składniki Kartoteki podatkowej"));
}

void TDaneSkladKartPod::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  EIndeksOsob = new PictureField(QStringLiteral("EIndeksOsob"), QStringLiteral("99999999999999"));
  AttachField(top, 0, QStringLiteral("Indeks"), EIndeksOsob);
  EMiesiac = new PictureField(QStringLiteral("EMiesiac"), QStringLiteral("##"));
  AttachField(top, 1, QStringLiteral("Miesic:"), EMiesiac);
  top->setColumnStretch(3, 1);
  layout->addLayout(top);

  auto* groups = new QGridLayout;
  int n = 0;
  for (const Group& g : kGroups) {
    auto* box = new QGroupBox(QString::fromUtf8(g.caption), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const Amount& a : g.amounts)
      AttachField(grid, row++, QString::fromUtf8(a.caption),
                  new PictureField(QString::fromLatin1(a.name), QStringLiteral("###,###,###.##")));
    // row now stands one past the last amount, so an empty line takes the spare height and a box
    // of three amounts keeps its lines at the top beside a box of four.
    grid->setRowStretch(row, 1);
    // Two boxes to a line: n = 0 to 3 lands at (0,0), (0,1), (1,0) and (1,1).
    groups->addWidget(box, n / 2, n % 2);
    ++n;
  }
  layout->addLayout(groups);

  // The entry is the transfer's: the view writes nothing back, so nothing
  // can be typed either.
  for (PictureField* field : findChildren<PictureField*>()) field->setReadOnly(true);
  const OkCancelRow closing = AddOkCancelRow(layout, QStringLiteral("Zapisz"));
  BitBtn1 = closing.ok;
  BitBtn2 = closing.cancel;
}

bool TDaneSkladKartPod::ViewSkladKartPod(const RecordView& rec) {
  ShowSkladKartPodRecord(rec);
  return ShowModal() == ModalResult::Ok;
}

void TDaneSkladKartPod::ShowSkladKartPodRecord(const RecordView& rec) {
  // Must come first: the control pointers are null until BuildForm has run.
  EnsureBuilt();
  EIndeksOsob->SetText(ToQString(rec.Str("IndeksOsob")));
  // The month is text in the record; blanks around it are dropped, and text that is not a number
  // becomes 0.
  EMiesiac->SetValue(QString::fromStdString(rec.Str("Miesiac")).trimmed().toInt());
  for (const Group& g : kGroups)
    for (const Amount& a : g.amounts)
      findChild<PictureField*>(QString::fromLatin1(a.name))->SetValue(rec.Real(a.field));
}

}  // namespace didur
