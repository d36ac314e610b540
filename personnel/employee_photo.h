#pragma once
// An employee's photo: a Windows bitmap of 130 × 170 points with 8 bits per
// point (256 colours), in the folder "picture" of the working folder, named
// by the person index in Unicode with ".bmp". The file is the chosen
// picture's bytes, never re-encoded.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <QString>

namespace didur {

// The photo file of the person index (as stored); none for an index that
// cannot name a file (empty, "." or "..", or holding "/" or "\").
std::optional<QString> PhotoPath(std::string_view stored_index);

// True when the bytes are a bitmap of 130 × 170 points, 8 bits per point.
bool IsPhotoBitmap(std::span<const char> bytes);

inline constexpr const char* kPhotoRefused =
    "Zdjęcie musi być bitmapą 130 × 170 punktów, 256 kolorów. Nie zapisano.";

// Copies the chosen file into the person's photo file (the folder
// "picture" made when missing; the old photo replaced only by a complete
// new one): the refusal of a picture that is no photo, with nothing
// written, or empty. A folder or file the system would not write, a full
// disk or a read-only medium among them, is told by itself, once, in the
// words of the text files (data/report_file.h), the old photo kept.
std::string SavePhoto(std::string_view stored_index, const QString& source);

}  // namespace didur
