/*
 * Holds the choice lists for insurance codes and builds and checks the codes picked from them. An
 * insurance code has six characters: four of the title, then a pension right digit and a
 * disability digit. A pick replaces its own places in the code so far and keeps the later ones.
 * From an empty label, picking group 01, title 0110, right 0 and disability 0 gives four blanks,
 * then 0110, 01100 and 011000, which IsInsuranceCode accepts. Incapacity is a separate two-digit
 * code, and MissingTitleCode names a title field left blank.
 */
#include "personnel/zus_codes.h"

#include <algorithm>

namespace didur {

namespace {

// The position in this list, counted from 0, is the number that opens each entry of kTitles, so
// inserting, removing or moving a line here means renumbering the titles. Up to group 22 the
// position is the group number less one; after that the numbers have gaps, so group 24 stands at
// 22, 25 at 23, 30 at 24 and 50 at 25.
constexpr std::string_view kGroups[] = {
    "01 - pracownik",
    "02 - osoba wykonyjąca pracę nakładczą",
    "03 - członek spółdzielni",
    "04 - osoba wykonująca umowę agencyjną lub umowę zlecenie",
    "05 - osoba wykonująca pozarolniczą działalość gospodarczą lub osoba z nią współpracująca",
    "06 - poseł lub senator",
    "07 - stypendysta sportowy",
    "08 - osoba wykonująca pracę, w czasie odbywania kary pozbawienia wolnosci ",
    "09 - osoba bezrobotna",
    "10 - duchowny",
    "11 - osoba służby mundurowej",
    "12 - osoba przebywająca na urlopie wychowawczym lub pobierająca  zasiłek macierzyński",
    "13 - osoba, która na podstawie odrębnych przepisów lub układów zbiorowych pracy :",
    "14 - osoba, która z pomocy społecznej otrzymuje :",
    "15 - małżonek pracownika skierowanego do pracy w przedstawicielstwie dyplomatycznym(...)",
    "16 - obywatel polski wykonujący pracę w podmiocie zagranicznym ",
    "17 - osoba sprawująca opiekę nad członkiem rodziny(...)",
    "18 - student lub uczestnik studiów doktoranckich albo słuchacz Krajowej Szkoły Administarcji Publicznej",
    "19 - osoba kontynuująca ubezpieczenie",
    "20 - sędzia lub prokurator",
    "21 - dziecko lub uczeń albo słuchacz zakładu kształcenia nauczycieli",
    "22 - kombatant, osoba uprawniona do świadczeń alimentacyjnych lub członek rady nadzorczej",
    "24 - osoby objęte dobrowolnym ubezpieczeniem",
    "25 - emeryt lub rencista ",
    "30 - osoba, za którą należy rozliczyć i opłacać składki lub należne świadczenia po ustaniu tytułu do ubezpieczeń",
    "50 - inny tytuł ubezpieczeń",
};

// The clergy group (10) numbers its own four entries 1010 to 1020.
constexpr TitleEntry kTitles[] = {
    {0, "0110 -  pracownik podlegający ubezpieczeniom społecznym i ubezpieczeniu zdrowotnemu"},
    {0, "0111 -  pracownik podlegający ubezpieczeniom społecznym i z mocy przepisów szczgólnych niepodlegajacy ubezpieczeniu zdrowotnemu"},
    {0, "0112 - osoba pobierająca świadczenie szkoleniowe wypłacane po ustaniu zatrudnienia"},
    {0, "0113 - pracownika, za którego płatnik składek skorzystał z dofinansowania na ubezpiecz. społeczne ze śr.budrzetu i PFŚRON"},
    {0, "0120 - pracownik młodociany"},
    {0, "0124 - były pracownik mianowany lub były pracownik służby cywilnej,  z którym został rozwiązany stosunek pracy, pobierający świadczenie pieniężne za okres po ustaniu zatrudnienia "},
    {0, "0125 - pracownik podlegajacy ubezpiecz.społ.i zdrowotnemu opłacający składki na własne ubezpiecz. w przyp. okreslo. w art.109 rozporz. Rady"},
    {0, "0126 - pracownik podlegający ubezpiecz.społecznym i mocy przepisów szczeg. nie podlegający u.zdrowotnemu, opłacający składki na własne ubezpieczenie w przyp. okreś. w art 109 rozporz. Rady(EWG)"},
    {1, "0200 - osoba wykonyjąca pracę nakładczą"},
    {1, "0213 - osoba wykonująca prace nakładczą, za którą płatnik składek skorzystał z dofinansowania sk.na ubezpiecz. społ. z budrzetu państawi PFRON"},
    {2, "0310 - członek rolniczej spółdzieli produkcyjnej , spóldzielni kółek rolniczych lub innej spółdzielni zajmującej się produkcją rolną "},
    {2, "0320 - osoba wykonująca pracę w spółdzielni lub gospodarstwie rolnym spółdzielni na innej podstawie niż stosunek pracy , nie będąca jej członkiem i wynagradzana według zasad obowiązujących członków spóldzielni , w tym kandydat na członka spółdzielni"},
    {3, "0411 - osoba wykonująca umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca jest wykonywana w siedzibie lub miejscu prowadzenia działalności zleceniodawcy "},
    {3, "0412 - osoba wykonująca umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca nie jest wykonywana w siedzibie lub miejscu prowadzenia działalności zleceniodawcy "},
    {3, "0417 - osoba wykonująca umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca jest wykonywana w siedzibie lub miejscu prowadzenia działalności zleceniodawcy , z mocy przepisów szczególnych niepodlegająca ubezpieczeniu zdrowotnemu"},
    {3, "0418 - osoba wykonująca umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca nie jest wykonywana w siedzibie lub miejscu prowadzenia działalności zleceniodawcy , z mocy przepisów szczególnych niepodlegająca ubezpieczeniu zdrowotnemu"},
    {3, "0421 - osoba współpracująca z osobą wykonującą umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca jest wykonywana w siedzibie lub miejscu prowadzenia działalności zleceniodawcy "},
    {3, "0422 - osoba współpracująca z osobą wykonującą umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca nie jest wykonywana w siedzibie lub miejscu prowadzenia działalności zleceniodawcy "},
    {3, "0424 - osoba współpracująca z osobą wykonującą umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca jest wykonywana w siedzibie lub miejscu prowadzenia działalności zleceniodawcy , z mocy przepisów szczególnych niepodlegająca ubezpieczeni"},
    {3, "0425 - osoba współpracująca z osobą wykonującą umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca nie jest wykonywana w siedzibie lub miejscu prowadzenia działalności zleceniodawcy , z mocy przepisów szczególnych niepodlegająca ubezpiec"},
    {3, "0426 -  osoba wykonująca umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca jest wykonywana w miejscu prowadzenia działalności zleceniodawcy , opłacająca składki na własne ubezpieczenie w przypadku określonym w art.109 rozporzadzenia Ra"},
    {3, "0427 -  osoba wykonująca umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca nie jest wykonywana w miejscu prowadzenia działalności zleceniodawcy , opłacająca składki na własne ubezpieczenie w przypadku określonym w art.109 rozporzadzeni"},
    {3, "0428 -  osoba wykonująca umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca jest wykonywana w miejscu prowadzenia działalności zleceniodawcy , z mocy pzrepisów szczegółowych niepodlegająca ubezpieczeniu zdrowotnemu, opłacająca składki n"},
    {3, "0429 -  osoba wykonująca umowę agencyjną, umowę zlecenia lub umowę o świadczenie usług i praca nie jest wykonywana w miejscu prowadzenia działalności zleceniodawcy , z mocy pzrepisów szczegółowych niepodlegająca ubezpieczeniu zdrowotnemu, opłacająca skład"},
    {4, "0510 - osoba prowadząca pozarolniczą działalność gospodarczą niemająca ustalonego prawa do renty  z tytułu niezdolnosci do pracy, dla której podstawę wymiaru składek na ubezpiecz. społ stanowi zadeklarowana kwota nie niższa niż 60% kwoty przeciętnego mies"},
    {4, "0511 - osoba współpracująca z osobą prowadząca pozarolniczą działalność gospodarczą"},
    {4, "0512 - osoba prowadząca pozarolniczą działalność gospodarczą mająca ustalonego prawa do renty  z tytułu niezdolnosci do pracy, dla której podstawę wymiaru składek na ubezpiecz. społ stanowi zadeklarowana kwota nie niższa niż 60% kwoty przeciętnego miesięc"},
    {4, "0513 - osoba niepełnosprawna, która po raz pierwszy podjeła prowadzenie pozarolnieczej działalnosci gospodarczej i skorzystała z dofinansowania składek na ubezpiecz.społeczne ze środków PFRON na podst.art.25 ust.3b ustawy z 27.08.2997r. .."},
    {4, "0520 - twórca "},
    {4, "0530 - artysta"},
    {4, "0540 - osoba prowadząca działalność w zakresie wolnego zawodu "},
    {4, "0543 - wspólnik jednoosobowej spółki z ograniczoną odpowiedzialnością oraz wspólnicy spółki jawnej , komandytowej lub partnerskiej"},
    {4, "0544 - osoba prowadząca pozarolniczą działalność gospodarczą, z mocy przepisów szczególnych niepodlegająca ubezpieczeniu zdrowotnemu"},
    {4, "0545 - osoba współpracująca z osobą prowadzącą pozarolniczą działalność gospodarczą, z mocy przepisów szczególnych niepodlegająca ubezpieczeniu zdrowotnemu"},
    {4, "0570 - osoba prowadząca pozarolniczą działalnośc gospodarczą niemająca ustalonego prawa do renty z tytułu niezdolnosci do pracy, dla której podstawę wymiaru składek na ubezpieczenie społeczne stanowi kwota nie niższa niż 30% kwoty minimalnego wynagrodzeni"},
    {4, "0572 - osoba prowadząca pozarolniczą działalnośc gospodarczą mająca ustalone prawo do renty z tytułu niezdolnosci do pracy, dla której podstawę wymiaru składek na ubezpieczenie społeczne stanowi kwota nie niższa niż 30% kwoty minimalnego wynagrodzenia"},
    {5, "0610 poseł lub senator pobierający uposażenie"},
    {6, "0710 - stypendysta sportowy  pobierający stypendium podlegający z tego tytułu ubezpieczeniom  społeczenym oraz ubezpieczeniu zdrowotnemu albo wyłącznie ubezpieczeniu zdrowotnemu"},
    {6, "0720 - stypendysta sportowy  pobierający stypendium podlegający z tego tytułu wyłącznie ubezpieczeniom  emerytalnemu i rentowym"},
    {7, "0800 - osoba wykonująca odpłatnie pracę na podstawie skierowania do pracy, w czasie odbywania kary pozbawienia wolności lub tymczasowego aresztowania"},
    {8, "0910 - osoba bezrobotna pobierająca zasiłek dla bezrobotnych oraz osoba pobierająca świadczenia integracyjne"},
    {8, "0911 - osoba bezrobotna niepobierająca zasiłku dla bezrobotnych lub stypendium"},
    {8, "0920 - osoba pobierająca stypendium w okresie odbyywania szkolenia, stażu lub przygotowania zawodowego w miejscu pracy, na które  została skierowana przez powiatowy urząd pracy lub inny niż powiatowy urzad kierujący"},
    {8, "0940 - osoba zamieszkała w rzeczypospolitej Polskiej pobierająca zasiłek przedemerytalny  lub świadczenie przedemerytalne"},
    {8, "0941 - osoba  pobierająca zasiłek przedemerytalny  lub świadczenie przedemerytalne, zamieszkała w innym niz Rzeczypospolita Poska państwie członkowskim Unii Europejskiej lub pastwie członkowskim Europejskiego Porozumienia o Wolnym Handlu (EFTA)"},
    {9, "1010 - duchowny nie prowadzący działalności gospodarczej, opłacajacy składkę od minimalnej podstawy  wymiaru"},
    {9, "1011 - duchowny nieprowadzący działalności gospodarczej, opłacajacy składkę od minimalnej podstawy oraz od zadeklarowanej  nadwyżki ponad minimalną  podstawy  wymiaru, nalezną za okres do dnia 31 marca 2004 roku "},
    {9, "1012 - duchowny nieprowadzący działalności gospodarczej, opłacający składke od zadeklarowanej  nadwyżki ponad minimalną  podstawy  wymiaru "},
    {9, "1020 - duchowny nie prowadzący działalności gospodarczej będący członkiem zakonu kontemplacyjno - klauzurowego lub misjonarzem , opłacający składke od minimalnej podstawy wymiaru"},
    {9, "1040 - alumn seminarium duchownego, nowicjusz, postulant, juniorysta przed ukończeniem 25 roku życia objęty dobrowolnie ubezpieczeniami emerytalnym i rentowymi"},
    {9, "1050 - alumn seminarium duchownego, nowicjusz, postulant, juniorysta podlegający ubezpieczeniu zdrowotnemu"},
    {10, "1110 - żołnierz niezawodowy w służbie czynnej"},
    {10, "1111 - osoba odbywająca służbę zastępczą"},
    {10, "1112 - osoba odbywająca nadterminową zasadniczą służbę wojskową"},
    {10, "1113 - osoba odbywająca okresową służbę wojskową"},
    {10, "1114 - funkcjonariusz w służbie kandydackiej oraz kandydat na żołnierza zawodowego"},
    {10, "1120 - żołnierz zawodowy"},
    {10, "1130 - funkcjonariusz Policji"},
    {10, "1131 - funkcjonariusz Agencji Bezpieczeństwa Wewnętrznego i Agencji Wywiadu"},
    {10, "1132 - funkcjonariusz Straży Granicznej"},
    {10, "1133 - funkcjonariusz Państwowej Straży Pożarnrj"},
    {10, "1134 - funkcjonariusz Służby Celnej"},
    {10, "1135 - funkcjonariusz Centralnego Biura Antykorupcyjnego, Służby Kontrwywiadu Wojskowego, Służby Wywiadu Wojskowego albo Biura Ochrony Rządu"},
    {10, "1140 - funkcjonariusz Służby Więziennej"},
    {10, "1150 - osoba w stanie spoczynku pobierająca uposażenie"},
    {10, "1151 - osoba w stanie spoczynku pobierająca uposażenie rodzinne"},
    {10, "1152 - osoba pobierająca uposażenie po zwolnieniu ze służby lub świadczenia pieniężne o takim samym charakterze"},
    {10, "1153 - żołnierz  lub funkcjonarium , za którego jest obowiązek płacenia składek n aubezpieczenie emerytalne i rentowe w związku ze zwolnieniem ze słuzby lub utratą prawa do emerytury lub renty"},
    {11, "1211  - osoba przebywająca na urlopie wychowawczym"},
    {11, "1240  - osoba pobierająca zasiłek macierzyński "},
    {12, "1310 - osoba, która na podstawie odrębnych przepisów lub układów zbiorowych pracy pobiera świadczenie socjalne wypłacane w czasie urlopu innego niż kolejowy"},
    {12, "1320 - osoba pobierająca zasiłek socjalny na czas przekwalifikowania zawodowego i poszukiwania nowego zatrudnienia "},
    {12, "1321 - osoba, która na podstawie odrębnych przepisów lub układów zbiorowych pobiera świadczenia socjalne wypłacane w czasie urlopu kolejowego"},
    {12, "1322 - osoba pobierająca  świadczenie socjalne w okresie zwolnienia z obowiązku świadczenia pracy"},
    {13, "1422 - iświadczeniobiorca , za którego jednostka organizacyjna pomocy społecznej albo wójt, burmistrz lub prezydent miasta ma obowiąze opłacać składki"},
    {14, "1500 - małżonek pracownika skierowanego do pracy w przedstawicielstwie dyplomatycznym, urzędzie konsularnym, stałym przedstawicielstwie przy ONZ,  lub innej misji specjalnej za granicą , w instytucie, ośrodku informacji kultury za granicą"},
    {15, "1610 - obywatel polski wykonujący pracę w podmiocie zagranicznym za granicą lub w podmiocie zagranicznym na terytorium RP, jeżeli podmiot nie posiada w Polsce swojej siedziby ani przedstawicielstw"},
    {16, "1700 - osoba sprawująca opiekę nad członkiem rodziny spełniajacym warunki do przyznania zasiłku pielęgnacyjnego, podlegająca dobrowolnym ubezpieczeniom  emerytalnemu i rentowym, jeżeli nie podlega ubezpieczeniom emerytalnemu i rentowym z innych tytułów"},
    {17, "1810 - student lub uczestnik studiów doktoranckich lub osoba odbywająca staż adaptacyjny , podlegający dobrowolnym ubezpieczeniom emerytalnemu i rentowym "},
    {17, "1811 - student lub uczestnik studiów doktoranckich za którego szkoła wyższa lub jednostka organizacyjna prowadząca studia doktoranckie jest zobowiązana do opłacania składek na ubezpieczenie zdrowotne"},
    {17, "1830 - słuchacz Krajowej szkoły Administracji Publicznej"},
    {18, "1900 - osoba kontynuująca ubezpieczenie emerytalne i rentowe"},
    {19, "2010 - sędzia"},
    {19, "2020 - prokurator, ławnik sądowy, aplikant Krajowego Centrum szkolenia Sadów Powszechnych i Prokuratury"},
    {19, "2030 - sędzia lub prokurator, za którego jest obowiązek płacenia składek na ubezpieczenia społeczne w związku z rozwiązanie lub wygaśnięciem stosunku służbowego"},
    {20, "2110 - dziecko lub uczeń nie podlegajacy ubezpieczeniu zdrowotnemu z innego tytułu"},
    {20, "2120 - słuchacz zakładu kształcenia nauczycieli niepodlegający ubezpieczeniu zdrowotnemu z innego tytułu"},
    {21, "2210 - kombatant, za którego składki zdrowotne ma obowiązek opłacać Urząd do Spraw Kombatantów i Osób Represjonowanych"},
    {21, "2230 - osoba podlegajaca ubezpieczeniu zdrowotnemu z tytułu uprawnienia do świadczeń alimentacyjnych na podstawie ugody sądowej lub prawomocnego orzeczenia sądu"},
    {21, "2240 - członek rady nadzorczej podlegający z tego tytułu ubezpieczeniu zdrowotnemu"},
    {22, "2410 - osoba objęte dobrowolnym ubezpieczeniem zdrowotnym lub wolontariusz niepodlegający ubezpieczeniu zdrowotnemu z innego tytułu, za którego składke na ubezpieczenie  zdrowotne dobrowolnie finansuje korzystajacy, o którym mowa w przepisach o działalnoś"},
    {23, "2500 - emeryt lub rencista zamieszkały w RP, którego składka na ubezpieczenie zdrowotne finansowana jest przez świadczeniobiorcę"},
    {23, "2501 - emeryt lub rencistazamieszały w innym niż RP państwie członkowskim Unii Europejskiej lub państwie członkowskim Europejskiego Porozumienia o Wolnymj Handlu (EFTA), którego składka na ubezpieczenie zdrowotne finansowana jest przez świadczeniobiorcą"},
    {23, "2510 - emeryt lub rencista zamieszkały na terenie RP, którego składka na ubezpieczenie zdrowotne finansowana jest  z budżetu państwa "},
    {23, "2511 - emeryt lub rencista zamieszkały w innym niż RP państwie członkowskim Unii Europejskiej lub państwie członkowskim EFTA, którego składka na ubezpieczenie zdrowotne finansowana jest  z budżetu państwa "},
    {24, "3000 - osoba, za którą należy rozliczyć i opłacać składki lub należne świadczenia w dokumentach rozliczeniowych składanych nie wcześniej niż za następny miesiąc,  po ustaniu tytułu  ubezpieczenia"},
    {25, "5000 - inny tytuł ubezpieczeń"},
};

// Only the first character of an entry goes into the code, as its fifth character. The digits run
// from 0 to 2 and IsInsuranceCode has that range written out, so a new entry here also needs a
// wider range there.
constexpr std::string_view kPensionRights[] = {
    "0 - osoba, która nie ma ustalonego prawa do emerytury lub renty ",
    "1 - osoba, która ma ustalone prawo do emerytury",
    "2 - osoba, która ma ustalone prawo do renty",
};

// The first character becomes the sixth and last of the insurance code. The dash follows some
// digits directly and others after a blank, which does no harm because nothing past the digit is
// read for the code. IsInsuranceCode repeats the range 0 to 4 and must change together with this
// list.
constexpr std::string_view kDisabilities[] = {
    "0 - osoba nie posiadająca orzeczenia o niepełnosprawności, lub osoba, która posiada orzeczenie i przedłożyła go płatnikowi składek",
    "1- osoba, która przedłożyła płatnikowi składek orzeczenie o lekkim stopniu nie pełnosprawnosci ",
    "2- osoba, która przedłożyła płatnikowi składek orzeczenie o umiarkowanym  stopniu nie pełnosprawnosci ",
    "3- osoba, która przedłożyła płatnikowi składek orzeczenie o znacznym stopniu nie pełnosprawnosci ",
    "4- osoba, która przedłożyła płatnikowi składek orzeczenie o niepełnosprawnosci wydawane osobom do 16  roku życia",
};

// The first two characters are the code, and IsIncapacityCode looks them up here, so adding or
// removing an entry changes what it accepts with no other edit. The numbers are not continuous:
// after 16 comes 20, and after 20 comes 31.
constexpr std::string_view kIncapacity[] = {
    "01 - osoba, która nie legitymuje się orzeczeniem o niezdolnosci do pracy",
    "11 - osoba niezdolna do pracy częściowo na czas nieokreślony",
    "12 - osoba niezdolna do pracy częściowo na czas określony",
    "13 - osoba niezdolna do pracy całkowicie na czas nieokreślony",
    "14 - osoba niezdolna do pracy całkowicie na czas określony",
    "15 - osoba całkowicie niezdolna do pracy i samodzielnej egzystencji  na czas nieokreślony",
    "16 - osoba całkowicie niezdolna do pracy i samodzielnej egzystencji  na czas określony",
    "20 - osoba, na rzecz której orzeczono celowość przekwalifikowania zawodowego, ze względu na niezdolność do pracy w dotychczasowym zawodzie",
    "31 - osoba posiadająca orzeczoną III grupę inwalidzką  przyznaną na czas nieokreślony",
    "32 - osoba posiadająca orzeczoną III grupę inwalidzką  przyznaną na czas określony",
    "33 - osoba posiadająca orzeczoną II grupę inwalidzką  przyznaną na czas nieokreślony",
    "34 - osoba posiadająca orzeczoną II grupę inwalidzką  przyznaną na czas określony",
    "35 - osoba posiadająca orzeczoną I grupę inwalidzką  przyznaną na czas nieokreślony",
    "36 - osoba posiadająca orzeczoną I grupę inwalidzką  przyznaną na czas określony",
    "41 - osoba posiadająca stałą lub długotrwałą niezdolność do pracy w gospodarstwie rolnym, gdy przysługuje zasiłek pielęgnacyjny",
    "42 - osoba posiadająca stałą lub długotrwałą niezdolność do pracy w gospodarstwie rolnym, gdy nie przysługuje zasiłek pielęgnacyjny",
};

// Takes up to count characters starting at from, and gives an empty string where the text ends
// before that. The code builders rely on this for a label that is only partly filled: from
// "01102", asking for two characters at place 4 gives just "2", and from "0110" it gives nothing.
std::string Chars(std::string_view s, std::size_t from, std::size_t count) {
  // The test on from is needed because substr throws when the start lies beyond the end of the
  // text. A count that reaches past the end needs no test, since substr shortens it.
  return from < s.size() ? std::string(s.substr(from, count)) : std::string();
}

}  // namespace

// These accessors hand out views of the constant arrays above, not copies. The arrays live as long
// as the program, so a caller may keep a span or an entry's text without owning it.
std::span<const std::string_view> InsuranceTitleGroups() { return kGroups; }
// The titles stand in the order of their groups, so the titles of one group form an unbroken run.
// The number in an entry is a position in InsuranceTitleGroups, not the printed group number:
// title 2410 carries 22 and belongs to the group printed as 24.
std::span<const TitleEntry> InsuranceTitles() { return kTitles; }
// The order matches the digits, so here the position of an entry equals its digit; the same holds
// for Disabilities below.
std::span<const std::string_view> PensionRights() { return kPensionRights; }
std::span<const std::string_view> Disabilities() { return kDisabilities; }
// Here the position is not the code: position 0 holds 01 and position 7 holds 20. The code has to
// be read from the entry's first two characters.
std::span<const std::string_view> IncapacityCodes() { return kIncapacity; }

// Puts a newly picked title into the code and keeps the two digits already chosen. With the label
// "011021" and the entry for 0120 the result is "012021". With an empty label it is just "0120",
// and the two digits are added by later picks.
std::string CodeAfterTitle(std::string_view label, std::string_view entry) {
  // The entry's first four characters are plain digits, so cutting by bytes cannot split a Polish
  // letter in the wording behind them.
  return Chars(entry, 0, 4) + Chars(label, 4, 2);
}

// A new group makes the old title void, so its four places become blanks while the pension right
// and disability digits stay: "011021" turns into "    21". The blanks hold the places, so that
// the digits remain at 4 and 5 for the next pick. Until a title is picked IsInsuranceCode refuses
// the result, as no title starts with blanks.
std::string CodeAfterGroup(std::string_view label) { return "    " + Chars(label, 4, 2); }

// Replaces the fifth character and keeps the title before it and the disability digit after it:
// the label "011001" with the entry for 2 gives "011021". The label must already have its four
// title places, filled or blank, for the digit to land at place 4.
std::string CodeAfterPensionRight(std::string_view label, std::string_view entry) {
  // Place 4 of the old label is left out on purpose, as the entry's digit takes it. If the label
  // has no sixth character yet, the last part is empty and the result has five characters, as with
  // "0110" and 0, which give "01100".
  return Chars(label, 0, 4) + Chars(entry, 0, 1) + Chars(label, 5, 1);
}

// Replaces the last character: the label "011021" with the entry for 4 gives "011024". The label
// must already have five characters, title and pension right, for the digit to land at place 5, so
// on a first fill this pick comes last.
std::string CodeAfterDisability(std::string_view label, std::string_view entry) {
  return Chars(label, 0, 5) + Chars(entry, 0, 1);
}

// Tells whether the code is complete and built from known parts. "011021" passes; "011031" fails
// because the pension right ends at 2, and "019900" fails because no title has 0199. The title's
// group plays no part in the answer.
bool IsInsuranceCode(std::string_view code) {
  // This must come first: the lines below read places 4 and 5 directly, which needs all six
  // characters to be there. It also turns away an empty or half-filled code.
  if (code.size() != 6) return false;
  // Compares only the four leading digits of each entry, so the wording behind them can be
  // corrected without changing which codes are accepted. The digits themselves must stay at the
  // very start of the text.
  const bool title = std::any_of(std::begin(kTitles), std::end(kTitles),
                                 [&](const TitleEntry& e) { return e.text.substr(0, 4) == code.substr(0, 4); });
  // Both digits are checked for range alone, and no pairing of title, pension right and disability
  // is ruled out here.
  return title && code[4] >= '0' && code[4] <= '2' && code[5] >= '0' && code[5] <= '4';
}

// Accepts a code only if it is in the list, since a range test would let the gaps through: "16"
// and "20" pass, "17" does not. An empty code is refused, so a caller for whom the field is
// optional must test for that first.
bool IsIncapacityCode(std::string_view code) {
  // The lengths must agree because the comparison is exact: "1" or "011" never equals the two
  // characters taken from an entry.
  return code.size() == 2 && std::any_of(std::begin(kIncapacity), std::end(kIncapacity),
                                         [&](std::string_view e) { return e.substr(0, 2) == code; });
}

// Gives the name of the first title field that is needed but blank, or an empty view when none is.
// Each title counts only when its own flag is set, so with both flags false the answer is empty
// whatever the titles hold. It looks for blankness alone; whether a filled code is a known one is
// for IsInsuranceCode to say.
std::string_view MissingTitleCode(bool insures_branch, std::string_view title, bool contract_insurance,
                                  std::string_view contract_title) {
  // Finds no character other than a blank, which is true both for an empty text and for one of
  // blanks only, such as the four that CodeAfterGroup gives for an empty label.
  const auto empty = [](std::string_view code) { return code.find_first_not_of(' ') == std::string_view::npos; };
  // Tested first, so when both titles are missing only this field is named and the other comes up
  // on the next call, once this one is filled. The returned view points at a literal and stays
  // valid after the call.
  if (insures_branch && empty(title)) return "KodTUbezp";
  // Reached when the first title is filled or not needed: with "011000" as the title and an empty
  // contract title, both flags set, the answer is this field.
  if (contract_insurance && empty(contract_title)) return "KodTUbezpZlec";
  // The empty view means nothing is missing, so callers test the result with empty().
  return {};
}

}  // namespace didur
