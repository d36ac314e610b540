/*
 * Opens the table of component codes together with the window and finds the description of a code
 * under the prefix of its category. A category outside KodSkladPrefix, or no registered window,
 * gives an empty description.
 */
#include "personnel/ui/frm_kodysklad.h"

#include "data/globals.h"
#include "personnel/dictionaries.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TFrmKodysklad* FrmKodysklad() { return Windows().Get<TFrmKodysklad>("FrmKodysklad"); }

TFrmKodysklad::TFrmKodysklad(QWidget* parent)
    : CodeDictionaryForm(QStringLiteral("FrmKodysklad"), QStringLiteral("FKodysklad"), FileSet::BazaKodysklad,
                         KoKodySklad, parent) {
  // KoKodySklad did not exist yet when the base took its reference, so it is set up here.
  SetUpKodSkladTable(KoKodySklad);
  OpenDictionaryAtStart(KoKodySklad, FileSet::BazaKodysklad);
}

void TFrmKodysklad::LookupKodSklad(std::uint8_t category, std::string_view code, std::string& opis) {
  opis.clear();
  TFrmKodysklad* form = FrmKodysklad();
  if (!form || category >= KodSkladPrefix.size()) return;
  opis = LookupText(form->KoKodySklad, CodeKey(KodSkladPrefix[category], code), "OpisKodu");
}

bool TFrmKodysklad::RebuildKodSklad() { return RebuildDictionary(KoKodySklad, FileSet::BazaKodysklad); }

}  // namespace didur
