/*
 * Decodes JPEG data in memory into an RGB image. DecodeJpeg owns the libjpeg state, the image and
 * the error text, while Decode does the steps that may fail and reports by a flag and a reason. A
 * fatal libjpeg error goes through ErrorExit and jumps back to the setjmp in Decode.
 */
#include "shell/jpeg_picture.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace didur {
namespace {

// Larger pictures are taken for damaged headers rather than allocated.
constexpr JDIMENSION kMaxSide = 16384;

// libjpeg's own error exit ends the process; ours jumps back to the decoder.
struct ErrorManager {
  // Must stay the first member: libjpeg knows only this part, and ErrorExit casts its address back
  // to the whole ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Must not return, since libjpeg does not expect to go on after a fatal error. The message is
// formatted before the jump, while cinfo still describes the error.
void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Replaces the default output, which writes warnings to stderr.
void SilentMessage(j_common_ptr) {}

// The part that may jump: it owns no C++ object whose destructor a longjmp
// would skip; the image lives in the caller.
bool Decode(jpeg_decompress_struct* cinfo, ErrorManager* err, const QByteArray& data,
            QImage* image, const char** reason) {
  // Returns 0 when first called and 1 after the longjmp, so this branch runs only on an error.
  if (setjmp(err->jump)) {
    *reason = err->message;
    return false;
  }
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(cinfo, TRUE);
  // Checked before any pixel memory is taken. A side of 16384 passes and 16385 is refused, so the
  // largest image needs 16384 * 16384 * 3 bytes, about 805 MB.
  if (cinfo->image_width == 0 || cinfo->image_height == 0 || cinfo->image_width > kMaxSide ||
      cinfo->image_height > kMaxSide) {
    *reason = "picture size out of range";
    return false;
  }
  if (cinfo->num_components != 1 && cinfo->num_components != 3) {
    *reason = "only grey and three-component pictures are read";
    return false;
  }
  // Has to be set between reading the header and starting the decompression; grey pictures are
  // widened to three bytes a pixel too.
  cinfo->out_color_space = JCS_RGB;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 3) {
    *reason = "the picture does not convert to RGB";
    return false;
  }
  *image = QImage(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                  QImage::Format_RGB888);
  if (image->isNull()) {
    *reason = "out of memory";
    return false;
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    // Each row's address is asked for because QImage pads rows to 4 bytes: 5 pixels take 15 bytes,
    // but the rows lie 16 apart. jpeg_read_scanlines advances output_scanline, which ends the
    // loop.
    JSAMPROW row = image->scanLine(static_cast<int>(cinfo->output_scanline));
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, std::string* error) {
  if (data.isEmpty()) {
    if (error) *error = "empty picture";
    return {};
  }
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  err.message[0] = '\0';
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilentMessage;
  jpeg_create_decompress(&cinfo);
  QImage image;
  const char* reason = nullptr;
  const bool ok = Decode(&cinfo, &err, data, &image, &reason);
  // Runs after success and failure alike, and releases what libjpeg allocated.
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    // The reason may point into err.message, a local, so it is copied into the string before
    // returning.
    if (error) *error = reason;
    return {};
  }
  if (error) error->clear();
  return image;
}

}  // namespace didur
