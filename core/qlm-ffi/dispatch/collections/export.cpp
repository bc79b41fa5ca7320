// Writing a collection: the preview and the request read the documents at once; the job hashes the
// media, writes the file beside its destination under a dot name, and renames it into place.

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>

#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-ffi/dispatch/collections/collections.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/engine_requests.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/collection/format.h"
#include "core/qlm-store/collection/refs.h"
#include "core/qlm-store/document/codec.h"
#include "core/qlm-store/jobs/job_runner.h"

namespace qlm_ffi {
namespace {

namespace fs = std::filesystem;
namespace format = qlm_store::collection;
using collections::Closure;

// Media progress is counted in steps of this many bytes, plus one per file, so an empty file still
// moves the bar. A file of 200,000 bytes makes 200000 / 65536 + 1 = 4 steps.
constexpr std::uint64_t progress_unit = 64 * 1024;
// How many media files are hashed at once before the copy.
constexpr std::size_t hashing_threads = 4;

// The single document goes before the repeated ones. Nothing is merged here, so a document named
// in both fields appears twice in the result.
std::vector<pb::DocumentRef> roots_of(const pb::ExportDocumentRequest& request) {
  std::vector<pb::DocumentRef> roots;
  if (request.has_document()) roots.push_back(request.document());
  roots.insert(roots.end(), request.documents().begin(), request.documents().end());
  return roots;
}

// The reference starts empty and one setter fills it, so a value outside these six kinds would
// come back as an empty reference.
pb::DocumentRef reference(qlm_store::DocKind kind, std::uint64_t id) {
  pb::DocumentRef ref;
  switch (kind) {
    case qlm_store::DocKind::Song: ref.set_song(id); break;
    case qlm_store::DocKind::Show: ref.set_show(id); break;
    case qlm_store::DocKind::Playlist: ref.set_playlist(id); break;
    case qlm_store::DocKind::Theme: ref.set_theme(id); break;
    case qlm_store::DocKind::Passage: ref.set_passage(id); break;
    case qlm_store::DocKind::Transition: ref.set_transition(id); break;
  }
  return ref;
}

// Answers from the same gather as export_document, so both count by the same rules.
// Files::left_out spares carrying every document's content, which this answer never uses.
pb::PreviewExportResponse preview_export(LiveDispatcher& core, const pb::PreviewExportRequest& request) {
  const Closure closure = collections::gather(
      core, {request.documents().begin(), request.documents().end()}, request.leave_out_media(), "PreviewExport",
      collections::Files::left_out);
  pb::PreviewExportResponse answer;
  // The roots in the order the file lists them; what they need, likewise.
  for (const auto& document : closure.documents) {
    // Only the chosen branch runs, so one entry is added to one list, and `item` refers to that
    // new entry.
    auto& item = document.root ? *answer.add_roots() : *answer.add_needed();
    *item.mutable_document() = reference(document.kind, document.id);
    item.set_name(document.name);
  }
  answer.set_media_included(closure.media_included());
  answer.set_media_left_out(static_cast<std::uint32_t>(closure.media.size()) - closure.media_included());
  answer.set_media_bytes(closure.media_bytes());
  return answer;
}

std::int64_t unix_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The manifest without the media's sizes and digests, which the job fills in once it has read them.
pb::CollectionManifest manifest_of(const Closure& closure, const pb::ExportDocumentRequest& request) {
  pb::CollectionManifest manifest;
  std::string name = request.name();
  // A name of nothing but spaces, tabs and newlines counts as none. The first root in the
  // closure's order then lends its own; with no root, the name stays as it was sent.
  if (name.find_first_not_of(" \t\n") == std::string::npos) {
    for (const auto& document : closure.documents)
      if (document.root) {
        name = document.name;
        break;
      }
  }
  manifest.set_name(name);
  manifest.set_description(request.description());
  manifest.set_app_version(std::string(version_string));
  manifest.set_doc_version(qlm_store::QLM_DOC_VERSION);
  manifest.set_created_at_unix_ms(unix_ms());
  // Every document is listed, in the closure's order. write_collection pairs manifest.documents(i)
  // with closure.documents[i], so skipping or sorting here would store files under the wrong
  // entries.
  for (const auto& document : closure.documents) {
    auto& listed = *manifest.add_documents();
    listed.set_kind(static_cast<std::uint32_t>(document.kind));
    listed.set_id(document.id);
    listed.set_name(document.name);
    listed.set_root(document.root);
    listed.set_path(format::document_entry(listed.kind(), document.id));
    listed.set_size(document.file.size());
    listed.set_sha256(format::sha256(document.file));
    // Needs a closure gathered with Files::read: substr throws std::out_of_range on a file shorter
    // than 16 bytes, the empty one of Files::left_out among them.
    const auto digest = format::payload_digest(document.kind, std::string_view(document.file).substr(16));
    if (digest) listed.set_payload_sha256(*digest);
  }
  // Media that are left out are listed too, without a path. That keeps the manifest's media at the
  // same indexes as the closure's, which write_collection relies on for digests and for copying.
  for (const auto& media : closure.media) {
    auto& listed = *manifest.add_media();
    listed.set_id(media.item.id.value);
    *listed.mutable_ref() = qlm_proto::to_wire(media.item.ref);
    listed.set_kind(qlm_proto::to_wire(media.item.kind));
    listed.set_title(media.item.shown_title());
    listed.set_included(media.included);
    if (media.included) listed.set_path(format::media_entry(media.item.id.value, media.extension));
  }
  for (const auto& code : closure.translations) manifest.add_translations(code);
  return manifest;
}

// The same folder as the destination, so the final rename stays within one folder. The process id
// and a counter shared by all jobs keep two exports apart: "set.col" in process 812 becomes
// ".set.col.812-0.partial", then ".set.col.812-1.partial".
fs::path temporary_beside(const fs::path& destination) {
  static std::atomic<std::uint64_t> written = 0;
  return destination.parent_path() /
         fmt::format(".{}.{}-{}.partial", qlm_base::display(destination.filename()), getpid(), written++);
}

// Counts finished steps for a job and doubles as its cancellation point, since each add looks for
// a cancel first. The total is at least 1, and adding 0 only changes the phase shown.
class Progress {
 public:
  Progress(qlm_store::JobCtx& job, std::uint64_t total) : job_(job), total_(std::max<std::uint64_t>(total, 1)) {}

