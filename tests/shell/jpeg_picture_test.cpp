/*
 * Tests DecodeJpeg on pictures made in memory and on the main window's picture from the resources.
 * MakeJpeg compresses one solid value with libjpeg, so the expected size and pixels are known. The
 * error text is an out parameter that success empties and failure fills.
 */
#include "shell/jpeg_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <QFile>

namespace didur {
namespace {

// A small JPEG of solid value in the given colour space, made with libjpeg.
QByteArray MakeJpeg(int components, J_COLOR_SPACE space, int width = 8, int height = 4,
                    unsigned char value = 100) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The standard handler ends the process on a fatal error, so a wrong argument stops the whole
  // test program.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and may replace it as it grows; pointer and size are final only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // Chooses the file's colour space from in_color_space, which must be set by now, and resets the
  // quality, which is therefore set afterwards.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width * components), value);
  // jpeg_write_scanlines advances next_scanline; finishing before all rows are written is an
  // error.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  // The QByteArray holds its own copy by now.
  std::free(buffer);
  return bytes;
}

TEST(DecodeJpeg, GreyAndColourPicturesComeOutAsRgb) {
  struct Case {
    const char* name;
    int components;
    J_COLOR_SPACE space;
  };
  for (const Case& c : {Case{"grey", 1, JCS_GRAYSCALE}, Case{"rgb", 3, JCS_RGB}}) {
    SCOPED_TRACE(c.name);
    std::string error = "stale";
    const QImage image = DecodeJpeg(MakeJpeg(c.components, c.space, 8, 4, 100), &error);
    ASSERT_FALSE(image.isNull()) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(image.size(), QSize(8, 4));
    const QRgb px = image.pixel(5, 3);
    EXPECT_NEAR(qRed(px), 100, 2);
    EXPECT_NEAR(qGreen(px), 100, 2);
    EXPECT_NEAR(qBlue(px), 100, 2);
  }
}

TEST(DecodeJpeg, DataItCannotReadGivesAReasonNotACrash) {
  const QByteArray good = MakeJpeg(3, JCS_RGB, 16, 16);
  struct Case {
    const char* name;
    QByteArray data;
  };
  // The JFIF start takes 20 bytes, so 40 bytes end inside the first table, before the frame
  // header. The CMYK file is a complete JPEG, refused for its four components.
  const Case cases[] = {
      {"empty", QByteArray()},
      {"not a JPEG", QByteArray("GIF89a this is no JPEG at all")},
      {"header cut short", good.left(40)},
      {"four components", MakeJpeg(4, JCS_CMYK)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_TRUE(DecodeJpeg(c.data, &error).isNull());
    EXPECT_FALSE(error.empty());
  }
}

TEST(DecodeJpeg, TheMainWindowsPictureIsAProgressiveColourJpeg) {
  QFile file(QStringLiteral(":/shell/menu_picture.jpg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  // SOF2 marks a progressive frame; its component count follows the size.
  const qsizetype sof2 = data.indexOf(QByteArray("\xFF\xC2", 2));
  ASSERT_GE(sof2, 0);
  // From the marker: 2 bytes of marker, 2 of length, 1 of precision, 2 of height and 2 of width
  // make 9, the offset of the component count.
  EXPECT_EQ(static_cast<unsigned char>(data[sof2 + 9]), 3);

  const QImage image = DecodeJpeg(data);
  ASSERT_EQ(image.size(), QSize(1000, 750));
  // Light grey background.
  const QRgb corner = image.pixel(999, 0);
  EXPECT_GT(qGray(corner), 180);
  EXPECT_LT(std::abs(qRed(corner) - qBlue(corner)), 20);
}

}  // namespace
}  // namespace didur
