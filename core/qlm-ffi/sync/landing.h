// Turning the items of a pulled gathering into playlist items of the library. Everything it does to
// the library goes through requests to the dispatcher. Making an item never fails: what cannot be
// made becomes a placeholder whose hint says what to add. Songs and shows made here get ids derived
// from the gathering, so landing it again finds them. Runs on the thread of one landing or answer.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "core/qlm-sync/wire/records.h"

namespace qlm_ffi {
class LiveDispatcher;
}

namespace qlm_ffi::landing {

// What one landing, or one answer to a review, needs of the library, with the song list it keeps.
class DispatcherLibrary {
 public:
  explicit DispatcherLibrary(LiveDispatcher& dispatcher) : dispatcher_(dispatcher) {}

  [[nodiscard]] LiveDispatcher& dispatcher() const { return dispatcher_; }
  [[nodiscard]] std::expected<std::uint64_t, std::string> passage(std::string_view reference);
  // The first song whose folded title is `title` and, when `author` is not empty, whose folded
  // authors hold it.
  [[nodiscard]] std::optional<std::uint64_t> find_by_title(std::string_view title, std::string_view author);
  // Made after a song is created, so the next look-up lists the library again.
  void forget_index() { index_.reset(); }

  // "the song library would not list: ..." when a listing failed during this gathering.
  [[nodiscard]] const std::optional<std::string>& listing_problem() const { return listing_problem_; }
  void clear_listing_problem() { listing_problem_.reset(); }

 private:
  struct Indexed {
    std::string title;
    std::uint64_t song = 0;
    std::vector<std::string> authors;
  };

  bool fill_index();

  LiveDispatcher& dispatcher_;
  std::optional<std::vector<Indexed>> index_;
  std::optional<std::string> listing_problem_;
};

[[nodiscard]] pb::PlaylistItem map_item(std::string_view gathering, const qlm_sync::wire::Item& item,
                                        DispatcherLibrary& library);
[[nodiscard]] pb::PlaylistItem placeholder(std::string hint);
[[nodiscard]] std::string_view what_to_add(std::string_view type);
// 64 lowercase hex digits of the BLAKE3 hash of the item's compact JSON.
[[nodiscard]] std::string pulled_digest(const qlm_sync::wire::Item& item);
// base64url without padding of the item's protobuf encoding, and back.
[[nodiscard]] std::string made_encoding(const pb::PlaylistItem& item);
[[nodiscard]] std::optional<pb::PlaylistItem> made_decoding(std::string_view text);
[[nodiscard]] std::optional<std::vector<pb::PlaylistItem>> stored_items(LiveDispatcher& dispatcher,
                                                                        std::uint64_t playlist);
[[nodiscard]] std::string fold(std::string_view text);
[[nodiscard]] std::string digits(std::string_view text);

// Ids derived from the gathering, never 0.
[[nodiscard]] std::uint64_t playlist_id(std::string_view gathering);
[[nodiscard]] std::uint64_t song_id(std::string_view gathering, std::string_view set_song);
[[nodiscard]] std::uint64_t show_id(std::string_view gathering, std::string_view item);
[[nodiscard]] std::uint64_t slide_id(std::uint64_t show);

}  // namespace qlm_ffi::landing