  void add(std::uint64_t units, std::string_view phase) {
    if (job_.is_cancelled()) throw QlmError(qlm_base::ErrorKind::busy, "the export was cancelled");
    // The total comes from sizes noted by gather, while the steps come from the bytes really read.
    // A file that grew in between would overrun the total without this limit.
    done_ = std::min(done_ + units, total_);
    job_.progress(qlm_base::saturating_cast<std::uint32_t>(done_), qlm_base::saturating_cast<std::uint32_t>(total_),
                  phase);
  }

 private:
  qlm_store::JobCtx& job_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
};

void write_collection(qlm_store::JobCtx& job, const Closure& closure, pb::CollectionManifest manifest,
                      const fs::path& destination) {
  std::uint64_t media_units = 0;
  for (const auto& media : closure.media) media_units += media.included ? media.size / progress_unit + 1 : 0;
  // One step per document, each included file twice, for hashing and for copying, and one for the
  // end. Ten documents and one file of 4 steps give 10 + 2 * 4 + 1 = 19.
  Progress progress(job, closure.documents.size() + 2 * media_units + 1);
  progress.add(0, "Checking media");

  // The files are hashed a few at a time, each on a thread of its own.
  std::vector<std::size_t> included;
  for (std::size_t i = 0; i < closure.media.size(); ++i)
    if (closure.media[i].included) included.push_back(i);
  // Ten files go in rounds of 4, 4 and 2, and a round starts only after the one before it has been
  // collected in full.
  for (std::size_t first = 0; first < included.size(); first += hashing_threads) {
    const std::size_t count = std::min(hashing_threads, included.size() - first);
    std::vector<std::future<std::pair<std::uint64_t, std::string>>> hashed;
    for (std::size_t k = 0; k < count; ++k) {
      // The capture binds the path inside the closure at launch, so the thread does not depend on
      // the loop's variables. Futures from std::async wait in their destructors, so even when one
      // file fails, the others end before the closure can go away.
      hashed.push_back(std::async(std::launch::async, [&file = closure.media[included[first + k]].file] {
        try {
          return format::sha256_file(file);
        } catch (const qlm_base::FileError& error) {
          throw format::CollectionError::io(error.what());
        }
      }));
    }
    for (std::size_t k = 0; k < count; ++k) {
      // Results are collected in launch order on the job's own thread, so no hashing thread
      // touches the manifest. A fault in a thread is thrown again here, before a partial file
      // exists.
      auto [size, digest] = hashed[k].get();
      auto& listed = *manifest.mutable_media(static_cast<int>(included[first + k]));
      listed.set_size(size);
      listed.set_sha256(std::move(digest));
      progress.add(size / progress_unit + 1, "Checking media");
    }
  }

  const fs::path partial = temporary_beside(destination);
  try {
    // The writer is given the manifest at the start, so the sizes and digests above must all be in
    // it by now.
    format::Writer writer(partial, manifest);
    progress.add(0, "Writing documents");
    for (std::size_t i = 0; i < closure.documents.size(); ++i) {
      writer.add_document(manifest.documents(static_cast<int>(i)).path(), closure.documents[i].file);
      progress.add(1, "Writing documents");
    }
    for (std::size_t i = 0; i < closure.media.size(); ++i) {
      const auto& listed = manifest.media(static_cast<int>(i));
      if (!listed.included()) continue;
      std::uint64_t copied = 0;
      writer.add_media(listed.path(), closure.media[i].file, [&](std::uint64_t bytes) {
        // Adds only the whole steps that this piece completes. Two pieces of 40,000 bytes add 0
        // and then 1, as 80000 / 65536 is 1. The step after the copy is the file's extra one.
        const std::uint64_t before = copied / progress_unit;
        copied += bytes;
        progress.add(copied / progress_unit - before, "Copying media");
      });
      progress.add(1, "Copying media");
    }
    // Finishing comes before the rename, so the destination's name is given only to a file whose
    // writing has ended. A fault or a cancel before that removes the partial file and leaves the
    // destination as it was.
    writer.finish();
    qlm_base::rename_over(partial, destination);
    (void)qlm_base::sync_dir(destination.parent_path());
  } catch (...) {
    (void)qlm_base::remove_file(partial);
    throw;
  }
  // Outside the try, because after the rename there is no partial file left to remove.
  progress.add(1, "Done");
}

// Everything that can be refused early is refused here, in the answer. The job gets only hashing,
// copying and renaming, so documents edited after this call do not change what is exported.
pb::ExportDocumentResponse export_document(LiveDispatcher& core, const pb::ExportDocumentRequest& request) {
  collections::refuse_while_live(core, "ExportDocument");
  const fs::path destination(request.destination_path());
  if (!destination.is_absolute()) {
    throw CommandError::invalid_arg("ExportDocument needs an absolute destination path, chosen in a save dialog");
  }
  if (const auto folder = qlm_base::file_info(destination.parent_path()); !folder || !folder->is_directory()) {
    throw CommandError::invalid_arg(fmt::format("there is no folder at {} to save the collection in",
                                                qlm_base::display(destination.parent_path())));
  }
  // Catches a path such as "/home/a/", whose parent is the existing folder "/home/a" and so passes
  // the check above, yet which names no file.
  if (!destination.has_filename()) {
    throw CommandError::invalid_arg("ExportDocument needs an absolute destination path, chosen in a save dialog");
  }
  auto closure = std::make_shared<const Closure>(
      collections::gather(core, roots_of(request), request.leave_out_media(), "ExportDocument",
                          collections::Files::read));
  pb::CollectionManifest manifest = manifest_of(*closure, request);

  pb::ExportDocumentResponse answer;
  // The path is where the file will be: the answer leaves before the job has written it.
  answer.set_written_path(qlm_base::display(destination));
  answer.set_documents(static_cast<std::uint32_t>(closure->documents.size()));
  answer.set_media_included(closure->media_included());
  answer.set_media_left_out(static_cast<std::uint32_t>(closure->media.size()) - closure->media_included());
  answer.set_media_bytes(closure->media_bytes());
  const auto job = core.io_pool().submit(
      "export_collection", qlm_store::Priority::High,
      [closure, manifest = std::move(manifest), destination](qlm_store::JobCtx& context) mutable {
        write_collection(context, *closure, std::move(manifest), destination);
      });
  answer.set_job(job.value);
  return answer;
}

// Serves exports and imports alike, as both run in this pool. The jobs look for the cancel at
// their own checkpoints, so work may go on for a moment after this answer.
pb::CancelJobResponse cancel_job(LiveDispatcher& core, const pb::CancelJobRequest& request) {
  if (request.job() == 0) throw CommandError::invalid_arg("CancelJob names no job");
  if (!core.io_pool().cancel(qlm_domain::JobId{request.job()})) {
    throw CommandError::not_found(fmt::format("job {}, which has already ended", request.job()));
  }
  return {};
}

}  // namespace

void add_collection_export_routes(Router& router) {
  router.add(preview_export);
  router.add(export_document);
  router.add(cancel_job);
}

}  // namespace qlm_ffi
