#pragma once
// Document templates: the employment contract, the work certificate and the
// contract documents, which the clerk may redesign. A template is UTF-8 text,
// one statement a line:
//
//   DIDUR-TEMPLATE 1                      the format and its version, always line 1
//   # a comment                           blank lines and lines from "#" count for nothing
//   page A4 portrait margins 20 15 20 15  orientation; margins left, top, right, bottom
//   font title "Arial" 14 bold            a named font: family, points, bold, italic
//   font default "Times New Roman" 11     the font of texts that name none (else Arial 10)
//   text 0 0 170 10 title center "UMOWA"  x y w h [font] [left|center|right] "text"
//   line 0 12 170 12 0.3                  x1 y1 x2 y2 [width]
//   box 0 14 170 30 0.5 fill #E0E0E0      x y w h [width] [fill #RRGGBB]
//   newpage                               what follows goes on the next page
//
// Millimetres, from the top-left corner inside the margins; a text wraps
// inside its box. In quotes, \" \\ and \n (a line break) are escapes. Texts
// hold placeholders {Field} and {Field|picture} (a number written with the
// picture); "{{" and "}}" are braces. Any element may end with a condition:
// when Field = "T" or when Field <> "T". The page line, when there is one,
// comes before the first element. An empty file is an empty template.
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QMarginsF>
#include <QStringList>

#include "platform/widgets/print/page.h"

namespace didur {

struct TemplateError {
  int line;  // from 1
  QString message;
  // "wiersz 3: nieznane pole „Wynagrodz”"
  QString Text() const;
};

struct Placeholder {
  QString field;
  QString picture;  // empty: the value as it stands
};

// Literal text and placeholders in order.
using TemplatePiece = std::variant<QString, Placeholder>;

struct TemplateCondition {
  QString field;
  bool equal = true;  // "=", else "<>"
  QString value;
};

struct TemplateElement {
  enum class Kind { Text, Line, Box };
  Kind kind = Kind::Text;
  int line = 0;  // where it stands in the file
  int page = 0;  // from 0
  QRectF rect;   // text and box; a line runs from rect's top-left to bottom-right
  FontSpec font;
  TextAlign align = TextAlign::Left;
  std::vector<TemplatePiece> text;
  double width = 0.2;  // line width or box border
  std::optional<QColor> fill;
  std::optional<TemplateCondition> when;
};

struct DocTemplate {
  PageOrientation orientation = PageOrientation::Portrait;
  QMarginsF margins{20, 15, 20, 15};
  int pages = 1;
  std::vector<TemplateElement> elements;
};

struct TemplateParse {
  DocTemplate doc;                    // every statement that could be read
  std::vector<TemplateError> errors;  // in line order
  bool ok() const { return errors.empty(); }
};

TemplateParse ParseTemplate(const QByteArray& bytes);

// What the placeholders and conditions of a template read.
class TemplateValues {
 public:
  virtual ~TemplateValues() = default;
  // Whether a value of that name exists (any letter case).
  virtual bool Has(const QString& field) const = 0;
  // The text a placeholder prints; a number is written with the picture.
  virtual QString Text(const QString& field, const QString& picture) const = 0;
  // The names as their source declares them.
  virtual QStringList Fields() const = 0;
};

// An error for every placeholder or condition that names no value.
std::vector<TemplateError> CheckTemplateFields(const DocTemplate& doc, const TemplateValues& values);

// The template's pages filled with the values: elements whose condition
// fails are left out, placeholders naming no value print nothing.
std::vector<PrintPage> MergeTemplate(const DocTemplate& doc, const TemplateValues& values);

// The first line of every template.
inline constexpr char kTemplateHeader[] = "DIDUR-TEMPLATE 1";

}  // namespace didur
