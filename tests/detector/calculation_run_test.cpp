// Whole runs of the calculation pages: a full calculation checked page by page against our own
// single-precision arithmetic, number format and layout, and each arithmetic failure ending the
// run with the run-time error report and its exit status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "detector_run.h"

namespace {

using namespace detector_test;

// Attribute values the snapshots must hold: prompts, texts and typed input are expected in 11 and
// results in 12, except on the last page, which is in 12 throughout.
constexpr int cyan = 11, red = 12;

// The title page, the schematic, Enter on the diode table, the diode page end.
const std::string opening_keys = "{Enter}{Enter}{Enter}{Enter}";

// Kept as typed text, because each entry serves as keystrokes in keys_for, as a number in
// calculate and as the echo on the expected page, where 2e-3 has to appear as typed and not as
// .002.
struct Inputs {
  std::string n, Fpr, dFr, R, Fv, Cout1, Cm1, Ck, n_csv, Ik1;
};

// strtof rounds the decimal text straight to single precision; a detour through double could round
// twice. Text that does not start with a number gives 0.
float typed_number(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Every quantity of the calculation, each expression in double and stored as a float.
struct Calculation {
  float n, Fpr, dFr, X, Qe, K, R, Fv, C1, Cout1, Cm1, Ck, Ce1, Ck2, L, Ldr, Zp, n_csv, Ik1, Csv,
      Uout;
};

// Follows the order of the pages, since later quantities are built from the rounded earlier ones.
// Casts and double constants keep the arithmetic in double, so rounding to float happens once per
// quantity, at the store. With n = 0.8 the stored X is 0.4000000059604645 and not 0.4, and the
// page must show exactly that.
Calculation calculate(const Inputs& in) {
  Calculation q{};
  q.n = typed_number(in.n);
  q.Fpr = typed_number(in.Fpr);
  q.dFr = typed_number(in.dFr);
  q.X = static_cast<float>(0.5 * q.n);
  q.Qe = static_cast<float>(static_cast<double>(q.X) * q.Fpr / (2.0 * q.dFr));
  q.K = static_cast<float>(static_cast<double>(q.n) / q.Qe);
  q.R = typed_number(in.R);
  q.Fv = typed_number(in.Fv);
  // The factor 6.2831852 here and the 6.28 and 3.14 further down are different approximations;
  // making them one would change digits the pages are compared on. Fv = 10000 and R = 15000 give
  // about 1.59E-009.
  q.C1 = static_cast<float>(1.5 / (6.2831852 * q.Fv * q.R));
  q.Cout1 = typed_number(in.Cout1);
  q.Cm1 = typed_number(in.Cm1);
  q.Ck = typed_number(in.Ck);
  q.Ce1 = static_cast<float>(static_cast<double>(q.Cout1) + q.Ck + q.Cm1);
  q.Ck2 = static_cast<float>(static_cast<double>(q.Ce1) - q.Cm1);
  const double omega = 6.28 * q.Fpr;
  // Ce1 is in pF, so 1e-12 brings it to farads. With Ce1 = 118 and Fpr = 465000, omega is 2920200,
  // the divisor about 1006.25 and L about 0.000994. Ce1 = 0 makes the divisor zero, the failure
  // expected on page 5.
  q.L = static_cast<float>(1.0 / (q.Ce1 * (omega * omega) * 1e-12));
  q.Ldr = static_cast<float>(10.0 * q.L);
  q.Zp = static_cast<float>(2.0 * q.Fpr * 3.14 * q.L * q.Qe);
  q.n_csv = typed_number(in.n_csv);
  q.Ik1 = typed_number(in.Ik1);
  q.Csv = static_cast<float>(q.n_csv / (6.28 * q.Fpr * q.Zp));
  const double n = q.n, x = q.X;
  const float a =
      static_cast<float>(2.0 * std::sqrt((n * n + 1 - x * x) * (n * n + 1 - x * x) + 4 * x * x));
  // X is half of n, so n - 2x is 0 and b2 comes down to the root of n. For n = 0.8, b1 is about
  // 1.833, b2 0.894, a 3.365 and psi 0.279. A negative n puts a negative number under the root of
  // b2, which is why that failure shows up only on page 6.
  const float b1 = static_cast<float>(std::sqrt((2 * x + n) * (2 * x + n) + n));
  const float b2 = static_cast<float>(std::sqrt((n - 2 * x) * (n - 2 * x) + n));
  const float psi = static_cast<float>((static_cast<double>(b1) - b2) / a);
  q.Uout = static_cast<float>(static_cast<double>(q.Zp) * q.Ik1 * 0.9 * psi);
  return q;
}

std::string keys_for(const Inputs& in) {
  auto line = [](const std::string& s) { return s + "{Enter}"; };
  // An Enter that ends no input line is a page's closing key. Two stand together after dFr because
  // page 2 asks for nothing: the first closes page 1, the second page 2. The last two close pages
  // 5 and 6.
  return opening_keys + line(in.n) + line(in.Fpr) + line(in.dFr) + "{Enter}" + "{Enter}" +
         line(in.R) + line(in.Fv) + "{Enter}" + line(in.Cout1) + line(in.Cm1) + line(in.Ck) +
         "{Enter}" + line(in.n_csv) + line(in.Ik1) + "{Enter}" + "{Enter}";
}

// The six pages as they stand when their closing key is awaited.
std::vector<ExpectedScreen> expected_pages(const Inputs& in, const Calculation& q) {
  std::vector<ExpectedScreen> pages(6);
  ExpectedScreen& p1 = pages[0];
  // The texts mix Latin and Cyrillic letters of the same shape (the p in this one is Latin) and
  // are compared code by code, so retyping a word in one alphabet breaks the match.
  p1.text_at(2, 20, "Выбеpем паpаметp связи n из промежутка:", cyan);
  p1.text_at(5, 25, "n = 0.6...1", cyan);
  p1.input_at(8, 10, "Введите n ", in.n, cyan);
  p1.input_at(9, 10, "Введите pабочую (пpомежуточную) частоту Fpr,Гц", in.Fpr, cyan);
  p1.input_at(10, 10, "Введите девиацию частоты dFr,Гц", in.dFr, cyan);
  p1.text_at(11, 10, "Pассчитаем добpотность контуpов фильтpа Qэ", cyan);
  p1.result_at(12, 10, "Обобщенная относительная pасстpойка частоты Х=0.5*n=", q.X, "", red);
  p1.result_at(13, 10, "n =", q.n, "", red);
  p1.result_at(14, 10, "Qэ=", q.Qe, "", red);

  ExpectedScreen& p2 = pages[1];
  p2.text_at(2, 10, "Рассчитаем коэффициент связи между контуpами фильтpа по фоpмуле :", cyan);
  p2.text_at(3, 16, "n", cyan);
  p2.text_at(4, 10, "K = ------", cyan);
  p2.text_at(5, 16, "Qэ", cyan);
  p2.result_at(7, 10, "K= ", q.K, "", red);

  ExpectedScreen& p3 = pages[2];
  p3.text_at(2, 10, "Задаемся значениями pезистоpов нагpузки R1=R2=R в пpеделах ", cyan);
  p3.text_at(3, 10, "R=(10-20)кОм", cyan);
  // Shares row 3 with the range text before it: placing an item changes only the cells it covers,
  // so the text from column 10 stays.
  p3.input_at(3, 50, "R,Ом = ", in.R, cyan);
  p3.text_at(6, 10, "Опpеделяем значения блокиpующих нагpузку емкостей по фоpмуле", cyan);
  p3.text_at(8, 23, "1.5", cyan);
  p3.text_at(9, 10, "C1 = C2 = ------------", cyan);
  p3.text_at(10, 20, "2 pi Fв R", cyan);
  p3.input_at(12, 10, "Введите веpхнюю частоту модуляции Fв,Гц = ", in.Fv, cyan);
  p3.result_at(15, 18, "C1 = C2 =", q.C1, "Ф", red);

  ExpectedScreen& p4 = pages[3];
  p4.text_at(2, 10, "Опpеделяем емкости контуpов фильтpа.", cyan);
  p4.text_at(3, 10, "Находим эквивалентную емкость пеpвого контуpа по фоpмуле", cyan);
  p4.text_at(5, 12, "Cэ1=Сk1+Cвых1+Cm1", cyan);
  p4.input_at(6, 12, "Введите выходную емкость огpаничителя Cвых1,пФ ", in.Cout1, cyan);
  p4.input_at(7, 12, "Введите емкость монтажа Cм1=5-10 пФ", in.Cm1, cyan);
  p4.input_at(8, 12, "Введите емкость конденсатоpа Cк=50-200пФ", in.Ck, cyan);
  p4.result_at(10, 10, "Cэ1 = ", q.Ce1, "пФ", red);
  p4.result_at(11, 10, "Емкость конденсатоpа втоpого контуpа Cк2 =", q.Ck2, "пФ", red);

  ExpectedScreen& p5 = pages[4];
  p5.text_at(2, 10, "Опpеделяем индуктивность катушек контуpов фильтpа", cyan);
  p5.result_at(4, 10, "L =", q.L, "Гн", red);
  p5.text_at(6, 10, "Опpеделяем индуктивность дpосселя", cyan);
  p5.result_at(8, 10, "Lдp=", q.Ldr, "Гн", red);
  p5.text_at(10, 10, "Опpеделяем pезонансное сопpотивление контуpов фильтpа Zp", cyan);
  p5.result_at(12, 10, "Zp=", q.Zp, "", red);
  p5.text_at(14, 10, "Опpеделяем емкость конденсатоpа Ссв по фоpмуле: Cсв=n/(2*pi*Fпp*Zp)", cyan);
  p5.text_at(15, 10, "где n=20-30", cyan);
  p5.input_at(16, 10, "n = :", in.n_csv, cyan, false);
  p5.text_at(18, 10, "Введите значение амплитуды пеpвой гаpмоники тока коллектоpа", cyan);
  p5.input_at(19, 10, "Ik1,A=", in.Ik1, cyan);
  // Row 17 is filled after rows 18 and 19, because the result needs Ik1's page to be complete only
  // in the final picture; each call sets its own position, so the order does not alter the cells.
  p5.result_at(17, 10, "Ccв=", q.Csv, "Ф", red);

  ExpectedScreen& p6 = pages[5];
  p6.text_at(4, 10, "Находим выходное напpяжение частотного детектоpа", red);
  p6.text_at(5, 10, "         пpи заданной девиации частоты", red);
  p6.text_at(7, 10, "Для вашего значения девиации частоты выходное напpяжение", red);
  p6.result_at(8, 10, "         составляет Uвых=", q.Uout, "B", red);
  return pages;
}

// Covers the forms the oracle can take: whole numbers, fractions from 0.1 up, and the exponent
// form below 0.1. The sixteenth digit of 0.8f is a 0 and is dropped, so it shows fifteen digits
// where 0.4f shows sixteen.
TEST(SixteenDigitOracle, AgreesWithTheWrittenExamples) {
  EXPECT_EQ(sixteen_digits(0.4f), " .4000000059604645 ");
  EXPECT_EQ(sixteen_digits(0.8f), " .800000011920929 ");
  EXPECT_EQ(sixteen_digits(0.0625f), " 6.25E-002 ");
  EXPECT_EQ(sixteen_digits(118.0f), " 118 ");
  EXPECT_EQ(sixteen_digits(-0.5f), "-.5 ");
  EXPECT_EQ(sixteen_digits(12.5f), " 12.5 ");
  EXPECT_EQ(sixteen_digits(0.0f), " 0 ");
}

TEST(Calculation, FullRunShowsEveryPageWithOurOwnNumbersLayoutAndColours) {
  const Inputs in{.n = "0.8",
                  .Fpr = "465000",
                  .dFr = "5000",
                  .R = "15000",
                  .Fv = "10000",
                  .Cout1 = "10",
                  .Cm1 = "8",
                  .Ck = "100",
                  .n_csv = "25",
                  .Ik1 = "2e-3"};
  const Calculation q = calculate(in);
  const DetectorRun r = run_detector(keys_for(in), generated_picture());
  ASSERT_EQ(r.result.status, 0) << r.result.err;

  const auto pages = expected_pages(in, q);
  // The search for a page starts behind the snapshot of the page before, so the pages must turn up
  // in order and each in a snapshot of its own. Other snapshots may lie between them.
  std::size_t from = 0;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const auto lines = pages[page].lines();
    const auto found = find_exact(r.shots, lines, from);
    ASSERT_TRUE(found.has_value()) << "page " << page + 1 << "\n"
                                   << difference(lines, e2e::snapshot_text(r.shots.back()));
    EXPECT_EQ(e2e::snapshot_attr(r.shots[*found]), pages[page].attributes())
        << "colours of page " << page + 1;
    from = *found + 1;
  }
  // The last page is the last screen shown; the values the pages name in their own words.
  EXPECT_EQ(r.screen, pages[5].lines());
  // Literal values, so that a mistake shared by calculate and sixteen_digits cannot pass unseen.
  // Index 11 is row 12. The blank after a number is gone at the end of a row but stays in front of
  // a unit.
  const auto page1 = pages[0].lines();
  EXPECT_TRUE(page1[11].ends_with(std::string("Х=0.5*n=") + " .4000000059604645")) << page1[11];
  EXPECT_EQ(page1[12], "         n = .800000011920929");
  EXPECT_EQ(pages[3].lines()[9], std::string(9, ' ') + "Cэ1 = " + " 118 " + "пФ");
  EXPECT_TRUE(pages[3].lines()[10].ends_with(std::string("Cк2 =") + " 110 " + "пФ"));
}

// Rows count from 1. The status is also the error number printed in the report.
struct Failure {
  const char* name;
  std::string keys;  // after the opening pages
  int status;
  int report_row;
  int page_row;           // a row of the page the run stopped on
  std::string page_text;  // and its text
};

TEST(Calculation, EachArithmeticFailureEndsTheRunWithItsReportAndStatus) {
  // Each string ends with its page's closing Enter. Page 2 has no string, so the cases that go
  // past it add one Enter after page_1.
  const std::string page_1 = "0.8{Enter}465000{Enter}5000{Enter}{Enter}";
  const std::string page_3 = "15000{Enter}10000{Enter}{Enter}";
  const std::string page_4 = "10{Enter}8{Enter}100{Enter}{Enter}";
  const std::string page_5 = "25{Enter}2e-3{Enter}{Enter}";
  // The report starts on the row after the last line end: with dFr typed on row 10 and a text on
  // row 11, a failing Qe reports on row 12. n = 0 and Fpr = 0 both make Qe zero, which passes on
  // page 1 and fails as the divisor of K on page 2. 1e30 over 1e-30 gives a Qe near 2e59, beyond a
  // float's 3.4e38.
  const std::vector<Failure> failures = {
      {"letters for the deviation", "0.8{Enter}465000{Enter}abc{Enter}", 11, 12, 2,
       std::string(19, ' ') + "Выбеpем паpаметp связи n из промежутка:"},
      {"n = 0", "0{Enter}465000{Enter}5000{Enter}{Enter}", 11, 6, 2,
       std::string(9, ' ') + "Рассчитаем коэффициент связи между контуpами фильтpа по фоpмуле :"},
      {"Fpr = 0", "0.8{Enter}0{Enter}5000{Enter}{Enter}", 11, 6, 2,
       std::string(9, ' ') + "Рассчитаем коэффициент связи между контуpами фильтpа по фоpмуле :"},
      {"R = 0", page_1 + "{Enter}0{Enter}10000{Enter}", 11, 13, 2,
       std::string(9, ' ') + "Задаемся значениями pезистоpов нагpузки R1=R2=R в пpеделах "},
      {"Fv = 0", page_1 + "{Enter}15000{Enter}0{Enter}", 11, 13, 2,
       std::string(9, ' ') + "Задаемся значениями pезистоpов нагpузки R1=R2=R в пpеделах "},
      {"Ce1 = 0", page_1 + "{Enter}" + page_3 + "0{Enter}0{Enter}0{Enter}{Enter}", 11, 3, 2,
       std::string(9, ' ') + "Опpеделяем индуктивность катушек контуpов фильтpа"},
      {"negative n", "-0.5{Enter}465000{Enter}5000{Enter}{Enter}{Enter}" + page_3 + page_4 + page_5,
       5, 6, 4, std::string(9, ' ') + "Находим выходное напpяжение частотного детектоpа"},
      {"Qe beyond single range", "0.8{Enter}1e30{Enter}1e-30{Enter}", 6, 12, 2,
       std::string(19, ' ') + "Выбеpем паpаметp связи n из промежутка:"},
      {"n beyond single range", "1e39{Enter}", 6, 9, 2,
       std::string(19, ' ') + "Выбеpем паpаметp связи n из промежутка:"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    const DetectorRun r = run_detector(opening_keys + f.keys, generated_picture());
    EXPECT_EQ(r.result.status, f.status) << r.result.err;
    // The number brings its own sign position and end blank, so status 11 reads "Error 11  at
    // pgm-ctr:" with two blanks before "at".
    const std::string report =
        "Error" + sixteen_digits(static_cast<float>(f.status)) + " at pgm-ctr:";
    ASSERT_EQ(r.screen.size(), 25u);
    // rfind from position 0 succeeds only when the row begins with the report; what follows the
    // colon is left open.
    EXPECT_EQ(r.screen[f.report_row - 1].rfind(report, 0), 0u) << r.screen[f.report_row - 1];
    std::string page_text = f.page_text;
    while (page_text.back() == ' ') page_text.pop_back();  // snapshots drop end blanks
    EXPECT_EQ(r.screen[f.page_row - 1], page_text);
    EXPECT_NE(r.result.err.find(report), std::string::npos) << r.result.err;
  }
}

}  // namespace
