#pragma once
// TFrmDaneosob1 ("Kartoteki osobowe"): the person picker. The clerk narrows
// the list of persons by typing (see personnel/person_search.h) and picks
// one; the caller's record gets the person's index.
#include <memory>

#include "data/record_layout.h"
#include "personnel/person_search.h"
#include "platform/widgets/modal_form.h"

class QLabel;

namespace didur {

class DataGrid;
class DataSetGridModel;
class TBtTable;

class TFrmDaneosob1 : public ModalForm {
  Q_OBJECT

 public:
  explicit TFrmDaneosob1(QWidget* parent = nullptr);
  ~TFrmDaneosob1() override;

  // rec in the OSOBY layout. On OK on a person, its IndeksOsob (6
  // characters, as stored) goes into rec and nothing else of rec changes;
  // Cancel, or OK on an empty list, leaves rec as it was. Afterwards the
  // persons' table is on key 1, its whole range, unfiltered. True when a
  // person was picked.
  bool Wybierzosobe(RecordView& rec);

  const PersonSearch& Search() const { return search_; }

  DataGrid* XDBGrid1 = nullptr;
  QLabel* LFiltr = nullptr;

 protected:
  void BuildForm() override;
  bool FormCanShow() override;
  void FormShow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // A key of the picker: true when it was the picker's.
  bool HandleKey(QKeyEvent* e);
  void ApplySearch();
  // The persons' table as the picker leaves it: key 1, unfiltered.
  void RestoreTable(bool filtered);

  PersonSearch search_;
  std::unique_ptr<DataSetGridModel> model_;
};

}  // namespace didur
