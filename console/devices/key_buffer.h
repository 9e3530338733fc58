#pragma once
// The keys waiting for the program in an interactive front end: the keys of a script (--keys)
// first, all of them, then the keys typed on the keyboard, in the order they came.
#include <deque>
#include <optional>

#include "../key.h"

namespace con {

class KeyBuffer {
 public:
  explicit KeyBuffer(std::deque<Key> script = {}) : script_(std::move(script)) {}

  // A key typed on the keyboard.
  void type(Key key) { typed_.push_back(key); }
  // The next key waiting, if any.
  std::optional<Key> take() {
    std::deque<Key>& from = script_.empty() ? typed_ : script_;
    if (from.empty()) return std::nullopt;
    const Key key = from.front();
    from.pop_front();
    return key;
  }
  bool empty() const { return script_.empty() && typed_.empty(); }

 private:
  std::deque<Key> script_, typed_;
};

}  // namespace con
