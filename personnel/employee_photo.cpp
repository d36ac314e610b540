/*
 * Finds, checks and writes the bitmap that belongs to a person index. SavePhoto gets the target
 * from PhotoPath, reads the whole source into memory and lets IsPhotoBitmap judge those bytes
 * before the folder or the old photo is touched. A refused picture comes back as text, while a
 * folder that cannot be made is told here and returns empty, so an empty result alone does not
 * prove that a photo was stored.
 */
#include "personnel/employee_photo.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>

#include "data/report_file.h"
#include "data/text_utils.h"
#include "isam/file_layer.h"
#include "personnel/personnel_globals.h"
#include "platform/codepages.h"

namespace didur {

namespace {

constexpr int kPhotoWidth = 130;
constexpr int kPhotoHeight = 170;

// Little-endian values of the bitmap's headers.
std::uint32_t U32(std::span<const char> b, std::size_t at) {
  // Built from the highest byte down; the cast to an unsigned byte stops a negative char from
  // spreading its sign bits. The caller answers for the bounds.
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint16_t U16(std::span<const char> b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

QString PictureFolder() {
  const QString work = Personnel.WorkFolder.empty() ? QDir::currentPath() : QString::fromStdString(Personnel.WorkFolder);
  return work + QStringLiteral("/picture");
}

}  // namespace

std::optional<QString> PhotoPath(std::string_view stored_index) {
  // The index becomes a file name, so a separator in it would lead to another folder.
  if (stored_index.empty() || stored_index == "." || stored_index == ".." ||
      stored_index.find_first_of("/\\") != std::string_view::npos)
    return std::nullopt;
  return PictureFolder() + QLatin1Char('/') + QString::fromStdString(MazoviaToUtf8(stored_index)) +
         QStringLiteral(".bmp");
}

bool IsPhotoBitmap(std::span<const char> bytes) {
  // File header (14 bytes: "BM", size, reserved, offset of the points),
  // then an information header of at least 40 bytes: its size, width,
  // height (negative: top-down), planes, bits per point, compression
  // (none or RLE8).
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  if (U32(bytes, 14) < 40 || U32(bytes, 10) >= bytes.size()) return false;
  const auto width = static_cast<std::int32_t>(U32(bytes, 18));
  // Read as signed, so a top-down bitmap's 0xFFFFFF56 becomes -170 and passes through abs.
  const auto height = static_cast<std::int32_t>(U32(bytes, 22));
  const std::uint32_t compression = U32(bytes, 30);
  return width == kPhotoWidth && std::abs(height) == kPhotoHeight && U16(bytes, 26) == 1 && U16(bytes, 28) == 8 &&
         (compression == 0 || compression == 1);
}

std::string SavePhoto(std::string_view stored_index, const QString& source) {
  const std::optional<QString> target = PhotoPath(stored_index);
  QFile in(source);
  if (!target || !in.open(QIODevice::ReadOnly)) return kPhotoRefused;
  const QByteArray bytes = in.readAll();
  if (!IsPhotoBitmap(std::span<const char>(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
    return kPhotoRefused;
  const std::string name = target->toStdString();
  std::error_code folder;
  // A folder that already exists sets no error; one whose parent is missing does.
  std::filesystem::create_directory(std::filesystem::path(PictureFolder().toStdString()), folder);
  if (folder) {
    TellFileFailure("Nie można utworzyć pliku \"" + name + "\"", MediumErrorOf(folder.value(), false));
    return {};
  }
  // Written as the reports are: a complete file replaces the old photo.
  TextFile out;
  out.Assign(name);
  if (out.Rewrite()) {
    out.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    out.Close();
  }
  return {};
}

}  // namespace didur
