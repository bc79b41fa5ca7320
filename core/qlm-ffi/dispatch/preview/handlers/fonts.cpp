/*
 * Answers two font requests: one lists the faces known now, the other queues a scan of the font
 * folders and returns the job's number without waiting. A client therefore sees newly found faces
 * only by listing again after the job has run.
 */
#include "core/qlm-base/saturating.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/preview/routes.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-text/fonts/font_db.h"

namespace qlm_ffi {
namespace {

pb::ListFontsResponse list_fonts(LiveDispatcher& core, const pb::ListFontsRequest&) {
  pb::ListFontsResponse answer;
  for (const qlm_text::FaceInfo& face : core.fonts()->faces()) {
    auto& entry = *answer.add_fonts();
    entry.set_family(face.family);
    entry.set_weight(face.weight);
    entry.set_style(qlm_proto::to_wire(face.style));
    // Sent as raw bytes, not as hex text.
    entry.set_file_hash(std::string(qlm_base::as_bytes(face.id.file_hash)));
    entry.set_bundled(face.built_in);
  }
  return answer;
}

// Cancelling takes effect between folders, so one already begun is finished. Progress counts
// finished folders: with three, it reports 1, 2 and 3 of 3.
void enumerate_system_fonts(qlm_text::FontDb& fonts, qlm_store::JobCtx& job) {
  const auto& folders = fonts.font_folders();
  const auto total = qlm_base::saturating_cast<std::uint32_t>(folders.size());
  for (std::uint32_t done = 0; done < total && !job.is_cancelled(); ++done) {
    fonts.enumerate_folder(folders[done]);
    job.progress(done + 1, total, "enumerate");
  }
}

pb::RefreshFontsResponse refresh_fonts(LiveDispatcher& core, const pb::RefreshFontsRequest&) {
  // The job runs later and holds the dispatcher by reference, so the dispatcher must outlive it.
  const auto scan = [&core](qlm_store::JobCtx& job) {
    enumerate_system_fonts(*core.fonts(), job);
    // Comes after the scan so that the reload can use what was found. It also runs when the scan
    // was cancelled part of the way.
    core.live().fonts.load_again();
  };
  pb::RefreshFontsResponse answer;
  answer.set_job(core.io_pool().submit("refresh_fonts", qlm_store::Priority::High, scan).value);
  return answer;
}

}  // namespace

void add_font_routes(Router& router) {
  router.add(list_fonts);
  router.add(refresh_fonts);
}

}  // namespace qlm_ffi
