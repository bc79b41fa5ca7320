// The dispatcher's side of the translation shelf: it opens the shelf for the open library with the
// hooks that publish its changes, reopen the library's translations and log, and turns the shelf's
// status and refusals into the wire's. The dispatcher stops it before the translations go.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/qlm-proto/messages.h"

namespace qlm_packs {
struct PacksSetup;
namespace install {
class Packs;
struct Status;
}  // namespace install
}  // namespace qlm_packs

namespace qlm_ffi {

class LiveDispatcher;

class TranslationPacks {
 public:
  TranslationPacks(LiveDispatcher& core, const qlm_packs::PacksSetup& setup);
  ~TranslationPacks();

  [[nodiscard]] pb::TranslationPacksStatus status() const;
  void check();
  // These three throw the shelf's refusals as the dispatcher's.
  void install(std::string_view code);
  void cancel(std::string_view code);
  void remove(std::string_view code);

  [[nodiscard]] const qlm_packs::install::Packs& shelf() const { return *packs_; }
  // Cancels the downloads and joins the shelf's threads.
  void stop();

 private:
  void reload();

  LiveDispatcher& core_;
  std::unique_ptr<qlm_packs::install::Packs> packs_;
  std::atomic<bool> attached_ = false;
  std::mutex reloading_;
};

[[nodiscard]] pb::TranslationPacksStatus status_pb(const qlm_packs::install::Status& status);

}  // namespace qlm_ffi
