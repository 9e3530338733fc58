// Plays each music string given on the command line through the speaker, one after another,
// then says on stdout whether a device sounded them and on stderr that they were played.
#include <cstdio>

#include "console/devices/sound/speaker.h"
#include "console/tune.h"

int main(int argc, char** argv) {
  con::Speaker speaker;
  for (int i = 1; i < argc; ++i) speaker.play(con::parse_music(argv[i]));
  std::printf("%s\n", speaker.sounding() ? "sounded" : "silent");
  // A message of the program's own after the notes, which must still reach stderr.
  std::fprintf(stderr, "play_music: played\n");
  return 0;
}
