#pragma once
// Entry pictures of the system's fields.
//
// Picture characters:
//   X       any character            9       a digit
//   y m d   digits of a date's year, month and day
//   # @     digits of an amount or count ("," groups thousands, "." marks the
//           decimals: "###,###.##", "##,###,###", "###,###"); shown as the
//           display formats show amounts: no-break space between thousands,
//           decimal comma
//   /       the date separator of the system ("-")
//   other   a literal shown in place ("99-999", "9999-99", "yy-mm-dd")
//
// A field whose picture has literals or date digits is edited in place: its
// text always has the picture's length, literals stand where the picture has
// them and empty places are blanks, so an empty date reads "  -  -  ". Free
// text ("X" or "9" pictures without literals) is ordinary text of at most the
// picture's length, blanks kept as typed.
//
// Typing into a template (Type): a character that is the literal just passed
// or the picture's next literal is taken as that literal ("30-001" in
// "XX-XXX", "6-" in a date) before it is offered to a free place; the caret
// jumps the literals. A date with a two-digit year takes a year typed with
// four digits when the keys prove it (TypeRun): "2006-04-01", "20060401" or
// "01-04-2006" in "yy-mm-dd" give "06-04-01", while "200604" stays
// "20-06-04". A date with a four-digit year reads a whole date written in
// the other order as the date it is: "2006-04-01" in "dd-mm-yyyy" gives
// "01-04-2006".
#include <optional>

#include <QDate>
#include <QString>

namespace didur {

inline constexpr QChar kDateSeparator = u'-';

enum class PictureKind {
  FreeText,  // "X"/"9" only: text up to the picture's length
  Template,  // literals in place ("99-999", "9999-99", dates)
  Number,    // "#" pictures: a real or integer value
};

class PictureMask {
 public:
  explicit PictureMask(const QString& picture = QString());

  const QString& picture() const { return picture_; }
  PictureKind kind() const { return kind_; }
  bool IsDate() const { return is_date_; }
  int length() const { return picture_.size(); }

  // Template pictures.
  bool IsSlot(int pos) const;
  bool Accepts(int pos, QChar c) const;
  QString Blank() const;
  // Fits any text to the picture: places keep their characters, literals are
  // forced, a shorter text is filled with blanks, a longer one cut.
  QString Normalize(const QString& text) const;
  bool IsBlank(const QString& text) const;
  bool Conforms(const QString& text) const;
  // First slot at or after pos (length() when none), last slot before pos (-1).
  int NextSlot(int pos) const;
  int PrevSlot(int pos) const;

  // A template being typed into: its text, the caret, and whether typing
  // (not a click or a key that moves the caret) took the caret to the end.
  struct Edit {
    QString text;
    int cursor = 0;
    bool typed_to_end = false;
  };
  enum class Typed { Placed, Separator, Refused };
  // One typed character. A caret put at the end (not by typing) starts over
  // at the first place; one that typing took there refuses what follows.
  Typed Type(Edit& edit, QChar c) const;
  // Keys typed in one go from the first place of base.
  Edit TypeRun(const QString& base, const QString& keys) const;
  // A whole date written "yyyy-mm-dd" or "dd-mm-yyyy" (pasted, or typed
  // in either order into a date with a day, a month and a year), in this
  // picture; nullopt for any other text or picture.
  std::optional<QString> WholeDate(const QString& text) const;

  // Free-text pictures: whether c may stand at position pos of the text.
  bool AcceptsFree(int pos, QChar c) const;

  // Date pictures. Two-digit years fall in [epoch, epoch + 99]; a part that
  // the picture lacks comes from today (year) or is 1 (month, day).
  std::optional<QDate> ParseDate(const QString& text, int epoch) const;
  QString FormatDate(const QDate& date) const;

  // Number pictures.
  int Decimals() const { return decimals_; }
  int IntegerDigits() const { return integer_digits_; }
  bool Grouped() const { return grouped_; }
  QString FormatNumber(double value) const;
  // The value of a typed number: blanks and group separators ignored, "," or
  // "." as the decimal point; empty text is 0. nullopt when it is no number.
  static std::optional<double> ParseNumber(const QString& text);

 private:
  // Dates with a two-digit year ("yy-mm-dd", "dd-mm-yy"): the same picture
  // with a four-digit year, and its text and caret brought back to this one.
  bool HasTwoDigitYear() const { return two_digit_year_ >= 0; }
  PictureMask WithFourDigitYear() const;
  QString FromFourDigitYear(const QString& wide) const;
  int CursorFromFourDigitYear(int wide_cursor) const;

  QString picture_;
  PictureKind kind_ = PictureKind::FreeText;
  int two_digit_year_ = -1;  // where the "yy" of such a date stands
  bool is_date_ = false;
  int decimals_ = 0;
  int integer_digits_ = 0;
  bool grouped_ = false;
};

}  // namespace didur
