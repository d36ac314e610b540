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
  QString picture_;
  PictureKind kind_ = PictureKind::FreeText;
  bool is_date_ = false;
  int decimals_ = 0;
  int integer_digits_ = 0;
  bool grouped_ = false;
};

}  // namespace didur
