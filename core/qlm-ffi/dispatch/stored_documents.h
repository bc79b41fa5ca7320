// Reading, writing and deleting whole documents, for any kind's file wrapper (pb::SongDocument and
// so on). Any thread. A function that is handed the index runs under its lock; the others take the
// locks that they need.
#pragma once

#include <fmt/format.h>

#include <optional>

#include "core/qlm-ffi/dispatch/documents.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-proto/canonical.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/document/codec.h"
#include "core/qlm-store/index/docs.h"
#include "core/qlm-store/library/library.h"

namespace qlm_ffi {

using qlm_store::PayloadOf;

template <typename Wrapper>
using IdOf = typename qlm_store::DocTraits<Wrapper>::Id;

// The domain type: `Song` for `pb::SongDocument`.
template <typename Wrapper>
using ValueOf = decltype(qlm_proto::from_wire(PayloadOf<Wrapper>{}));

template <typename Wrapper>
qlm_store::DocumentKey key_for(IdOf<Wrapper> id) {
  return {qlm_store::DocTraits<Wrapper>::kind, id.value};
}

// The domain value, or a refusal that reads "{complaint}: {what is wrong}".
auto convert(const auto& wire, std::string_view complaint) {
  try {
    return qlm_proto::from_wire(wire);
  } catch (const qlm_proto::ConversionError& error) {
    throw CommandError::invalid_arg(fmt::format("{}: {}", complaint, error.what()));
  }
}

// A payload that an earlier release wrote, in today's form.
pb::Show upgraded(pb::Show show);
pb::Playlist upgraded(pb::Playlist playlist);
pb::Theme upgraded(pb::Theme theme);
auto upgraded(auto payload) { return payload; }

// Fails the call as corrupt when the file holds no payload.
template <typename Wrapper>
PayloadOf<Wrapper> payload_of(qlm_store::Stored<Wrapper> stored, IdOf<Wrapper> id) {
  if (!stored.has_payload()) {
    throw qlm_store::StoreError::corrupt(
        fmt::format("{0} {1} is indexed but its document carries no {0}", kind_word(id), id));
  }
  return std::move(stored.mutable_payload());
}

template <typename Wrapper>
PayloadOf<Wrapper> stored_payload(const qlm_store::Library& library, qlm_store::Db& db, IdOf<Wrapper> id) {
  return payload_of(qlm_store::Docs<Wrapper>::get(library.root(), db, id), id);
}

// Nothing when the library has no such document.
template <typename Wrapper>
std::optional<qlm_store::Stored<Wrapper>> find_stored(const qlm_store::Library& library, qlm_store::Db& db,
                                                      IdOf<Wrapper> id) {
  const auto entry = qlm_store::Docs<Wrapper>::entry(db, id);
  if (!entry) return std::nullopt;
  return qlm_store::read_document<Wrapper>(library.root() / entry->path);
}

template <typename Wrapper>
struct Shown {
  PayloadOf<Wrapper> payload;
  std::uint64_t revision = 0;
};

// The document as the operator sees it: unsaved edits win over the file.
template <typename Wrapper>
Shown<Wrapper> as_shown(LiveDispatcher& core, IdOf<Wrapper> id) {
  const auto [unsaved, revision] = for_read(core, key_for<Wrapper>(id));
  if (unsaved) return {qlm_proto::to_wire(std::get<ValueOf<Wrapper>>(*unsaved)), revision};
  return {upgraded(stored_payload<Wrapper>(core.library(), *core.db(), id)), revision};
}

// The same, or nothing when the library has no such document. The index is asked once, for the
// file as well as for whether there is one.
template <typename Wrapper>
std::optional<Shown<Wrapper>> find_as_shown(LiveDispatcher& core, IdOf<Wrapper> id) {
  const auto entry = qlm_store::Docs<Wrapper>::entry(*core.db(), id);
  if (!entry) return std::nullopt;
  const auto [unsaved, revision] = for_read(core, key_for<Wrapper>(id));
  if (unsaved) return Shown<Wrapper>{qlm_proto::to_wire(std::get<ValueOf<Wrapper>>(*unsaved)), revision};
  auto stored = qlm_store::read_document<Wrapper>(core.library().root() / entry->path);
  return Shown<Wrapper>{upgraded(payload_of(std::move(stored), id)), revision};
}

// Refuses to write a document whole over unsaved edits.
void refuse_if_unsaved(const qlm_store::OpenDocuments& open, qlm_store::DocumentKey key);

// Writes a whole document, creating it when `id` is none. If it changed, announces it and brings the
// playlists that hold it up to date.
//
// `compose(db, stored)` answers the payload or refuses by throwing; `stored` is the file being
// replaced, if there is one. It runs under the open documents' lock and the index lock.
template <typename Wrapper, typename Compose>
IdOf<Wrapper> write_document(LiveDispatcher& core, IdOf<Wrapper> id, Compose compose) {
  if (!id) id = core.mint<IdOf<Wrapper>>();
  const qlm_store::DocumentKey key = key_for<Wrapper>(id);
  {
    const auto open = core.open_docs();
    const auto db = core.db();
    const auto stored = find_stored<Wrapper>(core.library(), *db, id);
    PayloadOf<Wrapper> payload = compose(*db, stored);
    payload.set_id(id.value);
    refuse_if_unsaved(*open, key);

    const bool changed =
        !stored || !stored->has_payload() || !qlm_proto::same_message(stored->payload(), payload);
    qlm_store::Docs<Wrapper>::upsert(
        core.library().root(), *db,
        qlm_store::stamped<Wrapper>(std::move(payload), stored ? stored->unknown : ""));
    if (!changed) return id;
    forget_clean_in(core, *open, key);
  }
  announce_written(core, key);
  follow_written(core, key);
  return id;
}

// The same for a payload that needs no look at the library.
template <typename Wrapper>
IdOf<Wrapper> save_document(LiveDispatcher& core, PayloadOf<Wrapper> payload) {
  return write_document<Wrapper>(core, IdOf<Wrapper>{payload.id()},
                                 [&](qlm_store::Db&, const auto&) { return std::move(payload); });
}

// Deletes a document for good, with any edits of it, and announces that. `check(db, unsaved)` may
// refuse by throwing; it runs under both locks, so nothing can come to use the document meanwhile.
template <typename Wrapper, typename Check>
void delete_document(LiveDispatcher& core, IdOf<Wrapper> id, Check check) {
  {
    const auto open = core.open_docs();
    const auto db = core.db();
    check(*db, open->unsaved());
    if (!qlm_store::Docs<Wrapper>::remove(core.library().root(), *db, id)) throw no_such(id);
    discard_copy(core, *open, key_for<Wrapper>(id));
  }
  announce_written(core, key_for<Wrapper>(id));
}

template <typename Wrapper>
void delete_document(LiveDispatcher& core, IdOf<Wrapper> id) {
  delete_document<Wrapper>(core, id, [](qlm_store::Db&, const qlm_store::Unsaved&) {});
}

pb::RowFailure::Reason row_failure_reason(const qlm_store::StoreError& error);

// Reads every document of a kind in listing order and calls `use(id, payload)`. One that will not read
// is added to `failures` instead.
template <typename Wrapper, typename Use>
void read_each(const qlm_store::Library& library, qlm_store::Db& db,
               google::protobuf::RepeatedPtrField<pb::RowFailure>& failures, Use use) {
  for (const auto& entry : qlm_store::Docs<Wrapper>::list(db)) {
    const auto fail = [&](pb::RowFailure::Reason reason) {
      pb::RowFailure& failure = *failures.Add();
      failure.set_id(entry.id.value);
      failure.set_reason(reason);
      failure.set_path(entry.path);
    };
    try {
      const auto stored = qlm_store::Docs<Wrapper>::get(library.root(), db, entry.id);
      stored.has_payload() ? use(entry.id, stored.payload()) : fail(pb::RowFailure::REASON_PAYLOAD_MISSING);
    } catch (const qlm_store::StoreError& error) {
      fail(row_failure_reason(error));
    }
  }
}

// Call inside a catch block, when resolving `key` has thrown. If that is a show which holds no show or
// does not convert, refuses with the reason; otherwise rethrows.
[[noreturn]] void rethrow_unreadable_show(const qlm_store::Library& library, qlm_store::Db& db,
                                          qlm_store::DocumentKey key);

}  // namespace qlm_ffi
