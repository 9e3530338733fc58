// Any music string gives notes of audible pitch and positive length, never more than its letters.
#include <cmath>
#include <cstdlib>

#include "console/tune.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view music(reinterpret_cast<const char*>(data), size);
  const auto notes = con::parse_music(music);
  if (notes.size() > size) std::abort();
  for (const auto& n : notes)
    if (!(n.frequency_hz > 1 && n.frequency_hz < 20000 && n.seconds > 0 && n.seconds <= 2))
      std::abort();
  return 0;
}
