/*
 * Wraps libjpeg for JPEG data held in memory. Both directions install ErrorManager before any
 * libjpeg call and set a setjmp point. libjpeg errors and the too-large checks longjmp back to
 * that point, which releases the codec object and reports the message. Encoding flattens the image
 * to RGB888 and writes one scan line at a time into a buffer that libjpeg allocates. Decoding
 * reads RGB or CMYK scan lines into an RGB888 QImage and refuses any stream that raised lost-data
 * warnings.
 */
#include "platform/jpeg.h"

#include <QPainter>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace platform {

const char* const kPictureTooLarge = "picture too large";

namespace {

// libjpeg's default handler ends the process on an error. This one jumps
// back to the call instead, with the message; the warnings that mean lost
// or garbled picture data are counted so that a damaged stream is not
// passed off as a picture, and the harmless ones are ignored.
struct ErrorManager {
  // base must stay the first member: libjpeg hands back &base as info->err, and the handlers cast
  // that pointer back to the whole ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int corruptWarnings;
};

// Never returns to libjpeg; the jump lands in the setjmp branch of encodeJpeg or decodeJpeg.
void errorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

bool dataLost(int code) {
  return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
         code == JWRN_MUST_RESYNC;
}

void emitMessage(j_common_ptr info, int level) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  // A level below 0 is a warning. Only the lost-data warnings are counted, and the message of the
  // first one is kept for the failure report.
  if (level < 0 && dataLost(info->err->msg_code)) {
    if (manager->corruptWarnings++ == 0) (*info->err->format_message)(info, manager->message);
    info->err->num_warnings++;
  }
}

void installHandler(ErrorManager& manager) {
  jpeg_std_error(&manager.base);
  manager.base.error_exit = errorExit;
  manager.base.emit_message = emitMessage;
  manager.message[0] = '\0';
  manager.corruptWarnings = 0;
}

void setError(std::string* error, const std::string& message) {
  if (error) *error = message;
}

}  // namespace

bool encodeJpeg(const QImage& image, std::string& bytes, std::string* error) {
  bytes.clear();
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
    setError(error, "empty image");
    return false;
  }
  QImage rgb;
  // JPEG has no alpha, so transparent pixels are painted over white.
  if (image.hasAlphaChannel()) {
    rgb = QImage(image.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    QPainter painter(&rgb);
    painter.drawImage(0, 0, image);
  } else {
    rgb = image.convertToFormat(QImage::Format_RGB888);
  }

  jpeg_compress_struct info{};
  ErrorManager manager;
  info.err = &manager.base;
  installHandler(manager);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Reached a second time only through errorExit, which destroys the compressor and frees any
  // output before the message is reported.
  if (setjmp(manager.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    setError(error, manager.message);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);  // baseline tables
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes non-const rows but only reads them. An RGB888 scan line has the 3 bytes per
    // pixel that input_components declares.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // jpeg_mem_dest leaves the buffer to its caller, so it is copied out and then released with
  // std::free.
  bytes.assign(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return true;
}

bool decodeJpeg(const std::string& bytes, QImage& image, std::string* error) {
  image = QImage();
  if (bytes.empty()) {
    setError(error, "no picture data");
    return false;
  }
  jpeg_decompress_struct info{};
  ErrorManager manager;
  info.err = &manager.base;
  installHandler(manager);
  // Filled between setjmp and a possible longjmp, so kept out of registers.
  QImage* volatile decoded = new QImage;
  if (setjmp(manager.jump)) {
    jpeg_destroy_decompress(&info);
    delete decoded;
    setError(error, manager.message);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_calc_output_dimensions(&info);
  // Checked against the header's dimensions before jpeg_start_decompress allocates anything. For
  // example, 7016 by 9921 pixels needs about 278 MB and passes.
  if (!pictureSizeAllowed(info.output_width, info.output_height)) {
    std::snprintf(manager.message, sizeof manager.message, "%s", kPictureTooLarge);
    std::longjmp(manager.jump, 1);
  }
  jpeg_start_decompress(&info);
  *decoded = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    QImage::Format_RGB888);
  // A null QImage means its allocation failed, which is also reported as too large.
  if (decoded->isNull()) {
    std::snprintf(manager.message, sizeof manager.message, "%s", kPictureTooLarge);
    std::longjmp(manager.jump, 1);
  }
  std::string cmykRow(cmyk ? info.output_width * 4 : 0, '\0');
  while (info.output_scanline < info.output_height) {
    int y = static_cast<int>(info.output_scanline);
    JSAMPROW row = cmyk ? reinterpret_cast<JSAMPROW>(&cmykRow[0]) : decoded->scanLine(y);
    jpeg_read_scanlines(&info, &row, 1);
    if (cmyk) {
      // Adobe writes CMYK inverted: each byte is already 255 minus the ink.
      unsigned char* out = decoded->scanLine(y);
      for (JDIMENSION x = 0; x < info.output_width; ++x) {
        auto* p = reinterpret_cast<const unsigned char*>(&cmykRow[x * 4]);
        // The inverted bytes simply multiply: a C byte of 200 with a K byte of 128 gives
        // 200*128/255, which is 100.
        for (int c = 0; c < 3; ++c) out[x * 3 + c] = static_cast<unsigned char>(p[c] * p[3] / 255);
      }
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // A stream that lost data still decodes to its end, so the picture is refused only here.
  if (manager.corruptWarnings > 0) {
    delete decoded;
    setError(error, manager.message);
    return false;
  }
  image = *decoded;
  delete decoded;
  return true;
}

}  // namespace platform
