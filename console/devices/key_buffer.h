#pragma once
// The keys waiting for the program in an interactive front end: the keys of a script (--keys,
// --keys-file) first, all of them, then the keys typed on the keyboard, in the order they came.
//
// The keyboard buffer holds 15 keys, as a PC's did, but only against keys typed while the program
// is busy (a pause, a tune): on a PC those filled the buffer, while a key the program waited for
// was taken the moment it came. So keys that arrive while the program waits for one — a paste
// comes in one read — go to it as it asks for them, and count against the 15 only once the program
// turns to something else. Ctrl+Break is never queued: it waits apart, ahead of every key.
#include <cstddef>
#include <deque>
#include <optional>

#include "console/key.h"
#include "script_keys.h"

namespace con {

class KeyBuffer {
 public:
  static constexpr std::size_t capacity = 15;

  explicit KeyBuffer(ScriptKeys script = {}) : script_(std::move(script)) {}

  // A key typed on the keyboard. False when it was dropped because the buffer was full.
  bool type(Key key) {
    if (key.ctrl_break) {
      break_ = true;
      return true;
    }
    if (!waiting_ && typed_.size() >= capacity) return false;
    typed_.push_back(key);
    return true;
  }

  // Whether the program now waits for a key (true) or has turned to something else (false).
  // Turning away makes the keys not taken yet typed-ahead keys: those beyond the 15 are dropped.
  // Returns how many were.
  std::size_t program_waits(bool waits) {
    waiting_ = waits;
    if (waits || typed_.size() <= capacity) return 0;
    const std::size_t dropped = typed_.size() - capacity;
    typed_.resize(capacity);
    return dropped;
  }

  // The next key: a typed Ctrl+Break first, then the script's keys, then the typed ones.
  std::optional<Key> take() {
    if (break_) {
      break_ = false;
      return key_break;
    }
    if (const auto key = script_.take()) return key;
    if (typed_.empty()) return std::nullopt;
    const Key key = typed_.front();
    typed_.pop_front();
    return key;
  }
  // Removes the typed keys for which `which` holds; how many.
  std::size_t remove_typed(bool (*which)(const Key&)) { return std::erase_if(typed_, which); }
  // Reads on in a script file when need be (ScriptKeys::empty).
  bool empty() { return !break_ && script_.empty() && typed_.empty(); }

  // Whether Ctrl+Break was typed and not taken yet.
  bool break_pending() const { return break_; }
  // Takes a typed Ctrl+Break: true once after it came.
  bool take_break() {
    const bool was = break_;
    break_ = false;
    return was;
  }

 private:
  ScriptKeys script_;
  std::deque<Key> typed_;
  bool waiting_ = false;
  bool break_ = false;
};

}  // namespace con
