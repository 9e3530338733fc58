// Any byte string is either a list of keys or a refusal with a position inside the script, and
// the same whether the script comes whole or in pieces (of the length the first byte gives).
#include <cstdlib>
#include <deque>
#include <optional>

#include "console/key_script.h"

namespace {

struct Outcome {
  std::deque<con::Key> keys;
  std::optional<std::size_t> refused_at;
};

Outcome parse_in_pieces(std::string_view script, std::size_t piece, bool file) {
  Outcome out;
  con::KeyScriptReader reader(file);
  try {
    for (std::size_t at = 0; at < script.size(); at += piece)
      reader.feed(script.substr(at, piece), out.keys);
    reader.finish(out.keys);
  } catch (const con::KeyScriptError& e) {
    out.refused_at = e.position;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 16 + 1;
  const std::string_view script(reinterpret_cast<const char*>(data + 1), size - 1);
  for (bool file : {false, true}) {
    Outcome whole;
    try {
      const auto keys = con::parse_key_script(script, file);
      whole.keys.assign(keys.begin(), keys.end());
      if (keys.size() > script.size()) std::abort();
    } catch (const con::KeyScriptError& e) {
      if (e.position >= script.size()) std::abort();
      whole.refused_at = e.position;
    }
    const Outcome pieces = parse_in_pieces(script, piece, file);
    // Keys before a refusal may differ in number (a piece ends before the refused place), but
    // never the place itself nor the keys of a script that is taken.
    if (pieces.refused_at != whole.refused_at) std::abort();
    if (!whole.refused_at && pieces.keys != whole.keys) std::abort();
  }
  return 0;
}
