#pragma once
// The design calculation of the frequency detector: the whole run of the program, from the
// title page through the six calculation pages.
#include <filesystem>
#include <vector>

namespace con {
class Console;
}

namespace detector {

// The program's main procedure: mode 9, the title page, the schematic, the diode table, then
// calculation pages 1 to 6, each closed by a key; the schematic comes from the first of
// `picture_places` that holds it. Arithmetic failures end the run with their run-time error.
void calculation_dialogue(con::Console& console,
                          const std::vector<std::filesystem::path>& picture_places);

}  // namespace detector
