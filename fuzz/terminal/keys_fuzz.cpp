// Any bytes a terminal sends decode into at most one key each, and the same keys however the
// reads cut them: the first byte says where the bytes are split in two reads.
#include <cstdlib>
#include <deque>
#include <string_view>

#include "console/devices/terminal/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cut = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  con::TerminalKeyDecoder whole;
  std::deque<con::Key> whole_keys;
  whole.feed(bytes, whole_keys);
  whole.flush(whole_keys);

  con::TerminalKeyDecoder split;
  std::deque<con::Key> split_keys;
  const std::size_t at = cut < bytes.size() ? cut : bytes.size();
  split.feed(bytes.substr(0, at), split_keys);
  split.feed(bytes.substr(at), split_keys);
  split.flush(split_keys);

  if (whole_keys.size() > bytes.size() || whole_keys != split_keys || whole.pending() ||
      split.pending())
    std::abort();
  return 0;
}
