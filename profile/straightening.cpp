#include "straightening.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/data_table.h"
#include "console/fixed_format.h"
#include "console/real48.h"
#include "profile_texts.h"
#include "results_file.h"

namespace profile {
namespace {

using con::Extended;
using con::Real48;

constexpr int table_size = 10;
constexpr int section_gap = 29;  // blanks of the row before each section header

// A real in the text of a line: lengths and radii (4, 2), gradients (2, 3).
struct Fixed {
  Extended value;
  int width, decimals;
};
Fixed length(Extended v) { return {v, 4, 2}; }
Fixed gradient(Extended v) { return {v, 2, 3}; }

std::string piece(std::string_view text) { return std::string(text); }
std::string piece(int n) { return con::integer_text(n); }
std::string piece(Fixed f) { return con::fixed_text(f.value, f.width, f.decimals); }
std::string piece(Extended) = delete;
// A number of the screen as a spreadsheet reads it.
std::string shown(Fixed f) {
  return con::spreadsheet_number(piece(f));
}  // a real needs its width and decimals

// The sections straightened, as the screen shows them, with units (gradients in per mille).
con::DataTable sections_table() {
  con::DataTable table;
  table.subject = "sections";
  table.title = "Спрямление продольного профиля пути";
  table.columns = {{"участок", ""}, {"Sc", "м"}, {"Ici", "‰"},
                   {"Icr", "‰"},    {"I1", "‰"}, {"I2", "‰"}};
  return table;
}

// The text of a line or prompt from its pieces in order.
template <class... Pieces>
std::string line(const Pieces&... pieces) {
  return (piece(pieces) + ...);
}

class Straightening {
 public:
  Straightening(con::LineBufferConsole& console, ResultsFile& file)
      : console_(console), file_(file) {}

  // Section after section, until the answer to the continue question is not above 1.
  void run() {
    for (;;) {
      section_start();
      read_element_count();
      input_elements();
      element_sums();
      if (Sc == 0) {
        console_.print_text(texts::zero_length);
        continue;
      }
      Ici = SI / Sc;
      if (const auto failed = straightening_test()) {
        console_.print_integer(*failed);
        console_.print_text(texts::element_fails);
        continue;
      }
      read_curve_count();
      input_curves();
      curve_sum();
      show_results();
      write_results();
      add_section_data();
      k = k + 1;
      console_.print_text(line(texts::continue_question_1, k, texts::continue_question_2));
      q = console_.read_integer();
      if (q <= 1) return;
    }
  }

 private:
  void section_start() {
    j = 1;
    Sc = 0;
    SI = 0;
    console_.print_text(std::string(section_gap, ' '));
    console_.print_newline();
    const std::string header = line(texts::section_header_1, k, texts::section_header_2);
    console_.print_text(header);
    console_.print_newline();
    file_.write_line(header);
  }

  void read_element_count() {
    for (;;) {
      console_.print_text(texts::element_count_prompt);
      a = console_.read_integer();
      if (a <= table_size) break;
      refuse(texts::too_many_elements);
    }
    file_.write_line(line(texts::element_count_prompt, a));
  }

  // One element is always asked for; a elements when a is 2 or more.
  void input_elements() {
    for (j = 1;; ++j) {
      const std::string length_prompt =
          line(texts::element_length_1, j, texts::element_length_2, j, texts::index_close);
      console_.print_text(length_prompt);
      S[j] = console_.read_real();
      file_.write_line(line(length_prompt, length(S[j])));

      const std::string gradient_prompt =
          line(texts::element_gradient_1, j, texts::element_gradient_2, j, texts::index_close);
      console_.print_text(gradient_prompt);
      i[j] = console_.read_real();
      file_.write_line(line(gradient_prompt, gradient(i[j])));

      if (!(a > 1 && j < a)) break;
    }
  }

