// What an import would do, from the manifest and the library alone. A document that is not here
// arrives under its own id; one that is here with the same content, once its names are read as this
// library would write them, is already here; any other arrives as a copy under a new id.

#include <fmt/format.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include "core/qlm-domain/theme/theme.h"
#include "core/qlm-ffi/dispatch/collections/collections.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-store/collection/format.h"
#include "core/qlm-store/collection/refs.h"
#include "core/qlm-store/media/catalogue.h"

namespace qlm_ffi::collections {
namespace {

using qlm_store::DocKind;
using qlm_store::LibraryKind;
using qlm_store::collection::CollectionError;

// The stored document's digest once its names read as the collection's would after the import.
std::optional<std::string> library_digest(LiveDispatcher& core, DocKind kind, std::uint64_t id,
                                          const qlm_store::collection::MapId& as_collection) {
  const auto wrapper = qlm_store::with_document_type(kind, [&]<typename Wrapper>() -> std::optional<std::string> {
    const auto db = core.db();
    if (!qlm_store::Docs<Wrapper>::entry(*db, IdOf<Wrapper>{id})) return std::nullopt;
    try {
      return qlm_store::Docs<Wrapper>::get(core.library().root(), *db, IdOf<Wrapper>{id}).document.SerializeAsString();
    } catch (const qlm_store::StoreError&) {
      // One that will not read here is not the same as anything.
      return std::string("\xff");
    }
  });
  if (!wrapper) return std::nullopt;
  const auto rewritten = qlm_store::collection::rewrite(kind, *wrapper, std::nullopt, as_collection);
  if (!rewritten) return std::string();
  const auto digest = qlm_store::collection::payload_digest(kind, *rewritten);
  return digest ? *digest : std::string();
}

}  // namespace

std::string manifest_digest(const pb::CollectionManifest& manifest) {
  std::string bytes;
  {
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    manifest.SerializeToCodedStream(&coded);
  }
  return qlm_store::collection::sha256(bytes);
}

Plan plan(LiveDispatcher& core, pb::CollectionManifest manifest) {
  (void)qlm_store::collection::listed(manifest);
  Plan planned{.manifest_digest = manifest_digest(manifest)};

  for (const auto& listed : manifest.documents()) {
    const auto kind = qlm_store::doc_kind_from_u32(listed.kind());
    if (!kind) {
      throw CollectionError::corrupt(fmt::format(
          "it holds a kind of document (number {}) that this version of Quillmere does not know", listed.kind()));
    }
    if (listed.id() == 0) throw CollectionError::corrupt(fmt::format("its list names a {} with id 0", info_of(*kind).noun));
    if (*kind == DocKind::Theme && qlm_domain::Theme::builtin_with_id(qlm_domain::ThemeId{listed.id()}) != nullptr)
      throw CollectionError::corrupt("its list names a built-in theme, which every library has already");
    if (planned.ids.contains({*kind, listed.id()}))
      throw CollectionError::corrupt(fmt::format("its list names {} {} twice", info_of(*kind).noun, listed.id()));
    planned.ids.emplace(std::pair{*kind, listed.id()}, listed.id());
    planned.documents.push_back({.listed = listed, .kind = *kind, .id = listed.id()});
  }

  // Media are known by content: the library's item of the same content stands for the listed one.
  std::map<std::uint64_t, std::uint64_t> local_to_listed;
  for (const auto& listed : manifest.media()) {
    PlannedMedia media{.listed = listed};
    if (listed.has_ref() && listed.ref().head_hash().size() == 32) {
      try {
        media.present = qlm_store::media::find(*core.db(), qlm_proto::from_wire(listed.ref()));
      } catch (const qlm_base::Error&) {
        // A listing that does not convert is matched by nothing.
      }
    }
    if (media.present) local_to_listed.emplace(media.present->value, listed.id());
    planned.media.push_back(std::move(media));
  }

  const qlm_store::collection::MapId as_collection = [&](std::uint64_t id, LibraryKind kind)
      -> std::optional<std::uint64_t> {
    if (kind == LibraryKind::Media) {
      const auto found = local_to_listed.find(id);
      return found == local_to_listed.end() ? std::nullopt : std::optional(found->second);
    }
    const auto doc = qlm_store::doc_kind_of(kind);
    if (!doc) return std::nullopt;
    const auto found = planned.ids.find({*doc, id});
    if (found == planned.ids.end() || found->second == id) return std::nullopt;
    return found->second;
  };

  for (auto& document : planned.documents) {
    const auto here = library_digest(core, document.kind, document.listed.id(), as_collection);
    if (!here) continue;
    if (*here == document.listed.payload_sha256() && !here->empty()) {
      document.outcome = pb::PreviewImportResponse::OUTCOME_SAME;
    } else {
      document.outcome = pb::PreviewImportResponse::OUTCOME_COPY;
      document.id = qlm_store::with_document_type(document.kind, [&]<typename Wrapper> {
        return core.mint<IdOf<Wrapper>>().value;
      });
      planned.ids[{document.kind, document.listed.id()}] = document.id;
    }
  }

  {
    const auto shelf = core.bibles();
    for (const auto& code : manifest.translations())
      if (shelf->get(code) == nullptr) planned.missing_translations.push_back(code);
  }
  planned.manifest = std::move(manifest);
  return planned;
}

void Previewed::remember(const std::string& path, const std::string& digest) {
  std::erase_if(digests, [&](const auto& each) { return each.first == path; });
  digests.emplace_back(path, digest);
  if (digests.size() > kept) digests.erase(digests.begin());
}

std::optional<std::string> Previewed::of(const std::string& path) const {
  for (const auto& [each, digest] : digests)
    if (each == path) return digest;
  return std::nullopt;
}

}  // namespace qlm_ffi::collections
