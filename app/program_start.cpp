/*
 * Starts the program, runs it until the main window closes and takes it down again in a fixed
 * order. RunProgram sets up the Qt application with helper threads working beside it, has
 * StartUnits check the command line, and then lets CreateSystemWindows fill the window registry
 * with factories and run them. The registry behind Windows() is the state these steps share:
 * windows go in under text names, and the main window is fetched back by its name. The current
 * prompts are shared in the same way and are cleared on both ways out.
 */
#include "app/program_start.h"

#include <latch>
#include <memory>
#include <thread>
#include <utility>

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImageReader>

#include "data/data_module.h"
#include "data/globals.h"
#include "data/open_files.h"
#include "data/ui/stat_form.h"
#include "isam/engine.h"
#include "payroll/ui/brow_kart_plac1.h"
#include "payroll/ui/brow_udzielo.h"
#include "payroll/ui/brow_zlecenia.h"
#include "payroll/ui/dane_placosob.h"
#include "payroll/ui/dane_udzielo.h"
#include "payroll/ui/dok_udzielo.h"
#include "payroll/ui/dok_zlecenia.h"
#include "payroll/ui/dane_zlecenie.h"
#include "payroll/ui/param_druk_listy.h"
#include "payroll/ui/param_druk_listy_plac.h"
#include "personnel/ui/brow_kart_osob.h"
#include "personnel/ui/dane_osobowe.h"
#include "personnel/ui/e_infor_do_umowy.h"
#include "personnel/ui/e_swiad_pracy.h"
#include "personnel/ui/e_umowy_pracy.h"
#include "personnel/ui/edit_dzieci1.h"
#include "personnel/ui/edit_kody.h"
#include "personnel/ui/edit_pop_praca1.h"
#include "personnel/ui/form_umowa_pracy.h"
#include "personnel/ui/frm_dane_cfg.h"
#include "personnel/ui/frm_dane_osob1.h"
#include "personnel/ui/frm_kasa_chor.h"
#include "personnel/ui/frm_kod_niezdoln.h"
#include "personnel/ui/frm_kody.h"
#include "personnel/ui/frm_kody_zus.h"
#include "personnel/ui/frm_kodysklad.h"
#include "personnel/ui/frm_urzedy_sk.h"
#include "personnel/ui/qr_infor_do_umowy.h"
#include "personnel/ui/qr_umowy_pracy.h"
#include "personnel/ui/urzad_skarb.h"
#include "platform/helper_thread.h"
#include "platform/prompts.h"
#include "platform/widgets/error_report.h"
#include "platform/widgets/print/rep_designer.h"
#include "platform/widgets/qt_prompts.h"
#include "platform/widgets/window_registry.h"
#include "shell/calendar_popup.h"
#include "shell/find_dialog.h"
#include "shell/fiscal_year_form.h"
#include "shell/login_form.h"
#include "shell/main_menu.h"
#include "shell/view_form.h"
#include "tax/tax_globals.h"
#include "tax/ui/brow_kart_pod.h"
#include "tax/ui/dane_kart_pod.h"
#include "tax/ui/dane_sklad_kart_pod.h"
#include "tax/ui/e_dane_pit11.h"
#include "tax/ui/e_dane_pit4.h"
#include "tax/ui/e_dane_pit40.h"
#include "tax/ui/parametry_pit40.h"
#include "tax/ui/qr_pit40.h"
#include "tax/ui/parametry_pit4.h"
#include "tax/ui/qr_pit4.h"
#include "tax/ui/e_dane_pit4r.h"
#include "tax/ui/parametry_pit4r.h"
#include "tax/ui/qr_pit4r.h"
#include "tax/ui/parametry_pit11.h"
#include "tax/ui/qr_pit11.h"
#include "tax/ui/parametry_f6.h"
#include "tax/ui/parametry_f8.h"
#include "zus/ui/brow_zus_osob.h"
#include "zus/ui/dane_sklad_zusosob.h"
#include "zus/ui/dane_zusosob.h"
#include "zus/ui/parametry_f6zus.h"
#include "zus/ui/parametry_rca.h"
#include "zus/ui/parametry_rsa.h"
#include "zus/ui/parametry_rza.h"
#include "zus/ui/parametry_zua.h"
#include "zus/ui/parametry_zwua.h"

