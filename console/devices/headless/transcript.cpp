/*
 * Collects text in line_ until a '\n' completes it, so one line may arrive over several calls to
 * add.
 */
#include "transcript.h"

#include "console/cp866.h"

namespace con {

void Transcript::add(std::string_view cp866) {
  for (char c : cp866) {
    if (c != '\n') {
      line_.push_back(c);
      continue;
    }
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    line_out_(cp866_to_utf8(line_) + '\n');
    line_.clear();
  }
}

void Transcript::finish() {
  if (!line_.empty()) add("\n");
}

}  // namespace con
