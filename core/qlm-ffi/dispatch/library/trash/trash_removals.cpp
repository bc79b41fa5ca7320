/*
 * Turns the two target fields of a request into one key, and keeps the removed playlist entries
 * under that key. The map is reached only through its lock, which each call takes for itself, so a
 * check with was_interrupted and a later take are two separate steps.
 */
#include "core/qlm-ffi/dispatch/library/trash/trash_removals.h"

#include <fmt/format.h>

namespace qlm_ffi {

CommandError not_trashable(std::string_view request_name) {
  return CommandError::invalid_arg(fmt::format("{} takes a song, a show, a passage or a media item", request_name));
}

TrashKey trash_target(const pb::DocumentRef* document, std::uint64_t media, std::string_view request_name) {
  // Media id 0 means that no media was named, and then the document must name the target.
  if (media != 0) {
    if (document == nullptr) return qlm_domain::MediaId{media};
    throw CommandError::invalid_arg(fmt::format("{} names a document and a media item; name one", request_name));
  }
  const auto [kind, id] = document_key(document, request_name);
  switch (kind) {
    case qlm_store::DocKind::Song: return named_id<qlm_domain::SongId>(id);
    case qlm_store::DocKind::Show: return named_id<qlm_domain::ShowId>(id);
    case qlm_store::DocKind::Passage: return named_id<qlm_domain::PassageId>(id);
    default: throw not_trashable(request_name);
  }
}

void TrashRemovals::remember(const TrashKey& key, Remembered remembered) {
  const auto by_target = by_target_.lock();
  // Empty removals are not stored, so their interrupted flag is dropped with them.
  if (remembered.removals.empty()) {
    by_target->erase(key);
  } else {
    by_target->insert_or_assign(key, std::move(remembered));
  }
}

TrashRemovals::Remembered TrashRemovals::take(const TrashKey& key) {
  // Finding and forgetting happen under one lock, so two callers cannot both receive the same
  // entries.
  auto taken = by_target_.lock()->extract(key);
  return taken ? std::move(taken.mapped()) : Remembered{};
}

bool TrashRemovals::was_interrupted(const TrashKey& key) const {
  const auto by_target = by_target_.lock();
  const auto found = by_target->find(key);
  return found != by_target->end() && found->second.interrupted;
}

}  // namespace qlm_ffi
