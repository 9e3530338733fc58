/*
 * Replays the program's question-and-answer run on a list of typed lines and records what it
 * should show and save. Dialogue asks, reads, computes and repeats, filling one Transcript with
 * both the screen rows and the lines of the result file. The remaining functions turn a finished
 * Transcript, or its parts, into the forms the tests compare: the visible 25-row screen, the
 * redirected output and the file's bytes.
 */
#include "profile_oracle.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <sstream>

namespace oracle {
namespace {

std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The first `count` characters of a UTF-8 text, and the rest.
std::pair<std::string, std::string> split_at(const std::string& utf8, std::size_t count) {
  std::size_t pos = 0, seen = 0;
  while (pos < utf8.size() && seen < count) {
    // Takes a lead byte, then its continuation bytes of the form 10xxxxxx, so no character is cut
    // in half. A text shorter than `count` leaves the second part empty.
    ++pos;
    while (pos < utf8.size() && (static_cast<unsigned char>(utf8[pos]) & 0xC0) == 0x80) ++pos;
    ++seen;
  }
  return {utf8.substr(0, pos), utf8.substr(pos)};
}

class Dialogue {
 public:
  explicit Dialogue(const std::vector<std::string>& typed) : lines_(typed.begin(), typed.end()) {}

  Transcript run() {
    int k = 1;
    // Slot 0 is unused, so the counts a and c may be at most 10.
    double S[11] = {}, I[11] = {}, Skp[11] = {}, R[11] = {};
    for (;;) {
      t_.print(std::string(29, ' '));
      t_.newline();
      const std::string header = header_1 + std::to_string(k) + header_2;
      t_.print(header);
      t_.newline();
      t_.file.push_back(header);
      t_.print(count_a);
      const int a = integer();
      t_.file.push_back(count_a + std::to_string(a));
      // Input is asked for at least once: a count of 0 still prompts for element 1, but the sums
      // below run to `a` and leave it out.
      const int elements = a > 1 ? a : 1;
      for (int j = 1; j <= elements; ++j) {
        const std::string n = std::to_string(j);
        t_.print(len_1 + n + len_2 + n + close);
        S[j] = real();
        t_.file.push_back(len_1 + n + len_2 + n + close + fixed(S[j], 2));
        t_.print(grad_1 + n + grad_2 + n + close);
        I[j] = real();
        t_.file.push_back(grad_1 + n + grad_2 + n + close + fixed(I[j], 3));
      }
      double Sc = 0, SI = 0;
      for (int j = 1; j <= a; ++j) {
        Sc += S[j];
        SI += I[j] * S[j];
      }
      const double Ici = SI / Sc;
      int failed = 0;
      // Stops at the first element over the limit, the one named in the message; exactly 2000
      // still passes.
      for (int j = 1; j <= a && !failed; ++j)
        if (S[j] * std::fabs(Ici - I[j]) > 2000) failed = j;
      if (failed) {
        t_.print(std::to_string(failed) + fails);
        // The run starts over with the same k and without the closing question. The file lines
        // already written for this attempt stay, so the header appears twice.
        continue;
      }
      t_.print(count_c);
      const int c = integer();
      t_.file.push_back(count_c + std::to_string(c));
      double SK = 0;
      const int curves = c > 1 ? c : 1;
      for (int m = 1; m <= curves; ++m) {
        const std::string n = std::to_string(m);
        t_.print(curve_len_1 + n + curve_len_2 + n + close);
        Skp[m] = real();
        t_.print(radius_1 + n + radius_2 + n + close);
        R[m] = real();
        t_.file.push_back(curve_len_1 + n + curve_len_2 + n + close + fixed(Skp[m], 2));
        t_.file.push_back(radius_1 + n + radius_2 + n + close + fixed(R[m], 2));
        if (m <= c) SK += Skp[m] / R[m];
      }
      // One curve of length 50 and radius 500 with Sc = 100 gives 0.1 * 700 / 100 = 0.7.
      const double Icr = SK * 700 / Sc;
      const std::string sc_row = sc_1 + std::to_string(k) + sc_2 + fixed(Sc, 2);
      for (const std::string& row : {sc_row, ici + fixed(Ici, 3), icr + fixed(Icr, 3),
                                     i1 + fixed(Icr + Ici, 3), i2 + fixed(Icr - Ici, 3)}) {
        t_.print(row);
        t_.newline();
      }
      // The screen shows five result rows; the file gets three of them, the last two with labels
      // of their own.
      t_.file.push_back(sc_row);
      t_.file.push_back(i1_file + fixed(Icr + Ici, 3));
      t_.file.push_back(i2_file + fixed(Icr - Ici, 3));
      // Raised before the question, which therefore names the next number.
      ++k;
      t_.print(question_1 + std::to_string(k) + question_2);
      if (integer() <= 1) break;
    }
    for (int n = 0; n < 6; ++n) t_.file.push_back("");
    return t_;
  }

 private:
  std::string token() {
    // Words are served across prompts: "10 2.5" on one line answers two questions and is echoed
    // once, at the first. A blank line is echoed and skipped. The typed lines must hold enough
    // words to reach the final answer, since front() needs a non-empty queue.
    while (tokens_.empty()) {
      const std::string line = lines_.front();
      lines_.pop_front();
      t_.print(line);
      t_.newline();
      std::istringstream in(line);
      for (std::string w; in >> w;) tokens_.push_back(w);
    }
    std::string w = tokens_.front();
    tokens_.pop_front();
    return w;
  }
  int integer() { return std::stoi(token()); }
  double real() { return std::stod(token()); }

  std::deque<std::string> lines_;
  std::deque<std::string> tokens_;
  Transcript t_;
};

}  // namespace

Transcript straightening_run(const std::vector<std::string>& typed) {
  return Dialogue(typed).run();
}

std::string fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::vector<std::string> wrapped(std::string row) {
  std::vector<std::string> visual;
  // Runs at least once so that an empty row still takes a screen line; a row of exactly 80
  // characters takes one, not two.
  do {
    auto [head, tail] = split_at(row, 80);
    visual.push_back(rstrip(head));
    row = tail;
  } while (!row.empty());
  return visual;
}

std::vector<std::string> screen_of(const Transcript& t) {
  std::vector<std::string> visual;
  auto add = [&](const std::string& row) {
    for (auto& v : wrapped(row)) visual.push_back(v);
  };
  for (const auto& row : t.rows) add(row);
  // The unfinished row counts even when empty, because the cursor stands on it: after 25 short
  // finished rows the screen shows the last 24 and a blank one.
  add(t.row);
  if (visual.size() > 25) visual.erase(visual.begin(), visual.end() - 25);
  visual.resize(25);
  return visual;
}

std::string filter_output(const Transcript& t) {
  std::string out;
  for (const auto& row : t.rows) out += rstrip(row) + "\n";
  // An unfinished last row is written when the run ends.
  if (!t.row.empty()) out += rstrip(t.row) + "\n";
  return out;
}

std::string file_text(const std::vector<std::string>& lines) {
  std::string out;
  // Trailing blanks are kept here, unlike in the screen and output forms, and lines end in CR LF.
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

std::string keys_of(const std::vector<std::string>& typed) {
  std::string keys;
  for (const auto& line : typed) keys += line + "{Enter}";
  return keys;
}

}  // namespace oracle
