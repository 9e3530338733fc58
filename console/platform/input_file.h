#pragma once
// A file a program reads whole, such as a picture. Opening it never waits for a writer: a named
// pipe is waited on for its bytes instead, and that wait gives way to a signal that ends the
// run. It is read through the input streams of input_stream.h.
#include <cstddef>
#include <filesystem>
#include <string>

namespace con {

struct InputFileBytes {
  std::string bytes;  // the file's first bytes, at most the limit asked for
  int error = 0;      // the errno value of a failure to open or read it; 0 when it was read
};

InputFileBytes read_input_file(const std::filesystem::path& path, std::size_t limit);

}  // namespace con
