// Reading a collection into the library. The preview and the request plan from the manifest; the job
// reads the whole file, proves every entry, brings the media in through the library's own import,
// and writes the documents renumbered as the plan says. Nothing is extracted by an entry's name.

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "core/qlm-base/format.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/dispatch/collections/collections.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/collection/format.h"
#include "core/qlm-store/collection/refs.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/media/import.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_ffi {
namespace {

namespace fs = std::filesystem;
namespace format = qlm_store::collection;
using collections::Plan;
using format::CollectionError;
using qlm_store::DocKind;
using qlm_store::LibraryKind;

// The import looks for a cancel after each piece of this size, so a large video does not hold one
// up until its end.
constexpr std::size_t chunk_bytes = 64 * 1024;
// An import's work folder in the media folder: this, then the job's number.
constexpr std::string_view staging_prefix = ".collection-import-";
// Documents written together, under the library's locks, before they are announced.
constexpr std::size_t batch_size = 256;

// Checks the form of the path only. Whether a file is there shows when the manifest is read, and
// `refusing` words that fault.
fs::path absolute_source(const std::string& path, std::string_view request) {
  if (!path.starts_with('/')) {
    throw CommandError::invalid_arg(
        fmt::format("{} needs an absolute path to the collection, chosen in an open dialog", request));
  }
  return path;
}

// A collection fault as the operator reads it; nothing else passes through unworded.
template <typename Work>
auto refusing(Work work) {
  try {
    return work();
  } catch (const CollectionError& error) {
    // A file that cannot be read answers not found; a file that reads but breaks the format's
    // rules answers invalid argument. This serves the requests only, as the job turns the same
    // faults into QlmError.
    if (error.variant() == CollectionError::Variant::Io) {
      throw CommandError::not_found(fmt::format("there is no collection to read there: {}", error.what()));
    }
    throw CommandError::invalid_arg(error.what());
  }
}

// Callers pass the id that the plan chose for this library, not the listed one, so the reference
// of a copy points to the copy.
pb::DocumentRef import_reference(DocKind kind, std::uint64_t id) {
  pb::DocumentRef ref;
  switch (kind) {
    case DocKind::Song: ref.set_song(id); break;
    case DocKind::Show: ref.set_show(id); break;
    case DocKind::Playlist: ref.set_playlist(id); break;
    case DocKind::Theme: ref.set_theme(id); break;
    case DocKind::Passage: ref.set_passage(id); break;
    case DocKind::Transition: ref.set_transition(id); break;
  }
  return ref;
}

std::string upper(std::string code) {
  // The characters go through as unsigned char because std::toupper is undefined for negative
  // values. "kjv" becomes "KJV".
  std::ranges::transform(code, code.begin(), [](unsigned char c) { return std::toupper(c); });
  return code;
}

// The name that the import report shows for a medium. Without a title it is the last part of the
// path hint: "slides/dawn.png" gives "dawn.png", and a hint with no slash is used whole.
std::string media_name(const pb::CollectionMedia& media) {
  if (!media.title().empty()) return media.title();
  const std::string& hint = media.ref().path_hint();
  const auto slash = hint.find_last_of('/');
  return slash == std::string::npos ? hint : hint.substr(slash + 1);
}

pb::PreviewImportResponse preview_import(LiveDispatcher& core, const pb::PreviewImportRequest& request) {
  const fs::path source = absolute_source(request.source_path(), "PreviewImport");
  const Plan planned = refusing([&] { return collections::plan(core, format::read_manifest(source)); });
  // Remembered only once the plan has succeeded, and under the path exactly as the request spelled
  // it. import_document looks it up by that same string, so another spelling of the path finds no
  // preview.
  core.previewed_collections().lock()->remember(request.source_path(), planned.manifest_digest);

  pb::PreviewImportResponse answer;
  answer.set_name(planned.manifest.name());
  answer.set_description(planned.manifest.description());
  answer.set_written_by(planned.manifest.app_version());
  for (const auto& document : planned.documents) {
    auto& entry = *answer.add_entries();
    *entry.mutable_document() = import_reference(document.kind, document.id);
    entry.set_name(document.listed.name());
    entry.set_root(document.listed.root());
    entry.set_outcome(document.outcome);
  }
  std::uint64_t bytes = 0;
  std::uint32_t included = 0;
  for (const auto& media : planned.media) {
    // Content that the library already has needs neither copying nor relinking, so it appears in
    // neither the totals nor the missing list.
    if (media.present) continue;
    if (media.listed.included()) {
      bytes += media.listed.size();
      ++included;
    } else {
      auto& missing = *answer.add_missing_media();
      missing.set_title(media.listed.title());
      missing.set_path_hint(media.listed.ref().path_hint());
    }
  }
  answer.set_media_bytes(bytes);
  answer.set_media_included(included);
  for (const auto& code : planned.missing_translations) answer.add_missing_translations(code);
  return answer;
}

// A name for a staged media file that the media import will keep: the title, made safe, and the
// entry's extension.
std::string staged_name(const pb::CollectionMedia& media, std::size_t index) {
  std::string stem;
  // Slashes, backslashes and control characters become dashes, so a title cannot name another
  // folder. Bytes of multi-byte UTF-8 characters pass unchanged. "../x" turns into "..-x" here and
  // into "-x" once the leading dots are gone.
  for (const char c : media.title()) stem += (c == '/' || c == '\\' || c == '\0' || (c >= 0 && c < 0x20)) ? '-' : c;
  stem = std::string(qlm_base::truncate_utf8(stem, 120));
  while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) stem.erase(0, 1);
  // A title of only dots and spaces ends up empty as well. The number counts from one, so index 0
  // gives "media 1".
  if (stem.empty()) stem = fmt::format("media {}", index + 1);
  std::string extension;
  if (const auto dot = media.path().find_last_of('.'); dot != std::string::npos && dot > media.path().find_last_of('/'))
    extension = media.path().substr(dot + 1);
  // Only an extension of one to eight ASCII-style letters or digits is put on the name; anything
  // else is dropped and the title stands alone.
  const bool plain = !extension.empty() && extension.size() <= 8 &&
                     std::ranges::all_of(extension, [](unsigned char c) { return std::isalnum(c) != 0; });
  // The title may already end in its extension.
  if (!plain || stem.ends_with("." + extension)) return stem;
  // "Dawn" with a .png entry becomes "Dawn.png", while "Dawn.png" stays as it is. The comparison
  // minds case, so "Dawn.PNG" becomes "Dawn.PNG.png".
  return stem + "." + extension;
}

