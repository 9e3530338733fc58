// A filter's input on Windows: a file, a pipe or the null device cannot be waited on together
// with events, so a thread reads stdin and hands the bytes over; the run waits on its event, the
// end of the run and Ctrl+C at once.
#include "console/platform/filter_input.h"

#include <windows.h>

#include <mutex>
#include <thread>

#include "console/platform/signals.h"
#include "control.h"

namespace con {

struct FilterInput::State {
  HANDLE data = CreateEventW(nullptr, FALSE, FALSE, nullptr);  // bytes or the end arrived
  std::mutex mutex;
  std::string bytes;  // read and not yet taken
  bool ended = false;
};

FilterInput::FilterInput() : state_(std::make_shared<State>()) {
  take_interrupts_as_keys(true);
  // The reader may still be blocked in ReadFile when the run ends; it shares the state and is
  // ended with the process.
  std::thread([state = state_] {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char buf[4096];
    for (;;) {
      DWORD n = 0;
      const bool ok = ReadFile(in, buf, sizeof buf, &n, nullptr) != 0;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (ok && n > 0)
          state->bytes.append(buf, n);
        else
          state->ended = true;  // end of file, a broken pipe, or no input at all
      }
      SetEvent(state->data);
      if (!ok || n == 0) return;
    }
  }).detach();
}

FilterInput::~FilterInput() { take_interrupts_as_keys(false); }

bool FilterInput::interrupted() { return take_interrupt(); }

bool FilterInput::wait(std::string& bytes, std::optional<std::chrono::milliseconds> timeout) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->bytes.empty() || state_->ended) {
      bytes += std::move(state_->bytes);
      state_->bytes.clear();
      return !state_->ended;
    }
  }
  HANDLE events[3] = {state_->data, end_event(), interrupt_event()};
  const DWORD count = events[1] ? 3 : 1;
  WaitForMultipleObjects(count, events, FALSE,
                         timeout ? static_cast<DWORD>(timeout->count()) : INFINITE);
  std::lock_guard<std::mutex> lock(state_->mutex);
  bytes += std::move(state_->bytes);
  state_->bytes.clear();
  return !state_->ended;
}

}  // namespace con
