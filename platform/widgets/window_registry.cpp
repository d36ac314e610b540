/*
 * Keeps one entry for each window of a fixed table, creates the registered ones in table order and
 * destroys them in reverse. Factories are registered by object name first, then CreateAll runs
 * them, and Object and State answer by the same name. A window without a factory still gets its
 * turn and is reported as not yet built. The creation list holds pointers into entries_, so that
 * vector must not be rebuilt until the list is empty; reset keeps to this order.
 */
#include "platform/widgets/window_registry.h"

#include <stdexcept>
#include <utility>

namespace didur {

// The position in this table is the creation order, and the number in each row is its index plus
// one. The array is a function-local static, so the slot pointers kept by the entries stay valid
// after the call.
const std::array<WindowSlot, 84>& SystemWindowOrder() {
  static const std::array<WindowSlot, 84> order{{
      {1, "TFMenu", "FMenu"},
      {2, "TBrowKartOsob", "BrowKartOsob"},
      {3, "TDaneOsobowe", "DaneOsobowe"},
      {4, "TfrmCalendarPopup", "frmCalendarPopup"},
      {5, "TFrmKody", "FrmKody"},
      {6, "TFRMUrzedySk", "FRMUrzedySk"},
      {7, "TEditKody", "EditKody"},
      {8, "TUrzadSkarb", "UrzadSkarb"},
      {9, "TStatForm", "StatForm"},
      {10, "TForm2", "Form2"},
      {11, "TForm3", "Form3"},
      {12, "TFrmKasaChor", "FrmKasaChor"},
      {13, "TFRMKodyZus", "FRMKodyZus"},
      {14, "TFrmDaneCfg", "FrmDaneCfg"},
      {15, "TFrmKodNiezdoln", "FrmKodNiezdoln"},
      {16, "TFrmKodysklad", "FrmKodysklad"},
      {17, "TEditDzieci1", "EditDzieci1"},
      {18, "TEditPopPraca1", "EditPopPraca1"},
      {19, "TFormUmowaPracy", "FormUmowaPracy"},
      {20, "TEUmowyPracy", "EUmowyPracy"},
      {21, "TQRumowyPracy", "QRumowyPracy"},
      {22, "TEInforDoUmowy", "EInforDoUmowy"},
      {23, "TQRInforDoUmowy", "QRInforDoUmowy"},
      {24, "TDMDidur1", "DMDidur1"},
      {25, "TBrowKartPod", "BrowKartPod"},
      {26, "TDaneKartPod", "DaneKartPod"},
      {27, "TQRPit4_1", "QRPit4_1"},
      {28, "TQRPit4_2", "QRPit4_2"},
      {29, "TQRPit11_1", "QRPit11_1"},
      {30, "TQRPit8C_1", "QRPit8C_1"},
      {31, "TQRPit11_2", "QRPit11_2"},
      {32, "TParametryPIT11", "ParametryPIT11"},
      {33, "TEDanePit11", "EDanePit11"},
      {34, "TParametryF8", "ParametryF8"},
      {35, "TViewForm", "ViewForm"},
      {36, "TFindDlg", "FindDlg"},
      {37, "TParametryPIT4R", "ParametryPIT4R"},
      {38, "TEDanePit4R", "EDanePit4R"},
      {39, "TQRPit4R_1", "QRPit4R_1"},
      {40, "TQRPit4R_2", "QRPit4R_2"},
      {41, "TQRPit4R_3", "QRPit4R_3"},
      {42, "TQRPit4R_4", "QRPit4R_4"},
      {43, "TParametryPIT4", "ParametryPIT4"},
      {44, "TEDanePit4", "EDanePit4"},
      {45, "TESwiadPracy", "ESwiadPracy"},
      {46, "TForm4", "Form4"},
      {47, "TParametryPIT40", "ParametryPIT40"},
      {48, "TEDanePit40", "EDanePit40"},
      {49, "TQRPit40_1", "QRPit40_1"},
      {50, "TQRPit40_2", "QRPit40_2"},
      {51, "TQRPit40_3", "QRPit40_3"},
      {52, "TDaneSkladKartPod", "DaneSkladKartPod"},
      {53, "TParametryF6", "ParametryF6"},
      {54, "TBrowZlecenia", "BrowZlecenia"},
      {55, "TFormbrZlec", "FormbrZlec"},
      {56, "TDaneZlecenie", "DaneZlecenie"},
      {57, "TFrmDaneosob1", "FrmDaneosob1"},
      {58, "TDokZlecenia", "DokZlecenia"},
      {59, "TQRPit11_1w16", "QRPit11_1w16"},
      {60, "TQRPit11_2w16", "QRPit11_2w16"},
      {61, "TRepDesigner1", "RepDesigner1"},
      {62, "TBrowUdzielo", "BrowUdzielo"},
      {63, "TDaneUDzielo", "DaneUDzielo"},
      {64, "TDokUdzielo", "DokUdzielo"},
      {65, "TBrowZusOsob", "BrowZusOsob"},
      {66, "TDaneZusosob", "DaneZusosob"},
      {67, "TDaneSkladZusosob", "DaneSkladZusosob"},
      {68, "TParametryZUA", "ParametryZUA"},
      {69, "TParametryZWUA", "ParametryZWUA"},
      {70, "TParametryRCA", "ParametryRCA"},
      {71, "TParametryRZA", "ParametryRZA"},
      {72, "TParametryRSA", "ParametryRSA"},
      {73, "TQRPit4R_1w2", "QRPit4R_1w2"},
      {74, "TQRPit4R_2w2", "QRPit4R_2w2"},
      {75, "TQRPit4R_3w2", "QRPit4R_3w2"},
      {76, "TQRPit4R_4w2", "QRPit4R_4w2"},
      {77, "TEDanePit40w16", "EDanePit40w16"},
      {78, "TQRPit40_2w16", "QRPit40_2w16"},
      {79, "TQRPit40_3w16", "QRPit40_3w16"},
      {80, "TParametryF6Zus", "ParametryF6Zus"},
      {81, "TBrowKartPlac1", "BrowKartPlac1"},
      {82, "TDanePlacosob", "DanePlacosob"},
      {83, "TParamDrukListyPlac", "ParamDrukListyPlac"},
      {84, "TParamDrukListy", "ParamDrukListy"},
  }};
  return order;
}

WindowRegistry::WindowRegistry() { MakeEntries(); }

// The windows go through reset rather than being left to the vector's destructor, which would not
// follow the reverse creation order.
WindowRegistry::~WindowRegistry() { reset(); }

void WindowRegistry::MakeEntries() {
  // Replaces all entries, so factories, types and created flags are lost and every address taken
  // into the old ones becomes stale.
  entries_.assign(SystemWindowOrder().size(), Entry{});
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].slot = &SystemWindowOrder()[i];
}

