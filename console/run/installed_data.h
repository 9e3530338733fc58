#pragma once
// Where an installed program finds its data files: folders found from the program's own
// executable, so an installation works under any prefix and from any current folder.
#include <filesystem>
#include <vector>

namespace con {

// The folders to look in, in order, after the current folder: `from_program` taken from the
// folder of the running executable (an installed layout such as "../share/NAME"), and on
// Windows, where a program and its data are unpacked side by side, that folder itself. Empty
// when the executable cannot be located.
std::vector<std::filesystem::path> installed_data_folders(
    const std::filesystem::path& from_program);

}  // namespace con
