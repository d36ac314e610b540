/*
 * Breaks a picture down once, in the constructor, into a kind, digit counts and flags; the other
 * methods only read those and work on text the caller holds. Template text is matched by position:
 * character i of the text belongs to character i of the picture, which is why Normalize runs first
 * where a text may have another length. Type changes the caller's Edit one character at a time,
 * and TypeRun repeats it over a run of keys to choose between readings of a date. Parsing and
 * formatting turn the same text into dates and numbers and back.
 */
#include "platform/widgets/picture_mask.h"

#include <cmath>

#include <QRegularExpression>

namespace didur {

namespace {

bool IsDatePlace(QChar c) { return c == u'y' || c == u'm' || c == u'd'; }
bool IsTextPlace(QChar c) { return c == u'X' || c == u'9'; }
bool IsNumberPlace(QChar c) { return c == u'#' || c == u'@'; }

// "yyyy-mm-dd", "dd-mm-yyyy".
constexpr qsizetype kWholeDateLength = 10;

}  // namespace

PictureMask::PictureMask(const QString& picture) {
  // Slashes are replaced before anything is classified, so every later comparison with a literal
  // sees the system's separator: "yy/mm/dd" is kept as "yy-mm-dd".
  for (QChar c : picture) picture_ += c == u'/' ? kDateSeparator : c;
  bool literals = false;
  bool numbers = false;
  for (QChar c : picture_) {
    if (IsDatePlace(c)) is_date_ = true;
    else if (IsNumberPlace(c)) numbers = true;
    else if (!IsTextPlace(c)) literals = true;
  }
  // Number places outrank literals, since the "," and "." of "###,###.##" were counted as literals
  // above; date letters outrank both.
  if (numbers && !is_date_) {
    kind_ = PictureKind::Number;
    const int point = picture_.indexOf(u'.');
    // "###,###.##" has its point at 7, which gives six integer digits and two decimals; the comma
    // is skipped as no place.
    for (int i = 0; i < picture_.size(); ++i) {
      if (!IsNumberPlace(picture_[i])) continue;
      if (point >= 0 && i > point) ++decimals_;
      else ++integer_digits_;
    }
    grouped_ = picture_.left(point < 0 ? picture_.size() : point).contains(u',');
  } else if (is_date_ || literals) {
    kind_ = PictureKind::Template;
  }
  // The count rules out "yyyy", where "yy" is found too. Only a picture with exactly two adjacent
  // y's gets a position; all others keep -1.
  const int year = picture_.indexOf(QStringLiteral("yy"));
  if (year >= 0 && picture_.count(u'y') == 2) two_digit_year_ = year;
}

// The places of number pictures are not slots, so the template methods see such a picture as
// literals throughout.
bool PictureMask::IsSlot(int pos) const {
  if (pos < 0 || pos >= picture_.size()) return false;
  const QChar c = picture_[pos];
  return IsDatePlace(c) || IsTextPlace(c);
}

bool PictureMask::Accepts(int pos, QChar c) const {
  if (!IsSlot(pos)) return false;
  if (picture_[pos] == u'X') return c.isPrint();
  return c >= u'0' && c <= u'9';
}

bool PictureMask::AcceptsFree(int pos, QChar c) const {
  if (pos < 0 || pos >= picture_.size()) return false;
  if (picture_[pos] == u'9') return c >= u'0' && c <= u'9';
  return c.isPrint();
}

QString PictureMask::Blank() const { return Normalize(QString()); }

// Characters are never shifted to skip a literal: "060401" in "yy-mm-dd" becomes "06-40-  ",
// because the third character falls on the separator and is dropped. Undivided digits have to go
// through TypeRun instead. A character its place refuses leaves a blank there.
QString PictureMask::Normalize(const QString& text) const {
  QString out(picture_.size(), u' ');
  for (int i = 0; i < picture_.size(); ++i) {
    if (!IsSlot(i)) out[i] = picture_[i];
    else if (i < text.size() && Accepts(i, text[i])) out[i] = text[i];
  }
  return out;
}

bool PictureMask::Conforms(const QString& text) const {
  if (text.size() != picture_.size()) return false;
  for (int i = 0; i < picture_.size(); ++i) {
    // A blank passes in any slot, digit places included, so a half-filled template still conforms;
    // a literal must match exactly.
    if (IsSlot(i) ? (text[i] != u' ' && !Accepts(i, text[i])) : text[i] != picture_[i])
      return false;
  }
  return true;
}

bool PictureMask::IsBlank(const QString& text) const { return Normalize(text) == Blank(); }

int PictureMask::NextSlot(int pos) const {
  for (int i = std::max(pos, 0); i < picture_.size(); ++i)
    if (IsSlot(i)) return i;
  return picture_.size();
}

int PictureMask::PrevSlot(int pos) const {
  for (int i = std::min(pos, static_cast<int>(picture_.size())) - 1; i >= 0; --i)
    if (IsSlot(i)) return i;
  return -1;
}

// The literal tests come before the free place because an "X" place would accept the separator as
// ordinary text. A refused character leaves edit untouched, even when the caret was taken as 0 for
// the attempt.
PictureMask::Typed PictureMask::Type(Edit& edit, QChar c) const {
  int cur = edit.cursor;
  if (cur >= length() && !edit.typed_to_end) cur = 0;
  // The separator the caret has just passed ("2006-", "30-"): taken as
  // typed, the caret stays.
  if (cur > 0 && !IsSlot(cur - 1) && picture_[cur - 1] == c) return Typed::Separator;
  int literal = cur;
  while (literal < length() && IsSlot(literal)) ++literal;
  // The picture's next literal, typed before its place ("6-" in a date):
  // the caret jumps to the part after it.
  if (literal < length() && picture_[literal] == c) {
    // "6-" in "yy-mm-dd": the 6 moves the caret to 1, the scan finds the separator at 2 and the
    // caret goes to 3. The skipped place keeps what it held.
    edit.cursor = NextSlot(literal + 1);
    edit.typed_to_end = edit.cursor == length();
    return Typed::Separator;
  }
  const int pos = NextSlot(cur);
  if (pos >= length() || !Accepts(pos, c)) return Typed::Refused;
  edit.text[pos] = c;
  edit.cursor = NextSlot(pos + 1);
  edit.typed_to_end = edit.cursor == length();
  return Typed::Placed;
}

// Tries three readings in order: the picture as it stands, a whole written date, then a four-digit
// year. The first wins outright if it refuses no key, so a short run such as "200604" is never
// reinterpreted.
PictureMask::Edit PictureMask::TypeRun(const QString& base, const QString& keys) const {
  Edit narrow{Normalize(base), 0, false};
  int narrow_refused = 0;
  for (QChar k : keys) narrow_refused += Type(narrow, k) == Typed::Refused;
  if (narrow_refused == 0) return narrow;
  // A whole date as the clerk writes it, in either order; keys after it are
  // refused as keys past the end are.
  if (const std::optional<QString> date = WholeDate(keys.left(kWholeDateLength))) return {*date, length(), true};
  if (!HasTwoDigitYear()) return narrow;
  // The keys prove a four-digit year when, read so, they lose less than the
  // two-digit reading does (digits past the end, a separator after four
  // digits of the year) and the year reads as one of the 1900s or 2000s.
  const PictureMask wide = WithFourDigitYear();
  // This reading starts from blank places, so nothing of base carries over into it.
  Edit four{wide.Blank(), 0, false};
  int wide_refused = 0;
  for (QChar k : keys) wide_refused += wide.Type(four, k) == Typed::Refused;
  const QString century = four.text.mid(two_digit_year_, 2);
  // "20060401" in "yy-mm-dd": the narrow reading fills "20-06-04" and refuses two keys, the wide
  // one refuses none and its century is "20", so the result is "06-04-01". On a tie the narrow
  // reading stands.
  if (wide_refused >= narrow_refused || (century != u"19" && century != u"20")) return narrow;
  return {FromFourDigitYear(four.text), CursorFromFourDigitYear(four.cursor), four.typed_to_end};
}

// Only the shape of the date is tested here; whether the day exists in the calendar is decided by
// ParseDate.
std::optional<QString> PictureMask::WholeDate(const QString& text) const {
  const qsizetype year_places = picture_.count(u'y');
  if ((year_places != 2 && year_places != 4) || !picture_.contains(u'm') || !picture_.contains(u'd'))
    return std::nullopt;
  static const QRegularExpression year_first(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  static const QRegularExpression year_last(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{4})$"));
  const QString t = text.trimmed();
  QString parts[3];  // year, month, day
  if (const QRegularExpressionMatch m = year_first.match(t); m.hasMatch()) {
    parts[0] = m.captured(1);
    parts[1] = m.captured(2);
    parts[2] = m.captured(3);
  } else if (const QRegularExpressionMatch l = year_last.match(t); l.hasMatch()) {
    parts[0] = l.captured(3);
    parts[1] = l.captured(2);
    parts[2] = l.captured(1);
  } else {
    return std::nullopt;
  }
  const QString& year = parts[0];
  const QString& month = parts[1];
  const QString& day = parts[2];
  // Starting from the picture keeps the literals in place while the letters are overwritten. With
  // "yy" the year is read from its third digit, so 2006 gives "06"; with "yyyy" from its first.
  QString out = picture_;
  // A two-digit year takes the year's last two digits.
  int taken[3] = {4 - static_cast<int>(year_places), 0, 0};
  for (int i = 0; i < length(); ++i) {
    const QChar p = picture_[i];
    if (p == u'y') out[i] = year[taken[0]++];
    else if (p == u'm') out[i] = month[taken[1]++];
    else if (p == u'd') out[i] = day[taken[2]++];
  }
  return out;
}

PictureMask PictureMask::WithFourDigitYear() const {
  QString wide = picture_;
  // The copy then has four y's and so no two-digit year of its own.
  wide.insert(two_digit_year_, QStringLiteral("yy"));
  return PictureMask(wide);
}

QString PictureMask::FromFourDigitYear(const QString& wide) const {
  QString out = wide;
  out.remove(two_digit_year_, 2);
  return out;
}

int PictureMask::CursorFromFourDigitYear(int wide_cursor) const {
  // In "dd-mm-yy" the year stands at 6. Wide carets 7 and 8, inside or just after the century,
  // both come back to 6; 9 gives 7 and the end, 10, gives 8.
  if (wide_cursor <= two_digit_year_) return wide_cursor;
  return std::max(two_digit_year_, wide_cursor - 2);
}

std::optional<QDate> PictureMask::ParseDate(const QString& text, int epoch) const {
  if (!is_date_) return std::nullopt;
  QString year, month, day;
  const QString t = Normalize(text);
  for (int i = 0; i < picture_.size(); ++i) {
    QString* part = picture_[i] == u'y' ? &year : picture_[i] == u'm' ? &month
                    : picture_[i] == u'd' ? &day : nullptr;
    if (part) *part += t[i];
  }
  // After Normalize a date place holds a digit or a blank, so the test for blanks is enough before
  // toInt. A part filled only halfway makes the whole date unreadable.
  auto number = [](const QString& digits) -> std::optional<int> {
    if (digits.isEmpty() || digits.contains(u' ')) return std::nullopt;
    return digits.toInt();
  };
  int y = QDate::currentDate().year();
  int m = 1;
  int d = 1;
  if (!year.isEmpty()) {
    auto v = number(year);
    if (!v) return std::nullopt;
    y = *v;
    if (year.size() <= 2) {
      // The century that puts the year into [epoch, epoch + 99].
      y += epoch - epoch % 100;
      // With epoch 1930, 45 becomes 1945 and stays, while 06 becomes 1906, falls below the epoch
      // and moves to 2006.
      if (y < epoch) y += 100;
    }
  }
  if (!month.isEmpty()) {
    auto v = number(month);
    if (!v) return std::nullopt;
    m = *v;
  }
  if (!day.isEmpty()) {
    auto v = number(day);
    if (!v) return std::nullopt;
    d = *v;
  }
  QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString PictureMask::FormatDate(const QDate& date) const {
  if (!date.isValid()) return Blank();
  // Each run of a letter takes the last digits of its part.
  QString out = picture_;
  // Runs are found in picture_, not in out, because digits already written would hide the letters.
  // Zeros on the left cover short values, so April in "mm" is "04", and 2006 in "yy" loses its
  // first two digits.
  auto fill = [&](QChar letter, int value) {
    for (int end = picture_.size() - 1; end >= 0; --end) {
      if (picture_[end] != letter) continue;
      int start = end;
      while (start > 0 && picture_[start - 1] == letter) --start;
      const QString digits = QString::number(value).rightJustified(end - start + 1, u'0');
      for (int i = start; i <= end; ++i) out[i] = digits[digits.size() - (end - i) - 1];
      end = start;
    }
  };
  fill(u'y', date.year());
  fill(u'm', date.month());
  fill(u'd', date.day());
  return out;
}

QString PictureMask::FormatNumber(double value) const {
  // Formatting for display only; the value itself is never rounded here.
  QString digits = QString::number(std::fabs(value), 'f', decimals_);
  // The sign is decided on the rounded digits: -0.004 with two decimals prints "0,00", not
  // "-0,00".
  const bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
  const int point = digits.indexOf(u'.');
  QString integer = point < 0 ? digits : digits.left(point);
  const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
  if (grouped_) {
    // Inserting from the right keeps the remaining positions valid: "1234567" is split at 4, then
    // at 1. The picture's digit count does not limit the number, so a longer one is printed in
    // full.
    for (int i = integer.size() - 3; i > 0; i -= 3) integer.insert(i, QChar(0xA0));
  }
  QString out = (negative ? QStringLiteral("-") : QString()) + integer;
  if (decimals_ > 0) out += u',' + fraction;
  return out;
}

std::optional<double> PictureMask::ParseNumber(const QString& text) {
  QString t;
  for (QChar c : text) {
    if (c == u' ' || c == QChar(0xA0)) continue;
    t += c == u',' ? u'.' : c;
  }
  if (t.isEmpty()) return 0.0;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

}  // namespace didur
