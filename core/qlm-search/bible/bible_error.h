// The failures of opening, reading and searching a translation. Plain values; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/qlm-base/error.h"

namespace qlm_search {

class BibleError : public qlm_base::Error {
 public:
  enum class Reason : std::uint8_t {
    Open,
    Io,
    Query,
    Invalid,
    Version,
    CodeNotLowercase,
    CodeNotFileName,
    NoTranslation,
    NoBook,
    NoChapter,
    NoVerse,
    BadRange,
    RefreshDue,
    NoIndex,
    CorruptIndex,
  };

  BibleError(Reason reason, const std::string& sentence);
  // "{path}: {problem}".
  BibleError(Reason reason, const std::filesystem::path& path, std::string_view problem);

  [[nodiscard]] static BibleError no_translation(std::string_view code);

  [[nodiscard]] Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

}  // namespace qlm_search
