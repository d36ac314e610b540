/*
 * Turns template text into a list of positioned elements and later fills that list with values to
 * make printable pages. Parsing goes line by line: each line is split into tokens, handed to the
 * reader for its command, and either adds to the document or leaves one error, after which reading
 * goes on. Fonts, the current page and the page settings carry over from line to line, so
 * statement order matters. Field names are checked separately, against a source of values, and
 * merging resolves conditions and placeholders once for each element.
 */
#include "platform/widgets/print/doc_template.h"

#include <algorithm>

#include <QStringDecoder>

namespace didur {
namespace {

// The quoted flag keeps text apart from syntax: "when" in quotes is a text to print, the bare word
// starts a condition.
struct Token {
  bool quoted = false;
  QString text;
};

// A statement's tokens; '=' and '<>' stand alone even without blanks.
bool Tokenize(const QString& line, std::vector<Token>& out, QString* error) {
  // Blanks are needed only between two bare words: Pole="T" gives the three tokens Pole, = and T,
  // the last one quoted.
  int i = 0;
  const int n = static_cast<int>(line.size());
  while (i < n) {
    const QChar c = line[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == '"') {
      QString text;
      ++i;
      bool closed = false;
      while (i < n) {
        const QChar d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash before any character but n yields that character itself, which covers the
        // quote and the backslash.
        if (d == '\\' && i < n) {
          const QChar e = line[i++];
          text += e == 'n' ? QChar('\n') : e;
        } else {
          text += d;
        }
      }
      if (!closed) {
        *error = QStringLiteral("brak cudzysłowu zamykającego tekst");
        return false;
      }
      out.push_back({true, text});
    } else if (c == '=') {
      out.push_back({false, QStringLiteral("=")});
      ++i;
    } else if (c == '<' && i + 1 < n && line[i + 1] == '>') {
      out.push_back({false, QStringLiteral("<>")});
      i += 2;
    } else {
      QString word;
      // A "<" without ">" after it is an ordinary word character. The branches above have already
      // taken whatever stops this loop, so it consumes at least one character and the outer loop
      // moves on.
      while (i < n && !line[i].isSpace() && line[i] != '"' && line[i] != '=' &&
             !(line[i] == '<' && i + 1 < n && line[i + 1] == '>')) {
        word += line[i++];
      }
      out.push_back({false, word});
    }
  }
  return true;
}

bool IsFieldName(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s) {
    if (!c.isLetterOrNumber() && c != '_') return false;
  }
  return true;
}

// Holds what one template's statements share. The statement readers return false after setting
// error_, and Run alone turns that into an entry with the line number. One instance reads one
// template, since nothing resets the page or the fonts.
class Parser {
 public:
  TemplateParse Run(const QByteArray& bytes);

 private:
  // One statement; false with error_ set when it cannot be read.
  bool Statement(const std::vector<Token>& t);
  bool PageLine(const std::vector<Token>& t);
  bool FontLine(const std::vector<Token>& t);
  bool TextLine(const std::vector<Token>& t);
  bool ShapeLine(const std::vector<Token>& t, TemplateElement::Kind kind);

  bool Number(const std::vector<Token>& t, std::size_t i, double* out, bool non_negative = false);
  bool Condition(const std::vector<Token>& t, std::size_t i, TemplateElement& e);
  bool Pieces(const QString& text, std::vector<TemplatePiece>& out);
  // Returning false lets a reader set the message and give up in a single return statement.
  bool Fail(QString message) {
    error_ = std::move(message);
    return false;
  }