  void element_sums() {
    for (j = 1; j <= a; ++j) {
      Sc = Sc + S[j];
      SI = SI + i[j] * S[j];
    }
  }

  // The first element longer than 2000 / |Ici - i[j]|, if any; D = 0 sets no bound.
  std::optional<int> straightening_test() {
    for (j = 1; j <= a; ++j) {
      D = con::abs(Ici - i[j]);
      if (D != 0 && S[j] > 2000 / D) return j;
    }
    return std::nullopt;
  }

  void read_curve_count() {
    for (;;) {
      console_.print_text(texts::curve_count_prompt);
      c = console_.read_integer();
      if (c <= table_size) break;
      refuse(texts::too_many_curves);
    }
    m = 1;
    SK = 0;
    file_.write_line(line(texts::curve_count_prompt, c));
  }

  // One curve is always asked for; c curves when c is 2 or more. A curve that enters the sum
  // needs a radius other than 0.
  void input_curves() {
    for (m = 1;; ++m) {
      const std::string length_prompt =
          line(texts::curve_length_1, m, texts::curve_length_2, m, texts::index_close);
      console_.print_text(length_prompt);
      Skp[m] = console_.read_real();

      const std::string radius_prompt =
          line(texts::curve_radius_1, m, texts::curve_radius_2, m, texts::index_close);
      for (;;) {
        console_.print_text(radius_prompt);
        R[m] = console_.read_real();
        if (R[m] != 0 || m > c) break;
        refuse(texts::zero_radius);
      }
      file_.write_line(line(length_prompt, length(Skp[m])));
      file_.write_line(line(radius_prompt, length(R[m])));

      if (!(c > 1 && m < c)) break;
    }
  }

  void curve_sum() {
    for (m = 1; m <= c; ++m) SK = SK + Skp[m] / R[m];
    Icr = SK * 700 / Sc;
  }

  void show_results() {
    show(line(texts::length_result_1, k, texts::length_result_2, length(Sc)));
    show(line(texts::ici_result, gradient(Ici)));
    show(line(texts::icr_result, gradient(Icr)));
    I1 = Icr + Ici;
    I2 = Icr - Ici;
    show(line(texts::i1_screen, gradient(I1)));
    show(line(texts::i2_screen, gradient(I2)));
  }

  void write_results() {
    file_.write_line(line(texts::length_result_1, k, texts::length_result_2, length(Sc)));
    file_.write_line(line(texts::i1_file, gradient(I1)));
    file_.write_line(line(texts::i2_file, gradient(I2)));
  }

  // The sections straightened so far, as the results file has them, behind the screen.
  void add_section_data() {
    sections_.rows.push_back({piece(k), shown(length(Sc)), shown(gradient(Ici)),
                              shown(gradient(Icr)), shown(gradient(I1)), shown(gradient(I2))});
    console_.console().set_screen_data(sections_);
  }

  void show(const std::string& row) {
    console_.print_text(row);
    console_.print_newline();
  }

  // An answer that cannot be used: the message on a row of its own, the rest of the typed line
  // dropped, so that the question is asked again with a fresh line.
  void refuse(std::string_view message) {
    if (console_.console().screen().cursor_col != 1) console_.print_newline();
    show(std::string(message));
    console_.skip_input_line();
  }

  con::LineBufferConsole& console_;
  ResultsFile& file_;
  con::DataTable sections_ = sections_table();

  int k = 1, a = 0, j = 0, c = 0, m = 0, q = 0;
  std::array<Real48, table_size + 1> S{}, i{}, Skp{}, R{};  // entries 1 to 10
  Real48 Sc, SI, Ici, D, SK, Icr, I1, I2;
};

}  // namespace

void straighten_profile(con::LineBufferConsole& console) {
  console.clear_screen();
  ResultsFile file(console);
  Straightening(console, file).run();
  for (int n = 0; n < 6; ++n) file.write_line("");
  console.skip_input_line();
  file.close();
}

}  // namespace profile
