#pragma once
// JPEG pictures decoded through libjpeg (baseline and progressive, grey or
// three-component colour).
#include <string>

#include <QByteArray>
#include <QImage>

namespace didur {

// The picture, or a null image with the reason in *error when the data is
// not a JPEG that libjpeg can read.
QImage DecodeJpeg(const QByteArray& data, std::string* error = nullptr);

}  // namespace didur
