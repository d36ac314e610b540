#pragma once
// TDaneKartPod ("Dane Kartoteki podatkowej"): one tax card in the controls;
// "Zapisz" writes them back into the caller's record, which the browser
// then stores. Names go out and come back in Windows-1250.
#include <functional>
#include <string>
#include <string_view>

#include <QHash>
#include <QString>

#include "platform/widgets/modal_form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace didur {

class PictureField;
class RecordView;

class TDaneKartPod : public ModalForm {
  Q_OBJECT

 public:
  explicit TDaneKartPod(QWidget* parent = nullptr);

  // Shows rec and, on "Zapisz", reads the controls back and runs save with
  // the clerk's card, the window still open; then rec holds that card:
  // true. A full disk or read-only medium refusing a write of it is told
  // and keeps the window open with the clerk's values. Cancel leaves rec
  // untouched. Data.NewRecordMode tells add from edit.
  using SaveCard = std::function<void(const RecordView& card)>;
  bool EditKartPod(const RecordView& rec, const SaveCard& save = {});
  void ShowKartPodForm(const RecordView& rec);
  // The names always; of the rest, a control the clerk left as shown keeps
  // the record's value when a card is edited, so an unchanged save changes
  // nothing (a new card takes every control).
  void ReadKartPodForm(const RecordView& rec);
  // How the window names a field of the card (a conflict of saves names it
  // so); the field's own name where the window shows none.
  static std::string FieldCaption(std::string_view field);
  // The "F1.." buttons: a rate set of the fiscal year for the field.
  void OvcAttachedButton1Click();
  void OvcAttachedButton2Click();

  PictureField* EIndeksOsob = nullptr;
  PictureField* ENazwaosob = nullptr;
  PictureField* EImie = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* ENaliczPodatek = nullptr;
  QRadioButton* EStosujUlge1 = nullptr;
  QRadioButton* EStosujUlge2 = nullptr;
  QRadioButton* EStosujUlge0 = nullptr;
  QRadioButton* EStosujNizszaStope = nullptr;
  QRadioButton* EStosujWyzszaStope = nullptr;
  QRadioButton* EStosujPodPodstawowy = nullptr;
  QComboBox* EOdliczKosztWl = nullptr;
  QComboBox* EKosztZlec = nullptr;
  QCheckBox* EPracownikWlasny = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  PictureField* ENaliczZus = nullptr;
  QPushButton* OvcAttachedButton1 = nullptr;
  QLabel* LOpisStZusPodstawy = nullptr;
  PictureField* EZusZlec = nullptr;
  QPushButton* OvcAttachedButton2 = nullptr;
  QLabel* LOpisStZusZlec = nullptr;
  PictureField* EUlgaMieszC = nullptr;
  PictureField* EUlgaMieszZ = nullptr;
  PictureField* EPotrDNaMarzec = nullptr;
  PictureField* EZPotrDNaMarzec = nullptr;
  PictureField* EPotrDNaKwiecien = nullptr;
  PictureField* EZPotrDNaKwiecien = nullptr;
  PictureField* ENadplataNaMarzec = nullptr;
  PictureField* EZNadplataNaMarzec = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 protected:
  void BuildForm() override;
  void FormShow() override;

 private:
  void BitBtn1Click();
  void PickRateSet(PictureField* field, QLabel* label);

  QButtonGroup* relief_ = nullptr;
  QButtonGroup* rate_ = nullptr;

  // What ShowKartPodForm put into the controls.
  struct Shown {
    QHash<const PictureField*, QString> texts;
    bool tax = false;
    bool own_worker = false;
    int relief = -1;
    int rate = -1;
    int own_costs = -1;
    int contract_costs = -1;
  } shown_;
  // A list the clerk picked from, even the item it showed.
  bool own_costs_picked_ = false;
  bool contract_costs_picked_ = false;
};

// The description of the fiscal year's rate set of the code: its name,
// "-" and the year, at most 30 characters (Windows-1250); empty when the
// year has no such set.
std::string RateSetDescription(const std::string& code);

}  // namespace didur
