// Whole runs of the opening pages: the title page, and the diode table with its frame moved by
// the arrow keys, checked in the text snapshots and in the pixels of the PNG snapshots.
#include <gtest/gtest.h>

#include "detector_run.h"
#include "support/image.h"

namespace {

using namespace detector_test;

constexpr int grey = 7, cyan = 11, grid = 3, frame = 12;

ExpectedScreen title_page() {
  ExpectedScreen s;
  s.text_at(3, 9, "PАСЧЕТ ЧАСТОТНОГО ДЕТЕКТОPА С НАСТPОЕННЫМИ СВЯЗАННЫМИ КОНТУPАМИ ",
            grey);  // centred: 64 characters do not fit from column 20
  s.text_at(4, 20, "ФАЗОВОГО ДИСКРИМИНАТОРА", grey);
  s.text_at(5, 5, "КАФЕДРА ВЕНТАРИ.", grey);
  s.text_at(7, 20, "ИНСТPУКЦИЯ ПО PАБОТЕ С ПPОГPАММОЙ:", grey);
  s.text_at(9, 5, "1.Все запpашиваемые машиной величины вводить в тех единицах,", grey);
  s.text_at(10, 5, " котоpые написаны возле запpоса.", grey);
  s.text_at(12, 5, "2. По клавишам сильно не бить.", grey);
  s.text_at(14, 5, "3. Набоp цифp осуществлять с помощью клавиш над буквами.", grey);
  s.text_at(16, 5, "4. Все возникающие вопpосы pешать с помощью пpеподавателя.", grey);
  s.text_at(18, 5, "5. Пеpеход к следующей стpанице текста с помощью клавиши Enter", grey);
  return s;
}

ExpectedScreen diode_page() {
  ExpectedScreen s;
  s.text_at(1, 20, "Выбеpите тип полупpоводникового диода", grey);
  s.text_at(2, 3, "(qд-диффеppенциальная пpоводимость диода, Ri-внутp. сопpотивление диода)", grey);
  s.text_at(5, 4, "Тип диода        Ri,Ом     Riобp min,кОм     qд,мСм          fm,МГц", cyan);
  s.text_at(8, 5, "Д 2 Б             167             50              6             150", cyan);
  s.text_at(12, 5, "Д 2 В             167             60              6             150", cyan);
  s.text_at(16, 5, "Д 2 Д             125             100             8             150", cyan);
  s.text_at(19, 5, "Д 2 Ж             118             300             8,5           150", cyan);
  s.text_at(23, 5, "Д 9 В             100             400             10            150", cyan);
  return s;
}

// Whether (x, y) lies on the outline of the frame of row index i.
bool on_frame(int i, int x, int y) {
  const int top = 85 + 50 * i, bottom = top + 50;
  return ((y == top || y == bottom) && x >= 0 && x <= 120) ||
         ((x == 0 || x == 120) && y >= top && y <= bottom);
}

bool on_grid(int x, int y) {
  const bool horizontal = y >= 35 && y <= 335 && (y - 35) % 50 == 0 && x >= 0 && x <= 600;
  const bool vertical = x >= 0 && x <= 600 && x % 120 == 0 && y >= 35 && y <= 335;
  return horizontal || vertical;
}

// The framed row of a diode-page picture, after checking that the frame is whole, that every
// other grid pixel is in the grid colour and that no frame colour is left anywhere else; -1
// when the picture is not one framed table (a failure when there is no picture at all).
int framed_row(const e2e::Image& image) {
  if (image.width != 640 || image.height != 350) {
    ADD_FAILURE() << "no 640 x 350 picture of the diode page (" << image.width << " x "
                  << image.height << ")";
    return -1;
  }
  int framed = -1;
  for (int i = 0; i < 5; ++i) {
    bool whole = true;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x <= 120; ++x)
        if (on_frame(i, x, y) && image.pc_colour(x, y) != frame) whole = false;
    if (whole) framed = framed < 0 ? i : -2;
  }
  if (framed < 0) return -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int c = image.pc_colour(x, y);
      if (on_frame(framed, x, y)) continue;
      if (on_grid(x, y) ? c != grid : c == frame) return -1;
    }
  return framed;
}

TEST(OpeningPages, TitlePageKeepsBothTitleLinesReadable) {
  const DetectorRun r = run_detector("", generated_picture());
  EXPECT_EQ(r.result.status, 124);
  ASSERT_FALSE(r.shots.empty());
  const ExpectedScreen page = title_page();
  EXPECT_EQ(e2e::snapshot_text(r.shots[0]), page.lines())
      << difference(page.lines(), e2e::snapshot_text(r.shots[0]));
  EXPECT_EQ(e2e::snapshot_attr(r.shots[0]), page.attributes());
}

TEST(OpeningPages, DiodeFrameFollowsTheArrowKeysWrappingAndIgnoresLetters) {
  struct Case {
    std::string keys;         // typed on the diode page
    std::vector<int> frames;  // framed rows seen, in order
  };
  const std::vector<Case> cases = {
      {"", {0}},                             // the frame starts on the top row
      {"{Enter}", {0}},                      // Enter at once keeps it there
      {"{Up}H{Down}{Down}P", {0, 4, 0, 1}},  // H and P (codes 72, 80) do not move it
      {"{Down}{Down}{Down}{Down}{Down}{Up}", {0, 1, 2, 3, 4, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const DetectorRun r = run_detector("{Enter}{Enter}" + c.keys, generated_picture());
    EXPECT_EQ(r.result.status, 124) << r.result.err;  // the keys run out on the diode page
    const ExpectedScreen page = diode_page();
    std::vector<int> frames;
    for (const auto& shot : r.shots) {
      if (e2e::snapshot_text(shot) != page.lines()) continue;
      EXPECT_EQ(e2e::snapshot_attr(shot), page.attributes());
      frames.push_back(framed_row(e2e::snapshot_png(shot)));
    }
    EXPECT_EQ(frames, c.frames);
  }
}

}  // namespace
