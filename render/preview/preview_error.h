// Why a preview or an offscreen render was not made, and the status that a C caller gets for it.
#pragma once

#include <fmt/format.h>

#include <span>
#include <stdexcept>
#include <string>

#include "core/include/quillmere.h"

namespace qlm {

// Pairs the reason why a picture was not made with the status that a C caller gets. The
// constructor is private, so errors come from the named functions, which fix status and wording
// together. Bad arguments give QLM_ERR_INVALID_ARG, resources that are not ready give
// QLM_ERR_BUSY, and other failures give QLM_ERR_INTERNAL. The errors end in answerToC, which runs
// the body of an exported function and keeps the text of what it throws.
class PreviewError : public std::runtime_error {
 public:
  using Ids = std::span<const std::uint64_t>;

  static PreviewError nullArguments() { return {QLM_ERR_INVALID_ARG, "null arguments"}; }
  static PreviewError invalidArgument(std::string_view what) {
    return {QLM_ERR_INVALID_ARG, fmt::format("invalid argument: {}", what)};
  }
  static PreviewError residencyTimeout(Ids ids) {
    return {QLM_ERR_BUSY, fmt::format("resources not resident within the bound: {}", fmt::join(ids, ", "))};
  }
  static PreviewError liveFrameNotReady(Ids ids) {
    return {QLM_ERR_BUSY,
            fmt::format("live frame not ready, nothing to draw yet for: {}", fmt::join(ids, ", "))};
  }
  static PreviewError renderFailed(std::string_view why) {
    return {QLM_ERR_INTERNAL, fmt::format("preview render failed: {}", why)};
  }
  static PreviewError registrationFailed(QlmStatus status) {
    return refused("headless output registration failed", status);
  }
  static PreviewError acquisitionFailed(QlmStatus status) {
    return refused("frame acquisition failed", status);
  }
  static PreviewError prepareFailed(QlmStatus status) {
    return refused("prepare refused the render", status);
  }
  static PreviewError pngWriteFailed(std::string_view why) {
    return {QLM_ERR_INTERNAL, fmt::format("png write failed: {}", why)};
  }

  [[nodiscard]] QlmStatus status() const { return status_; }

 private:
  PreviewError(QlmStatus status, const std::string& text) : std::runtime_error(text), status_(status) {}

  // The engine's own status goes into the text only, as a number in brackets. The caller gets
  // QLM_ERR_INTERNAL whatever it was.
  static PreviewError refused(std::string_view what, QlmStatus status) {
    return {QLM_ERR_INTERNAL, fmt::format("{} ({})", what, static_cast<int>(status))};
  }

  QlmStatus status_;
};

// Runs the body of an exported function: what it throws becomes a status and `lastError`.
template <class Body>
QlmStatus answerToC(std::string& lastError, Body body) {
  // Cleared first, so that after a success no text is left from an earlier call.
  lastError.clear();
  // The order of the handlers matters. A PreviewError is a std::exception too, and the general
  // handler would replace its status with QLM_ERR_INTERNAL.
  try {
    body();
    return QLM_OK;
  } catch (const PreviewError& error) {
    lastError = error.what();
    return error.status();
  } catch (const std::exception& error) {
    lastError = error.what();
    return QLM_ERR_INTERNAL;
  }
}

}  // namespace qlm