namespace didur {
namespace {

// Registers a factory for T instead of making the window at once. The factory outlives this call,
// so it holds its own copy of created. Of object_name it copies just the pointer, so the text must
// live as long as the registry may run the factory; string literals do. An empty created is
// allowed and skipped. It is told after the constructor has finished but before the registry
// receives the window, and a constructor that throws is not reported.
template <class T>
void Add(WindowRegistry& registry, const char* object_name,
         const std::function<void(const char*)>& created) {
  registry.Register<T>(object_name, [object_name, created] {
    auto window = std::make_unique<T>();
    if (created) created(object_name);
    return window;
  });
}

}  // namespace

// The tax unit starts only after the data layer has accepted the parameters: when InitDataLayer
// returns false, && skips InitTaxUnit, and *error keeps the message of the step that failed.
bool StartUnits(const std::vector<std::string>& parameters, std::string* error) {
  return InitDataLayer(parameters, error) && InitTaxUnit(error);
}

// The sequence of calls is the system's window order, so a new window needs its proper place and
// not simply the end of the list. The string is the class name without its leading T.
void RegisterSystemWindows(WindowRegistry& registry, std::function<void(const char*)> created) {
  // RunProgram asks the registry for the main window by this same string, so the two must change
  // together.
  Add<TFMenu>(registry, "FMenu", created);
  Add<TBrowKartOsob>(registry, "BrowKartOsob", created);
  Add<TDaneOsobowe>(registry, "DaneOsobowe", created);
  Add<TfrmCalendarPopup>(registry, "frmCalendarPopup", created);
  // The codes' table is the first to open and starts the engine.
  Add<TFrmKody>(registry, "FrmKody", created);
  Add<TFRMUrzedySk>(registry, "FRMUrzedySk", created);
  Add<TEditKody>(registry, "EditKody", created);
  Add<TUrzadSkarb>(registry, "UrzadSkarb", created);
  Add<TStatForm>(registry, "StatForm", created);
  Add<TForm2>(registry, "Form2", created);
  Add<TForm3>(registry, "Form3", created);
  Add<TFrmKasaChor>(registry, "FrmKasaChor", created);
  Add<TFRMKodyZus>(registry, "FRMKodyZus", created);
  Add<TFrmDaneCfg>(registry, "FrmDaneCfg", created);
  Add<TFrmKodNiezdoln>(registry, "FrmKodNiezdoln", created);
  Add<TFrmKodysklad>(registry, "FrmKodysklad", created);
  Add<TEditDzieci1>(registry, "EditDzieci1", created);
  Add<TEditPopPraca1>(registry, "EditPopPraca1", created);
  Add<TFormUmowaPracy>(registry, "FormUmowaPracy", created);
  Add<TEUmowyPracy>(registry, "EUmowyPracy", created);
  Add<TQRumowyPracy>(registry, "QRumowyPracy", created);
  Add<TEInforDoUmowy>(registry, "EInforDoUmowy", created);
  Add<TQRInforDoUmowy>(registry, "QRInforDoUmowy", created);
  // Written out instead of using Add because the module needs a step between its construction and
  // the report: its tables are opened first, so created hears of DMDidur1 only once they have been
  // dealt with. If opening them throws, the unique_ptr destroys the module and nothing is
  // reported.
  registry.Register<TDMDidur1>("DMDidur1", [created] {
    auto module = std::make_unique<TDMDidur1>();
    module->OpenStartupTables();
    if (created) created("DMDidur1");
    return module;
  });
  Add<TViewForm>(registry, "ViewForm", created);
  Add<TFindDlg>(registry, "FindDlg", created);
  Add<TBrowZlecenia>(registry, "BrowZlecenia", created);
  Add<TDaneZlecenie>(registry, "DaneZlecenie", created);
  Add<TFrmDaneosob1>(registry, "FrmDaneosob1", created);
  Add<TDokZlecenia>(registry, "DokZlecenia", created);
  Add<TBrowKartPlac1>(registry, "BrowKartPlac1", created);
  Add<TDanePlacosob>(registry, "DanePlacosob", created);
  Add<TBrowZusOsob>(registry, "BrowZusOsob", created);
  Add<TDaneZusosob>(registry, "DaneZusosob", created);
  Add<TDaneSkladZusosob>(registry, "DaneSkladZusosob", created);
  Add<TParametryZUA>(registry, "ParametryZUA", created);
  Add<TParametryZWUA>(registry, "ParametryZWUA", created);
  Add<TParametryRCA>(registry, "ParametryRCA", created);
  Add<TParametryRZA>(registry, "ParametryRZA", created);
  Add<TParametryRSA>(registry, "ParametryRSA", created);
  Add<TParametryF6Zus>(registry, "ParametryF6Zus", created);
  Add<TESwiadPracy>(registry, "ESwiadPracy", created);
  Add<TParamDrukListyPlac>(registry, "ParamDrukListyPlac", created);
  Add<TParamDrukListy>(registry, "ParamDrukListy", created);
  Add<TRepDesigner1>(registry, "RepDesigner1", created);
  Add<TBrowUdzielo>(registry, "BrowUdzielo", created);
  // The capitals follow the class, here UD, while the neighbouring BrowUdzielo and DokUdzielo have
  // a small d. The compiler cannot check the text against the type, so a slip shows only when the
  // window is looked up.
  Add<TDaneUDzielo>(registry, "DaneUDzielo", created);
  Add<TDokUdzielo>(registry, "DokUdzielo", created);
  Add<TBrowKartPod>(registry, "BrowKartPod", created);
  Add<TDaneKartPod>(registry, "DaneKartPod", created);
  Add<TDaneSkladKartPod>(registry, "DaneSkladKartPod", created);
  Add<TQRPit4_1>(registry, "QRPit4_1", created);
  Add<TQRPit4_2>(registry, "QRPit4_2", created);
  Add<TQRPit11_1>(registry, "QRPit11_1", created);
  Add<TQRPit11_2>(registry, "QRPit11_2", created);
  Add<TParametryPIT11>(registry, "ParametryPIT11", created);
  Add<TEDanePit11>(registry, "EDanePit11", created);
  Add<TParametryPIT4>(registry, "ParametryPIT4", created);
  Add<TParametryPIT40>(registry, "ParametryPIT40", created);
  Add<TEDanePit40>(registry, "EDanePit40", created);
  Add<TQRPit40_1>(registry, "QRPit40_1", created);
  Add<TQRPit40_2>(registry, "QRPit40_2", created);
  Add<TQRPit40_3>(registry, "QRPit40_3", created);
  Add<TEDanePit4>(registry, "EDanePit4", created);
  Add<TParametryPIT4R>(registry, "ParametryPIT4R", created);
  Add<TEDanePit4R>(registry, "EDanePit4R", created);
  Add<TQRPit4R_1>(registry, "QRPit4R_1", created);
  Add<TQRPit4R_2>(registry, "QRPit4R_2", created);
  Add<TQRPit4R_3>(registry, "QRPit4R_3", created);
  Add<TQRPit4R_4>(registry, "QRPit4R_4", created);
  // The types ending in w16 or w2 are classes of their own, registered beside the ones without the
  // suffix: QRPit11_1 and QRPit11_1w16 are two separate entries.
  Add<TQRPit11_1w16>(registry, "QRPit11_1w16", created);
  Add<TQRPit11_2w16>(registry, "QRPit11_2w16", created);
  Add<TQRPit4R_1w2>(registry, "QRPit4R_1w2", created);
  Add<TQRPit4R_2w2>(registry, "QRPit4R_2w2", created);
  Add<TQRPit4R_3w2>(registry, "QRPit4R_3w2", created);
  Add<TQRPit4R_4w2>(registry, "QRPit4R_4w2", created);
  Add<TEDanePit40w16>(registry, "EDanePit40w16", created);
  Add<TQRPit40_2w16>(registry, "QRPit40_2w16", created);
  Add<TQRPit40_3w16>(registry, "QRPit40_3w16", created);
  Add<TParametryF8>(registry, "ParametryF8", created);
  Add<TParametryF6>(registry, "ParametryF6", created);
}

// The local StartingUp object spans both registration and creation and ends when the function
// returns or throws. It has to stay a named variable: an unnamed temporary would be gone before
// the first window is made.
void CreateSystemWindows(std::function<void(const char*)> created) {
  StartingUp starting;
  RegisterSystemWindows(Windows(), std::move(created));
  Windows().CreateAll();
}

// The order of the local variables matters, since they are destroyed in reverse. The latch comes
// before the threads because the font thread refers to it, and the prompts come after the
// application object, so they go before it.
int RunProgram(int argc, char** argv) {
  // fontconfig reads the system's font configuration (milliseconds) while
  // the application object is made; then the same thread fills Qt's font
  // database and looks up the window font's fallback fonts (kept for all
  // threads) while the windows are made.
  std::latch application_made(1);
  // Started ahead of the application object so that FcInit overlaps with its construction. The
  // wait then holds back the font calls, which need a finished QApplication.
  std::jthread fonts = StartHelperThread([&application_made] {
    FcInit();
    application_made.wait();
    QFontMetrics(QApplication::font()).height();
  });
  QApplication app(argc, argv);
  // Without this the font thread would wait for good, and joining it would hang the program.
  application_made.count_down();
  // The font thread uses the application object: held from here on, it is
  // joined before the object goes on every way out.
  std::jthread font_thread = std::move(fonts);
  // Not before: a QImage asks the application for the screen's resolution.
  StartMenuPicture();
  // Only closing the main window ends the program (see TFMenu::closeEvent).
  QApplication::setQuitOnLastWindowClosed(false);
  // The menu bar's icon would load every image-format plugin when shown.
  std::jthread image_formats = StartHelperThread([] { QImageReader::supportedImageFormats(); });
  QtPrompts prompts;
  // The registered pointer is to a local variable, so each return below clears it first.
  SetPrompts(&prompts);
  InstallPolishTranslations();

  // Qt has taken its own options out of argv; the rest is the system's.
  std::vector<std::string> parameters;
  // Starts at 1 to leave out the program's name. Run as "didur -style fusion X", Qt removes its
  // two words, argc drops from 4 to 2, and parameters holds just X.
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  std::string error;
  // A refused command line ends the program before any window is registered, so there is no
  // registry to empty here. Threads still running are joined by their jthread destructors on
  // return.
  if (!StartUnits(parameters, &error)) {
    CurrentPrompts().Error(error);
    EndMenuPicture();
    SetPrompts(nullptr);
    return 1;
  }

  // Stays 1 when the windows could not be created or the main window is not found; only the
  // message loop's result replaces it.
  int exit_code = 1;
  // A false result skips the message loop but not the clean-up below, which also removes windows
  // made before the failure.
  const bool created = RunGuarded([] { CreateSystemWindows(); });
  if (created) {
    if (TFMenu* menu = Windows().Get<TFMenu>("FMenu")) {
      // Text measured here before fontconfig has its configuration would
      // make Qt read the whole configuration again on this thread.
      font_thread.join();
      // Joined before the window is shown, so the plugins are already loaded when the menu bar's
      // icon needs them. After an explicit join the thread's destructor has nothing left to do.
      image_formats.join();
      menu->showMaximized();
      exit_code = QApplication::exec();
    }
  }
  // The windows go before the application object they live in; the engine
  // then lets go of every fileblock still attached.
  Windows().reset();
  EndMenuPicture();
  ExitEngine();
  // Last of the clean-up steps, so the prompts are still in place while the windows and the engine
  // are shut down.
  SetPrompts(nullptr);
  return exit_code;
}

}  // namespace didur
