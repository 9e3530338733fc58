// Any bytes as "shem.dat": the reader either refuses them with one of its errors or gives a
// buffer of whole four-byte units, and drawing an accepted picture that fits reads nothing
// outside that buffer (AddressSanitizer watches the reader and the drawing loop).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/null_device.h"
#include "detector/schematic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static con::NullDevice device;
  static con::Console console(device, con::ConsoleStyle{});
  console.set_screen_mode(9);  // once: later calls find the mode already in force

  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const detector::SchematicLoad load = detector::load_schematic(file);
  if (load.error != 0) {
    if (load.error != 6 && load.error != 7 && load.error != 54) std::abort();
    return 0;
  }
  if (load.picture.buffer.size() % 4 != 0 || load.picture.buffer.size() > 65532) std::abort();
  if (detector::image_fit_error(detector::picture_x, detector::picture_y, load.picture) == 0)
    detector::put_image(console, detector::picture_x, detector::picture_y, load.picture);
  return 0;
}