  TemplateParse result_;
  int line_ = 0;
  int page_ = 0;
  bool page_set_ = false;
  QString error_;
  std::vector<std::pair<QString, FontSpec>> fonts_;
  FontSpec default_font_;
};

TemplateParse Parser::Run(const QByteArray& bytes) {
  QByteArray body = bytes;
  // The byte order mark some editors write would otherwise make the first line differ from the
  // header.
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  // A file of nothing but blanks gives the default document, one page without elements, and no
  // error.
  if (body.trimmed().isEmpty()) return result_;
  // Splitting the bytes before decoding cannot cut a character, as a line feed byte never occurs
  // inside a longer UTF-8 sequence.
  const QList<QByteArray> lines = body.split('\n');
  const QByteArray first = lines[0].trimmed();
  // A wrong first line ends the parse with that single error, since the rest could not be read by
  // these rules. The message tells another version of the format from a file that is no template.
  if (first != kTemplateHeader) {
    result_.errors.push_back(
        {1, first.startsWith("DIDUR-TEMPLATE")
                ? QStringLiteral("nieznana wersja wzoru „%1”").arg(QString::fromUtf8(first))
                : QStringLiteral("to nie jest wzór DIDUR (pierwszy wiersz nie brzmi „%1”)").arg(kTemplateHeader)});
    return result_;
  }
  for (line_ = 2; line_ <= static_cast<int>(lines.size()); ++line_) {
    QByteArray raw = lines[line_ - 1];
    if (raw.endsWith('\r')) raw.chop(1);
    // A decoder made anew for each line keeps a badly encoded line from affecting the ones after
    // it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(raw);
    if (utf8.hasError()) {
      result_.errors.push_back({line_, QStringLiteral("tekst nie jest zapisany w UTF-8")});
      continue;
    }
    const QString trimmed = text.trimmed();
    // Only a "#" that opens the line makes a comment; further on it belongs to the statement, as
    // in "fill #E0E0E0". A line that passes here has at least one token, which Statement relies on
    // when it reads t[0].
    if (trimmed.isEmpty() || trimmed.startsWith('#')) continue;
    std::vector<Token> tokens;
    error_.clear();
    if (!Tokenize(trimmed, tokens, &error_) || !Statement(tokens)) result_.errors.push_back({line_, error_});
  }
  // page_ counts from 0, so a "newpage" on the last line still adds an empty page.
  result_.doc.pages = page_ + 1;
  return result_;
}

bool Parser::Statement(const std::vector<Token>& t) {
  if (t[0].quoted) return Fail(QStringLiteral("wiersz zaczyna się od tekstu zamiast polecenia"));
  const QString& command = t[0].text;
  if (command == "page") return PageLine(t);
  if (command == "font") return FontLine(t);
  if (command == "text") return TextLine(t);
  if (command == "line") return ShapeLine(t, TemplateElement::Kind::Line);
  if (command == "box") return ShapeLine(t, TemplateElement::Kind::Box);
  if (command == "newpage") {
    if (t.size() > 1) return Fail(QStringLiteral("po „newpage” nic nie może stać"));
    ++page_;
    return true;
  }
  return Fail(QStringLiteral("nieznane polecenie „%1”").arg(command));
}

// Checks the index itself, so callers may ask for a token past the end and get the message about a
// missing number. out may be overwritten even when the call fails.
bool Parser::Number(const std::vector<Token>& t, std::size_t i, double* out, bool non_negative) {
  if (i >= t.size() || t[i].quoted) return Fail(QStringLiteral("brak liczby"));
  bool ok = false;
  *out = t[i].text.toDouble(&ok);
  if (!ok) return Fail(QStringLiteral("zła liczba „%1”").arg(t[i].text));
  if (non_negative && *out < 0) return Fail(QStringLiteral("ujemny wymiar „%1”").arg(t[i].text));
  return true;
}

bool Parser::PageLine(const std::vector<Token>& t) {
  if (page_set_) return Fail(QStringLiteral("ustawienia strony podano już wcześniej"));
  // Only elements and page breaks close the way for this statement; fonts may be defined before
  // it.
  if (!result_.doc.elements.empty() || page_ > 0) {
    return Fail(QStringLiteral("ustawienia strony muszą stać przed elementami"));
  }
  // Set before the settings are read, so a page line with an error in it still counts as the one
  // allowed. Settings read ahead of the error stay in force.
  page_set_ = true;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const QString& w = t[i].text;
    if (t[i].quoted) return Fail(QStringLiteral("nieoczekiwany tekst w ustawieniach strony"));
    if (w == "A4") continue;
    if (w == "portrait") {
      result_.doc.orientation = PageOrientation::Portrait;
    } else if (w == "landscape") {
      result_.doc.orientation = PageOrientation::Landscape;
    } else if (w == "margins") {
      double m[4];
      // The order left, top, right, bottom is that of the QMarginsF constructor.
      for (int k = 0; k < 4; ++k) {
        if (!Number(t, i + 1 + static_cast<std::size_t>(k), &m[k], true)) return false;
      }
      result_.doc.margins = QMarginsF(m[0], m[1], m[2], m[3]);
      // Skips the four numbers; the loop's own step passes the word itself.
      i += 4;
    } else {
      return Fail(QStringLiteral("nieznane ustawienie strony „%1” (tylko A4, portrait, landscape, margins)").arg(w));
    }
  }
  return true;
}

bool Parser::FontLine(const std::vector<Token>& t) {
  if (t.size() < 4 || t[1].quoted || !t[2].quoted) {
    return Fail(QStringLiteral("czcionka: font nazwa \"krój\" rozmiar [bold] [italic]"));
  }
  FontSpec f;
  f.family = t[2].text;
  if (!Number(t, 3, &f.size, true)) return false;
  // Number has already refused a negative size; this catches zero.
  if (f.size <= 0) return Fail(QStringLiteral("zły rozmiar czcionki"));
  for (std::size_t i = 4; i < t.size(); ++i) {
    if (t[i].text == "bold" && !t[i].quoted) {
      f.bold = true;
    } else if (t[i].text == "italic" && !t[i].quoted) {
      f.italic = true;
    } else {
      return Fail(QStringLiteral("nieznana cecha czcionki „%1”").arg(t[i].text));
    }
  }
  // The default font is also stored under its name, so a text may ask for it explicitly.
  if (t[1].text == "default") default_font_ = f;
  for (auto& [name, spec] : fonts_) {
    if (name == t[1].text) {
      // A redefinition affects only the texts below it, because elements already read hold their
      // own copy of the font.
      spec = f;
      return true;
    }
  }
  fonts_.emplace_back(t[1].text, f);
  return true;
}