// What publish_report sends at the end. `unmapped` pairs a name with a reason, and being in it
// does not always mean that nothing was stored: media left out of the collection get an item to
// relink and a line here.
struct Outcome {
  std::uint32_t imported = 0;
  std::vector<std::pair<std::string, std::string>> unmapped;
};

// One import, run once by its job. Media go before documents because map_id can translate a
// document's media references only after media_ids_ is filled; document ids need no such wait, as
// the plan has settled them. Steps shared by the methods, such as progress and the outcome, are
// kept in the members without a lock, so run must not be called twice at once.
class ImportJob {
 public:
  ImportJob(LiveDispatcher& core, Plan plan, fs::path source, std::optional<std::string> previewed)
      : core_(core), plan_(std::move(plan)), source_(std::move(source)), previewed_(std::move(previewed)) {
    // Reads plan_, since the parameter has been moved from. Only included media are entered, as
    // only they have an entry in the file.
    for (std::size_t i = 0; i < plan_.media.size(); ++i)
      if (plan_.media[i].listed.included()) included_.emplace(plan_.media[i].listed.path(), i);
  }

  // Up to check_documents, the only thing written is the work folder, so a damaged or changed
  // collection leaves the library's content alone. From bring_in_media on, each step is kept as it
  // is made: a cancel or fault later stops the rest and undoes nothing already brought in.
  void run(qlm_store::JobCtx& job) {
    job_ = &job;
    report(0, "Checking the collection");
    // Inside the media folder, so that a file that proves good is renamed into place rather than copied
    // again; the leading dot keeps the hot-folder watcher off it.
    const fs::path staging = core_.library().subdirectory("media") /
                             fmt::format("{}{}", staging_prefix, qlm_base::to_hex16(job.id().value));
    // Runs however the job ends, by return or by exception. The error_code form keeps a failed
    // removal from throwing while another exception is on its way. Media that were accepted have
    // been moved out by then.
    const qlm_base::ScopeGuard tidy([&] {
      std::error_code ignored;
      fs::remove_all(staging, ignored);
    });
    std::map<std::size_t, fs::path> staged;
    const format::Contents contents = [&] {
      try {
        return format::read(source_, [&](const pb::CollectionMedia& media, format::Hashing& entry) {
          const auto index = index_of(media);
          // Content that the plan found in the library is not staged; bring_in_media uses the item
          // already there.
          if (!index || plan_.media[*index].present) return;
          qlm_base::make_directories(staging);
          // A folder per index keeps two media with the same title apart, so the file itself can
          // bear the plain name that it should have in the media folder.
          const fs::path file = staging / fmt::format("{}", *index) / staged_name(media, *index);
          qlm_base::make_directories(file.parent_path());
          qlm_base::File out = qlm_base::File::create(file);
          std::string chunk(chunk_bytes, '\0');
          while (const std::size_t got = entry.read(chunk)) {
            out.write(std::string_view(chunk).substr(0, got));
            check_cancel();
          }
          // Entered only after the last piece is written, so a file whose copy broke off is never
          // taken for a staged one.
          staged.emplace(*index, file);
        });
      } catch (const CollectionError& error) {
        throw QlmError(qlm_base::ErrorKind::invalid_argument, error.what());
      }
    }();
    const std::string digest = collections::manifest_digest(contents.manifest);
    // The first test catches a file changed after the request made its plan, the second one
    // changed between preview and request. With no preview remembered, only the first applies.
    // Equal digests also mean the listing is the planned one, which matters because the steps
    // below pair contents.documents[i] with plan_.documents[i].
    if (digest != plan_.manifest_digest || (previewed_ && *previewed_ != digest)) {
      throw QlmError(qlm_base::ErrorKind::invalid_argument,
                     "the collection changed between the preview and the import; open it again");
    }
    // All documents are checked before the first medium or document enters the library, so one bad
    // entry refuses the whole collection.
    check_documents(contents);
    // One step per document, one per medium and one for the end: 12 documents and 5 media make 18.
    total_ = contents.documents.size() + plan_.media.size() + 1;

    report(0, "Bringing in media");
    bring_in_media(staged);
    report(0, "Writing documents");
    write_documents(contents);
    // A missing translation does not stop the import. The documents are written all the same, and
    // the report names what will not show.
    for (const auto& code : plan_.missing_translations) {
      outcome_.unmapped.emplace_back(upper(code),
                                     "this translation is not installed here, so its scripture will not show until it is");
    }
    check_cancel();
    publish_report();
    report(1, "Done");
  }

