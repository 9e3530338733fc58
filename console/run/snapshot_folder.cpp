#include "snapshot_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/platform/exclusive_file.h"
#include "console/platform/program_environment.h"
#include "console/utf8_path.h"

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

constexpr char kTakenBy[] = "Taken by ";

// The run named in a marker another run holds.
std::string holder_of(const fs::path& marker_path) {
  const std::optional<std::string> text = [&]() -> std::optional<std::string> {
    std::FILE* fp = open_file(marker_path, "rb");
    if (!fp) return std::nullopt;
    char buffer[1024] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, fp);
    std::fclose(fp);
    return std::string(buffer, n);
  }();
  const std::size_t at = text ? text->rfind(kTakenBy) : std::string::npos;
  if (at == std::string::npos) return "another run";
  const std::size_t from = at + std::strlen(kTakenBy);
  std::string holder = text->substr(from, text->find('\n', from) - from);
  if (!holder.empty() && holder.back() == '.') holder.pop_back();
  return holder;
}

}  // namespace

// The marker names its run only while the run goes on: at the end it is cut back to the text
// every run leaves, so that the folder holds the same files however often it is used.
struct SnapshotFolder::Marker {
  ExclusiveFile file;
  fs::path path;
  ~Marker() {
    if (!file.file) return;
    std::fclose(file.file);
    std::error_code ignored;
    fs::resize_file(path, std::strlen(kMarkerText), ignored);
    release_exclusive(file);
  }
};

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
    else if (name == std::string(marker) + ".lock" && regular)
      continue;  // the lock beside the marker where the file system keeps no locks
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

  // Writing the marker is the test that snapshots can be written here at all; it stays open
  // and locked, and names this run.
  const fs::path marker_path = dir_ / marker;
  auto taken = std::make_shared<Marker>();
  taken->file = create_exclusive(utf8_from_path(marker_path).c_str());
  taken->path = marker_path;
  if (taken->file.locked_by_other)
    refuse(dir_, "is in use by " + holder_of(marker_path) + ": give each run a folder of its own");
  if (taken->file.link) refuse(dir_, std::string("has a link for its marker ") + marker);
  if (!taken->file.file) refuse_writing(dir_, taken->file.error);
  const std::string text = kMarkerText + std::string(kTakenBy) + this_run() + ".\n";
  if (std::fputs(text.c_str(), taken->file.file) < 0 || std::fflush(taken->file.file) != 0)
    refuse_writing(dir_, errno);
  marker_ = std::move(taken);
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
