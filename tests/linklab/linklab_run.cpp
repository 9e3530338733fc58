#include "linklab_run.h"

#include <gtest/gtest.h>
#include <png.h>

namespace linklab_test {

std::size_t LabRun::find(const std::string& needle, std::size_t from) const {
  const auto found = e2e::find_snapshot(shots, needle, from);
  if (!found) {
    ADD_FAILURE() << "no snapshot from " << from << " shows \"" << needle << "\"";
    return shots.size();
  }
  return *found;
}

LabRun run_linklab(const std::string& keys, std::vector<std::string> env, double clock) {
  LabRun run;
  static int count = 0;
  run.dir = e2e::fresh_dir("-" + std::to_string(++count));
  bool name_given = false;
  for (const auto& e : env) name_given |= e.rfind("LINKLAB_INSTRUCTOR_NAME", 0) == 0;
  if (!name_given) env.push_back("LINKLAB_INSTRUCTOR_NAME=tofe");
  e2e::RunOptions options;
  options.env = env;
  run.result = e2e::run(LINKLAB_BIN,
                        {"--display=none", "--clock=" + std::to_string(clock), "--keys=" + keys,
                         "--snapshots=" + (run.dir / "shots").string(),
                         "--screen=" + (run.dir / "screen.txt").string()},
                        options);
  run.shots = e2e::snapshots(run.dir / "shots");
  run.screen = e2e::snapshot_text(run.dir / "screen");
  return run;
}

std::string trimmed(std::string_view text) {
  std::string s(text);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string row(const std::vector<std::string>& text, int row) {
  return row >= 1 && row <= static_cast<int>(text.size()) ? text[row - 1] : std::string();
}

Image read_png(const std::filesystem::path& base) {
  Image image;
  const std::string file = base.string() + ".png";
  if (!std::filesystem::exists(file)) return image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::size_t i = 0; i < image.rgb.size(); ++i)
    image.rgb[i] = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
  return image;
}

}  // namespace linklab_test