 private:
  // Finds an entry by its path in the file, not by its media id. Nothing comes back for a path
  // that the plan does not include.
  std::optional<std::size_t> index_of(const pb::CollectionMedia& media) const {
    const auto found = included_.find(media.path());
    return found == included_.end() ? std::nullopt : std::optional(found->second);
  }

  void check_cancel() const {
    if (job_->is_cancelled()) throw QlmError(qlm_base::ErrorKind::busy, "the import was cancelled");
  }

  // Every report is also a cancellation point. The sum is held to the total, and both are held to
  // 32 bits, as the job's progress takes no more. The total starts at 1, so the reports made
  // before the real one is known never divide by zero.
  void report(std::uint64_t units, std::string_view phase) {
    check_cancel();
    done_ = std::min(done_ + units, total_);
    job_->progress(static_cast<std::uint32_t>(std::min<std::uint64_t>(done_, UINT32_MAX)),
                   static_cast<std::uint32_t>(std::min<std::uint64_t>(total_, UINT32_MAX)), phase);
  }

  // Each entry is what its listing says: its kind, its own id, its content.
  void check_documents(const format::Contents& contents) const {
    for (std::size_t i = 0; i < contents.documents.size(); ++i) {
      const auto& [listed, bytes] = contents.documents[i];
      const DocKind kind = plan_.documents[i].kind;
      // One fault for every way in which an entry can differ from its listing, worded with the
      // entry's path.
      const auto mismatch = [&] { return QlmError(qlm_base::ErrorKind::invalid_argument,
                                                  CollectionError::mismatch(listed.path()).what()); };
      // Must come first: both the header's parser and the substr below need at least a header's
      // worth of bytes.
      if (bytes.size() < qlm_store::Header::size) throw mismatch();
      try {
        const auto header = qlm_store::Header::parse(bytes, listed.path());
        // An older document version is accepted and is upgraded in prepare. A newer one is
        // refused, because this program cannot know its form.
        if (header.kind != listed.kind() || header.version > qlm_store::QLM_DOC_VERSION) throw mismatch();
      } catch (const qlm_store::StoreError&) {
        throw mismatch();
      }
      const std::string_view wrapper = std::string_view(bytes).substr(qlm_store::Header::size);
      const auto id = format::payload_id(kind, wrapper);
      const auto digest = format::payload_digest(kind, wrapper);
      // The id inside the document must be the listed one, since the plan's renumbering is keyed
      // by listed ids. A missing id or digest counts as a mismatch too.
      if (!id || *id != listed.id() || !digest || *digest != listed.payload_sha256()) throw mismatch();
    }
  }

