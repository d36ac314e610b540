// Draws the main window's picture and writes it as a progressive JPEG of
// three components, 1000 x 750: the words DIDUR and PŁACE embossed on light
// grey, scattered in rows. Run through scripts/make-menu-picture; the
// output is committed as shell/menu_picture.jpg.
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 750;

// A fixed sequence, so the picture comes out the same every time.
std::uint32_t g_seed = 20061;
int Jitter(int range) {
  g_seed = g_seed * 1103515245u + 12345u;
  return static_cast<int>((g_seed >> 16) % static_cast<std::uint32_t>(2 * range + 1)) - range;
}

QImage Draw() {
  const QColor background(214, 214, 210);
  QImage image(kWidth, kHeight, QImage::Format_RGB888);
  image.fill(background);
  QPainter p(&image);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(46);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(font);

  const QString words[2] = {QStringLiteral("DIDUR"), QStringLiteral("PŁACE")};
  const int rows = 9;
  const int row_height = kHeight / rows;
  for (int row = 0; row < rows; ++row) {
    const int baseline = row * row_height + row_height / 2 + 16;
    int x = (row % 2) ? -60 : 20;
    for (int i = 0; x < kWidth; ++i) {
      const QString& word = words[(row + i) % 2];
      const QPoint at(x + Jitter(14), baseline + Jitter(8));
      p.setPen(QColor(250, 250, 248));
      p.drawText(at - QPoint(2, 2), word);
      p.setPen(QColor(150, 150, 146));
      p.drawText(at + QPoint(2, 2), word);
      p.setPen(background);
      p.drawText(at, word);
      x += p.fontMetrics().horizontalAdvance(word) + 70 + Jitter(30);
    }
  }
  return image;
}

bool WriteProgressiveJpeg(const QImage& image, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  // Progressive in the fewest scans (the DC of all three components, then
  // each component's AC whole): the program decodes it at every start, and
  // refinement scans would take it about twice as long.
  static jpeg_scan_info scans[4];
  scans[0] = {3, {0, 1, 2, 0}, 0, 0, 0, 0};
  for (int i = 0; i < 3; ++i) scans[1 + i] = {1, {i, 0, 0, 0}, 1, 63, 0, 0};
  cinfo.scan_info = scans;
  cinfo.num_scans = 4;
  cinfo.optimize_coding = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_menu_picture OUTPUT.jpg\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (!WriteProgressiveJpeg(Draw(), argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
