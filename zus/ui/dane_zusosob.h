#pragma once
// TDaneZusosob ("Dane Kartoteki ZUS"): the editor of one person's yearly
// ZUS card on four pages (insurance titles and branches, voluntary
// insurance, the yearly sums, the correspondence address), opened by the
// ZUS-card browser. Its save also offers the person's rate-set codes to
// the tax card.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QCheckBox;
class QGridLayout;

namespace didur {

class PictureField;
struct CardControlSpec;

class TDaneZusosob : public ModalForm {
  Q_OBJECT

 public:
  explicit TDaneZusosob(QWidget* parent = nullptr);
  ~TDaneZusosob() override;

  // Fills the window from rec, shows it on its first page and, on "Zapisz"
  // once the values pass their checks (and the clerk confirms a card
  // insured under an empty title code), reads them back, offers the
  // rate-set codes to the tax card and runs save with the clerk's card, the
  // window still open; then rec holds that card: true. A full disk or
  // read-only medium refusing a write of it is told and keeps the window
  // open with the clerk's values. "Anuluj" or Esc: false, rec unchanged.
  // With Data.NewRecordMode the person index has the focus.
  using SaveCard = std::function<void(const RecordView& card)>;
  bool EditZusOsob(RecordView& rec, const SaveCard& save = {});

  void ZusOsobToFields(const RecordView& rec);
  void FieldsToZusOsob(RecordView& rec);

  // The first refusal of "Zapisz", after which its field has the focus on
  // its page; empty when everything passes.
  std::string CheckFields();

  // How the window names a field of the card (a conflict of saves names
  // it so); the field's own name where the window shows none.
  static std::string FieldCaption(std::string_view field);

  PictureField* EIndeksOsob = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QLabel* ENazwakasyChor = nullptr;
  QLabel* LOpisStZusPodstawy = nullptr;
  QLabel* LOpisStZusZlec = nullptr;
  QComboBox* EPrzekroczPodstR = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  struct Bound {
    const CardControlSpec* spec;
    PictureField* field;   // nullptr for a check box
    QCheckBox* check;      // nullptr for a field
    QString shown;         // the field's text as filled
    bool checked = false;  // the box as filled
  };

  QGridLayout* GridFor(int page, const char* group);
  PictureField* Field(const char* control);
  void PickTitle(PictureField* field);
  void PickIncapacity(PictureField* field);
  void PickFund(PictureField* field);
  void PickRateSet(PictureField* field, QLabel* label);
  // The person's tax card under key 1 of KoKartPod; false when there is none.
  bool LocateTaxCard(const std::string& index);
  void ShowRateCodes(const std::string& index);
  void OfferRateCodes(const std::string& index);
  bool Refuse(const std::string& message, QWidget* control);
  // A card insured under an empty title code is saved only when the clerk
  // says so; "Nie" leaves him at the empty code.
  bool TitleCodesConfirmed();

  std::vector<Bound> bound_;
  std::vector<QWidget*> pages_;
  std::vector<std::pair<std::string, QGridLayout*>> grids_;
  QString fund_shown_;
  int excess_shown_ = 0;
  // The index whose tax card filled the rate-set codes; empty when none did.
  std::string codes_from_;
  // The year of the last rate set picked in this window (empty at start).
  std::string chosen_year_;
};

}  // namespace didur
