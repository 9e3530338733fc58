// Plays each music string given on the command line through the speaker, one after another.
#include <cstdio>

#include "console/devices/audio.h"
#include "console/tune.h"

int main(int argc, char** argv) {
  con::Speaker speaker;
  for (int i = 1; i < argc; ++i) speaker.play(con::parse_music(argv[i]));
  std::printf("%s\n", speaker.sounding() ? "sounded" : "silent");
  return 0;
}
