#pragma once
// TDaneOsobowe ("Dane Pracownika"): the seven-tab editor of one employee's
// personnel record, ZUS card and tax card, opened by the employee browser
// to add, edit and search. It edits the three working copies; the browser
// stores them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_layout.h"
#include "personnel/employee_notes.h"
#include "platform/widgets/modal_form.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace didur {

class DataGrid;
class DataSetGridModel;
struct GridColumn;
class PictureField;
class TBtTable;
enum class FamilyKind;
struct EditorField;

// What the browser opens the editor for: a stored employee's index cannot
// be changed (it joins his records of every file and year), and a search
// takes only the index.
enum class EmployeeFlow { Add, Edit, Search };

class TDaneOsobowe : public ModalForm {
  Q_OBJECT

 public:
  explicit TDaneOsobowe(QWidget* parent = nullptr);
  ~TDaneOsobowe() override;

  // Fills the window from the working copies (OSOBY, ZUS-card and KarPod
  // layouts), shows it on "Didur I" and, on "Zapisz" once what the clerk
  // changed passes its checks, reads the controls back and runs save with
  // them, the window still open; then the copies hold them: true. A full
  // disk or read-only medium refusing a write of the save is told and keeps
  // the window open with the clerk's values. "Anuluj" or Esc: false, the
  // copies unchanged.
  using SaveEmployee = std::function<void(const RecordView& osoba, const RecordView& zus, const RecordView& kartpod)>;
  bool EditEmployee(RecordView& osoba, RecordView& zus, RecordView& kartpod,
                    EmployeeFlow flow = EmployeeFlow::Edit, const SaveEmployee& save = {});

  void ShowOsobaRecord(const RecordView& osoba);
  void ReadOsobaRecord(RecordView& osoba);
  void ShowZusOsobRecord(const RecordView& zus);
  void ReadZusOsobRecord(RecordView& zus);
  void ShowKartPodRecord(const RecordView& kartpod);
  void ReadKartPodRecord(RecordView& kartpod);
  void ShowCodeDescriptions(const RecordView& osoba, const RecordView& zus, const RecordView& kartpod);

  // The stored field (of OSOBY, KARZUS or KARPOD) that the entry field of
  // this object name edits; none for a field that edits nothing.
  static std::optional<FieldRef> BoundField(const QString& control);

  // How the window names a field of the three records (a refusal or a
  // conflict of saves names it so); the field's own name where it shows none.
  std::string FieldCaption(std::string_view field) const;

  // The checks of "Zapisz" on what changed since the window was filled:
  // the refusal, after which its field has the focus on its tab; empty when
  // everything passes.
  std::string CheckChanges();

  // "Didur III": the employee's children and previous employment, stored
  // at once by their own buttons. Opening the tab opens DaneDod.
  void TabSheet1Show();
  void BTnDodajDzieciClick();
  void XDBGrid1DblClick();
  void BTNKasujDClick();
  void AbtnDodajPracClick();
  void XDBGrid2DblClick();
  void AbtnKasujPracClick();

  // "Didur IV": the photo and the notes, stored at once by their buttons.
  void TDDodatkoweShow();
  void LoadPhoto();
  void LoadNotes();
  // The memo shows the notes as read, unmodified.
  void ShowNotes();
  void BTnCzytajClick();
  void BTnZapiszClick();
  void BTnZapiszOpisClick();

  // The employee browser's notes table and open-picture dialog, which it
  // hands the editor it opens (without the dialog, a file dialog of our own).
  TBtTable* KoOsobExt = nullptr;
  std::function<QString()> OpenPictureDialog1;
  // A picture was loaded from a file since the photo was last shown.
  bool PhotoChanged = false;

  QTabWidget* DaneOdsobowe = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* BTnCzytaj = nullptr;
  QPushButton* BTnZapisz = nullptr;
  QPlainTextEdit* MemoOsob2 = nullptr;
  QPushButton* BTnZapiszOpis = nullptr;
  DataGrid* XDBGrid1 = nullptr;
  DataGrid* XDBGrid2 = nullptr;
  QPushButton* BTnDodajDzieci = nullptr;
  QPushButton* BTNKasujD = nullptr;
  QPushButton* AbtnDodajPrac = nullptr;
  QPushButton* AbtnKasujPrac = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;

