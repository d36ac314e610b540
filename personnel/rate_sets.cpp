/*
 * Sets up and attaches the table of ZUS rate sets, builds its search keys and checks values typed
 * into its grid. The table does not open the file itself: AttachDaneCfgTable lends it the shared
 * handle, so SetUpDaneCfgTable has to run before that.
 */
#include "personnel/rate_sets.h"

#include <algorithm>
#include <optional>

#include "data/file_set.h"
#include "data/layouts.h"
#include "data/open_files.h"
#include "data/text_utils.h"
#include "platform/fields.h"

namespace didur {

namespace {

bool SameName(std::string_view a, std::string_view b) { return SameFieldName(a, b); }

// Blanks and the no-break space (A0) are dropped, so "1 250" reads as 1250. Empty text counts as
// 0, and text that StrToFloat refuses gives no value.
std::optional<double> Number(std::string_view text) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\xA0') t += c;
  if (t.empty()) return 0.0;
  try {
    return StrToFloat(t);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

}  // namespace

void SetUpDaneCfgTable(TBtTable& table) {
  table.FileName = "DaneCfg.dat";
  table.FileNameSch = "DaneCfg.sch";
  table.TableName = "DaneCfg";
  table.SetNet(true);
  table.IndexDefs().Add("Wg_IndeksZus", "X;Indeks;Rok");
  table.OnGetSchema = [](TBtTable& t) { AddLayoutFields(t, layouts::DaneCfgZus); };
  table.OnGetIID = [](TBtTable&, IsamIndDescr& iid) {
    iid = IsamIndDescr{};
    // The sum of the parts RateSetKey joins: 4 + 14 + 4.
    iid.keys[0].length = 22;
  };
  table.OnGenerateKey = [](TBtTable&, const std::uint8_t* buffer, int key_nr, IsamKeyStr& key) {
    key.clear();
    DaneCfgKey(buffer, key_nr, key);
  };
}

bool AttachDaneCfgTable(TBtTable& table) {
  if (!OpenDaneCfg()) return false;
  // A table already open on the current handle is left alone and keeps its position; after a
  // change of handle it is closed and opened again.
  if (table.Active() && table.WithBrowser && table.Fileblock == Files.DaneCfgHandle) return true;
  table.Close();
  table.WithBrowser = true;
  table.SetCurIndex(1);
  table.Fileblock = Files.DaneCfgHandle;
  table.Open();
  return true;
}

std::string RateSetKey(std::string_view prefix, std::string_view code, std::string_view year) {
  // The prefix is cut to 4 but not filled, so a shorter one would shift the code and year out of
  // place.
  return std::string(prefix.substr(0, 4)) + FitStr(UpperPl(code), 14) + FitStr(year, 4);
}

std::string CheckRateSetValue(std::string_view field, std::string_view title, std::string_view text) {
  const std::string named = std::string(title);
  if (SameName(field, "Indeks")) {
    const bool blank = std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
    return blank ? "Pole nie może być puste: " + named : std::string();
  }
  if (SameName(field, "Rok")) {
    const bool digits = text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) {
                          return c >= '0' && c <= '9';
                        });
    return digits ? std::string() : "Rok musi mieć cztery cyfry: " + named;
  }
  // These two columns take any text, so they leave before the number check.
  if (SameName(field, "ZusNazwaSt") || SameName(field, "ZdrowWPodatek")) return {};
  const std::optional<double> value = Number(text);
  if (!value) return "Niepoprawna liczba: " + named;
  if (SameName(field, "ProgEmRentR")) return *value < 0 ? "Kwota nie może być ujemna: " + named : std::string();
  // Both ends are allowed: 0 and 100 pass, 101 is refused.
  if (*value < 0 || *value > 100) return "Stawka musi być od 0 do 100: " + named;
  return {};
}

}  // namespace didur
