// read_input_file through an InputStream, on every system.
#include "input_file.h"

#include <algorithm>

#include "input_stream.h"

namespace con {

// Reads a file through an InputStream in pieces of up to 4096 bytes until its end or `limit`,
// shortening the last request so the limit is never passed; a failed read discards the bytes
// gathered and leaves only the error.
InputFileBytes read_input_file(const std::filesystem::path& path, std::size_t limit) {
  InputFileBytes result;
  InputStream file(path);
  if (!file.is_open()) {
    result.error = file.error();
    return result;
  }
  char buffer[4096];
  while (result.bytes.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - result.bytes.size());
    const long n = file.read(buffer, want);
    if (n < 0) {
      result.error = file.error();
      result.bytes.clear();
      break;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return result;
}

}  // namespace con
