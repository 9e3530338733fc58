// profile natively and in WebAssembly (under Node) through the same random dialogues: counts,
// lengths, gradients, curves and answers, with values halfway between the printed decimals,
// tiny and huge magnitudes and some bad input. Every screen at every wait, the exit status and
// the bytes of rezalt1 must be the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

const std::string profile_bin = PROFILE_BIN;
constexpr int dialogues_per_shard = 40;

class Dialogue {
 public:
  explicit Dialogue(unsigned seed) : rng_(seed) {}

  // A whole run's keys: sections until the continue answer says no.
  std::string keys() {
    std::string k;
    const int sections = pick(1, 3);
    for (int s = 1; s <= sections; ++s) {
      const int a = pick_count();
      k += answer(std::to_string(a));
      base_ = pick(-12, 12);
      for (int j = 1; j <= std::max(a, 1); ++j) k += answer(length()) + answer(gradient());
      const int c = pick_count();
      k += answer(std::to_string(c));
      for (int m = 1; m <= c; ++m) k += answer(length()) + answer(radius());
      k += answer(s < sections ? "2" : (chance(0.2) ? "0" : "1"));
    }
    return k;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // Mostly 1 to 4, now and then none or more than the table holds (asked again).
  int pick_count() {
    if (chance(0.03)) return 0;
    if (chance(0.02)) return 11;
    return pick(1, 4);
  }

  std::string answer(const std::string& text) {
    if (chance(0.004)) return "x" + text + "{Enter}";  // not a number: error 106
    return text + "{Enter}";
  }

  // A decimal with `decimals` digits after the point; `halfway` adds a 5 behind the printed
  // places, so the printed value is a rounding tie in decimal.
  std::string decimal(long whole_max, int decimals, bool halfway) {
    std::string text = std::to_string(pick(0, static_cast<int>(whole_max)));
    if (decimals > 0) {
      text += '.';
      for (int d = 0; d < decimals; ++d) text += static_cast<char>('0' + pick(0, 9));
    }
    if (halfway) text += (decimals > 0 ? "5" : ".5");
    return text;
  }

  // Tiny and huge magnitudes, the edges of the 48-bit range, a sign on zero, other notations.
  std::string special() {
    static const char* const values[] = {
        "1e38", "1.7e38", "1e39", "1e-38",  "1e-39",        "2.9e-39",   "0",        "-0",
        "1E+3", ".5",     "1e-7", "2.5e-3", "123456789012", "65535.996", "0.0000001"};
    return values[pick(0, static_cast<int>(std::size(values)) - 1)];
  }

  std::string length() {
    if (chance(0.03)) return special();
    return decimal(1500, pick(0, 3), chance(0.3));
  }
  // Near the section's base, so that most elements pass the straightening test.
  std::string gradient() {
    if (chance(0.03)) return special();
    const int whole = base_ + pick(-1, 1);
    const std::string fraction = decimal(0, pick(1, 3), chance(0.4)).substr(1);  // ".ddd"
    return (whole < 0 ? "-" : "") + std::to_string(std::abs(whole)) + fraction;
  }
  std::string radius() {
    if (chance(0.05)) return special();
    return decimal(4000, pick(0, 2), chance(0.2));
  }

  std::mt19937 rng_;
  int base_ = 0;  // the whole part the section's gradients are near
};

struct Outcome {
  int status;
  std::vector<std::string> screens;  // text and attributes of each snapshot
  std::string results;
};

Outcome run_profile(const std::string& keys, bool native, const fs::path& dir) {
  fs::remove_all(dir);
  e2e::HeadlessOptions options;
  options.dir = dir;
  options.screen = false;
  options.native = native;
  const auto run = e2e::run_headless(profile_bin, keys, options);
  Outcome o{run.result.status, {}, e2e::read_file(dir / "rezalt1")};
  for (const auto& shot : run.shots)
    o.screens.push_back(e2e::read_file(shot.string() + ".txt") +
                        e2e::read_file(shot.string() + ".attr"));
  return o;
}

class ProfileDialogues : public testing::TestWithParam<int> {};

TEST_P(ProfileDialogues, NativeAndWebAssemblyAgree) {
  if (!e2e::wasm_programs()) GTEST_SKIP() << "needs LAB_WASM_PROGRAMS (the web build)";
  const auto dir = e2e::fresh_dir();
  int ended_early = 0;
  for (int n = 0; n < dialogues_per_shard; ++n) {
    const unsigned seed = static_cast<unsigned>(GetParam() * 1000 + n);
    const std::string keys = Dialogue(seed).keys();
    const Outcome native = run_profile(keys, true, dir / "native");
    const Outcome wasm = run_profile(keys, false, dir / "wasm");
    SCOPED_TRACE("seed " + std::to_string(seed) + ", keys " + keys);
    EXPECT_EQ(native.status, wasm.status);
    ASSERT_EQ(native.screens.size(), wasm.screens.size());
    for (std::size_t i = 0; i < native.screens.size(); ++i)
      ASSERT_EQ(native.screens[i], wasm.screens[i]) << "snapshot " << i + 1;
    EXPECT_EQ(native.results, wasm.results);
    EXPECT_FALSE(native.results.empty());
    if (native.status != 0) ++ended_early;
  }
  // The dialogues reach the normal end as well as the error stops.
  EXPECT_LT(ended_early, dialogues_per_shard);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ProfileDialogues, testing::Range(1, 9));

}  // namespace
