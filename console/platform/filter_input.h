#pragma once
// The standard input of a filter run: its bytes as they come, waited for together with the end
// of the run and Ctrl+C (which the filter takes as Ctrl+Break). One file per system holds it.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace con {

class FilterInput {
 public:
  FilterInput();
  ~FilterInput();
  FilterInput(const FilterInput&) = delete;
  FilterInput& operator=(const FilterInput&) = delete;

  // Whether Ctrl+C was pressed since the last look.
  bool interrupted();
  // Waits at most `timeout` (no value: as long as it takes) for bytes, the end of the input,
  // Ctrl+C or the end of the run, and appends the bytes read to `bytes`. False once the input
  // has ended.
  bool wait(std::string& bytes, std::optional<std::chrono::milliseconds> timeout);

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with a reader thread where there is one
};

}  // namespace con