 private:
  struct Bound {
    const EditorField* field_row;
    PictureField* field;
    QLabel* label;   // description label, or nullptr
    QString shown;   // the text the field was filled with
  };
  // A card's flag: checked for yes ("1" or yes, any case), stored as yes
  // or empty once the clerk changed it.
  struct Flag {
    QCheckBox* check;
    int record;       // 1 ZUS card, 2 tax card
    const char* field;
    const char* yes;  // "X" on the ZUS card, "1" on the tax card
    bool shown;
  };
  // A radio group of the tax card: its buttons stand for "1", "2", "0".
  struct Choice {
    QButtonGroup* group = nullptr;
    const char* field = nullptr;
  };

  QWidget* AddTab(const char* name, const char* caption);
  void BuildFamilyTab(QWidget* tab);
  void BuildExtrasTab(QWidget* tab);
  // A label that names what a new employee's editor keeps for later, and
  // the panel it stands for.
  QWidget* StoredOnlyPanel(QWidget* tab, QVBoxLayout* layout);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The tabs of the entries stored at once serve only an employee already
  // stored: his index, the one the editor opened with, names them.
  void ShowStoredOnlyTabs();
  void SetFamilyRanges();
  // Adds an entry, or (changing) changes the current one, through its dialog.
  void EditFamilyEntry(FamilyKind kind, bool changing);
  void DeleteFamilyEntry(FamilyKind kind);
  void BuildGroups(QWidget* tab, int tab_number);
  void BuildTaxParameters(QWidget* tab, QBoxLayout* column);
  Bound* Find(const char* control);
  // The bound fields of one working copy (0 personnel, 1 ZUS card, 2 tax
  // card) to and from the controls.
  void ShowRecord(const RecordView& rec, int record);
  void ReadRecord(RecordView& rec, int record);
  void ShowChoice(Choice& choice, const RecordView& kartpod);
  void ReadChoice(Choice& choice, RecordView& kartpod);
  void PickCode(Bound& b);
  void PickTaxOffice(Bound& b);
  void PickTitle(Bound& b);
  void PickIncapacity(Bound& b);
  void PickFund(Bound& b);
  void PickRateSet(Bound& b);
  void UpdateLeaveSum();
  void ApplyFlow();
  bool Refuse(const std::string& message, QWidget* control);
  std::string Caption(const Bound& b) const;
  // A ZUS card insured under an empty title code is saved only when the
  // clerk says so; "Nie" leaves him at the empty code.
  bool TitleCodesConfirmed();
  void ZapiszClick();

  std::vector<Bound> bound_;
  std::vector<Flag> flags_;
  Choice ulga_;
  Choice stopa_;
  QComboBox* EPlec = nullptr;
  QComboBox* EMStaleWoj = nullptr;
  QCheckBox* EZatrOdpwMat = nullptr;
  QComboBox* EOdliczKosztWl = nullptr;
  QComboBox* EKosztZlec = nullptr;
  PictureField* RazemUrlop = nullptr;
  int plec_shown_ = -1;
  QString woj_shown_;
  int cost_shown_ = -1;
  int contract_cost_shown_ = -1;
  EmployeeFlow flow_ = EmployeeFlow::Edit;
  std::vector<QWidget*> stored_only_;  // the contents of "Didur III" and "Didur IV"
  std::vector<QLabel*> stored_only_notes_;
  std::vector<std::vector<GridColumn>> family_columns_;
  QString picture_file_;  // the picture loaded, which "Zapisz zmiany" copies
  StoredNotes notes_as_read_;  // the notes the memo was filled from
  std::unique_ptr<DataSetGridModel> children_model_;
  std::unique_ptr<DataSetGridModel> jobs_model_;
};

}  // namespace didur
