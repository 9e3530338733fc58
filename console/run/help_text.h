#pragma once
// What --help and --version print.
#include <string>

#include "program.h"

namespace con {

// The usage: the synopsis, the program's one line, the options, the environment, the files and
// the exit statuses, every line within 80 columns.
std::string help_text(const ProgramInfo& info);
// "NAME (PACKAGE) VERSION".
std::string version_text(const ProgramInfo& info);

}  // namespace con