  // Each medium ends in one of three ways: the item already here, a staged file, or an item
  // without its file. One that cannot be read gets no place in media_ids_, so map_id finds nothing
  // for it. Each moves the progress by one, whatever became of it.
  void bring_in_media(const std::map<std::size_t, fs::path>& staged) {
    for (std::size_t i = 0; i < plan_.media.size(); ++i) {
      const auto& media = plan_.media[i];
      if (media.present) {
        media_ids_.emplace(media.listed.id(), media.present->value);
      } else if (const auto file = staged.find(i); file != staged.end()) {
        import_staged(media.listed, file->second);
      } else {
        record_missing(media.listed);
      }
      report(1, "Bringing in media");
    }
  }

  void import_staged(const pb::CollectionMedia& listed, const fs::path& staged) {
    // The proved file takes its name in the media folder, numbered if that name is taken.
    const fs::path folder = core_.library().subdirectory("media");
    fs::path file;
    // The move itself tells whether a name was free, with no separate look beforehand. If
    // "Dawn.png" is taken, "Dawn (2).png" is tried, then "Dawn (3).png".
    for (std::uint64_t number = 1; file.empty(); ++number) {
      const fs::path named = folder / (number == 1 ? staged.filename()
                                                   : fs::path(fmt::format("{} ({}){}", qlm_base::display(staged.stem()), number,
                                                                          qlm_base::display(staged.extension()))));
      if (qlm_store::media::move_unless_taken(staged, named)) file = named;
    }
    // The file has left the work folder, so the clean-up in run no longer reaches it. Each way out
    // below that does not keep it has to discard it here.
    const auto leave = [&] { qlm_store::media::discard_file(file); };
    // A file that is not readable media costs only itself: it is noted in the report and the
    // import goes on.
    auto source = qlm_store::media::ImportSource::read(file);
    if (!source) {
      leave();
      outcome_.unmapped.emplace_back(media_name(listed), "it is not a picture, video or sound that Quillmere reads");
      return;
    }
    // The plan looked for this content before, but it may have arrived since, even as an earlier
    // medium of this same collection.
    auto planned = qlm_store::media::plan_import(core_.library(), *core_.db(), std::move(*source));
    std::optional<qlm_store::media::Catalogued> catalogued;
    if (planned.present) {
      // The library has this content already: the copy goes, and the item it has stands for it.
      leave();
      catalogued = qlm_store::media::Catalogued{*planned.present, qlm_store::media::Catalogued::As::Present};
    } else {
      qlm_store::media::StagedImport in_place(core_.library(), std::move(planned));
      catalogued = std::move(in_place).finish(*core_.db());
    }
    if (!catalogued) {
      leave();
      outcome_.unmapped.emplace_back(media_name(listed), "it is not a picture, video or sound that Quillmere reads");
      return;
    }
    // An item that was here before keeps its own title and is not announced or queued for hashing
    // again. For a new one the title is set before the announcement, so whoever hears of the item
    // finds it named.
    if (catalogued->as != qlm_store::media::Catalogued::As::Present) {
      if (!listed.title().empty()) qlm_store::media::set_media_title(*core_.db(), catalogued->id, listed.title());
      qlm_store::media::announce(*core_.store_events(), catalogued->id);
      core_.media().upkeep.hash_media(catalogued->id);
      core_.media().upkeep.thumbnail(catalogued->id, qlm_store::Priority::Low);
    }
    // Reached for new and present items alike, so documents refer to whichever item now stands for
    // the content.
    media_ids_.emplace(listed.id(), catalogued->id.value);
  }

