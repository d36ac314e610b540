// Document templates of fuzzed bytes: read, their fields checked, merged
// with values and every page painted. Every name with an even number of
// characters has a value; a placeholder's picture formats an amount.
#include <cstdint>
#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "data/amounts.h"
#include "fuzz/fuzz_support.h"
#include "platform/widgets/print/doc_template.h"
#include "platform/widgets/print/page_renderer.h"

using namespace didur;

namespace {

class EvenNames : public TemplateValues {
 public:
  bool Has(const QString& field) const override { return field.size() % 2 == 0; }
  QString Text(const QString& field, const QString& picture) const override {
    if (!Has(field)) return {};
    if (picture.isEmpty()) return field + QStringLiteral(" zażółć");
    return QString::fromStdString(FormatAmount(picture.toStdString(), -1234567.891));
  }
  QStringList Fields() const override { return {QStringLiteral("Pesel"), QStringLiteral("NumerUmowy")}; }
};

}  // namespace

namespace {
QApplication* application = nullptr;
}  // namespace

extern "C" void DidurFuzzReplayDone() {
  delete application;
  application = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  application = new QApplication(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TemplateParse parsed = ParseTemplate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const EvenNames values;
  (void)CheckTemplateFields(parsed.doc, values);
  const std::vector<PrintPage> pages = MergeTemplate(parsed.doc, values);
  // A small sheet: what is painted matters, not how sharp.
  QImage sheet(105, 149, QImage::Format_RGB32);
  for (std::size_t i = 0; i < pages.size() && i < 8; ++i) {
    QPainter painter(&sheet);
    RenderPage(painter, pages[i], 0.5);
  }
  return 0;
}
