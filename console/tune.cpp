/*
 * Turns a music string into notes in one pass, with the octave and length carried along until
 * changed; characters that fit no command are skipped.
 */
#include "tune.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace con {

std::vector<Note> parse_music(std::string_view music) {
  // Semitones above C for the letters A..G.
  static constexpr int semitone[7] = {9, 11, 0, 2, 4, 5, 7};
  constexpr double middle_c = 261.6255653005986;  // C of octave 3
  constexpr double whole_note_seconds = 2.0;      // 120 quarter notes a minute
  std::vector<Note> notes;
  int octave = 4;
  double length = 4;
  for (std::size_t i = 0; i < music.size(); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i])));
    if (c == 'O' && i + 1 < music.size() &&
        std::isdigit(static_cast<unsigned char>(music[i + 1]))) {
      // Just one digit is consumed, and 7 to 9 count as 6.
      octave = std::min(music[++i] - '0', 6);  // the PC's octaves are 0 to 6
    } else if (c == 'L') {
      int value = 0;
      bool any = false;
      while (i + 1 < music.size() && std::isdigit(static_cast<unsigned char>(music[i + 1]))) {
        value = value * 10 + (music[++i] - '0');
        any = true;
        // Capping inside the loop keeps long digit runs from overflowing.
        if (value > 64) value = 64;
      }
      // "L" without a number, or "L0", keeps the earlier length and avoids a division by zero
      // below.
      if (any && value >= 1) length = value;
    } else if (c >= 'A' && c <= 'G') {
      // "O3A" gives 0 + 9 = 9 steps above middle C, about 440 Hz; at length 4 it lasts 2.0 / 4 =
      // 0.5 seconds.
      const int steps = (octave - 3) * 12 + semitone[c - 'A'];
      notes.push_back({middle_c * std::pow(2.0, steps / 12.0), whole_note_seconds / length});
    }
  }
  return notes;
}

}  // namespace con
