#pragma once
// An independent model of the straightening dialogue for whole-run tests: from the typed lines
// it builds the rows the screen shows and the lines of the results file, with plain double
// arithmetic and printf formatting (test data keep away from rounding ties).
#include <string>
#include <vector>

namespace oracle {

// The texts of the dialogue.
inline const std::string header_1 = "Вы спрямляете ";
inline const std::string header_2 = "-й участок";
inline const std::string count_a = "Введите количество элементов спрямления а=";
inline const std::string len_1 = "Введите длину ";
inline const std::string len_2 = "-го элемента спрямления S[";
inline const std::string close = "]=";
inline const std::string grad_1 = "Введите уклон ";
inline const std::string grad_2 = "-го элемента спрямления i[";
inline const std::string count_c = "Введите количество кривых на спрямляемом участке с=";
inline const std::string curve_len_1 = "Введите длину  ";
inline const std::string curve_len_2 = "-й кривой Skp[";
inline const std::string radius_1 = "Введите радиус ";
inline const std::string radius_2 = "-й кривой R[";
inline const std::string sc_1 = "Длина ";
inline const std::string sc_2 = "-го спрямленного участка Sc=";
inline const std::string ici = "Его уклон в продольном профиле пути Ici=";
inline const std::string icr = "Его фиктивный уклон от кривых Icr=";
inline const std::string i1 = "Его общий уклон I1=";
inline const std::string i2 = "Его общий уклон I2=";
inline const std::string i1_file = "Его уклон I1=";
inline const std::string i2_file = "Его уклон I2=";
inline const std::string fails = "-й элемент не спрямляется";
inline const std::string question_1 = "Вы будете спрямлять ";
inline const std::string question_2 = "-й участок?(2-да, 1-нет)";
inline const std::string too_many_elements =
    "Элементов не может быть больше 10, введите количество снова";
inline const std::string too_many_curves =
    "Кривых не может быть больше 10, введите количество снова";
inline const std::string zero_radius = "Радиус не может быть равен 0, введите радиус снова";

struct Transcript {
  std::vector<std::string> rows;  // complete rows, UTF-8, as written
  std::string row;                // the row the cursor stands on
  std::vector<std::string> file;  // lines of the results file, without line ends

  void print(const std::string& text) { row += text; }
  void newline() {
    rows.push_back(row);
    row.clear();
  }
};

// The whole dialogue for typed lines; tokens are taken from them in order. The answers must
// be well formed and end the run.
Transcript straightening_run(const std::vector<std::string>& typed);

// Fixed-point text with `decimals` decimals.
std::string fixed(double value, int decimals);
// The 25 rows of the last screen: rows wrapped at 80 columns, the screen scrolled so that the
// cursor row is on it, blanks at the ends of rows dropped.
std::vector<std::string> screen_of(const Transcript& t);
// A row as the screen shows it: 80 columns a row, blanks at the ends dropped.
std::vector<std::string> wrapped(std::string row);
// Stdout of filter use: every row as one line, blanks at the end dropped.
std::string filter_output(const Transcript& t);
// The results file as its bytes should read once converted to UTF-8: lines ended by CR LF.
std::string file_text(const std::vector<std::string>& lines);

// Keys typing each line and Enter.
std::string keys_of(const std::vector<std::string>& typed);

}  // namespace oracle
