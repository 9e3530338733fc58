#pragma once
// A file read a piece at a time that never holds the run up: it is opened without waiting for
// a writer (a named pipe opens at once), and every wait for its bytes also watches for a
// termination signal, which then ends the run (ProgramExit with 128 + signal).
#include <filesystem>

namespace con {

class InputStream {
 public:
  explicit InputStream(const std::filesystem::path& path);
  InputStream(InputStream&& other) noexcept;
  InputStream& operator=(InputStream&& other) noexcept;
  ~InputStream();

  // Whether the file is open; else error() says why.
  bool is_open() const { return fd_ >= 0; }
  // The errno value of the failure to open, or of the last failed read.
  int error() const { return error_; }
  // A plain file, which can be read again from the start (a pipe or device cannot).
  bool regular() const { return regular_; }
  bool rewind();
  // Reads up to `size` bytes, waiting for them if need be: their number, 0 at the end of the
  // file, -1 on a failure. Throws ProgramExit when a termination signal comes meanwhile.
  long read(char* into, std::size_t size);

 private:
  static void close_descriptor(int fd);  // one for each system

  int fd_ = -1;
  int error_ = 0;
  bool regular_ = false;
};

}  // namespace con
