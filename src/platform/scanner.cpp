/*
 * Loads the SANE library with dlopen, binds its entry points into a table of function pointers,
 * and turns the frames of one scan into a 32-bit RGB QImage. open() must succeed before
 * sourceName() or acquire() do anything. close() ends SANE and then unloads the library, and the
 * destructor calls it. acquire() first collects every frame's raw bytes, then derives the image
 * size from what arrived and paints each frame in turn, one colour channel per frame for
 * three-pass scans.
 */
#include "platform/scanner.h"

#include <dlfcn.h>
#include <sane/sane.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

const char* const defaultLibrary = "libsane.so.1";
// Empty means the default name; set through setScannerLibrary.
std::string libraryOverride;

// One frame of SANE data as delivered: the parameters and the raw bytes.
struct Frame {
  SANE_Parameters parameters{};
  std::vector<uint8_t> bytes;
};

// The intensity 0..255 of sample `index` (counted in samples) of a line.
int sample(const uint8_t* line, int index, int depth) {
  // Sixteen-bit samples are read in the machine's byte order and keep their high byte: 0x1234
  // gives 0x12, that is 18.
  if (depth == 16) {
    uint16_t value;
    std::memcpy(&value, line + 2 * index, 2);
    return value >> 8;
  }
  // Bits run from the high bit of each byte: sample 10 lies in byte 1 under the mask 0x80 >> 2.
  if (depth == 1) {
    bool set = line[index / 8] & (0x80 >> (index % 8));
    return set ? 255 : 0;
  }
  return line[index];
}

// Writes the channels of one frame into the image. `channel` is 0, 1 or 2
// for a single-colour frame of a three-pass scan, -1 for grey or RGB.
void paintFrame(const Frame& frame, int channel, QImage& image) {
  const SANE_Parameters& p = frame.parameters;
  int lines = image.height();
  for (int y = 0; y < lines; ++y) {
    // Rows are bytes_per_line apart, which may be more than the samples need; acquire() keeps the
    // image height within what every frame holds.
    const uint8_t* line = frame.bytes.data() + static_cast<size_t>(y) * p.bytes_per_line;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      QRgb pixel = out[x];
      if (p.format == SANE_FRAME_GRAY) {
        int v = sample(line, x, p.depth);
        // A one-bit grey scan marks black with a set bit.
        if (p.depth == 1) v = 255 - v;
        pixel = qRgb(v, v, v);
      } else if (p.format == SANE_FRAME_RGB) {
        pixel = qRgb(sample(line, 3 * x, p.depth), sample(line, 3 * x + 1, p.depth),
                     sample(line, 3 * x + 2, p.depth));
      } else {
        // A single-colour frame replaces one channel and keeps the two painted by other frames;
        // the image starts black, so a channel that no frame supplies stays 0.
        int v = sample(line, x, p.depth);
        int r = channel == 0 ? v : qRed(pixel);
        int g = channel == 1 ? v : qGreen(pixel);
        int b = channel == 2 ? v : qBlue(pixel);
        pixel = qRgb(r, g, b);
      }
      out[x] = pixel;
    }
  }
}

}  // namespace

std::string scannerLibrary() {
  return libraryOverride.empty() ? defaultLibrary : libraryOverride;
}

void setScannerLibrary(const std::string& fileName) { libraryOverride = fileName; }

// Function pointers typed from the SANE declarations, so the program needs the header but does not
// link against the library.
struct Scanner::Api {
  decltype(&::sane_init) init;
  decltype(&::sane_exit) exit;
  decltype(&::sane_get_devices) getDevices;
  decltype(&::sane_open) open;
  decltype(&::sane_close) close;
  decltype(&::sane_start) start;
  decltype(&::sane_get_parameters) getParameters;
  decltype(&::sane_read) read;
  decltype(&::sane_cancel) cancel;
  decltype(&::sane_strstatus) strstatus;
};

Scanner::~Scanner() { close(); }

bool Scanner::open() {
  close();
  std::string name = scannerLibrary();
  // RTLD_NOW resolves all symbols at load time, so a broken library fails here rather than at a
  // later call.
  library_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    const char* why = dlerror();
    error_ = why ? why : "cannot load " + name;
    return false;
  }
  api_ = new Api{};
  bool complete = true;
  // Casts each dlsym result to the entry's own pointer type; one missing symbol leaves complete
  // false for good.
  auto bind = [&](auto& entry, const char* symbol) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library_, symbol));
    complete = complete && entry;
  };
  bind(api_->init, "sane_init");
  bind(api_->exit, "sane_exit");
  bind(api_->getDevices, "sane_get_devices");
  bind(api_->open, "sane_open");
  bind(api_->close, "sane_close");
  bind(api_->start, "sane_start");
  bind(api_->getParameters, "sane_get_parameters");
  bind(api_->read, "sane_read");
  bind(api_->cancel, "sane_cancel");
  bind(api_->strstatus, "sane_strstatus");
  if (!complete) {
    error_ = name + " is not a SANE library";
    close();
    return false;
  }
  SANE_Int version = 0;
  SANE_Status status = api_->init(&version, nullptr);
  if (status != SANE_STATUS_GOOD) {
    error_ = api_->strstatus(status);
    close();
    return false;
  }
  initialised_ = true;
  return true;
}

