#pragma once
// The keys of a key script (--keys, --keys-file), in the order the run takes them. A keys file
// is parsed a piece at a time as its keys are needed, so that a long one, or an endless stream
// (a pipe, a device), holds no more memory than a short script. A plain file is checked whole
// when the run starts; in a stream a fault is found where the run reaches it. A file saved with a
// byte order mark, or in UTF-16, is read as its text.
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/key_script.h"
#include "console/platform/input_stream.h"
#include "console/platform/input_text.h"

namespace con {

class ScriptKeys {
 public:
  ScriptKeys() = default;  // no script
  // --keys: the script is parsed at once. Throws KeyScriptError.
  explicit ScriptKeys(std::string_view script);
  // --keys-file, opened: a plain file is checked through first. Throws KeyScriptError.
  ScriptKeys(InputStream file, std::string name);

  // The next key; none once the script has ended. Reading on may wait for a stream, and throws
  // KeyScriptError at a fault in it and ProgramExit when it cannot be read or a termination
  // signal comes.
  std::optional<Key> take();
  bool empty();

 private:
  bool read_on();

  std::deque<Key> ready_;
  std::optional<InputStream> file_;  // until its end
  std::string name_;
  InputText text_;  // the file's bytes as UTF-8 (a byte order mark, UTF-16)
  KeyScriptReader reader_{true};
  std::optional<KeyScriptError> fault_;  // where the stream went wrong, once reached
};

}  // namespace con
