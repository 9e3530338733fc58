#pragma once
// Music strings: "O" digit sets the octave (0 lowest, 3 starts at middle C), "L" number the note
// length (4 a quarter), "A".."G" play notes; 120 quarter notes a minute, equal temperament.
#include <string_view>
#include <vector>

namespace con {

struct Note {
  double frequency_hz;
  double seconds;
  friend bool operator==(const Note&, const Note&) = default;
};

std::vector<Note> parse_music(std::string_view music);

}  // namespace con
