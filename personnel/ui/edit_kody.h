#pragma once
// TEditKody: the dialog of one code of the code dictionaries: the code (4
// characters) and its description (30). Enter presses OK.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/record_layout.h"
#include "platform/widgets/modal_form.h"

class QGroupBox;
class QPushButton;

namespace didur {

class PictureField;

class TEditKody : public ModalForm {
  Q_OBJECT

 public:
  // Given the code and the description (Windows-1250) of a confirmed
  // dialog: true when they are taken (stored), false to keep the dialog open
  // (so does a write a full disk or read-only medium refused).
  using Accept = std::function<bool(const std::string& code, const std::string& description)>;

  explicit TEditKody(QWidget* parent = nullptr);

  // rec in the KODY layout: IndeksKodu the code without its prefix,
  // OpisKodu the stored (Mazovia) description. Shows the dialog titled by
  // the category; on OK, once the code and description pass their checks
  // and accept took them, writes them back into rec (Mazovia) and gives
  // true. On Cancel rec is unchanged.
  bool EditKodExecute(std::uint8_t category, RecordView& rec, const Accept& accept = {});

  // The group box's title for a category; the design text "LKody" for a
  // category without a title of its own.
  static QString CategoryTitle(std::uint8_t category);

  // How the dialog names a field of the code (a conflict of saves names it
  // so).
  static std::string FieldCaption(std::string_view field);

  QGroupBox* LKody = nullptr;
  PictureField* EIndeks = nullptr;
  PictureField* EOpispola = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnAnuluj = nullptr;

 protected:
  void BuildForm() override;

 private:
  void OkClick();

  Accept accept_;
};

}  // namespace didur