  // Gives the library an item without a file, so that documents keep a reference which relinking
  // can later bring to life.
  void record_missing(const pb::CollectionMedia& listed) {
    qlm_domain::MediaRef ref;
    qlm_domain::MediaKind kind = qlm_domain::MediaKind::Image;
    try {
      ref = qlm_proto::from_wire(listed.ref());
      // A kind that this program does not know falls back to Image, rather than losing the item.
      kind = qlm_proto::enum_from_wire<qlm_domain::MediaKind>(listed.kind()).value_or(kind);
    } catch (const qlm_base::Error&) {
      outcome_.unmapped.emplace_back(media_name(listed), "left out of the collection, and its listing does not read");
      return;
    }
    // Holds `ref` by reference, so the second call sees the hint cleared below. If that call fails
    // as well, its exception leaves this method and ends the job.
    const auto add = [&] { return qlm_store::media::add_missing(core_.library(), *core_.db(), ref, kind, listed.title()); };
    qlm_domain::MediaId id;
    try {
      id = add();
    } catch (const qlm_store::StoreError&) {
      // A hint that names no place in a library is dropped; the item can still be relinked.
      ref.path_hint.clear();
      id = add();
    }
    qlm_store::media::announce(*core_.store_events(), id);
    media_ids_.emplace(listed.id(), id.value);
    outcome_.unmapped.emplace_back(media_name(listed), "left out of the collection; relink it to the file");
  }

  // Translates an id from the collection into the one used here. If song 7 arrives as a copy
  // numbered 41, each reference to song 7 comes back as 41. Document ids come from the plan, so a
  // reference resolves even when its target is not written yet; media ids come from media_ids_. An
  // id in neither gives nothing.
  std::optional<std::uint64_t> map_id(std::uint64_t id, LibraryKind kind) const {
    if (kind == LibraryKind::Media) {
      const auto found = media_ids_.find(id);
      return found == media_ids_.end() ? std::nullopt : std::optional(found->second);
    }
    // Documents are keyed by DocKind while references name a LibraryKind, so the matching kind is
    // looked up first. The first match decides.
    for (const DocKind each : qlm_store::all_doc_kinds) {
      if (info_of(each).library_kind != kind) continue;
      const auto found = plan_.ids.find({each, id});
      return found == plan_.ids.end() ? std::nullopt : std::optional(found->second);
    }
    return std::nullopt;
  }

  // A document checked and encoded, waiting for its batch.
  struct Ready {
    const collections::PlannedDocument* planned = nullptr;
    qlm_store::DocumentKey key;
    qlm_store::PreparedDocument prepared;
  };

