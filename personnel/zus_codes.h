#pragma once
// The fixed lists of the ZUS pickers: the insurance titles (26 groups, 97
// code entries), the pension-right and disability digits that complete a
// six-character insurance code (title, pension right, disability: 011000),
// and the 16 incapacity codes. Texts are UTF-8, as the windows show them;
// an entry's code is its first characters.
#include <span>
#include <string>
#include <string_view>

namespace didur {

struct TitleEntry {
  int group;              // index into InsuranceTitleGroups()
  std::string_view text;  // "0110 - pracownik ..."; the title is its first 4 characters
};

std::span<const std::string_view> InsuranceTitleGroups();
std::span<const TitleEntry> InsuranceTitles();
std::span<const std::string_view> PensionRights();
std::span<const std::string_view> Disabilities();
std::span<const std::string_view> IncapacityCodes();

// The code label after a click, from the label's previous text (characters
// past its end count as none): a title entry gives its 4 digits followed by
// the label's characters 5-6; a group 4 blanks followed by them; a
// pension-right entry replaces character 5, a disability entry character 6.
std::string CodeAfterTitle(std::string_view label, std::string_view entry);
std::string CodeAfterGroup(std::string_view label);
std::string CodeAfterPensionRight(std::string_view label, std::string_view entry);
std::string CodeAfterDisability(std::string_view label, std::string_view entry);

// A listed title followed by a pension-right digit 0-2 and a disability
// digit 0-4.
bool IsInsuranceCode(std::string_view code);
// One of the 16 incapacity codes.
bool IsIncapacityCode(std::string_view code);

// Asked when a ZUS card is saved insured under an empty title code: the
// transfer's totals and the declarations need the code.
inline constexpr std::string_view kNoTitleCodeQuestion = "Brak kodu tytułu ubezpieczenia. Zapisać mimo to?";
// The title code a card lacks, by its field: "KodTUbezp" when it insures a
// branch and that code is empty, else "KodTUbezpZlec" when it holds
// contract insurance and the contracts' code is empty; empty when none.
std::string_view MissingTitleCode(bool insures_branch, std::string_view title, bool contract_insurance,
                                  std::string_view contract_title);

}  // namespace didur
