// The pickers from the keyboard, opened by the employee editor's buttons:
// Enter on a row picks it as a double click does, and the editor's field
// holds that row's code; Esc leaves the field as it was.
// The engine's internals before Qt, whose "slots" keyword would break them.
#include "isam/engine_internal.h"
#include "tests/personnel/dictionary_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

#include "data/date_text.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "personnel/employee_record.h"
#include "personnel/rate_sets.h"
#include "personnel/ui/dane_osobowe.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kod_niezdoln.h"
#include "personnel/ui/frm_kody.h"
#include "personnel/ui/frm_kody_zus.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "platform/widgets/picture_field.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "tests/shell/modal_driver.h"

namespace didur::testing {
namespace {

namespace L = layouts;

class PickerKeys : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    ASSERT_TRUE(CreateBazaOsob());
    ASSERT_TRUE(CreateDaneCfg());
    PutCode("RZU-0001", "Umowa na czas nieokreślony");
    PutCode("RZU-0002", "Umowa na okres próbny");
    PutOffice("1061", "Urząd Skarbowy Łódź-Bałuty", "Łódź");
    PutOffice("1062", "Urząd Skarbowy Łódź-Górna", "Łódź");
    PutFund("16", "Łódzka Kasa Chorych");
    PutFund("17", "Mazowiecka Kasa Chorych");
    for (const char* code : {"1", "2"}) {
      Record z(L::DaneCfgZus);
      z.SetStr("Indeks", code);
      z.SetStr("Rok", CurrentFullYear());
      z.SetInt("X", 35);
      Put(FileSet::DaneCfg, z);
    }
    Windows().Register<TfrmCalendarPopup>("frmCalendarPopup");
    Windows().Register<TDaneOsobowe>("DaneOsobowe");
    Windows().Register<TFRMKodyZus>("FRMKodyZus");
    Windows().Register<TFrmDaneCfg>("FrmDaneCfg");
    Windows().Register<TFrmKodNiezdoln>("FrmKodNiezdoln");
    CreateWindows();
    ASSERT_TRUE(AttachDaneCfgTable(FrmDaneCfg()->KoDaneCfg));
    form = Windows().Get<TDaneOsobowe>("DaneOsobowe");
    form->EnsureBuilt();
  }

  // Keys as the clerk presses them: to the control that has the focus.
  static void Press(std::initializer_list<Qt::Key> keys) {
    for (Qt::Key k : keys) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr) << "no control has the focus";
      QTest::keyClick(focused, k);
    }
  }

  TDaneOsobowe* form = nullptr;
};

TEST_F(PickerKeys, EnterPicksTheCurrentRowAndEscKeepsTheField) {
  struct Case {
    const char* button;
    const char* field;
    int tab;
    std::vector<Qt::Key> to_row;  // from where the picker opens
    const char* picked;
  };
  const Case cases[] = {
      {"ATBnRodzZatr", "EZatrRodzUm", 1, {Qt::Key_Down}, "0002"},              // codes
      {"ABtnUrzadSkarb", "EUrzadSkarb", 0, {Qt::Key_Home, Qt::Key_Down}, "1062"},  // tax offices
      {"OvcAttachedButton2", "EKodKasyChor", 5, {Qt::Key_Home, Qt::Key_Down}, "17"},  // health funds
      {"ABTNNaliczzus", "ENaliczZus", 5, {Qt::Key_Down}, "2"},                  // rate sets
      {"OvcAttachedButton8", "EKodNiezdDoPrac", 5, {Qt::Key_Down, Qt::Key_Down}, "12"},  // incapacity
      // Insurance titles: the picker opens on the field's 011000 in the
      // titles; the next title, and another pension right chosen with
      // Enter, complete the code with the disability kept.
      {"BTNKodUbezpiecz", "EKodTUbezp", 5, {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Down}, "011110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Record osoba(L::Osoby), zus(L::ZusOsobEdit), kartpod(L::KarPod);
    osoba.SetStr("UrzadSkarb", "1061");
    zus.SetStr("KodKasyChor", "16");
    zus.SetStr("KodNiezdDoPrac", "01");
    zus.SetStr("KodTUbezp", "011000");
    kartpod.SetStr("NaliczacZus", "1");
    OnNextModal<TDaneOsobowe>([&](TDaneOsobowe& w) {
      w.DaneOdsobowe->setCurrentIndex(c.tab);
      PictureField* field = w.findChild<PictureField*>(c.field);
      QPushButton* button = w.findChild<QPushButton*>(c.button);
      field->setFocus();
      const QString before = field->Text();
      bool picker_closed = false;
      OnNextModal<ModalForm>([&](ModalForm& picker) {
        std::vector<Qt::Key> keys = c.to_row;
        keys.push_back(Qt::Key_Return);
        for (Qt::Key k : keys) Press({k});
        picker_closed = !picker.isVisible();
      });
      QTest::mouseClick(button, Qt::LeftButton);
      EXPECT_TRUE(picker_closed);
      EXPECT_EQ(field->Text().trimmed().toStdString(), c.picked);

      field->SetText(before);
      OnNextModal<ModalForm>([&](ModalForm& picker) {
        Press({c.to_row.front(), Qt::Key_Escape});
        picker_closed = !picker.isVisible();
      });
      QTest::mouseClick(button, Qt::LeftButton);
      EXPECT_TRUE(picker_closed);
      EXPECT_EQ(field->Text(), before);
      w.reject();
    });
    form->EditEmployee(osoba, zus, kartpod, EmployeeFlow::Edit);
  }
  prompts->Verify();
}

}  // namespace
}  // namespace didur::testing
