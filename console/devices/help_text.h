#pragma once
// What --help and --version print.
#include <cstddef>
#include <span>
#include <string>

#include "run.h"

namespace con {

// The usage: the synopsis, the program's one line, the options, the environment, the files and
// the exit statuses, every line within 80 columns.
std::string help_text(const ProgramInfo& info);
// "NAME (PACKAGE) VERSION".
std::string version_text(const ProgramInfo& info);

// The entries in two columns: the term after two blanks, its text from `column` on, wrapped at
// blanks to stay within `width` columns; a term too long for its column has its text below it.
std::string two_columns(std::span<const HelpEntry> entries, std::size_t column, std::size_t width);

}  // namespace con
