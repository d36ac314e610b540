/*
 * Shows the employees in a grid over the personnel query, with a side panel for the current row,
 * and starts adding, searching, editing, deleting and the documents from there. FormActivate opens
 * the files, sets up the query once and opens it. The editor works on the shared records in
 * Personnel and hands its result to a save callback, which does the checks and the storing. After
 * a successful save ReopenOn reopens the query and returns to the employee. Moving to another row
 * refills the panel through QuOsobaAfterScroll.
 */
#include "personnel/ui/brow_kart_osob.h"

#include <filesystem>

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_module.h"
#include "data/layouts.h"
#include "data/medium_refusals.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "data/window_files.h"
#include "personnel/employee_notes.h"
#include "personnel/employee_photo.h"
#include "personnel/employee_store.h"
#include "personnel/personnel_globals.h"
#include "personnel/personnel_query.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/dane_osobowe.h"
#include "personnel/ui/e_infor_do_umowy.h"
#include "personnel/ui/e_swiad_pracy.h"
#include "personnel/ui/e_umowy_pracy.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "platform/codepages.h"
#include "platform/grid_model.h"
#include "platform/prompts.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/query_builder_dialog.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TBrowKartOsob* BrowKartOsob() { return Windows().Get<TBrowKartOsob>("BrowKartOsob"); }

// The result may be null; the add, search and edit flows test for that and stop.
TDaneOsobowe* TBrowKartOsob::Editor() {
  TDaneOsobowe* editor = Windows().Get<TDaneOsobowe>("DaneOsobowe");
  // The editor's notes tab works on the browser's notes table.
  if (editor != nullptr) editor->KoOsobExt = &KoOsobExt;
  return editor;
}

namespace {

// The grid's titles of the first columns; the others show the field name.
struct Title {
  const char* field;
  const char* title;
};
constexpr Title kTitles[] = {
    {"IndeksOsob", "Indeks"},         {"NazwaOsob", "Nazwisko"},   {"Imie1", "Imię "},
    {"Imie2", "Drugie imię"},         {"NazwaPan", "Nazwisko panieńskie"}, {"Plec", "Płeć"},
    {"IOjca", "Imię ojca"},           {"IMatki", "Imię matki"},    {"DataUr", "Data urodzenia"},
    {"MiejscUr", "Miejsce ur."},
};

QString Shown(const std::string& stored) { return ToQString(MazoviaToWin1250(stored)); }
// For joining with the UTF-8 literals of the messages; stored Mazovia bytes put there directly
// would show wrong Polish letters.
std::string ShownUtf8(const std::string& stored) { return Win1250ToUtf8(MazoviaToWin1250(stored)); }

}  // namespace

TBrowKartOsob::TBrowKartOsob(QWidget* parent) : ModalForm(QStringLiteral("BrowKartOsob"), parent) {
  setWindowTitle(QStringLiteral("Kartoteki Osob"));
  // The notes table is only set up here; FormActivate opens it.
  SetUpNotesTable(KoOsobExt);
}

TBrowKartOsob::~TBrowKartOsob() {
  // With the pointer null, QuOsobaAfterScroll returns at once. The model is destroyed here, while
  // the query it was built on still exists.
  DBGrid1 = nullptr;
  model_.reset();
}

