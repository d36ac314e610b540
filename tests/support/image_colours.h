#pragma once
// How varied a picture is: a blank window shows few colours, one of them
// covering nearly everything.
#include <QHash>
#include <QImage>

#include <algorithm>

namespace didur::testing {

struct ColourSpread {
  int colours = 0;   // distinct colours among the samples
  int dominant = 0;  // samples of the most common colour
  int samples = 0;
};

// Samples every second pixel of every second row.
inline ColourSpread SampleColours(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) ++counts[image.pixel(x, y)];
  ColourSpread spread;
  spread.colours = static_cast<int>(counts.size());
  for (int n : counts) spread.dominant = std::max(spread.dominant, n);
  spread.samples = (image.width() / 2) * (image.height() / 2);
  return spread;
}

}  // namespace didur::testing
