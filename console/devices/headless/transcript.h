#pragma once
// The plain transcript of what a program writes: CP866 text in, UTF-8 lines out, each without
// its trailing blanks and ended by '\n', handed on as soon as it is complete.
#include <functional>
#include <string>
#include <string_view>

namespace con {

class Transcript {
 public:
  explicit Transcript(std::function<void(const std::string&)> line_out)
      : line_out_(std::move(line_out)) {}

  // Text as written, in CP866; '\n' ends a line.
  void add(std::string_view cp866);
  // Hands on the last line too when it has no line end yet.
  void finish();

 private:
  std::function<void(const std::string&)> line_out_;
  std::string line_;  // CP866 text of the line being written
};

}  // namespace con