// Creates the widgets and connects them. The grid has no model or columns yet; SetUpQuery supplies
// them once the query has its fields.
void TBrowKartOsob::BuildForm() {
  SetEnterMovesFocus(false);
  SetEscCancels(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto tool = [&](const char* name, const char* caption) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(QString::fromUtf8(caption));
    ToolBar1->addWidget(b);
    return b;
  };
  TBAddOsob = tool("TBAddOsob", "Dodaj kartotekę");
  TBDelOsob = tool("TBDelOsob", "Usuń");
  TBszukajOsob = tool("TBszukajOsob", "Szukaj");
  ToolButton6 = tool("ToolButton6", "Dokumenty ");
  tool("BTKluczOsob", "Zmiana klucza");
  tool("TBFiltrOsob", "Filtr");
  tool("ToolButton7", "Zestawienie/skkarpo");
  QToolButton* exit = tool("ToolButton8", "Wyjście");
  tool("ToolButton9", "");
  ToolBar1->addSeparator();
  Button8 = new QPushButton("Query", ToolBar1);
  Button8->setObjectName("Button8");
  ToolBar1->addWidget(Button8);
  layout->addWidget(ToolBar1);

  PopUpDokKadr = new QMenu(this);
  PopUpDokKadr->setObjectName("PopUpDokKadr");
  auto item = [&](const char* name, const char* caption) {
    QAction* a = PopUpDokKadr->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    return a;
  };
  QAction* contract = item("Umowaoprac1", "Umowa o pracę ");
  QAction* info = item("InforDoUmowyPracy", "Informacja o dodatkowych warunkach  zatrudnienia");
  QAction* certificate = item("Swiadectwopracy1", "Swiadectwo pracy");
  PopUpDokKadr->addSeparator();
  item("Listapracownikw1", "Lista pracowników");
  PopUpDokKadr->addSeparator();
  item("Zmianaangazu1", "Zmiana angażu");
  // A document is filled from the codes' descriptions and the employer's
  // record, and read from and stored in its own file.
  connect(info, &QAction::triggered, this, Guarded([] {
    // This document takes no row, so unlike the other two it can be opened without a current
    // employee.
    if (FilesOpen({FileSet::DaneCfg})) InforDoUmowyPracyClick();
  }));
  connect(contract, &QAction::triggered, this, Guarded([this] {
    // The row is tested before the files, so with no current employee the files are not even
    // checked. CurrentRow relies on this test.
    if (QuOsoba.Active() && !QuOsoba.IsEmpty() && FilesOpen({FileSet::BazaUmowy, FileSet::BazaKody, FileSet::DaneCfg}))
      Umowaoprac1Click(CurrentRow());
  }));
  connect(certificate, &QAction::triggered, this, Guarded([this] {
    if (QuOsoba.Active() && !QuOsoba.IsEmpty() &&
        FilesOpen({FileSet::BazaSwiadPracy, FileSet::BazaKody, FileSet::DaneCfg}))
      Swiadectwopracy1Click(CurrentRow());
  }));

  auto* body = new QHBoxLayout;
  DBGrid1 = new DataGrid("DBGrid1", this);
  DBGrid1->SetTitleSorting(true);
  // Deleting goes through TBDelOsobClick, which asks first and calls DeleteEmployee for the whole
  // employee, not just the grid's row.
  DBGrid1->SetDeleteAllowed(false);
  body->addWidget(DBGrid1, 1);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameShape(QFrame::StyledPanel);
  // As wide as its captions and values need; the grid takes the rest.
  panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* pl = new QVBoxLayout(panel);
  Image1 = new QLabel(panel);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(130, 170);
  // The photo is stretched to the label's 130 by 170, whatever its own proportions.
  Image1->setScaledContents(true);
  auto* label1 = new QLabel(" DIDUR ", panel);
  label1->setObjectName("Label1");
  auto* top = new QHBoxLayout;
  top->addWidget(Image1);
  top->addWidget(label1, 0, Qt::AlignTop);
  pl->addLayout(top);

  auto* panel2 = new QFrame(panel);
  panel2->setObjectName("Panel2");
  auto* p2 = new QVBoxLayout(panel2);
  auto named = [](QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
  };
  LPImie = named(panel2, "LPImie");
  LPNazwisko = named(panel2, "LPNazwisko");
  LPIndeksOsob = named(panel2, "LPIndeksOsob");
  QFont bold = LPNazwisko->font();
  bold.setBold(true);
  for (QLabel* l : {LPImie, LPNazwisko, LPIndeksOsob}) {
    l->setFont(bold);
    p2->addWidget(l);
  }
  MemoOsob = new QPlainTextEdit(panel2);
  MemoOsob->setObjectName("MemoOsob");
  MemoOsob->setMaximumHeight(90);
  p2->addWidget(MemoOsob);
  pl->addWidget(panel2);

  auto* panel3 = new QFrame(panel);
  panel3->setObjectName("Panel3");
  auto* p3 = new QGridLayout(panel3);
  p3->setVerticalSpacing(2);
  int row = 0;
  // Caption and value share one grid row, and the counter moves on only after the value is placed.
  // The order of the calls below is therefore the order on the panel.
  auto detail = [&](const char* caption, const char* name) {
    p3->addWidget(new QLabel(QString::fromUtf8(caption), panel3), row, 0);
    QLabel* l = named(panel3, name);
    p3->addWidget(l, row++, 1);
    return l;
  };
  LStaleMiasto = detail("Miejscowość...........", "LStaleMiasto");
  LStaleUlica = detail("Ulica........................", "LStaleUlica");
  LStaleNrDom = detail("Nr domu ...................", "LStaleNrDom");
  LStaleNRlok = detail("Nr lokalu ...................", "LStaleNRlok");
  LStaleKodPocztowy = detail("Kod pocztowy ....................", "LStaleKodPocztowy");
  LStalePoczta = detail("Poczta .....................", "LStalePoczta");
  LStaleTelefon = detail("Telefon .....................................", "LStaleTelefon");
  LPesel = detail("Nr PESEL ................", "LPesel");
  LNIP = detail("NIP ..........................", "LNIP");
  LDowod = detail("Dowód osobisty ......", "LDowod");
  LUmowaOd = detail("Umowa o pracę od .", "LUmowaOd");
  LUmowaDo = detail("                          do.", "LUmowaDo");
  // Room for the longest values the cards hold (a street, a NIP with its
  // dashes), so none is cut.
  p3->setColumnMinimumWidth(1, panel3->fontMetrics().averageCharWidth() * 24);
  pl->addWidget(panel3);
  pl->addStretch();
  body->addWidget(panel);
  layout->addLayout(body, 1);

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  layout->addWidget(status);

  connect(DBGrid1, &DataGrid::rowDoubleClicked, this, Guarded([this] { DBGrid1DblClick(); }));
  connect(DBGrid1, &DataGrid::orderChanged, this, Guarded([this] { DBGrid1OrderChanged(); }));
  OnClick(TBAddOsob, [this] { TBAddOsobClick(); });
  OnClick(TBDelOsob, [this] { TBDelOsobClick(); });
  OnClick(TBszukajOsob, [this] { TBszukajOsobClick(); });
  OnClick(ToolButton6, [this] { ToolButton6Click(); });
  OnClick(Button8, [this] { Button8Click(); });
  BindButton(exit, ModalResult::Cancel);

  // The size has to be set before the move below, which takes half of it from the screen's centre:
  // for 1000 by 640 the corner lies 499 left of and 319 above that point.
  resize(1000, 640);
  if (const QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Both FormActivate and Button8Click call this, and the flag makes later calls return at once; a
// second run would add the table and its fields to the query again. KoOsoba must have been opened
// before, because the query takes its layout from it.
void TBrowKartOsob::SetUpQuery() {
  if (query_set_up_) return;
  SetUpPersonnelQuery(QuOsoba, DMDidur1->KoOsoba);
  QuOsoba.AfterScroll = [this](TDataSet&) {
    // Scrolling done while the model fetches rows is not the clerk's move, so the panel, photo and
    // notes are not reread for it. The callback uses model_, which is created just below, so the
    // query must not be opened before this method ends.
    if (!model_->Fetching()) RunGuarded([this] { QuOsobaAfterScroll(); });
  };
  model_ = std::make_unique<DataSetGridModel>(&QuOsoba);
  model_->SetTextConversion([](const std::string& s) { return MazoviaToWin1250(s); });
  DBGrid1->setModel(model_.get());
  std::vector<GridColumn> columns;
  for (int i = 0; i < QuOsoba.FieldCount(); ++i) {
    const std::string& name = QuOsoba.Fields(i).FieldName();
    // The field name is the fallback title: NazwaOsob becomes "Nazwisko" through kTitles, while
    // PlacDodFunkc keeps its own name.
    QString title = QString::fromStdString(name);
    for (const Title& t : kTitles)
      if (SameText(t.field, name)) title = QString::fromUtf8(t.title);
    columns.push_back({QString::fromStdString(name), title, QString(), 0});
  }
  DBGrid1->SetColumns(std::move(columns));
  query_set_up_ = true;
}

// The persons' table left closed at the start: opened again, or the clerk
// is told why and the browser stays shut.
bool TBrowKartOsob::FormCanShow() { return DMDidur1->KoOsoba.Active() || DMDidur1->OpenOsobaTable(); }

// Starts a new round for files_ at each showing; the Open calls in FormActivate belong to that
// round.
void TBrowKartOsob::FormShow() { files_.Begin(); }

// Runs at every activation, so its steps have to bear repeating: SetUpQuery returns early, and the
// query and the tables are opened only when they are not active.
void TBrowKartOsob::FormActivate() {
  if (!DMDidur1->KoOsoba.Active()) return;
  std::string& folder = Personnel.WorkFolder;
  // For the current folder /data/kadry the normalised path is "/data/kadry/", and the loop below
  // removes the slash. A lone "/" stays, because the loop stops at one character.
  folder = std::filesystem::absolute(".").lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // A file declined or refused stays closed for as long as the window is
  // shown: every activation, the one after each message too, would ask
  // again. The others are opened all the same, so that each command is
  // refused by the name of the very file it lacks.
  files_.Open(FileSet::OpisOsob, [this] { return OpenNotesTable(KoOsobExt); });
  SetUpQuery();
  // A query that is already open is left as it is, so coming back to the window keeps its row and
  // its order.
  if (!QuOsoba.Active()) {
    QuOsoba.Open();
    DBGrid1->SetCurrentRow(model_->RowOfActiveRecord());
  }
  TDMDidur1& dm = *DMDidur1;
  files_.Open(FileSet::ZusOsob, [&dm] { return dm.KoZusOsob.Active() || dm.OpenZusOsobTable(); });
  files_.Open(FileSet::KartPod, [&dm] { return dm.KoKartPod.Active() || dm.OpenKartPodTable(); });
  // DaneCfg has to be tried before the picker is attached below. AttachDaneCfgTable calls
  // OpenDaneCfg itself, so it is reached only with the file open; otherwise it would try a refused
  // file again.
  for (FileSet set : {FileSet::DaneCfg, FileSet::BazaOsob, FileSet::UrzadSkarb, FileSet::BazaUmowy,
                      FileSet::BazaSwiadPracy, FileSet::BazaKody})
    files_.Open(set);
  // The editor's rate-set picker and its labels read the picker's table,
  // which the browsers prepare.
  if (TFrmDaneCfg* picker = FrmDaneCfg(); picker && FileblockIsOpen(Files.DaneCfgHandle))
    AttachDaneCfgTable(picker->KoDaneCfg);
}

// An employee is read and stored together with the KoZusOsob and KoKartPod records, so
// double-click, add, search and delete all pass this check before they touch a record.
bool TBrowKartOsob::EmployeeFilesOpen() {
  const TDMDidur1& dm = *DMDidur1;
  return FilesOpen({{FileSet::ZusOsob, dm.KoZusOsob}, {FileSet::KartPod, dm.KoKartPod}});
}

// Refills the whole panel from the query's current row. EditAndStore and ShowCurrentRow also call
// it directly, for cases where the contents may have changed without a move to another row.
void TBrowKartOsob::QuOsobaAfterScroll() {
  if (DBGrid1 == nullptr) return;
  const bool row = QuOsoba.Active() && !QuOsoba.IsEmpty();
  // Without a row no field is read and each label becomes empty, so nothing of the previous
  // employee remains.
  auto text = [&](const char* field) { return row ? Shown(QuOsoba.FieldByName(field).AsString()) : QString(); };
  LPImie->setText(text("Imie1"));
  LPNazwisko->setText(text("NazwaOsob"));
  LPIndeksOsob->setText(text("IndeksOsob"));
  LStaleMiasto->setText(text("MStaleMiasto"));
  LStaleUlica->setText(text("MStaleUlica"));
  LStaleNrDom->setText(text("MStaleNrDom"));
  LStaleNRlok->setText(text("MStaleNrLok"));
  LStaleKodPocztowy->setText(text("MStaleKod"));
  LStalePoczta->setText(text("MStalePocztaP"));
  LStaleTelefon->setText(text("MStaleTelefon"));
  LPesel->setText(text("DokPesel"));
  LNIP->setText(text("DokNIP"));
  LDowod->setText(text("DokDNr"));
  LUmowaOd->setText(text("ZatrDataPrzyj"));
  LUmowaDo->setText(text("ZatrDataZwoln"));
  // The index is passed as stored, not as shown, because the photo is looked up by its Mazovia
  // form; ShowNotes does the same.
  ShowPhoto(row ? QuOsoba.FieldByName("IndeksOsob").AsString() : std::string());
  ShowNotes();
}

void TBrowKartOsob::ShowPhoto(const std::string& stored_index) {
  const auto path = stored_index.empty() ? std::nullopt : PhotoPath(stored_index);
  // Read past the pixmap cache, whose key is blind to a photo replaced
  // within the same second.
  QImage picture;
  // An empty index, a missing file and a picture that cannot be loaded all end the same way: the
  // label is cleared and hidden.
  if (path && QFileInfo::exists(*path) && picture.load(*path)) {
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->setVisible(true);
  } else {
    Image1->clear();
    Image1->setVisible(false);
  }
}

void TBrowKartOsob::ShowNotes() {
  // Cleared before the row test, so that an empty query does not keep the last employee's notes.
  MemoOsob->clear();
  if (!QuOsoba.Active() || QuOsoba.IsEmpty()) return;
  for (const std::string& line : ReadNotes(KoOsobExt, QuOsoba.FieldByName("IndeksOsob").AsString()))
    MemoOsob->appendPlainText(ToQString(line));
}

// Closing and opening makes the query read what was just stored. When the key is not found, the
// query stays on the row where Open left it, and that row is shown. KoOsoba itself is moved by the
// search.
void TBrowKartOsob::ReopenOn(const std::string& stored_index) {
  QuOsoba.Close();
  QuOsoba.Open();
  // The row by its record's number: the rows before it in the query's
  // order are stepped over, not read.
  TBtTable& osoby = DMDidur1->KoOsoba;
  if (osoby.LocateByKey(1, PersonKey(stored_index))) QuOsoba.LocateRow(osoby.CurRecNo());
  ShowCurrentRow();
}

void TBrowKartOsob::ShowCurrentRow() {
  DBGrid1->SetCurrentRow(model_->RowOfActiveRecord());
  DBGrid1->scrollTo(DBGrid1->currentIndex());
  // The photo and notes may have been saved by the editor meanwhile.
  QuOsobaAfterScroll();
}

// Edits an employee and stores the result through the save callback. The editor gets copies, and
// as_read stays untouched, because StoreChangedEmployee needs it to tell which fields the clerk
// changed.
void TBrowKartOsob::EditAndStore(const StoredEmployee& as_read) {
  TDaneOsobowe* editor = Editor();
  if (editor == nullptr) return;
  // The records in Personnel are shared by the add, search and edit flows, so what the last one
  // left is cleared first.
  Personnel.OsobaRec.Clear();
  Personnel.ZusOsobEditRec.Clear();
  Personnel.KartPodRec.Clear();
  ToWorkingCopies(as_read, Personnel.OsobaRec, Personnel.ZusOsobEditRec, Personnel.KartPodRec);
  const std::string stored_index = as_read.osoba.Str("IndeksOsob");
  const std::string names = ShownUtf8(stored_index + "   " + as_read.osoba.Str("Imie1") + as_read.osoba.Str("NazwaOsob"));
  // Declined also covers an editor closed without saving. NotStored is set as soon as the clerk
  // says yes and remains if a later check refuses; only a save that runs to its end becomes Stored
  // and reopens the query.
  enum class Outcome { Declined, NotStored, Stored } outcome = Outcome::Declined;
  const auto save = [&](const RecordView& osoba, const RecordView& zus, const RecordView& kartpod) {
    if (!CurrentPrompts().YesNo("Czy zmienić dane pracownika  " + names)) return;
    outcome = Outcome::NotStored;
    const std::string edited = StoredIndexOf(osoba);
    // Compared as keys, so a difference in the text that does not reach the key is not taken for
    // another index.
    if (PersonKey(edited) != PersonKey(stored_index)) {
      // The editor keeps the index; a changed one is stored nowhere.
      if (DMDidur1->KoOsoba.KeyExists(PersonKey(edited)))
        CurrentPrompts().Error("Pracownik o takim indeksie już istnieje ");
      return;
    }
    // Only what the clerk changed goes onto the records as stored now:
    // another station's edit and a transfer's sums made meanwhile stay.
    const auto caption = [editor](std::string_view field) { return editor->FieldCaption(field); };
    if (!StoreChangedEmployee(as_read, osoba, zus, kartpod, caption)) {
      CurrentPrompts().Error(EmployeeGoneMessage(stored_index));
      return;
    }
    outcome = Outcome::Stored;
  };
  editor->EditEmployee(Personnel.OsobaRec, Personnel.ZusOsobEditRec, Personnel.KartPodRec, EmployeeFlow::Edit, save);
  if (outcome == Outcome::Stored) {
    ReopenOn(stored_index);
  } else if (outcome == Outcome::Declined) {
    // The photo and notes are stored by their own buttons, kept or not.
    QuOsobaAfterScroll();
  }
}

void TBrowKartOsob::DBGrid1DblClick() {
  if (!QuOsoba.Active() || QuOsoba.IsEmpty() || !EmployeeFilesOpen()) return;
  EditAndStore(ReadStoredEmployee(QuOsoba));
}

void TBrowKartOsob::TBAddOsobClick() {
  if (!EmployeeFilesOpen()) return;
  // Cleared records make the editor start empty; the search flow does the same.
  Personnel.OsobaRec.Clear();
  Personnel.ZusOsobEditRec.Clear();
  Personnel.KartPodRec.Clear();
  TDaneOsobowe* editor = Editor();
  if (editor == nullptr) return;
  // Filled only at the end of a successful save, so a cancelled or refused add leaves the query
  // and its row alone.
  std::string stored;
  const auto save = [&](const RecordView& osoba, const RecordView& zus, const RecordView& kartpod) {
    const std::string index = StoredIndexOf(osoba);
    // A living employee under the index is ruled out first; only then do the leftovers of a
    // deleted one matter.
    if (DMDidur1->KoOsoba.KeyExists(PersonKey(index))) {
      CurrentPrompts().Error("Taki indeks już istnieje");
      return;
    }
    // A leftover card refuses the add outright, and other leftover data needs the clerk's yes. The
    // return branches leave the callback with nothing stored, while break goes on to
    // StoreNewEmployee.
    switch (LeftoversUnder(index)) {
      case Leftovers::Card:
        CurrentPrompts().Error("Pod indeksem " + ShownUtf8(index) +
                               " jest już karta ZUS lub podatkowa roku. Nic nie zapisano.");
        return;
      case Leftovers::Data:
        if (!CurrentPrompts().YesNo("Pod tym indeksem są dane usuniętego pracownika (wpisy miesięczne, karty "
                                    "płacowe lub dokumenty). Czy mimo to dodać?"))
          return;
        break;
      case Leftovers::None: break;
    }
    StoreNewEmployee(osoba, zus, kartpod);
    // Set after the storing, so an exception from StoreNewEmployee leaves it empty.
    stored = index;
  };
  editor->EditEmployee(Personnel.OsobaRec, Personnel.ZusOsobEditRec, Personnel.KartPodRec, EmployeeFlow::Add, save);
  if (!stored.empty()) ReopenOn(stored);
}

// The editor serves here only for entering an index: no save callback is passed, and the index is
// read back from Personnel.OsobaRec. An employee found is then edited as after a double-click.
void TBrowKartOsob::TBszukajOsobClick() {
  if (!EmployeeFilesOpen()) return;
  Personnel.OsobaRec.Clear();
  Personnel.ZusOsobEditRec.Clear();
  Personnel.KartPodRec.Clear();
  TDaneOsobowe* editor = Editor();
  if (editor == nullptr ||
      !editor->EditEmployee(Personnel.OsobaRec, Personnel.ZusOsobEditRec, Personnel.KartPodRec, EmployeeFlow::Search))
    return;
  const std::string index = StoredIndexOf(Personnel.OsobaRec);
  TBtTable& osoby = DMDidur1->KoOsoba;
  const std::string key = PersonKey(index);
  // KeyExists answers whether the exact key is there, and Locate then puts KoOsoba on the record
  // that ReadStoredEmployee reads. With the key missing, Locate is not tried.
  if (!osoby.KeyExists(key) || !osoby.Locate("", key, {})) {
    CurrentPrompts().Inform("Brak pracownika o indeksie " + ShownUtf8(index));
    return;
  }
  // Read into a copy before ReopenOn, which moves KoOsoba. The same copy is what EditAndStore
  // later compares the edited fields with.
  const StoredEmployee found = ReadStoredEmployee(osoby);
  ReopenOn(found.osoba.Str("IndeksOsob"));
  EditAndStore(found);
}

void TBrowKartOsob::TBDelOsobClick() {
  if (!QuOsoba.Active() || QuOsoba.IsEmpty() || !EmployeeFilesOpen()) return;
  // Copied out before the question and the delete, because the query's row does not outlast them.
  const std::string index = QuOsoba.FieldByName("IndeksOsob").AsString();
  // Joined as stored bytes and converted once for the question; the index is also passed on in its
  // stored form.
  const std::string names =
      index + "   " + QuOsoba.FieldByName("Imie1").AsString() + QuOsoba.FieldByName("NazwaOsob").AsString();
  if (!CurrentPrompts().YesNo(DeleteEmployeeQuestion(ShownUtf8(names), index))) return;
  // A medium that refuses the first delete is told in words; nothing
  // after it is tried.
  RunSave([&] {
    DeleteEmployee(index, KoOsobExt);
    return true;
  });
  // Reopened whatever RunSave reports, so the grid shows what the file holds now. ReopenOn would
  // not fit, since its search is for an employee who should be gone.
  QuOsoba.Close();
  QuOsoba.Open();
  DBGrid1->SetCurrentRow(model_->RowOfActiveRecord());
}

// Returns a copy, so a document does not depend on where the query moves later. The caller has to
// make sure that there is a current row.
Record TBrowKartOsob::CurrentRow() const {
  Record row(layouts::Osoby);
  QueryToOsobaRecord(QuOsoba, row);
  return row;
}

// QMenu::popup takes screen coordinates and returns at once; the choice arrives later through the
// actions' triggered signals.
void TBrowKartOsob::ToolButton6Click() { PopUpDokKadr->popup(QPoint(310, 120)); }

// The SQL is built anew from the plain select, not from the query's present text. For the fields
// NazwaOsob and Imie1 the second line is "Order by NazwaOsob, Imie1"; with no fields there is no
// such line.
void TBrowKartOsob::DBGrid1OrderChanged() {
  std::vector<std::string> lines = {"Select * From BOsoba"};
  const QStringList fields = DBGrid1->OrderFields();
  if (!fields.isEmpty()) lines.push_back("Order by " + fields.join(", ").toStdString());
  if (ChangePersonnelSql(QuOsoba, lines)) DBGrid1->SetCurrentRow(model_->RowOfActiveRecord());
}

void TBrowKartOsob::Button8Click() {
  // The builder is constructed on the query, which therefore has to be set up first. The dialog is
  // created at first use and kept for later ones.
  SetUpQuery();
  if (!builder_) builder_ = std::make_unique<TQueryBuilderDialog>(QuOsoba, kPersonnelAlias, this);
  const auto lines = builder_->Execute();
  // Without lines from the dialog the query is not touched; after refused SQL the grid's current
  // row is not set again.
  if (lines && ChangePersonnelSql(QuOsoba, *lines)) DBGrid1->SetCurrentRow(model_->RowOfActiveRecord());
}

}  // namespace didur