const WindowRegistry::Entry* WindowRegistry::Lookup(std::string_view object_name) const {
  // The names are compared by content and with case, so "fmenu" does not find "FMenu".
  for (const Entry& e : entries_)
    if (object_name == e.slot->object_name) return &e;
  return nullptr;
}

WindowRegistry::Entry* WindowRegistry::Lookup(std::string_view object_name) {
  // as_const picks the const overload; without it this function would call itself forever. Casting
  // the const away is allowed because the registry is not const here.
  return const_cast<Entry*>(std::as_const(*this).Lookup(object_name));
}

void WindowRegistry::RegisterErased(std::string_view object_name, std::type_index type,
                                    std::function<Made()> factory) {
  Entry* e = Lookup(object_name);
  // A name outside the table is refused at once, since it would have no place in the creation
  // order. Registering a known name again replaces its earlier factory.
  if (!e) throw std::invalid_argument("No window named " + std::string(object_name));
  e->type = type;
  e->factory = std::move(factory);
}

void WindowRegistry::CreateAll() {
  for (Entry& e : entries_) {
    // Makes a repeated call harmless for windows already handled. It also means that a factory
    // registered after its entry had its turn is not run, so registration belongs before
    // CreateAll.
    if (e.created) continue;
    // The turn is marked as taken with no instance, which State and NotYetBuilt report. With
    // factories for 3 of the 84 windows, 3 enter the creation list and 81 end up here.
    if (!e.factory) {
      e.created = true;
      continue;
    }
    // The flag is set after the factory returns: if it throws, the windows made earlier remain and
    // the next call starts again with this one. While it runs, Object finds the windows made
    // before it but returns null for its own name.
    Made made = e.factory();
    e.created = true;
    e.instance = std::move(made.instance);
    e.object = made.object;
    created_order_.push_back(&e);
  }
}

// Null covers an unknown name as well as a window not created or without a factory; State tells
// these cases apart.
QObject* WindowRegistry::Object(std::string_view object_name) const {
  const Entry* e = Lookup(object_name);
  return e ? e->object : nullptr;
}

WindowState WindowRegistry::State(std::string_view object_name) const {
  const Entry* e = Lookup(object_name);
  if (!e) return WindowState::Unknown;
  if (!e->created) return WindowState::NotCreated;
  return e->instance ? WindowState::Created : WindowState::NotYetBuilt;
}

std::vector<std::string> WindowRegistry::NotYetBuilt() const {
  std::vector<std::string> names;
  for (const Entry& e : entries_)
    if (e.created && !e.instance) names.emplace_back(e.slot->object_name);
  return names;
}

// Destroys the last created window first, so a window can still rely on those created before it.
void WindowRegistry::reset() {
  while (!created_order_.empty()) {
    // Cleared before the instance goes, so a lookup made from the window's destructor gets null
    // instead of a half-destroyed object.
    created_order_.back()->object = nullptr;
    created_order_.back()->instance.reset();
    created_order_.pop_back();
  }
  // Safe for the pointers only now that the creation list is empty. The factories are gone too, so
  // windows must be registered again before another CreateAll.
  MakeEntries();
}

// The registry is built on the first call and destroyed at program exit, after main has returned.
// Windows that must go while the QApplication still exists need a reset before that.
WindowRegistry& Windows() {
  static WindowRegistry registry;
  return registry;
}

}  // namespace didur
