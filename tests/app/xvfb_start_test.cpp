// The real program under a virtual X server: its main window appears, and
// the program ends cleanly when the window is asked to close.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtEndian>

#include <string>

#include "data/globals.h"
#include "data/open_files.h"
#include "isam/engine.h"
#include "tests/support/image_colours.h"
#include "tests/support/temp_dir.h"

namespace didur {
namespace {

// An xwd screenshot (ZPixmap, true colour) as an image.
QImage ReadXwd(const QByteArray& d, std::string* error) {
  auto field = [&](int i) { return qFromBigEndian<quint32>(d.constData() + 4 * i); };
  if (d.size() < 100 || field(1) != 7 || field(2) != 2) {
    *error = "not an xwd ZPixmap dump";
    return {};
  }
  const quint32 header = field(0), width = field(4), height = field(5);
  const quint32 lsb_first = field(7) == 0, bpp = field(11), line = field(12);
  const quint32 masks[3] = {field(14), field(15), field(16)};
  const qint64 offset = qint64(header) + qint64(field(19)) * 12;
  if ((bpp != 32 && bpp != 24) || width == 0 || height == 0 || width > 10000 || height > 10000 ||
      d.size() < offset + qint64(line) * height) {
    *error = "unexpected xwd layout";
    return {};
  }
  QImage image(int(width), int(height), QImage::Format_RGB32);
  const auto* data = reinterpret_cast<const uchar*>(d.constData() + offset);
  for (quint32 y = 0; y < height; ++y) {
    for (quint32 x = 0; x < width; ++x) {
      const uchar* p = data + qint64(y) * line + x * (bpp / 8);
      quint32 v = 0;
      for (quint32 b = 0; b < bpp / 8; ++b)
        v |= quint32(p[lsb_first ? b : bpp / 8 - 1 - b]) << (8 * b);
      int rgb[3];
      for (int c = 0; c < 3; ++c) {
        const int shift = masks[c] ? qCountTrailingZeroBits(masks[c]) : 0;
        rgb[c] = int((v & masks[c]) >> shift);
      }
      image.setPixel(int(x), int(y), qRgb(rgb[0], rgb[1], rgb[2]));
    }
  }
  return image;
}

// The files the program opens at start-up, empty; without them it would
// first ask whether to create them.
void MakeStartupFiles() {
  std::string error;
  ASSERT_TRUE(InitDataLayer({"-r07"}, &error)) << error;
  ASSERT_GT(InitEngine(2, 30), 0);
  ASSERT_TRUE(CreateBazaOsob());
  ASSERT_TRUE(CreateZusOsob());
  ASSERT_TRUE(CreateBazaKody());
  ASSERT_TRUE(CreateUrzadSkarb());
  ASSERT_TRUE(CreateBazaKodysklad());
  IsamIndDescr iid{};
  iid.keys[0].length = 14;
  NewFileblock("kasaChor", 119, 1, iid);
  ASSERT_TRUE(Engine.EngineOk);
  ExitEngine();
}

TEST(ProgramUnderX, MainWindowAppearsAndTheProgramEndsWhenItIsClosed) {
  MakeStartupFiles();
  const QString dir = QDir::currentPath();
  QProcess xvfb;
  xvfb.setProcessChannelMode(QProcess::MergedChannels);
  // The tests run offscreen; the program must use the X server.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Under the sanitizers, leaks of system libraries are not the program's.
  env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" LSAN_SUPPRESSIONS));
  xvfb.setProcessEnvironment(env);
  xvfb.start(QStringLiteral("xvfb-run"),
             {QStringLiteral("-a"), QStringLiteral("-s"),
              QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp"), QStringLiteral("bash"),
              QStringLiteral(XVFB_SESSION), QStringLiteral(DIDUR_BINARY),
              QStringLiteral(CLOSE_WINDOW_BINARY), dir});
  ASSERT_TRUE(xvfb.waitForStarted(10000)) << "xvfb-run cannot be started";
  ASSERT_TRUE(xvfb.waitForFinished(300000)) << "the session did not end";
  const std::string session_log = xvfb.readAll().toStdString();
  const std::string program_log = testing::ReadFileBytes("didur.log");
  SCOPED_TRACE("session: " + session_log + "\nprogram: " + program_log);

  EXPECT_FALSE(QFile::exists(QStringLiteral("failure"))) << testing::ReadFileBytes("failure");
  EXPECT_EQ(testing::ReadFileBytes("didur.rc"), "0\n");

  std::string error;
  QFile shot(QStringLiteral("shot.xwd"));
  ASSERT_TRUE(shot.open(QIODevice::ReadOnly));
  const QImage image = ReadXwd(shot.readAll(), &error);
  ASSERT_FALSE(image.isNull()) << error;
  // Kept in the build folder for a look at the window.
  QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
  image.save(QStringLiteral(SCREENSHOT_DIR "/main_window.png"));

  // The window fills the screen (no window manager, so no panels take room).
  EXPECT_EQ(image.size(), QSize(1280, 1024));
  // Not blank: the picture, the menu and the status bar give many colours,
  // and no single colour covers nearly everything.
  const testing::ColourSpread spread = testing::SampleColours(image);
  EXPECT_GT(spread.colours, 50);
  EXPECT_LT(spread.dominant, spread.samples * 9 / 10);
  // The middle of the window shows the light grey picture.
  EXPECT_GT(qGray(image.pixel(image.width() / 2 + 3, image.height() / 2 + 3)), 150);
}

}  // namespace
}  // namespace didur
