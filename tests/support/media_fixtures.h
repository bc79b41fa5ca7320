// Real media files for tests, made with the ffmpeg program. The extension of the path chooses the
// container. Each function answers the path, and throws if ffmpeg fails.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qlm_test {

struct VideoRecipe {
  // One second of each, in ffmpeg's colour names or as "0xRRGGBB".
  std::vector<std::string> colours = {"red", "lime", "blue"};
  int width = 160;
  int height = 90;
  std::string frame_rate = "30";
  int keyframe_interval = 30;  // in frames
  // An ffmpeg expression of the time `t`, as in `make_sound`. Empty for a silent film.
  std::string sound;
  int sound_channels = 2;
  // Applied to the pictures after the colours are joined, such as a "drawbox".
  std::string filter = "null";
  // They come after the defaults (H.264, 8-bit 4:2:0, BT.709) and so override them.
  std::vector<std::string> output_options;
};

inline constexpr const char* steady_tone = "0.5*sin(2*PI*1000*t)";

std::filesystem::path make_video(const std::filesystem::path& path, const VideoRecipe& recipe = {});
// The same pictures, marked to be shown turned clockwise by a multiple of 90 degrees.
std::filesystem::path make_turned_copy(const std::filesystem::path& video, const std::filesystem::path& path,
                                       int degrees);
std::filesystem::path make_sound(const std::filesystem::path& path, double seconds = 2,
                                 const std::string& expression = steady_tone, int sample_rate = 48'000);
std::filesystem::path make_picture(const std::filesystem::path& path, const std::string& colour = "red",
                                   int width = 160, int height = 90);

// Runs a program from the PATH and answers what it wrote to standard output. Throws if it fails.
std::string run_program(const std::vector<std::string>& command);
// The same, but whatever it printed, whether it succeeded or not.
std::string program_output(const std::vector<std::string>& command);

}  // namespace qlm_test
