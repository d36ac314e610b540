#pragma once
// "Kartoteki Osob": the employee browser. Every employee of OSOBY in a grid
// fed by the personnel query (QuOsoba), the current one's address,
// documents, photo and notes in the side panel; employees are added,
// changed, searched and deleted here with the employee editor, each as his
// personnel record with the year's ZUS and tax cards. Every activation
// opens what the window needs.
#include <memory>
#include <string>

#include "data/record_layout.h"
#include "data/window_files.h"
#include "isam/dataset/bt_table.h"
#include "platform/sql_query.h"
#include "platform/widgets/modal_form.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QStatusBar;

namespace didur {

class DataGrid;
class DataSetGridModel;
struct StoredEmployee;
class TDaneOsobowe;
class TQueryBuilderDialog;

class TBrowKartOsob : public ModalForm {
  Q_OBJECT

 public:
  explicit TBrowKartOsob(QWidget* parent = nullptr);
  ~TBrowKartOsob() override;

  // The handlers.
  void QuOsobaAfterScroll();
  void DBGrid1DblClick();
  void DBGrid1OrderChanged();
  void TBAddOsobClick();
  void TBDelOsobClick();
  void TBszukajOsobClick();
  void ToolButton6Click();
  void Button8Click();

  // The side panel's photo and notes of an index (stored form).
  void ShowPhoto(const std::string& stored_index);
  void ShowNotes();

  TSqlQuery QuOsoba;
  // The notes file OpisOsob.
  TBtTable KoOsobExt;

  DataGrid* DBGrid1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* LPImie = nullptr;
  QLabel* LPNazwisko = nullptr;
  QLabel* LPIndeksOsob = nullptr;
  QPlainTextEdit* MemoOsob = nullptr;
  QLabel* LStaleMiasto = nullptr;
  QLabel* LStaleUlica = nullptr;
  QLabel* LStaleNrDom = nullptr;
  QLabel* LStaleNRlok = nullptr;
  QLabel* LStaleKodPocztowy = nullptr;
  QLabel* LStalePoczta = nullptr;
  QLabel* LStaleTelefon = nullptr;
  QLabel* LPesel = nullptr;
  QLabel* LNIP = nullptr;
  QLabel* LDowod = nullptr;
  QLabel* LUmowaOd = nullptr;
  QLabel* LUmowaDo = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* TBAddOsob = nullptr;
  QToolButton* TBDelOsob = nullptr;
  QToolButton* TBszukajOsob = nullptr;
  QToolButton* ToolButton6 = nullptr;
  QPushButton* Button8 = nullptr;
  QMenu* PopUpDokKadr = nullptr;

 protected:
  void BuildForm() override;
  bool FormCanShow() override;
  void FormShow() override;
  void FormActivate() override;

 private:
  void SetUpQuery();
  // Opens the query again and makes the employee's row current.
  void ReopenOn(const std::string& stored_index);
  // Makes the query's current row the grid's, in view, with its panel.
  void ShowCurrentRow();
  // Edits the employee as read, asks, stores what the clerk changed; the
  // query then shows him.
  void EditAndStore(const StoredEmployee& as_read);
  // The editor, handed the notes table.
  TDaneOsobowe* Editor();
  // The personnel record of the current row, as stored.
  Record CurrentRow() const;
  // An employee is his personnel record and both his cards: true when their
  // tables are open, else the one closed is told.
  bool EmployeeFilesOpen();

  bool query_set_up_ = false;
  WindowFiles files_;
  std::unique_ptr<DataSetGridModel> model_;
  std::unique_ptr<TQueryBuilderDialog> builder_;
};

TBrowKartOsob* BrowKartOsob();

}  // namespace didur