  void write_documents(const format::Contents& contents) {
    std::vector<Ready> batch;
    for (std::size_t i = 0; i < contents.documents.size(); ++i) {
      const auto& planned = plan_.documents[i];
      // The library holds this document already, so it is only counted. References to it still
      // resolve, as map_id reads the plan and not what was written.
      if (planned.outcome == pb::PreviewImportResponse::OUTCOME_SAME) {
        report(1, "Writing documents");
        continue;
      }
      const std::string& bytes = contents.documents[i].second;
      // Gives the document its id here and passes its references through map_id. This is done for
      // new documents too, since their media have other ids in this library.
      const auto rewritten = format::rewrite(planned.kind, std::string_view(bytes).substr(qlm_store::Header::size),
                                             planned.id, [&](std::uint64_t id, LibraryKind kind) { return map_id(id, kind); });
      if (!rewritten) throw QlmError(qlm_base::ErrorKind::invalid_argument, rewritten.error());
      // The old header is dropped, and a new one is put on with this program's document version
      // and the listed kind.
      batch.push_back(prepare(planned, qlm_store::Header{qlm_store::QLM_DOC_VERSION, planned.listed.kind()}.to_bytes() + *rewritten));
      // 600 documents are written as 256, 256 and, by the call after the loop, 88.
      if (batch.size() == batch_size) write_batch(batch);
      check_cancel();
    }
    write_batch(batch);
  }

  // Decoding, checking and encoding are done here, before write_batch takes the library's locks,
  // so these are held only for the writing.
  Ready prepare(const collections::PlannedDocument& planned, const std::string& file) {
    return qlm_store::with_document_type(planned.kind, [&]<typename Wrapper>() {
      auto stored = qlm_store::decode_document<Wrapper>(file, planned.listed.path());
      if (!stored.has_payload()) {
        throw QlmError(qlm_base::ErrorKind::invalid_argument,
                       CollectionError::mismatch(planned.listed.path()).what());
      }
      // It must be a document that this library can show.
      try {
        (void)qlm_proto::from_wire(upgraded(stored.payload()));
      } catch (const qlm_proto::ConversionError& error) {
        throw QlmError(qlm_base::ErrorKind::invalid_argument,
                       fmt::format("this collection is damaged: {} will not read: {}", planned.listed.path(), error.what()));
      }
      const IdOf<Wrapper> id{planned.id};
      // Points into plan_, which is const and lives as long as the job, so the pointer stays good
      // while the document waits in its batch.
      return Ready{&planned, key_for<Wrapper>(id),
                   qlm_store::Docs<Wrapper>::prepare(
                       core_.library().root(),
                       qlm_store::stamped<Wrapper>(std::move(stored.mutable_payload()), std::move(stored.unknown)))};
    });
  }

  // The batch is written together and acknowledged together: a document is announced only once its
  // file and its row are both in place.
  void write_batch(std::vector<Ready>& batch) {
    // The last call comes with an empty batch when the count is a multiple of 256, or when nothing
    // needed writing.
    if (batch.empty()) return;
    // Points into `batch`, which must therefore not grow or be cleared until the keys have been
    // collected.
    std::vector<const Ready*> written;
    {
      // Both are held across the look and the write, so that no other writer can take an id in
      // between. The block ends before announce_written, which runs without them.
      const auto open = core_.open_docs();
      const auto db = core_.db();
      std::vector<qlm_store::PreparedDocument> fresh;
      for (Ready& ready : batch) {
        // The plan chose its ids when the request came in, and media may have taken a long time
        // since. A document that has appeared under the same id is left alone, and the incoming
        // one is reported instead.
        const bool arrived = qlm_store::with_document_type(ready.planned->kind, [&]<typename Wrapper>() {
          return qlm_store::Docs<Wrapper>::entry(*db, IdOf<Wrapper>{ready.planned->id}).has_value();
        });
        if (arrived) {
          outcome_.unmapped.emplace_back(ready.planned->listed.name(),
                                         "arrived in this library while the import ran; import again to bring it in as a copy");
          continue;
        }
        // Moves only the prepared content out. The key stays behind in `ready` for the
        // announcement.
        fresh.push_back(std::move(ready.prepared));
        written.push_back(&ready);
      }
      qlm_store::write_prepared(*db, std::move(fresh));
    }
    std::vector<qlm_store::DocumentKey> keys;
    keys.reserve(written.size());
    for (const Ready* ready : written) keys.push_back(ready->key);
    announce_written(core_, keys);
    // Counts what was written, while the progress below counts what was dealt with: if 2 of 256
    // had arrived meanwhile, 254 are imported and 256 steps are done.
    outcome_.imported += static_cast<std::uint32_t>(written.size());
    const std::size_t done = batch.size();
    batch.clear();
    // Comes last because it may throw on a cancel: by now the batch is written, announced, counted
    // and emptied.
    report(done, "Writing documents");
  }

