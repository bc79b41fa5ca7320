/*
 * Makes test media by running the ffmpeg program, mostly on sources it generates itself. Each
 * maker builds a list of arguments and hands it to ffmpeg(), which adds the common options and the
 * output path. Commands go through the shell in run_to_end(); run_program() throws unless the
 * status is zero, while program_output() ignores it.
 */
#include "tests/support/media_fixtures.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <stdexcept>

#include "core/qlm-base/files.h"
#include "core/qlm-base/text/text.h"

namespace qlm_test {
namespace {

using Arguments = std::vector<std::string>;

void append(Arguments& arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
}

std::filesystem::path ffmpeg(const Arguments& options, const std::filesystem::path& path) {
  qlm_base::make_directories(path.parent_path());
  Arguments command = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  append(command, options);
  // The "file:" prefix keeps a colon in the path from being read as a protocol. The output comes
  // last because ffmpeg applies options to the file that follows them.
  command.push_back("file:" + path.string());
  run_program(command);
  return path;
}

std::string sound_source(const std::string& expression, double seconds, int sample_rate) {
  // The quotes keep a comma in the expression from ending the filter.
  return fmt::format("aevalsrc='{}':s={}:d={}", expression, sample_rate, seconds);
}

}  // namespace

namespace {

struct Finished {
  std::string line;
  int status = 0;
  std::string output;
};

Finished run_to_end(const std::vector<std::string>& command) {
  Finished run;
  // The shell reads this line, so each word is quoted. A quote inside a word closes the string,
  // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const std::string& word : command) run.line += "'" + qlm_base::replace_all(word, "'", R"('\'')") + "' ";

  std::FILE* pipe = popen(run.line.c_str(), "re");
  if (pipe == nullptr) throw std::runtime_error("could not start: " + run.line);
  std::array<char, 4096> chunk;
  // Reads to the end before pclose waits for the program. Only standard output comes through the
  // pipe.
  while (const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), pipe))
    run.output.append(chunk.data(), count);
  run.status = pclose(pipe);
  return run;
}

}  // namespace

std::string run_program(const std::vector<std::string>& command) {
  Finished run = run_to_end(command);
  if (run.status != 0) throw std::runtime_error("failed: " + run.line);
  return std::move(run.output);
}

std::string program_output(const std::vector<std::string>& command) { return run_to_end(command).output; }

std::filesystem::path make_video(const std::filesystem::path& path, const VideoRecipe& recipe) {
  std::string sources;
  std::string labels;
  for (int index = 0; const std::string& colour : recipe.colours) {
    const std::string label = fmt::format("[c{}]", index++);
    sources += fmt::format("color={}:s={}x{}:r={}:d=1,format=rgb24{};", colour, recipe.width, recipe.height,
                           recipe.frame_rate, label);
    labels += label;
  }
  // The default three colours give three one-second sources, then [c0][c1][c2]concat=n=3; n must
  // match the number of labels.
  Arguments options = {"-f", "lavfi", "-i",
                       fmt::format("{}{}concat=n={},{},scale=out_color_matrix=bt709,format=yuv420p", sources,
                                   labels, recipe.colours.size(), recipe.filter)};
  if (!recipe.sound.empty()) {
    // One second of sound for each colour, to match the pictures. This input must stand before the
    // output options that follow.
    append(options, {"-f", "lavfi", "-i",
                     sound_source(recipe.sound, static_cast<double>(recipe.colours.size()), 48'000), "-ac",
                     std::to_string(recipe.sound_channels)});
  }
  // With scene detection off, a change of colour adds no keyframe of its own: by default they come
  // every 30 frames, which is one a second.
  append(options,
         {"-r", recipe.frame_rate, "-c:v", "libx264", "-preset", "superfast", "-pix_fmt", "yuv420p",
          "-colorspace", "bt709", "-g", std::to_string(recipe.keyframe_interval), "-sc_threshold", "0"});
  append(options, recipe.output_options);
  return ffmpeg(options, path);
}

std::filesystem::path make_turned_copy(const std::filesystem::path& video, const std::filesystem::path& path,
                                       int degrees) {
  // The streams are copied and not encoded again; only the tag differs. A turn of 90 degrees is
  // written as rotate=270.
  return ffmpeg(
      {"-i", video.string(), "-c", "copy", "-metadata:s:v", fmt::format("rotate={}", 360 - degrees)}, path);
}

std::filesystem::path make_sound(const std::filesystem::path& path, double seconds,
                                 const std::string& expression, int sample_rate) {
  return ffmpeg({"-f", "lavfi", "-i", sound_source(expression, seconds, sample_rate)}, path);
}

std::filesystem::path make_picture(const std::filesystem::path& path, const std::string& colour, int width,
                                   int height) {
  // The colour source has no end, so one frame is asked for; "-update 1" writes it to the path
  // itself and not to a numbered series.
  return ffmpeg({"-f", "lavfi", "-i", fmt::format("color={}:s={}x{},format=rgba", colour, width, height),
                 "-frames:v", "1", "-update", "1"},
                path);
}

}  // namespace qlm_test
