#pragma once
// What the clerk typed or pasted, on its way from a window into the data
// files: stored so that it reads back as typed. Text the files keep in
// Mazovia first takes the plain forms of the typographic signs (PlainSigns,
// text_utils.h); a sign its code page still cannot keep as itself is refused
// by name before anything is stored, never stored as another letter.
#include <functional>
#include <string>
#include <string_view>

#include <QString>

class QWidget;

namespace didur {

// How the window's texts are stored: converted to Mazovia, or as typed in
// Windows-1250 (the children, previous employment, notes and the PIT
// windows' text boxes).
enum class StoredAs { Mazovia, Typed };

// "Znaku „§” nie można zapisać w zbiorach danych: Nazwisko"; a sign that
// shows no mark is named by its number ("U+200B").
std::string UnkeptSignMessage(char32_t sign, std::string_view field);

// One typed text outside a window's fields (a grid's cell): text takes its
// plain forms (stored in Mazovia); the message refusing its first sign the
// files cannot keep, empty when there is none.
std::string KeepTypedText(QString& text, std::string_view field, StoredAs as = StoredAs::Mazovia);

// Before a save reads its window: each text field the clerk typed or pasted
// into takes its plain forms (stored in Mazovia); the first that still holds
// a sign the files cannot keep is refused with the message above, its tab
// brought forward and the field focused, and the answer is false. A field
// is named by field_name when it gives a name, else by its label.
using FieldNamer = std::function<std::string(const QWidget* field)>;
bool TypedSignsKept(QWidget* window, StoredAs as = StoredAs::Mazovia, const FieldNamer& field_name = {});

}  // namespace didur
