/*
 * Turns a key script into a queue of keys: text is parsed at once, a file piece by piece as keys
 * are asked for. A regular file is first read through to find its faults before the run, then
 * rewound. Other input, such as a pipe, cannot be read twice, so a fault there shows when the keys
 * before it are used up.
 */
#include "script_keys.h"

#include <cerrno>
#include <cstring>

#include "console/errors.h"

namespace con {
namespace {

// The piece of a keys file read at a time: also the most keys held ready.
constexpr std::size_t kPiece = 4096;

}  // namespace

ScriptKeys::ScriptKeys(std::string_view script) : reader_(false) {
  reader_.feed(script, ready_);
  reader_.finish(ready_);
}

ScriptKeys::ScriptKeys(InputStream file, std::string name)
    : file_(std::move(file)), name_(std::move(name)) {
  if (!file_->regular()) return;
  KeyScriptReader check(true);
  InputText text;
  std::deque<Key> keys;
  char piece[kPiece];
  long n;
  while ((n = file_->read(piece, sizeof piece)) > 0) {
    check.feed(text.decode(std::string_view(piece, static_cast<std::size_t>(n))), keys);
    // This pass looks for faults; dropping the keys keeps memory small for a long file.
    keys.clear();
  }
  if (n == 0) {
    check.feed(text.finish(), keys);
    check.finish(keys);
  }
  const bool rewound = n == 0 && file_->rewind();
  // A negative n is a failed read; otherwise the rewind failed.
  if (!rewound)
    throw ProgramExit(exit_usage, "cannot read the keys file " + name_ + ": " +
                                      std::strerror(n < 0 ? file_->error() : errno));
}

bool ScriptKeys::read_on() {
  char piece[kPiece];
  // Repeats because a piece may complete no key.
  while (ready_.empty() && file_) {
    const long n = file_->read(piece, sizeof piece);
    if (n < 0)
      throw ProgramExit(
          exit_usage, "cannot read the keys file " + name_ + ": " + std::strerror(file_->error()));
    try {
      if (n == 0) {
        reader_.feed(text_.finish(), ready_);
        reader_.finish(ready_);
      } else {
        reader_.feed(text_.decode(std::string_view(piece, static_cast<std::size_t>(n))), ready_);
      }
    } catch (const KeyScriptError& e) {
      fault_ = e;  // the keys of the piece before it are taken first
      file_.reset();
    }
    if (n == 0) file_.reset();
  }
  // fault_ is kept, so later calls throw it again.
  if (ready_.empty() && fault_) throw *fault_;
  return !ready_.empty();
}

std::optional<Key> ScriptKeys::take() {
  if (!read_on()) return std::nullopt;
  const Key key = ready_.front();
  ready_.pop_front();
  return key;
}

bool ScriptKeys::empty() { return !read_on(); }

}  // namespace con
