// The four investigations through the menu: parameter input, the step and frequency tables
// checked row by row against values computed here, and the way back to the menu.
#include <gtest/gtest.h>

#include "linklab_run.h"
#include "oracle.h"
#include "screen_texts.h"

namespace {

using namespace linklab_test;

std::string to_item(int item) {
  std::string keys = to_menu;
  for (int i = 0; i < item; ++i) keys += "{Space}";
  return keys + "{Enter}";
}

struct Investigation {
  LinkCase link;
  std::vector<std::string> typed;  // k, t, d as typed
};

// Runs one investigation from the menu to its end and back, then leaves with Esc.
LabRun investigate(const Investigation& c) {
  std::string keys = to_item(c.link.link + 1);
  for (const auto& v : c.typed) keys += v + "{Enter}";
  return run_linklab(keys + "x{Enter}x{Enter}{Esc}");
}

void expect_rows(const std::vector<std::string>& text, std::string_view title,
                 const std::vector<std::string>& rows, const std::string& what) {
  EXPECT_EQ(row(text, 1), trimmed(title)) << what;
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(row(text, static_cast<int>(i) + 2), rows[i]) << what << " row " << i + 2;
  EXPECT_EQ(row(text, static_cast<int>(rows.size()) + 2), "") << what;
}

TEST(LinklabInvestigation, TablesAgreeWithTheLinkFormulas) {
  const Investigation cases[] = {
      {{inertial, 1, 1}, {"1", "1"}},
      {{inertial, 2.5f, 0.3f}, {"2.5", "0.3"}},
      {{real_differentiating, 1, 1}, {"1", "1"}},
      {{real_differentiating, 20, 0.1f}, {"20", ".1"}},
      {{integrating, 2}, {"2"}},
      {{integrating, 0}, {"abc"}},  // text that is no number is 0
      {{integrating, 7.5f}, {"7.5"}},
      {{oscillating, 1, 1, 0.5f}, {"1", "1", "0.5"}},
      {{oscillating, 3, 0.4f, 0.15f}, {"3", "0.4", "0.15"}},
      {{oscillating, 1, 1.1f, 0}, {"1", "1.1", "0"}},  // undamped: 0, then -180.09 past resonance
      {{oscillating, 2, 1, 0}, {"2", "1", "0"}},       // undamped, 1 - (T Omega)^2 exactly 0
  };
  for (const auto& c : cases) {
    const int link = c.link.link;
    const std::string what = std::string(link_titles[link]) + " " + c.typed[0];
    const LabRun run = investigate(c);
    EXPECT_EQ(run.result.status, 0) << what << run.result.err;

    // The input screen, each prompt on its own row with the value typed behind it.
    const std::size_t input = run.find(trimmed(link_requests[link]));
    ASSERT_LT(input, run.shots.size()) << what;
    const std::size_t last_prompt = input + c.typed.size() - 1;
    const auto form = run.text(last_prompt);
    EXPECT_EQ(row(form, 1), trimmed(link_titles[link])) << what;
    EXPECT_EQ(row(form, 2), "") << what;
    EXPECT_EQ(row(form, 3), trimmed(link_requests[link])) << what;
    const int first_prompt_row = link == integrating ? 5 : 4;
    const char* prompts[] = {"k=", "t=", "d="};
    for (std::size_t i = 0; i + 1 < c.typed.size(); ++i)
      EXPECT_EQ(row(form, first_prompt_row + static_cast<int>(i)), prompts[i] + c.typed[i]) << what;
    EXPECT_EQ(row(form, first_prompt_row + static_cast<int>(c.typed.size()) - 1),
              prompts[c.typed.size() - 1])
        << what;

    const std::size_t step = run.find(trimmed(step_titles[link]), last_prompt + 1);
    ASSERT_LT(step, run.shots.size()) << what;
    expect_rows(run.text(step), step_titles[link], step_rows(c.link), what + " step");
    for (const auto& r : run.attr(step))
      for (int a : r) ASSERT_EQ(a, 0x07) << what;

    const std::size_t frequency = run.find(trimmed(frequency_titles[link]), step + 1);
    ASSERT_LT(frequency, run.shots.size()) << what;
    expect_rows(run.text(frequency), frequency_titles[link], frequency_rows(c.link),
                what + " frequency");

    // Back in the menu with the same item highlighted.
    const std::size_t menu = run.find(trimmed(menu_items[4]), frequency + 1);
    ASSERT_LT(menu, run.shots.size()) << what;
    EXPECT_EQ(run.attr(menu)[2 * link + 6][14], 0x01) << what;
  }
}

// Rows as they read for a few inputs, written out.
TEST(LinklabInvestigation, TablesReadAsWrittenOut) {
  const LabRun inertial_run = investigate({{inertial, 1, 1}, {"1", "1"}});
  const auto step = inertial_run.text(inertial_run.find(trimmed(step_titles[inertial])));
  EXPECT_EQ(row(step, 2), "H( 0 )= 0");
  EXPECT_EQ(row(step, 3), "H( .2 )= .1812692");
  EXPECT_EQ(row(step, 4), "H( .4 )= .32968");
  EXPECT_EQ(row(step, 18).rfind("H( 3.200001 )=", 0), 0u) << row(step, 18);
  EXPECT_EQ(row(step, 21).rfind("H( 3.800001 )=", 0), 0u) << row(step, 21);
  const auto frequency = inertial_run.text(inertial_run.find(trimmed(frequency_titles[inertial])));
  EXPECT_EQ(row(frequency, 2), "K( 0 )= 1" + std::string(20, ' ') + "f( 0 )= 0");

  const LabRun integrating_run = investigate({{integrating, 2}, {"2"}});
  const auto istep = integrating_run.text(integrating_run.find(trimmed(step_titles[integrating])));
  EXPECT_EQ(row(istep, 2), "H( 0 )= 0");
  EXPECT_EQ(row(istep, 3), "H( .333 )= .666");
  EXPECT_EQ(row(istep, 4), "H( .666 )= 1.332");
  const auto ifrequency =
      integrating_run.text(integrating_run.find(trimmed(frequency_titles[integrating])));
  EXPECT_EQ(row(ifrequency, 2), "K( .1 )= 3.184713" + std::string(12, ' ') + "F( .1 )= -90");
  EXPECT_EQ(row(ifrequency, 3).rfind("K( .3 )=", 0), 0u);

  const LabRun differentiating_run = investigate({{real_differentiating, 1, 1}, {"1", "1"}});
  const auto dfrequency = differentiating_run.text(
      differentiating_run.find(trimmed(frequency_titles[real_differentiating])));
  EXPECT_EQ(row(dfrequency, 2), "K( 0 )= 0" + std::string(20, ' ') + "F( 0 )= 90");

  // The oscillating link overshoots from 2.6 s on, most at 3.6 s; past resonance (f = .2
  // already) its phase goes on below -90 instead of turning positive.
  const LabRun oscillating_run = investigate({{oscillating, 1, 1, 0.5f}, {"1", "1", ".5"}});
  const auto ostep = oscillating_run.text(oscillating_run.find(trimmed(step_titles[oscillating])));
  EXPECT_EQ(row(ostep, 2).rfind("H( 0 )= 3.405277E-08", 0), 0u) << row(ostep, 2);  // rounding
  EXPECT_EQ(row(ostep, 14).rfind("H( 2.4 )= .9", 0), 0u) << row(ostep, 14);
  EXPECT_EQ(row(ostep, 15).rfind("H( 2.6 )= 1.0", 0), 0u) << row(ostep, 15);
  EXPECT_EQ(row(ostep, 20).rfind("H( 3.600001 )= 1.16", 0), 0u) << row(ostep, 20);
  const auto ofrequency =
      oscillating_run.text(oscillating_run.find(trimmed(frequency_titles[oscillating])));
  EXPECT_EQ(row(ofrequency, 2), "k( 0 )= 1" + std::string(20, ' ') + "f( 0 )= 0");
  EXPECT_NE(row(ofrequency, 3).find("f( .2 )=-114.7"), std::string::npos) << row(ofrequency, 3);
}

}  // namespace