// The element is added only after the whole statement has been read, so a failed line leaves
// nothing half-built in the document.
bool Parser::TextLine(const std::vector<Token>& t) {
  TemplateElement e;
  e.kind = TemplateElement::Kind::Text;
  e.line = line_;
  e.page = page_;
  e.font = default_font_;
  double v[4];
  for (int k = 0; k < 4; ++k) {
    // Only width and height must not be negative; x and y may be, which places a text out in the
    // margin.
    if (!Number(t, 1 + static_cast<std::size_t>(k), &v[k], k >= 2)) return false;
  }
  e.rect = QRectF(v[0], v[1], v[2], v[3]);
  std::size_t i = 5;
  // Font and alignment may come in either order, and a repeated one overrides the earlier. The
  // first quoted token ends them. An alignment word is never looked up as a font name.
  for (; i < t.size() && !t[i].quoted; ++i) {
    const QString& w = t[i].text;
    if (w == "left") {
      e.align = TextAlign::Left;
    } else if (w == "center") {
      e.align = TextAlign::Center;
    } else if (w == "right") {
      e.align = TextAlign::Right;
    } else {
      auto font = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& f) { return f.first == w; });
      if (font == fonts_.end()) return Fail(QStringLiteral("nieznana czcionka lub wyrównanie „%1”").arg(w));
      e.font = font->second;
    }
  }
  if (i >= t.size()) return Fail(QStringLiteral("brak tekstu w cudzysłowie"));
  if (!Pieces(t[i].text, e.text)) return false;
  if (!Condition(t, i + 1, e)) return false;
  result_.doc.elements.push_back(std::move(e));
  return true;
}

bool Parser::ShapeLine(const std::vector<Token>& t, TemplateElement::Kind kind) {
  TemplateElement e;
  e.kind = kind;
  e.line = line_;
  e.page = page_;
  const bool box = kind == TemplateElement::Kind::Box;
  double v[4];
  for (int k = 0; k < 4; ++k) {
    // The last two numbers of a line are its end point, not a size, so they may be negative there.
    if (!Number(t, 1 + static_cast<std::size_t>(k), &v[k], box && k >= 2)) return false;
  }
  e.rect = box ? QRectF(v[0], v[1], v[2], v[3]) : QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
  std::size_t i = 5;
  // The width is optional, and a bare word here other than "when" or "fill" is taken for it, so a
  // misspelt word is reported as a bad number.
  if (i < t.size() && !t[i].quoted && t[i].text != "when" && t[i].text != "fill") {
    if (!Number(t, i, &e.width, true)) return false;
    ++i;
  }
  if (box && i < t.size() && t[i].text == "fill" && !t[i].quoted) {
    const QColor colour = i + 1 < t.size() ? QColor(t[i + 1].text) : QColor();
    // QColor also understands colour names such as "red", hence the test for "#". A missing colour
    // is invalid and ends the test before t[i + 1] is read.
    if (!colour.isValid() || !t[i + 1].text.startsWith('#')) {
      return Fail(QStringLiteral("wypełnienie: fill #RRGGBB"));
    }
    e.fill = colour;
    i += 2;
  }
  if (!Condition(t, i, e)) return false;
  result_.doc.elements.push_back(std::move(e));
  return true;
}

// Also serves as the check for the end of a statement: no tokens left means no condition, and
// anything but a complete "when" is an error. The exact token count refuses words after the value.
bool Parser::Condition(const std::vector<Token>& t, std::size_t i, TemplateElement& e) {
  if (i >= t.size()) return true;
  if (t[i].quoted || t[i].text != "when") return Fail(QStringLiteral("nieoczekiwane „%1”").arg(t[i].text));
  if (t.size() != i + 4 || t[i + 1].quoted || !IsFieldName(t[i + 1].text) || t[i + 2].quoted ||
      (t[i + 2].text != "=" && t[i + 2].text != "<>") || !t[i + 3].quoted) {
    return Fail(QStringLiteral("warunek: when Pole = \"wartość\" lub when Pole <> \"wartość\""));
  }
  e.when = TemplateCondition{t[i + 1].text, t[i + 2].text == "=", t[i + 3].text};
  return true;
}

