#include "core/qlm-store/open/autosave.h"

#include <cerrno>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-store/error.h"

namespace qlm_store {
namespace {

constexpr std::uint64_t longest_wait_ns = 1'000'000'000;

std::chrono::nanoseconds time_until_due(const OpenDocuments& open) {
  const auto due = open.next_due_ns();
  const std::uint64_t wait_ns = due ? qlm_base::saturating_sub(*due, open.now_ns()) : longest_wait_ns;
  return std::chrono::nanoseconds(std::min(wait_ns, longest_wait_ns));
}

// What the editor tells the operator of a failed save: the cause in words they can act on. The
// file's path and the system's code stay in the failed job's report.
std::string cause_of(const std::exception& error) {
  const auto* failure = dynamic_cast<const StoreError*>(&error);
  switch (failure ? failure->error_number() : 0) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS: return "the library's disk has turned read-only";
    case EACCES:
    case EPERM: return "the library's folder may not be written to";
    case EIO: return "the disk reported an error";
    default: return error.what();
  }
}

}  // namespace

// A save never holds the table's lock and the index lock together.
struct Autosaver::Context {
  Library library;
  qlm_base::Guarded<Db>& db;
  qlm_base::Guarded<OpenDocuments>& open;
  SharedStoreEvents events;
  // One waiting nudge is as good as many.
  qlm_base::Channel<std::monostate> nudges{1};

  void nudge() { std::ignore = nudges.try_send({}); }

  void save(DocumentKey key) {
    const auto ticket = take_for_save(key);
    if (!ticket) return;
    if (!write(key, *ticket)) {
      record(key, *ticket, {}, [](OpenDocument& document, std::uint64_t) { document.mark_save_skipped(); });
      return;
    }
    record(key, *ticket, {}, [&](OpenDocument& document, std::uint64_t) { document.mark_saved(*ticket); });
    events->autosave_completed(key.kind, key.id);
    events->library_changed(info_of(key.kind).library_kind, std::span(&key.id, 1));
  }

  std::optional<SaveTicket> take_for_save(DocumentKey key) {
    const auto table = open.lock();
    OpenDocument* document = table->find(key);
    if (!document) return std::nullopt;
    document->mark_saving();
    return document->ticket();
  }

  bool write(DocumentKey key, const SaveTicket& ticket) {
    try {
      return save_edited(library, *db.lock(), ticket);
    } catch (const std::exception& error) {
      record(key, ticket, cause_of(error),
             [](OpenDocument& document, std::uint64_t now) { document.mark_save_failed(now); });
      throw;
    }
  }

  // Announces under the lock, so that a document's states are heard in the order it had them.
  void record(DocumentKey key, const SaveTicket& ticket, std::string_view error,
              const std::function<void(OpenDocument&, std::uint64_t now_ns)>& mark) {
    const auto table = open.lock();
    OpenDocument* document = table->find(key);
    if (!document || !document->issued(ticket)) return;
    const SaveState before = document->save_state();
    mark(*document, table->now_ns());
    if (document->save_state() != before)
      events->save_state_changed(key.kind, key.id, document->save_state(), error);
  }
};

Autosaver::Autosaver(Library library, qlm_base::Guarded<Db>& db, qlm_base::Guarded<OpenDocuments>& open,
                     SharedStoreEvents events, JobRunner& jobs)
    : context_(std::make_shared<Context>(std::move(library), db, open, std::move(events))),
      driver_(qlm_base::start_thread("mg-autosave", [this, &jobs] { drive(jobs); })) {}

Autosaver::~Autosaver() { stop(); }

void Autosaver::nudge() { context_->nudge(); }

void Autosaver::stop() {
  context_->nudges.close();
  if (driver_.joinable()) driver_.join();
}

std::vector<SaveFailure> Autosaver::flush() {
  std::vector<SaveFailure> failures;
  for (const DocumentKey key : context_->open.with(&OpenDocuments::dirty_keys)) {
    try {
      context_->save(key);
    } catch (const std::exception& error) {
      failures.push_back({key, error.what()});
    }
  }
  return failures;
}

void Autosaver::drive(JobRunner& jobs) {
  for (;;) {
    const auto woken = context_->nudges.receive_for(context_->open.with(time_until_due));
    if (!woken && woken.error() == qlm_base::ReceiveFailure::closed) return;
    for (const DocumentKey key : context_->open.with(&OpenDocuments::take_due)) {
      jobs.submit("autosave", Priority::High, [context = context_, key](JobCtx&) {
        // Either way the document may be due again: for a retry, or for an edit made meanwhile.
        const qlm_base::ScopeGuard reschedule([&] { context->nudge(); });
        context->save(key);
      });
    }
  }
}

}  // namespace qlm_store
