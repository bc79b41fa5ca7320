/*
 * Joins the translation shelf to the dispatcher: commands go down to the shelf, and its status,
 * refusals and changes come back as wire messages, errors and events. The shelf is opened with
 * hooks that call back into this object, so `attached_` holds events back until `packs_` is set.
 * When the shelf asks for a reopen, the library's translations are loaded again and swapped in.
 * Stopping closes the shelf, and the destructor stops it once more, so closing must bear being
 * repeated.
 */
#include "core/qlm-ffi/adapters/translation_packs.h"

#include "core/qlm-base/log.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/adapters/listen.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-packs/install/packs.h"
#include "core/qlm-packs/setup.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-store/library/library.h"

namespace qlm_ffi {
namespace {

namespace fs = std::filesystem;
using qlm_packs::install::PackError;

// Libraries kept side by side share one list folder.
fs::path list_folder(const fs::path& library_root) {
  // A root of `/data/main` gives `/data/packs`. A bare relative root such as `main` has an empty
  // parent, so the folder goes inside it, as `main/packs`.
  const fs::path parent = library_root.parent_path();
  return (parent.empty() ? library_root : parent) / "packs";
}

[[noreturn]] void refuse(const PackError& error) {
  switch (error.reason()) {
    case PackError::Kind::NotListed: throw qlm_base::Error(ErrorKind::not_found, error.what());
    case PackError::Kind::Busy: throw CommandError::busy(error.what());
    case PackError::Kind::Declined:
    case PackError::Kind::NotAdded: throw CommandError::invalid_arg(error.what());
    case PackError::Kind::Io: throw QlmError(ErrorKind::io, error.what());
  }
  // Reached only by a reason that the switch does not name. Without this throw the function would
  // return, which [[noreturn]] forbids.
  throw QlmError(ErrorKind::internal, error.what());
}

void copy_terms(const qlm_packs::catalogue::CataloguePack& pack, pb::TranslationTerms& terms) {
  terms.set_licence_id(qlm_base::clean_utf8(pack.licence_id));
  terms.set_licence_url(qlm_base::clean_utf8(pack.licence_url));
  terms.set_publisher(qlm_base::clean_utf8(pack.publisher));
  terms.set_homepage(qlm_base::clean_utf8(pack.homepage));
  terms.set_credit_short(qlm_base::clean_utf8(pack.credit_short));
  terms.set_credit_required(pack.credit_required);
  terms.set_canon(qlm_base::clean_utf8(pack.canon));
  terms.set_print_verse_cap(pack.print_verse_cap);
  terms.set_reporting(qlm_base::clean_utf8(pack.reporting));
  // Only the exact word `allow` permits export; an empty or unknown word gives false.
  terms.set_export_allowed(pack.export_ == "allow");
}

}  // namespace

pb::TranslationPacksStatus status_pb(const qlm_packs::install::Status& status) {
  pb::TranslationPacksStatus wire;
  // The wire value is the shelf's plus one, so state 0 goes out as 1. Both enums must keep the
  // same order, since a value inserted into just one would shift those after it. The row states
  // below follow the same rule.
  wire.set_catalogue(static_cast<pb::TranslationPacksStatus::Catalogue>(static_cast<int>(status.state) + 1));
  wire.set_detail(qlm_base::clean_utf8(status.detail));
  wire.set_issued(qlm_base::clean_utf8(status.issued));
  for (const auto& row : status.packs) {
    pb::TranslationPack& pack = *wire.add_packs();
    pack.set_code(row.pack.code);
    pack.set_name(qlm_base::clean_utf8(row.pack.name));
    pack.set_language(qlm_base::clean_utf8(row.pack.language));
    pack.set_version(qlm_base::clean_utf8(row.pack.version));
    pack.set_size_bytes(row.pack.size);
    pack.set_attribution(qlm_base::clean_utf8(row.pack.attribution));
    copy_terms(row.pack, *pack.mutable_terms());
    pack.set_state(static_cast<pb::TranslationPack::State>(static_cast<int>(row.state) + 1));
    pack.set_progress(row.progress);
    pack.set_detail(qlm_base::clean_utf8(row.detail));
    pack.set_installed_version(qlm_base::clean_utf8(row.installed_version));
  }
  return wire;
}

TranslationPacks::TranslationPacks(LiveDispatcher& core, const qlm_packs::PacksSetup& setup) : core_(core) {
  const fs::path root = core.library().root();
  packs_ = qlm_packs::install::Packs::open({
      .shelf = core.library().subdirectory("bibles"),
      .list_dir = list_folder(root),
      .keyring = setup.keyring,
      .list_url = setup.list_url,
      .notify =
          [this] {
            // `packs_` is still null until `open` has returned, and `status()` dereferences it, so
            // a change reported that early is dropped.
            if (!attached_) return;
            pb::Event event;
            *event.mutable_translation_packs_changed()->mutable_status() = status();
            core_.events()->publish_event(std::move(event));
          },
      .reopen = [this] { reload(); },
      .release = [this](std::string_view code) { core_.bibles()->close(code); },
      .log = [this](std::string_view line) { core_.log().warn("packs", line); },
  });
  attached_ = true;
}

TranslationPacks::~TranslationPacks() { stop(); }

void TranslationPacks::stop() {
  // Closed while `attached_` is still true, so a change reported during the close is still
  // published.
  packs_->close();
  attached_ = false;
}

// Opens the shelf afresh outside the lock and swaps it in, so readers see the old set or the new.
void TranslationPacks::reload() {
  // Held over both the load and the swap. Otherwise two overlapping reloads could finish out of
  // order and leave the older set in place.
  const std::scoped_lock one_at_a_time(reloading_);
  try {
    qlm_search::BibleSet fresh = qlm_search::BibleSet::load_dir(core_.library().subdirectory("bibles"));
    auto shelf = core_.bibles();
    *shelf = std::move(fresh);
    // `shelf` is still held here, so the follower sees the set just swapped in and not a later
    // one.
    core_.listen().shelf_follower(*shelf);
  } catch (const qlm_base::Error&) {
    // An unreadable folder leaves the translations as they were.
  }
}

pb::TranslationPacksStatus TranslationPacks::status() const { return status_pb(packs_->status()); }

void TranslationPacks::check() { packs_->check(); }

void TranslationPacks::install(std::string_view code) {
  try {
    packs_->install(code);
  } catch (const PackError& error) {
    refuse(error);
  }
}

void TranslationPacks::cancel(std::string_view code) { packs_->cancel(code); }

void TranslationPacks::remove(std::string_view code) {
  try {
    packs_->remove(code);
  } catch (const PackError& error) {
    refuse(error);
  }
}

}  // namespace qlm_ffi
