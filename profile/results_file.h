#pragma once
// The results file "rezalt1": CP866 lines ended by CR LF, each handed to the file system as
// soon as it is written, so that every written line survives however the run ends.
#include <cstdio>
#include <string>
#include <string_view>

#include "console/line_buffer.h"
#include "console/platform/exclusive_file.h"

namespace profile {

// The error number of a failed file operation for an errno value: 2 file not found, 3 path
// not found, 4 too many open files, 5 access denied, 101 disk full. Other failures are 5 when
// creating and 101 (disk write error) when writing.
int file_error_code(int err, bool writing);

class ResultsFile {
 public:
  static constexpr const char* default_name = "rezalt1";

  // Creates the file, emptying one that exists, and keeps it locked against other runs until
  // it is closed; error_stop with its error number when it cannot be created, and with 5
  // (access denied) when another run is writing it, which is then left as it is, or when it is a
  // symbolic link, which is never written through.
  explicit ResultsFile(con::LineBufferConsole& console, const char* path = default_name);
  // Closes the file if it is still open, without reporting (an earlier end is under way).
  ~ResultsFile();
  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  // Writes one line (UTF-8 text, written as CP866) and its CR LF.
  void write_line(std::string_view utf8);
  // Closes the file; error_stop when the last data cannot be written.
  void close();

 private:
  [[noreturn]] void fail(int err);

  con::LineBufferConsole& console_;
  std::string path_;
  std::FILE* file_ = nullptr;
  con::ExclusiveFile lock_;  // the lock file to remove at the end, where one was needed
};

}  // namespace profile
