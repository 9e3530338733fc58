// The web page's stand-in for --help and --version: the page passes only the options it has,
// and their text is the command's (help_text.cpp).
#include "console/errors.h"
#include "help_text.h"

namespace con {

std::string help_text(const ProgramInfo&) {
  throw ProgramExit(exit_usage, "the web page has no --help: the program's command prints it");
}

std::string version_text(const ProgramInfo&) {
  throw ProgramExit(exit_usage, "the web page has no --version: the program's command prints it");
}

}  // namespace con
