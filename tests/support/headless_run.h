#pragma once
// A whole run of a program through the headless front end: keys in, snapshots, the last screen
// and the exit status out. Every program's tests run it through here.
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"
#include "snapshots.h"

namespace e2e {

struct HeadlessOptions {
  std::filesystem::path dir;       // the run's folder (empty: a fresh one for the test)
  std::filesystem::path cwd;       // its working directory (empty: the run's folder)
  std::vector<std::string> flags;  // more flags (--clock, ...)
  std::vector<std::string> env;    // extra environment, as RunOptions::env
  bool screen = true;              // ask for the last screen (--screen=DIR/screen.txt)
  bool native = false;             // the program itself, even with LAB_WASM_PROGRAMS
  int timeout_seconds = 60;
};

struct HeadlessRun {
  Run result;
  std::filesystem::path dir;                 // holds shots/ and screen.txt
  std::vector<std::filesystem::path> shots;  // snapshot bases, in order
  std::vector<std::string> screen;           // the last screen, 25 lines

  std::vector<std::string> text(std::size_t shot) const { return snapshot_text(shots.at(shot)); }
  std::vector<std::vector<int>> attr(std::size_t shot) const {
    return snapshot_attr(shots.at(shot));
  }
  // The first snapshot at or after `from` whose text contains `needle`; fails the test (and
  // gives the number of snapshots) if none does.
  std::size_t find(const std::string& needle, std::size_t from = 0) const;
};

// Runs `program --display=none --keys=KEYS --snapshots=DIR/shots [--screen=DIR/screen.txt]
// FLAGS...` and collects what it left.
HeadlessRun run_headless(const std::string& program, const std::string& keys,
                         const HeadlessOptions& options = {});

}  // namespace e2e