void Scanner::close() {
  // sane_exit runs only after a successful sane_init, and before dlclose, while the library's code
  // is still loaded.
  if (initialised_) api_->exit();
  initialised_ = false;
  delete api_;
  api_ = nullptr;
  if (library_) dlclose(library_);
  library_ = nullptr;
}

std::string Scanner::sourceName(int index) {
  if (!initialised_ || index < 0) return {};
  const SANE_Device** devices = nullptr;
  // SANE_FALSE asks for remote devices as well as local ones. The list ends with a null entry, so
  // an index past its end returns an empty name.
  if (api_->getDevices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices) return {};
  for (int i = 0; devices[i]; ++i) {
    if (i == index) return devices[i]->name ? devices[i]->name : "";
  }
  return {};
}

QImage Scanner::acquire(const std::string& source) {
  error_.clear();
  cancelled_ = false;
  if (!initialised_) {
    error_ = "scanner not open";
    return {};
  }
  SANE_Handle handle = nullptr;
  SANE_Status status = api_->open(source.c_str(), &handle);
  if (status != SANE_STATUS_GOOD) {
    error_ = api_->strstatus(status);
    return {};
  }

  // Read frames until the last one: one for grey or RGB, three for a
  // three-pass colour scan.
  std::vector<Frame> frames;
  bool last = false;
  while (!last) {
    // Each frame needs its own sane_start, and its parameters are read after that start.
    status = api_->start(handle);
    if (status != SANE_STATUS_GOOD) break;
    Frame frame;
    if ((status = api_->getParameters(handle, &frame.parameters)) != SANE_STATUS_GOOD) break;
    std::vector<uint8_t> buffer(64 * 1024);
    SANE_Int length = 0;
    // Reads in 64 KiB chunks until the status is no longer GOOD; EOF ends the frame normally, and
    // any other status ends the scan.
    while ((status = api_->read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()),
                                &length)) == SANE_STATUS_GOOD) {
      frame.bytes.insert(frame.bytes.end(), buffer.begin(), buffer.begin() + length);
    }
    if (status != SANE_STATUS_EOF) break;
    // Resetting the status lets the check after the loop tell a finished scan from a failed one.
    status = SANE_STATUS_GOOD;
    last = frame.parameters.last_frame;
    frames.push_back(std::move(frame));
  }
  // The handle is cancelled and closed on every way out of the loop, success or failure.
  api_->cancel(handle);
  api_->close(handle);
  if (status != SANE_STATUS_GOOD || frames.empty()) {
    cancelled_ = status == SANE_STATUS_CANCELLED;
    error_ = api_->strstatus(status == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : status);
    return {};
  }

  const SANE_Parameters& first = frames.front().parameters;
  int width = first.pixels_per_line;
  int bytesPerLine = first.bytes_per_line;
  if (width <= 0 || bytesPerLine <= 0) {
    error_ = "empty scan";
    return {};
  }
  // A scanner that does not know its length in advance reports -1 lines;
  // what arrived decides.
  int height = static_cast<int>(frames.front().bytes.size() / bytesPerLine);
  // Every frame must share the first frame's line size. The height is the fewest whole lines any
  // frame holds: 30000 bytes at 300 per line is 100 lines, and a partial last line is dropped.
  for (const Frame& frame : frames) {
    if (frame.parameters.bytes_per_line != bytesPerLine) {
      error_ = "frames of different sizes";
      return {};
    }
    height = std::min(height, static_cast<int>(frame.bytes.size() / bytesPerLine));
  }
  if (height <= 0) {
    error_ = "empty scan";
    return {};
  }
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  // Red, green and blue frames map to channels 0, 1 and 2; grey and RGB frames keep -1.
  for (const Frame& frame : frames) {
    int channel = -1;
    if (frame.parameters.format == SANE_FRAME_RED) channel = 0;
    if (frame.parameters.format == SANE_FRAME_GREEN) channel = 1;
    if (frame.parameters.format == SANE_FRAME_BLUE) channel = 2;
    paintFrame(frame, channel, image);
  }
  return image;
}

}  // namespace platform