bool Parser::Pieces(const QString& text, std::vector<TemplatePiece>& out) {
  QString literal;
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = text[i];
    // Doubled braces are tested first, from left to right. "{{{A}}}" gives the literal "{", the
    // field A and the literal "}".
    if ((c == '{' || c == '}') && i + 1 < n && text[i + 1] == c) {
      literal += c;
      ++i;
    } else if (c == '{') {
      // The placeholder ends at the nearest closing brace, so neither field nor picture can
      // contain one.
      const int close = text.indexOf('}', i + 1);
      if (close < 0) return Fail(QStringLiteral("niezamknięty znacznik pola „{”"));
      const QString inside = text.mid(i + 1, close - i - 1);
      const int bar = inside.indexOf('|');
      // Only the first bar divides, and only the field name is trimmed; the picture is kept
      // exactly as written.
      Placeholder p{(bar < 0 ? inside : inside.left(bar)).trimmed(), bar < 0 ? QString() : inside.mid(bar + 1)};
      if (!IsFieldName(p.field)) return Fail(QStringLiteral("zły znacznik pola „{%1}”").arg(inside));
      if (!literal.isEmpty()) out.emplace_back(std::move(literal));
      // A moved-from string has no promised content, so it is cleared before the next literal is
      // gathered.
      literal.clear();
      out.emplace_back(std::move(p));
      i = close;
    } else if (c == '}') {
      return Fail(QStringLiteral("„}” bez „{” (nawias w tekście pisze się „}}”)"));
    } else {
      literal += c;
    }
  }
  if (!literal.isEmpty()) out.emplace_back(std::move(literal));
  return true;
}

// Blanks at the end of the field's value do not count, so a value padded to "T  " meets the
// condition = "T", and one of blanks alone equals the empty text. For "<>" equal is false, and the
// comparison is thereby reversed.
bool ConditionHolds(const TemplateCondition& c, const TemplateValues& values) {
  QString value = values.Text(c.field, {});
  while (value.endsWith(' ')) value.chop(1);
  return (value == c.value) == c.equal;
}

}  // namespace

// The line number goes in first, so a "%1" inside the message is left as it is.
QString TemplateError::Text() const { return QStringLiteral("wiersz %1: %2").arg(line).arg(message); }

TemplateParse ParseTemplate(const QByteArray& bytes) { return Parser().Run(bytes); }

// Kept apart from parsing because it needs the values; a template can be read without them. A name
// used several times is reported for each use, and an element's placeholders come before its
// condition.
std::vector<TemplateError> CheckTemplateFields(const DocTemplate& doc, const TemplateValues& values) {
  std::vector<TemplateError> errors;
  auto check = [&](int line, const QString& field) {
    if (!values.Has(field)) errors.push_back({line, QStringLiteral("nieznane pole „%1”").arg(field)});
  };
  for (const TemplateElement& e : doc.elements) {
    for (const TemplatePiece& piece : e.text) {
      if (const auto* p = std::get_if<Placeholder>(&piece)) check(e.line, p->field);
    }
    if (e.when) check(e.line, e.when->field);
  }
  return errors;
}

std::vector<PrintPage> MergeTemplate(const DocTemplate& doc, const TemplateValues& values) {
  // The pages exist before any element is placed, so one whose elements all drop out is still
  // returned, blank.
  std::vector<PrintPage> pages(static_cast<std::size_t>(std::max(doc.pages, 1)), PrintPage(doc.orientation));
  const QPointF origin(doc.margins.left(), doc.margins.top());
  for (const TemplateElement& e : doc.elements) {
    if (e.when && !ConditionHolds(*e.when, values)) continue;
    // Relies on e.page being below doc.pages. The parser ensures it by taking the count from the
    // last page number; a document built by other means must keep to it too.
    PrintPage& page = pages[static_cast<std::size_t>(e.page)];
    // Template coordinates start inside the margins, so the left and top margins are added here.
    // The right and bottom ones play no part in placing.
    const QRectF rect = e.rect.translated(origin);
    switch (e.kind) {
      case TemplateElement::Kind::Text: {
        QString text;
        for (const TemplatePiece& piece : e.text) {
          if (const auto* literal = std::get_if<QString>(&piece)) {
            text += *literal;
          } else {
            const auto& p = std::get<Placeholder>(piece);
            if (values.Has(p.field)) text += values.Text(p.field, p.picture);
          }
        }
        page.Add(TextElement{{}, false, rect, e.font, e.align, true, text});
        break;
      }
      case TemplateElement::Kind::Line:
        page.Add(LineElement{rect.topLeft(), rect.bottomRight(), e.width});
        break;
      case TemplateElement::Kind::Box:
        page.Add(BoxElement{{}, rect, e.width, e.fill});
        break;
    }
  }
  return pages;
}

}  // namespace didur
