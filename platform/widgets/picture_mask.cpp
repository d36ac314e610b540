#include "platform/widgets/picture_mask.h"

#include <cmath>

#include <QRegularExpression>

namespace didur {

namespace {

bool IsDatePlace(QChar c) { return c == u'y' || c == u'm' || c == u'd'; }
bool IsTextPlace(QChar c) { return c == u'X' || c == u'9'; }
bool IsNumberPlace(QChar c) { return c == u'#' || c == u'@'; }

}  // namespace

PictureMask::PictureMask(const QString& picture) {
  for (QChar c : picture) picture_ += c == u'/' ? kDateSeparator : c;
  bool literals = false;
  bool numbers = false;
  for (QChar c : picture_) {
    if (IsDatePlace(c)) is_date_ = true;
    else if (IsNumberPlace(c)) numbers = true;
    else if (!IsTextPlace(c)) literals = true;
  }
  if (numbers && !is_date_) {
    kind_ = PictureKind::Number;
    const int point = picture_.indexOf(u'.');
    for (int i = 0; i < picture_.size(); ++i) {
      if (!IsNumberPlace(picture_[i])) continue;
      if (point >= 0 && i > point) ++decimals_;
      else ++integer_digits_;
    }
    grouped_ = picture_.left(point < 0 ? picture_.size() : point).contains(u',');
  } else if (is_date_ || literals) {
    kind_ = PictureKind::Template;
  }
}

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

std::optional<QDate> PictureMask::ParseDate(const QString& text, int epoch) const {
  if (!is_date_) return std::nullopt;
  QString year, month, day;
  const QString t = Normalize(text);
  for (int i = 0; i < picture_.size(); ++i) {
    QString* part = picture_[i] == u'y' ? &year : picture_[i] == u'm' ? &month
                    : picture_[i] == u'd' ? &day : nullptr;
    if (part) *part += t[i];
  }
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
  const bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
  const int point = digits.indexOf(u'.');
  QString integer = point < 0 ? digits : digits.left(point);
  const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
  if (grouped_) {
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
