#include "snapshot_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/platform/program_environment.h"

namespace con {
namespace {

namespace fs = std::filesystem;

constexpr char kMarkerText[] =
    "This folder holds the snapshots of a lab program's run (--snapshots=FOLDER).\n"
    "The next run given this folder removes the NNNN.txt, NNNN.attr and NNNN.png files here\n"
    "and writes its own; a folder holding any other file is refused.\n";

// "a, b, c and 2 more".
std::string some_names(const std::vector<std::string>& names) {
  std::string text;
  const std::size_t shown = std::min<std::size_t>(names.size(), 3);
  for (std::size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + names[i];
  if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
  return text;
}

[[noreturn]] void refuse(const fs::path& dir, const std::string& why) {
  throw SnapshotFolderRefused("the snapshot folder " + dir.string() + " " + why);
}

[[noreturn]] void refuse_writing(const fs::path& dir, int error) {
  refuse(dir, std::string("cannot be written: ") + std::strerror(error));
}

}  // namespace

bool is_snapshot_name(const std::string& name) {
  if (name.size() < 8 || name[4] != '.') return false;
  for (int i = 0; i < 4; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  const std::string_view ext = std::string_view(name).substr(5);
  return ext == "txt" || ext == "attr" || ext == "png";
}

SnapshotFolder::SnapshotFolder(fs::path dir) : dir_(std::move(dir)) {
  std::error_code ec, ignored;
  fs::create_directories(dir_, ec);
  if (!fs::is_directory(dir_, ignored)) {
    if (fs::exists(dir_, ignored)) refuse(dir_, "is not a folder");
    refuse(dir_, "cannot be made: " + ec.message());
  }

  bool marked = false;
  std::vector<fs::path> snapshots;
  std::vector<std::string> others;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool regular = it->symlink_status(ec).type() == fs::file_type::regular;
    if (name == marker && regular)
      marked = true;
    else if (is_snapshot_name(name) && regular)
      snapshots.push_back(it->path());
    else
      others.push_back(name);
  }
  if (ec) refuse(dir_, "cannot be read: " + ec.message());
  // Without the marker, snapshot-like names may well be the user's own files.
  if (!marked && !snapshots.empty())
    for (const auto& s : snapshots) others.push_back(s.filename().string());
  std::sort(others.begin(), others.end());
  if (!others.empty())
    refuse(dir_, std::string(marked ? "holds files no snapshot run wrote (" : "is not empty (") +
                     some_names(others) + "): give --snapshots a new or empty folder");

  // Writing the marker is the test that snapshots can be written here at all.
  const fs::path marker_path = dir_ / marker;
  std::FILE* fp = open_file(marker_path, "wb");
  if (!fp) refuse_writing(dir_, errno);
  const bool written = std::fputs(kMarkerText, fp) >= 0;
  if (!(std::fclose(fp) == 0 && written)) refuse_writing(dir_, errno);
  former_ = std::move(snapshots);
}

void SnapshotFolder::remove_former_snapshots() {
  std::error_code ec;
  for (const auto& s : former_)
    if (!fs::remove(s, ec) && ec)
      refuse(dir_, "cannot be emptied of " + s.filename().string() + ": " + ec.message());
  former_.clear();
}

std::optional<fs::path> SnapshotFolder::next() {
  if (count_ >= most) return std::nullopt;
  char name[16];
  std::snprintf(name, sizeof name, "%04d", ++count_);
  return dir_ / name;
}

}  // namespace con
