/*
 * Looks up, checks, adds and corrects codes in a table where the prefix of a category stands in
 * front of the code. The static lookups build that key with CodeKey and use the table of the
 * registered window. DodajClick and PoprawClick pass the code dialog a callback that stores
 * through StoreCode, so a refused code is reported while the dialog still runs.
 */
#include "personnel/ui/frm_kody.h"

#include "data/globals.h"
#include "data/layouts.h"
#include "isam/engine_status.h"
#include "personnel/dictionaries.h"
#include "personnel/ui/edit_kody.h"
#include "platform/prompts.h"
#include "platform/widgets/window_registry.h"

namespace didur {

TFrmKody* FrmKody() { return Windows().Get<TFrmKody>("FrmKody"); }

namespace {

// A category outside KodyPrefix gives an empty prefix instead of a read past the end of the array.
std::string_view CurrentPrefix() {
  const std::size_t category = Data.KodyKategoria;
  return category < KodyPrefix.size() ? KodyPrefix[category] : std::string_view();
}

}  // namespace

TFrmKody::TFrmKody(QWidget* parent)
    : CodeDictionaryForm(QStringLiteral("FrmKody"), QStringLiteral("FKody"), FileSet::BazaKody, KoKody, parent) {
  // Base classes are constructed before members, so the base received a reference to a KoKody that
  // did not exist yet. Setting up and opening the table has to wait for this body.
  SetUpKodyTable(KoKody);
  OpenDictionaryAtStart(KoKody, FileSet::BazaKody);
}

TEditKody* TFrmKody::Dialog() {
  TEditKody* dialog = Windows().Get<TEditKody>("EditKody");
  // Throwing here lets both callers use the result without a null check.
  if (!dialog) throw std::runtime_error("EditKody");
  return dialog;
}

void TFrmKody::LookupKod(std::uint8_t category, std::string_view code, std::string& opis) {
  opis.clear();
  TFrmKody* form = FrmKody();
  if (code.empty() || !form || category >= KodyPrefix.size()) return;
  opis = LookupText(form->KoKody, CodeKey(KodyPrefix[category], code), "OpisKodu");
}

bool TFrmKody::KodExists(std::uint8_t category, std::string_view code) {
  TFrmKody* form = FrmKody();
  if (!form || !form->KoKody.Active() || category >= KodyPrefix.size()) return false;
  const bool found = form->KoKody.KeyExists(CodeKey(KodyPrefix[category], code));
  Engine.reset();
  return found;
}

bool TFrmKody::RebuildKody() { return RebuildDictionary(KoKody, FileSet::BazaKody); }

void TFrmKody::DodajClick() {
  const std::string prefix(CurrentPrefix());
  Record rec(layouts::Kody);
  const bool stored = Dialog()->EditKodExecute(Data.KodyKategoria, rec, [&](const std::string& code,
                                                                            const std::string& opis) {
    // An empty refusal means the code was stored. Any other text is shown as a warning, and false
    // goes back to the dialog.
    const std::string refusal = StoreCode(KoKody, false, prefix, code, opis, TEditKody::FieldCaption);
    if (!refusal.empty()) CurrentPrompts().Warn(refusal);
    return refusal.empty();
  });
  if (stored) KoKody.LimitToKeyRange(prefix, prefix);
}

void TFrmKody::PoprawClick() {
  if (!HasCurrent()) return;
  // The first four characters are the prefix and the rest is the code: "ABCD12" splits into "ABCD"
  // and "12". An index of four characters or fewer gives an empty code. The prefix comes from the
  // record, so a corrected code stays under the prefix it had.
  const std::string index = StoredText(KoKody, "IndeksKodu", 8);
  const std::string prefix = index.substr(0, 4);
  Record rec(layouts::Kody);
  rec.SetStr("IndeksKodu", index.size() > 4 ? index.substr(4) : std::string());
  rec.SetStr("OpisKodu", StoredText(KoKody, "OpisKodu", 30));
  const bool stored = Dialog()->EditKodExecute(Data.KodyKategoria, rec, [&](const std::string& code,
                                                                            const std::string& opis) {
    const std::string refusal = StoreCode(KoKody, true, prefix, code, opis, TEditKody::FieldCaption);
    if (!refusal.empty()) CurrentPrompts().Warn(refusal);
    return refusal.empty();
  });
  if (stored) SetModalResult(ModalResult::Ok);
}

}  // namespace didur
