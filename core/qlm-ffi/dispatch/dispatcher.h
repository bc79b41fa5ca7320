// Everything that the request handlers share: the open library, its locks and its services. The core
// owns it, and handlers run on whichever thread called, several at once.
//
// Where more than one lock is held, the order is open documents, index, Bible shelf. A handler lets
// go of all three before it waits for another thread or calls `library_changed`.
//
// Each family of handlers keeps its own state in one struct, which only that family includes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-proto/messages.h"

namespace qlm_base {
class LogSink;
struct BuildSettings;
}
namespace qlm_packs {
struct PacksSetup;
}
namespace qlm_frame {
class FrameRegistry;
}
namespace qlm_search {
class BibleSet;
}
namespace qlm_store {
class Autosaver;
class Db;
class JobRunner;
class Library;
class OpenDocuments;
class StoreEvents;
class Unsaved;
struct SaveFailure;
}  // namespace qlm_store
namespace qlm_text {
class FontDb;
}

namespace qlm_ffi {

class DemoService;
class EventPublisher;
class RememberedBoxes;
class TrashRemovals;
class TranslationPacks;
class Updates;
struct LiveServices;
struct MediaServices;
struct PreviewServices;
namespace collections {
struct Previewed;
}
namespace listen {
class Listen;
}

class LiveDispatcher {
 public:
  // Opens the index and the Bible shelf and starts the services. Throws qlm_base::Error.
  LiveDispatcher(const qlm_store::Library& library, std::shared_ptr<EventPublisher> events,
                 const qlm_base::BuildSettings& settings);
  // Stops the services, letting queued jobs finish. Call `flush_autosave` first.
  ~LiveDispatcher();

  // Answers a request or refuses it, in a Response with its `seq`. A failure is thrown (see errors.h).
  pb::Response call(const pb::Request& request);
  // Writes every document with unsaved edits, and answers those that could not be.
  std::vector<qlm_store::SaveFailure> flush_autosave();
  // The library has a new identity, so every later request fails.
  void supersede();

  [[nodiscard]] const qlm_store::Library& library() const;
  [[nodiscard]] const qlm_base::LogSink& log() const;

  [[nodiscard]] qlm_base::Locked<qlm_store::OpenDocuments> open_docs();
  [[nodiscard]] qlm_base::Locked<qlm_store::Db> db();
  [[nodiscard]] qlm_base::Locked<qlm_search::BibleSet> bibles();
  // Takes the open documents' lock for a moment, so call it before `db`.
  [[nodiscard]] qlm_store::Unsaved unsaved();

  template <typename Id>
  [[nodiscard]] Id mint() {
    return Id{mint_value()};
  }

  [[nodiscard]] const std::shared_ptr<EventPublisher>& events() const;
  [[nodiscard]] const std::shared_ptr<qlm_store::StoreEvents>& store_events() const;
  // How many changes to the library's files have been announced. One counts once it is committed.
  [[nodiscard]] std::uint64_t library_changes() const;
  // The same for a rescan: it also closes the clean open copies of what the rescan found changed.
  [[nodiscard]] std::shared_ptr<qlm_store::StoreEvents> rescan_events();

  [[nodiscard]] qlm_store::JobRunner& io_pool();
  [[nodiscard]] qlm_store::Autosaver& autosaver();
  [[nodiscard]] const std::shared_ptr<qlm_text::FontDb>& fonts() const;
  [[nodiscard]] const std::shared_ptr<qlm_frame::FrameRegistry>& frames() const;

  [[nodiscard]] LiveServices& live();
  [[nodiscard]] MediaServices& media();
  [[nodiscard]] PreviewServices& previews();
  [[nodiscard]] TrashRemovals& trash_removals();
  [[nodiscard]] TranslationPacks& translation_packs();
  // The download host's addresses and keys this build was given.
  [[nodiscard]] const qlm_packs::PacksSetup& packs_setup() const;
  [[nodiscard]] RememberedBoxes& remembered_boxes();
  [[nodiscard]] qlm_base::Guarded<collections::Previewed>& previewed_collections();
  [[nodiscard]] DemoService& demo();
  [[nodiscard]] listen::Listen& listen();
  [[nodiscard]] Updates& updates();

 private:
  struct State;

  std::uint64_t mint_value();
  void start_listen(const qlm_base::BuildSettings& build);

  std::unique_ptr<State> state_;
};

}  // namespace qlm_ffi
