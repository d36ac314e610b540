#include "shell/picture_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "data/globals.h"
#include "shell/main_menu.h"
#include "tests/support/scripted_prompts.h"

namespace didur {
namespace {

// A board of square cells: black and white in turn.
QImage Board(int columns, int rows, int cell) {
  QImage image(columns * cell, rows * cell, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      painter.fillRect(c * cell, r * cell, cell, cell, (r + c) % 2 ? Qt::white : Qt::black);
  return image;
}

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The lengths of the whole runs of one shade along a line through the middle
// (the cut ones at both ends left out).
std::vector<int> Runs(const QImage& image, bool across) {
  const int length = across ? image.width() : image.height();
  auto dark = [&](int i) {
    return across ? Dark(image, i, image.height() / 2) : Dark(image, image.width() / 2, i);
  };
  std::vector<int> runs;
  int start = 0;
  for (int i = 1; i <= length; ++i) {
    if (i < length && dark(i) == dark(start)) continue;
    if (start > 0 && i < length) runs.push_back(i - start);
    start = i;
  }
  return runs;
}

// The mean width of a cell from whole dark-and-light pairs of runs (the
// smoothing of the edges widens one shade's runs at the other's cost); 0
// when there is no whole pair.
double CellSize(std::vector<int> runs) {
  if (runs.size() % 2) runs.pop_back();
  if (runs.empty()) return 0;
  double sum = 0;
  for (int r : runs) sum += r;
  return sum / double(runs.size());
}

// A cell shows as a square however the window is shaped and whatever the
// screen's scale: the picture is cut, never stretched.
TEST(PictureView, KeepsThePicturesProportionsAtAnySizeAndScale) {
  PictureView view;
  view.SetPicture(Board(16, 12, 5));
  const struct {
    QSize size;
    qreal scale;
  } cases[] = {{{400, 100}, 1}, {{100, 400}, 1}, {{400, 300}, 1}, {{400, 100}, 2}, {{1032, 700}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.scale);
    view.resize(c.size);
    QImage shown(c.size * c.scale, QImage::Format_RGB32);
    shown.setDevicePixelRatio(c.scale);
    shown.fill(Qt::red);
    view.render(&shown);
    // Covered: nothing of the background is left.
    EXPECT_NE(shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(shown.width() - 1, shown.height() - 1), QColor(Qt::red));
    const double across = CellSize(Runs(shown, true)), down = CellSize(Runs(shown, false));
    ASSERT_GT(across, 0);
    ASSERT_GT(down, 0);
    EXPECT_NEAR(across / down, 1.0, 0.02) << across << " across, " << down << " down";
  }
}

// The real window at a shape unlike its picture's, kept for looking at.
TEST(PictureView, TheMainWindowsPictureInAWideWindow) {
  Data.reset();
  testing::ScriptedPrompts prompts;
  TFMenu menu;
  menu.EnsureBuilt();
  menu.resize(1280, 500);
  QDir().mkpath(DIDUR_SCREENSHOT_DIR);
  EXPECT_TRUE(menu.grab().save(DIDUR_SCREENSHOT_DIR "/main_window_wide.png"));
  Data.reset();
}

}  // namespace
}  // namespace didur
