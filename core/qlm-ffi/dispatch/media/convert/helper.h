// The outside program that converts videos. Any thread, several at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/error.h"
#include "core/qlm-packs/helper.h"

namespace qlm_ffi {

// Its sentence is shown to the operator as the conversion's failure.
class ConvertError : public qlm_base::Error {
 public:
  explicit ConvertError(const std::string& sentence) : Error(qlm_base::ErrorKind::io, sentence) {}
};

class Helper {
 public:
  enum class Stream { Output, Log };
  using OnDownload = std::function<void(std::uint64_t done, std::uint64_t total)>;
  using OnLine = std::function<void(Stream, std::string_view line)>;

  virtual ~Helper() = default;

  // Whether this computer has a converter, or could get one.
  [[nodiscard]] virtual bool available() const = 0;
  // The program's path, after fetching it if need be. Throws ConvertError.
  [[nodiscard]] virtual std::filesystem::path ensure(const std::stop_token& stop, const OnDownload& progress) const = 0;

  // Runs it without a shell and hands over each line it prints, on this thread. A stop kills it and is
  // no failure. Either way the process is gone when this ends. Throws ConvertError.
  static void run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::stop_token& stop, const OnLine& on_line);
};

// The program that QLM_FFMPEG_HELPER names, or else `ffmpeg` on the PATH, or else the build's
// pinned download, kept under `folder`.
class InstalledFfmpeg final : public Helper {
 public:
  explicit InstalledFfmpeg(std::optional<qlm_packs::helper::Downloaded> download = {}, std::filesystem::path folder = {});

  [[nodiscard]] bool available() const override {
    return find().has_value() || (download_ && download_->available());
  }
  [[nodiscard]] std::filesystem::path ensure(const std::stop_token& stop, const OnDownload& progress) const override;

 private:
  [[nodiscard]] std::optional<std::filesystem::path> find() const;

  std::vector<std::filesystem::path> candidates_;
  std::optional<qlm_packs::helper::Downloaded> download_;
  std::filesystem::path folder_;
};

}  // namespace qlm_ffi
