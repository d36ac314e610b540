// Record views of every layout over fuzzed bytes (string lengths beyond
// their field, any 6-byte real), each field's value through the amount
// formats, the amount in words and the code-page conversions. Input: the
// layout's number, the output code page, a picture (a length byte and its
// characters), then the record's bytes (zeros after the input's end).
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "data/amounts.h"
#include "data/globals.h"
#include "data/layouts.h"
#include "data/record_layout.h"
#include "data/text_utils.h"
#include "fuzz/fuzz_support.h"

using namespace didur;

namespace {

const char* const kPictures[] = {"###,###,##0.00", "@@@,@@@.@@", "*##,###.##", "#####", "-###,###.##", "9999.99"};

void Amount(std::string_view picture, double value) {
  for (std::string_view p : {picture, std::string_view(kPictures[0]), std::string_view(kPictures[1]),
                             std::string_view(kPictures[2]), std::string_view(kPictures[3]),
                             std::string_view(kPictures[4]), std::string_view(kPictures[5])}) {
    (void)FormatAmount(p, value);
    (void)FormatAmountOrBlank(p, value);
    (void)FormatTotal(p, value);
    (void)FormatTotalOrBlank(p, value);
  }
  (void)AmountInWords(value);
}

void Text(const std::string& stored) {
  const std::string win = MazoviaToWin1250(stored);
  (void)Win1250ToMazovia(win);
  (void)Utf8ToMazovia(MazoviaToUtf8(stored));
  (void)Utf8ToWin1250(Win1250ToUtf8(win));
  (void)MazoviaToOutput(stored);
  (void)MazoviaToPlainOrCp852(stored);
  (void)ConvertCodePage(stored);
  (void)UpperPl(stored);
  (void)FitStr(stored, 12);
  (void)CenterStr(stored, 30);
  std::string l1, l2, l3;
  WrapInThreeLines(stored, 20, l1, l2, l3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto layouts = AllLayouts();
  const RecordLayout& layout = *layouts[in.Byte() % layouts.size()];
  Data.OutputCodePage = in.Byte() % 4;
  const std::string picture(in.Bytes(in.Byte() % 32));
  std::vector<std::uint8_t> record(std::size_t(std::max(layout.RecordLength(), layout.DataLength())), 0);
  const std::string_view bytes = in.Rest();
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());

  const RecordView view(layout, record.data(), record.size());
  for (int i = 0; i < layout.FieldCount(); ++i) {
    const FieldRef f = layout.At(i);
    try {
      switch (f.type) {
        case SchemaType::String: Text(view.Str(f)); break;
        case SchemaType::Real:
        case SchemaType::Double:
        case SchemaType::DateTime:
        case SchemaType::Currency:
        case SchemaType::Single:
        case SchemaType::Extended: Amount(picture, view.Real(f)); break;
        case SchemaType::Boolean: (void)view.Bool(f); break;
        default: (void)view.Int(f); break;
      }
    } catch (const std::logic_error&) {
      // A type the accessor does not read: the view says so.
    }
  }
  return 0;
}
