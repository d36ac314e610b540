#pragma once
// Reads a PDF back for tests through poppler's command-line tools: the text
// as pdftotext lays it out, the page count, and every word with its box.
#include <string>
#include <utility>
#include <vector>

namespace didur::testing {

// pdftotext -layout of the whole file or of one page (from 1); empty when
// the file cannot be read.
std::string PdfText(const std::string& pdf, int page = 0);
int PdfPageCount(const std::string& pdf);

struct PdfWord {
  int page;  // from 1
  double x_min, y_min, x_max, y_max;  // mm from the page's top-left corner
  std::string text;
  double x_mid() const { return (x_min + x_max) / 2; }
  double y_mid() const { return (y_min + y_max) / 2; }
};
// Each page's width and height in mm, in order.
struct PdfPageSize {
  double width, height;
};
std::vector<PdfPageSize> PdfPageSizes(const std::string& pdf);

// Every word of the file (pdftotext -bbox).
std::vector<PdfWord> PdfWords(const std::string& pdf);

// The words on the line of `first` whose left edge lies from x_from to
// x_to, left to right, joined by blanks: an amount printed with blanks
// between its thousands reads back as it was printed.
std::string LineText(const std::vector<PdfWord>& words, const PdfWord& first, double x_from, double x_to);

// An amount as the printed forms show it, to the grosz: "49 017,96".
std::string FormAmountText(double value);

// The names of the fonts the file uses, and whether each is embedded
// (pdffonts): "LiberationSans" -> true.
std::vector<std::pair<std::string, bool>> PdfFonts(const std::string& pdf);

}  // namespace didur::testing
