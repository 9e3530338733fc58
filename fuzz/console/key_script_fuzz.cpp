// Any byte string is either a list of keys or a refusal with a position inside the script.
#include <cstdlib>

#include "console/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  for (bool file : {false, true}) {
    try {
      const auto keys = con::parse_key_script(script, file);
      if (keys.size() > size) std::abort();
    } catch (const con::KeyScriptError& e) {
      if (e.position >= size) std::abort();
    }
  }
  return 0;
}