  // One event for the whole import, tied to the request by the job's number. A job that fails or
  // is cancelled before this point sends none, even if some of its documents were written.
  void publish_report() const {
    pb::Event event;
    auto& report = *event.mutable_import_report();
    report.set_job(job_->id().value);
    report.set_imported(outcome_.imported);
    for (const auto& [name, reason] : outcome_.unmapped) {
      auto& entry = *report.add_unmapped();
      entry.set_source_name(name);
      entry.set_reason(reason);
    }
    core_.events()->publish_event(std::move(event));
  }

  LiveDispatcher& core_;
  const Plan plan_;
  const fs::path source_;
  // Empty when no preview of this path is remembered; the import then checks against its own plan
  // alone.
  const std::optional<std::string> previewed_;
  // Set at the start of run and null until then. check_cancel, report and publish_report all
  // follow it, so none may be called earlier.
  qlm_store::JobCtx* job_ = nullptr;
  std::uint64_t done_ = 0;
  std::uint64_t total_ = 1;
  // From a medium's listed id to its item here. The first entry for an id stays, as emplace does
  // not replace.
  std::map<std::uint64_t, std::uint64_t> media_ids_;
  // Each carried media file's place in the plan, by its entry path.
  std::map<std::string, std::size_t, std::less<>> included_;
  Outcome outcome_;
};

// Plans from the manifest and answers at once; the entries themselves are read and proved by the
// job. A refused plan starts no job.
pb::ImportDocumentResponse import_document(LiveDispatcher& core, const pb::ImportDocumentRequest& request) {
  collections::refuse_while_live(core, "ImportDocument");
  const fs::path source = absolute_source(request.source_path(), "ImportDocument");
  Plan planned = refusing([&] { return collections::plan(core, format::read_manifest(source)); });
  const auto previewed = core.previewed_collections().lock()->of(request.source_path());

  pb::ImportDocumentResponse answer;
  // The plan has already chosen the ids, so the answer can name the documents before they exist.
  // Those that came along only because a root needs them are not named, and the first root also
  // fills the single field.
  for (const auto& document : planned.documents) {
    if (!document.listed.root()) continue;
    *answer.add_documents() = import_reference(document.kind, document.id);
    if (!answer.has_document()) *answer.mutable_document() = import_reference(document.kind, document.id);
  }
  // Shared with the queued work, which keeps it alive after this call returns. The dispatcher is
  // held by reference and must outlive the job.
  auto work = std::make_shared<ImportJob>(core, std::move(planned), source, previewed);
  const auto job = core.io_pool().submit("import_collection", qlm_store::Priority::High,
                                         [work](qlm_store::JobCtx& context) { work->run(context); });
  answer.set_job(job.value);
  return answer;
}

}  // namespace

void collections::sweep_unfinished_imports(const fs::path& media_folder) {
  std::error_code error;
  // A media folder that cannot be opened sets `error`, and the loop never starts; a fault while
  // stepping ends it. Nothing is thrown, so the library can go on opening.
  for (fs::directory_iterator entry(media_folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    // The name alone marks a leftover, and it cannot tell one from the folder of a running import,
    // hence the rule to sweep before any begins. A plain file with such a name is kept.
    if (entry->path().filename().native().starts_with(staging_prefix) && entry->is_directory(ignored)) {
      fs::remove_all(entry->path(), ignored);
    }
  }
}

// Defined in export.cpp and declared here because collections.h offers only add_collection_routes,
// which registers both halves.
void add_collection_export_routes(Router& router);

void add_collection_routes(Router& router) {
  add_collection_export_routes(router);
  router.add(preview_import);
  router.add(import_document);
}

}  // namespace qlm_ffi
