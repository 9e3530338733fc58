#pragma once
// Files of the tests: a fresh folder for each test, files read whole, text as Windows editors
// save it.
#include <filesystem>
#include <map>
#include <string>

namespace e2e {

// A fresh empty directory under the system's temp directory, named after the current test;
// removed when the test passes.
std::filesystem::path fresh_dir(const std::string& tag = "");

// Contents of a file (binary), or empty when missing.
std::string read_file(const std::filesystem::path& file);

// Every file under `dir`, by its path relative to `dir` ("shots/0001.txt"), with its contents.
std::map<std::string, std::string> files_in(const std::filesystem::path& dir);

// UTF-8 text as the editors of Windows save it: with a UTF-8 byte order mark (Notepad), or in
// UTF-16 with its mark, little-endian (PowerShell 5's `>`) or big-endian.
enum class SavedAs { utf8_bom, utf16le, utf16be };
std::string saved_as(const std::string& utf8, SavedAs form);

}  // namespace e2e
