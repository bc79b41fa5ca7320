/*
 * Runs speech listening and publishes what comes of it. `Listen` builds the consumers and the
 * listener, gets or removes the speech files, and answers requests with the listener's status. The
 * listener reports to `PublishedEvents`, which publishes statuses and transcripts and passes the
 * text to the reference detector, whose finds go out as scripture suggestions. The download job
 * also reports to the listener, so `stop` ends the job before it shuts the listener down.
 */
#include "core/qlm-ffi/adapters/listen.h"

#include <fmt/format.h>

#include <charconv>
#include <set>

#include "core/qlm-base/build_settings.h"
#include "core/qlm-base/clock.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-listen/cloud/cloud.h"
#include "core/qlm-listen/listener/listener.h"
#include "core/qlm-listen/models/job.h"
#include "core/qlm-listen/models/manifest.h"
#include "core/qlm-listen/reference/detector.h"
#include "core/qlm-listen/speech/speech.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/reference/reference.h"

namespace qlm_ffi::listen {

using qlm_listen::Models;
using qlm_listen::models::Role;

namespace {

// The enums cross by number, so the values on the listening side must stay equal to those of the
// protocol.
pb::ListenStatus to_wire(const qlm_listen::status::Status& status, std::uint64_t speech_bytes) {
  pb::ListenStatus wire;
  wire.set_state(static_cast<pb::ListenStatus::State>(qlm_listen::status::wire_state(status)));
  wire.set_reason(static_cast<pb::ListenStatus::Reason>(qlm_listen::status::wire_reason(status)));
  wire.set_progress(status.progress);
  // A protobuf string field must hold valid UTF-8, so free text is cleaned before it goes in.
  wire.set_detail(qlm_base::clean_utf8(status.detail));
  wire.set_engine(static_cast<pb::ListenStatus::Engine>(static_cast<int>(status.engine)));
  wire.set_speech_files_installed(status.speech_files_installed);
  wire.set_speech_files_bytes(speech_bytes);
  return wire;
}

// A stored channel: 0 when absent, not a number, or above the largest channel.
std::uint16_t stored_channel(const std::map<std::string, std::string>& settings) {
  const auto found = settings.find("listen.channel");
  if (found == settings.end()) return 0;
  std::uint32_t channel = 0;
  const auto& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), channel);
  // The whole text must be the number: "12a" stops before the end and gives 0, and so does
  // "70000", which parses but is too large.
  if (error != std::errc() || end != text.data() + text.size() || channel > 65535) return 0;
  return static_cast<std::uint16_t>(channel);
}

}  // namespace

// The listener's event sink: publishes what Listen reports and runs the detector over transcripts.
class PublishedEvents final : public qlm_listen::Events {
 public:
  PublishedEvents(std::shared_ptr<EventPublisher> publisher, qlm_search::VerseCounts counts, std::uint64_t speech_bytes)
      : publisher_(std::move(publisher)), detector_(std::move(counts)), speech_bytes_(speech_bytes) {}

  void status(const qlm_listen::status::Status& status) override {
    // Segment times count from the moment listening became ready, so each ready status sets a new
    // origin for those that follow.
    if (status.state == qlm_listen::status::State::ready) origin_ns_ = qlm_base::now_ns();
    pb::Event event;
    *event.mutable_listen_status_changed()->mutable_status() = to_wire(status, speech_bytes_);
    publisher_->publish_event(std::move(event));
  }

  // The text goes to the event and the detector, and nowhere else: not to a file, not to the log.
  void transcript(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) override {
    const std::uint64_t origin = origin_ns_;
    // With an origin of 10 s, a segment starting at 2 s is published at 12 s. A sum that would
    // overflow stays at the largest value instead of wrapping to an early time.
    const std::uint64_t start = qlm_base::saturating_add(origin, start_ns);
    pb::Event event;
    auto& segment = *event.mutable_transcript_segment();
    segment.set_text(qlm_base::clean_utf8(text));
    segment.set_start_ns(start);
    segment.set_end_ns(qlm_base::saturating_add(origin, end_ns));
    publisher_->publish_event(std::move(event));
    std::vector<qlm_listen::reference::Detected> found;
    {
      // The lock covers the detector alone. Publishing happens after it is released, so
      // `took_live` and `set_counts` never wait for a publish.
      const std::scoped_lock lock(detector_mutex_);
      found = detector_.observe(text, start);
    }
    publish(found, start);
  }

  // Unfinished words can already bring up a suggestion, but they are not published as a transcript
  // segment.
  void partial(std::string_view text, std::uint64_t start_ns, std::uint64_t /*end_ns*/) override {
    const std::uint64_t start = qlm_base::saturating_add(origin_ns_.load(), start_ns);
    std::vector<qlm_listen::reference::Detected> found;
    {
      const std::scoped_lock lock(detector_mutex_);
      found = detector_.observe_partial(text, start);
    }
    publish(found, start);
  }

  // Sends one event for each detection that still has a candidate after conversion. Final and
  // partial text both end up here.
  void publish(const std::vector<qlm_listen::reference::Detected>& detections, std::uint64_t at_ns) {
    for (const auto& detection : detections) {
      pb::Event event;
      auto& suggested = *event.mutable_scripture_suggested();
      for (const auto& candidate : detection.candidates) {
        if (auto wire = candidate_pb(candidate)) *suggested.add_candidates() = std::move(*wire);
      }
      // When no candidate could be parsed there is nothing to suggest, and no id is used up.
      if (suggested.candidates().empty()) continue;
      // Ids start at 1, which leaves 0 free to mean that a suggestion narrows no earlier one.
      const std::uint64_t id = next_id_.fetch_add(1) + 1;
      // A detection that is both a follow-up and of low confidence is sent as a follow-up.
      const auto source = detection.follow_up        ? pb::ScriptureSuggested::SOURCE_FOLLOW_UP
                          : detection.low_confidence ? pb::ScriptureSuggested::SOURCE_LOW_CONFIDENCE_REFERENCE
                                                     : pb::ScriptureSuggested::SOURCE_SPOKEN_REFERENCE;
      std::uint64_t narrows = 0;
      {
        const std::scoped_lock lock(last_mutex_);
        // Looks up the earlier suggestion before the new one takes its place below. If "John 3"
        // went out with id 7 and the next detection narrows the text "John 3", that one carries 7
        // in `narrows`.
        if (detection.narrows_text && last_spoken_ && *detection.narrows_text == last_spoken_->first) {
          narrows = last_spoken_->second;
        }
        // Follow-ups and low-confidence finds are not remembered, so a later detection can still
        // narrow the last clear reference.
        if (source == pb::ScriptureSuggested::SOURCE_SPOKEN_REFERENCE) {
          last_spoken_.emplace(detection.candidates.front().text, id);
        }
      }
      suggested.set_id(id);
      suggested.set_source(source);
      suggested.set_heard(qlm_base::clean_utf8(detection.heard));
      suggested.set_at_ns(at_ns);
      suggested.set_narrows(narrows);
      publisher_->publish_event(std::move(event));
    }
  }

  void set_counts(qlm_search::VerseCounts counts) {
    const std::scoped_lock lock(detector_mutex_);
    detector_.set_counts(std::move(counts));
  }

  void took_live(std::uint8_t book, std::uint16_t chapter) {
    const std::scoped_lock lock(detector_mutex_);
    detector_.took_live(book, chapter);
  }

 private:
  std::shared_ptr<EventPublisher> publisher_;
  std::mutex detector_mutex_;
  // Use it only under `detector_mutex_`: transcripts, new verse counts and `took_live` all reach
  // it.
  qlm_listen::reference::ReferenceDetector detector_;
  const std::uint64_t speech_bytes_;
  // Atomic because `status` writes it while transcripts read it without a lock.
  std::atomic<std::uint64_t> origin_ns_ = 0;
  std::atomic<std::uint64_t> next_id_ = 0;
  std::mutex last_mutex_;
  // The text and id of the last clearly spoken suggestion, guarded by `last_mutex_`.
  std::optional<std::pair<std::string, std::uint64_t>> last_spoken_;
};

// Trouble with either setting is noted in `problems` and does not throw. The setup is still
// usable: without a manifest `Listen` takes the bundled one, and without a valid streaming setting
// the default address stays.
ListenSetup ListenSetup::from(const qlm_base::BuildSettings& build, std::filesystem::path install_base) {
  ListenSetup setup;
  setup.install_base = std::move(install_base);
  setup.cloud_url = qlm_listen::cloud::CloudOptions::defaults(build.listen_streaming_host).url;
  if (!build.listen_manifest.empty()) {
    // A model list is a few kilobytes; anything far larger is not one.
    constexpr std::size_t manifest_limit = 1 << 20;
    try {
      // Reads one byte past the limit, so that a file of exactly 1,048,576 bytes is accepted and a
      // longer one is noticed without reading all of it.
      const std::string text = qlm_base::read_file_prefix(build.listen_manifest, manifest_limit + 1);
      auto manifest = text.size() > manifest_limit
                          ? std::expected<qlm_listen::models::Manifest, std::string>(std::unexpected("too long"))
                          : qlm_listen::models::Manifest::parse(text);
      if (manifest) {
        setup.manifest = std::make_shared<const qlm_listen::models::Manifest>(std::move(*manifest));
      } else {
        setup.problems = fmt::format("the model list {} is not used: {}", build.listen_manifest, manifest.error());
      }
    } catch (const qlm_base::Error& error) {
      setup.problems = fmt::format("the model list is not used: {}", error.what());
    }
  }
  if (!build.listen_cloud.empty()) {
    const auto words = qlm_base::split_whitespace(build.listen_cloud);
    // The first word is the address and the second the token file. Any other number of words
    // changes neither the address nor the account.
    if (words.size() == 2) {
      setup.cloud_url = std::string(words[0]);
      setup.account = std::make_shared<qlm_listen::cloud::TokenFileAccount>(std::string(words[1]));
    } else {
      setup.problems = "the streaming service to rehearse with is given as an address and a token file";
    }
  }
  return setup;
}

// Prefers the KJV, then the first translation listed. An empty shelf or one that fails to read
// gives empty counts, so neither stops `Listen` from being built.
qlm_search::VerseCounts counts_over(const qlm_search::BibleSet& shelf) {
  try {
    if (const auto* kjv = shelf.get("kjv")) return kjv->verse_counts();
    const auto listed = shelf.list_translations();
    if (listed.empty()) return {};
    if (const auto* first = shelf.get(listed.front()->code)) return first->verse_counts();
  } catch (const qlm_base::Error&) {
  }
  return {};
}

std::optional<pb::ScriptureCandidate> candidate_pb(const qlm_listen::reference::RefCandidate& candidate) {
  const auto parsed = qlm_search::parse_reference(candidate.text, "");
  // Text that does not parse as a reference gives no candidate. If it holds several references,
  // only the first is used.
  if (!parsed || parsed->empty()) return std::nullopt;
  pb::ScriptureCandidate wire;
  qlm_domain::ScriptureRef reference = parsed->front();
  *wire.mutable_reference() = qlm_proto::to_wire(reference);
  // The detector scores out of 100 and the wire out of 1, so 87 becomes 0.87.
  wire.set_score(static_cast<float>(candidate.score) / 100.0F);
  return wire;
}

Listen::Listen(std::shared_ptr<EventPublisher> publisher, ListenSetup setup, const qlm_search::BibleSet& shelf)
    : install_base_(std::move(setup.install_base)),
      manifest_(setup.manifest ? std::move(setup.manifest)
                               : std::make_shared<const qlm_listen::models::Manifest>(
                                     qlm_listen::models::Manifest::bundled())) {
  speech_bytes_ = manifest_->group_size(Role::speech);
  std::shared_ptr<qlm_listen::Consumers> consumers = std::move(setup.consumers);
  // Consumers given in the setup replace the whole chain of local and cloud ones. `cloud_` then
  // stays null, which `stop` has to allow for.
  if (!consumers) {
    std::shared_ptr<qlm_listen::Consumers> local = std::move(setup.local);
    if (!local) local = qlm_listen::speech::consumer_factory(install_base_);
    std::shared_ptr<qlm_listen::cloud::Account> account = std::move(setup.account);
    if (!account) account = std::make_shared<qlm_listen::cloud::DecliningAccount>();
    qlm_listen::cloud::CloudOptions options = qlm_listen::cloud::CloudOptions::defaults("");
    options.url = setup.cloud_url;
    // The factory gets the same switch that `restore` and `cloud_setting` flip, so a change needs
    // no new factory.
    cloud_ = std::make_shared<qlm_listen::cloud::CloudFactory>(std::move(account), std::move(local), cloud_on_,
                                                                std::move(options));
    consumers = std::make_shared<qlm_listen::SharedConsumers>(cloud_);
  }
  // Comes before the listener, which is handed this sink, and after `speech_bytes_` is set, since
  // the sink keeps its own copy of the size.
  events_ = std::make_shared<PublishedEvents>(std::move(publisher), counts_over(shelf), speech_bytes_);
  auto backend = setup.backend ? std::move(setup.backend) : qlm_listen::default_backend();
  listener_ = qlm_listen::Listener::with_consumers(std::move(backend), events_, std::move(consumers),
                                                   {.ring_capacity = 524288,
                                                    .retry_interval = std::chrono::milliseconds(500)});
  // Files from an earlier run can be used at once, without a call to `start`.
  if (speech_installed()) listener_->set_models(Models::installed());
}

Listen::~Listen() { stop(); }

// Applies the stored settings. Unreadable settings turn the cloud off and leave the listener's
// configuration as it is, while readable ones without a cloud entry turn it on.
void Listen::restore(const std::map<std::string, std::string>& settings, bool readable) {
  const auto cloud = settings.find("listen.cloud");
  const bool on = readable && (cloud == settings.end() || cloud->second != "off");
  // The exchange returns the old value, so the listener is refreshed only when the switch really
  // changed.
  if (cloud_on_->exchange(on) != on) listener_->refresh();
  const auto enabled = settings.find("listen.enabled");
  if (!readable || enabled == settings.end()) return;
  const auto input = settings.find("listen.input_id");
  listener_->configure({.input_id = input == settings.end() ? std::string() : input->second,
                        .channel = stored_channel(settings),
                        .enabled = enabled->second == "true"});
}

void Listen::stop() {
  // The destructor calls this too, so after an explicit stop the second call does nothing.
  std::call_once(stopped_, [this] {
    std::unique_ptr<qlm_listen::models::Job> job;
    {
      const std::scoped_lock lock(job_mutex_);
      // Takes the job out under the lock and joins it outside, so a request that needs
      // `job_mutex_` is not held up while the job winds down.
      job = std::move(job_);
    }
    if (job) job->cancel_and_join();
    if (cloud_) cloud_->settle(std::chrono::seconds(5));
    listener_->shutdown();
  });
}

pb::ListenStatus Listen::status_pb(const qlm_listen::status::Status& status) const {
  return to_wire(status, speech_bytes_);
}

bool Listen::speech_installed() const {
  return qlm_listen::models::role_installed(install_base_, *manifest_, Role::speech);
}

pb::ListAudioInputsResponse Listen::list_audio_inputs() const {
  pb::ListAudioInputsResponse answer;
  for (const auto& input : listener_->list_inputs()) {
    auto& wire = *answer.add_inputs();
    wire.set_id(qlm_base::clean_utf8(input.id));
    wire.set_name(qlm_base::clean_utf8(input.name));
    wire.set_channels(input.channels);
    wire.set_is_default(input.is_default);
  }
  return answer;
}

pb::ListenStatus Listen::set_listen(const pb::SetListenRequest& request) {
  // Anything above 65535 becomes channel 0, as with a stored channel. A bare cast would turn 65537
  // into channel 1.
  const std::uint16_t channel = request.channel() > 65535 ? 0 : static_cast<std::uint16_t>(request.channel());
  return status_pb(listener_->configure({.input_id = request.input_id(), .channel = channel, .enabled = request.enabled()}));
}

pb::GetListenStatusResponse Listen::get_listen_status() const {
  pb::GetListenStatusResponse answer;
  *answer.mutable_status() = status_pb(listener_->status());
  const auto config = listener_->config();
  answer.set_enabled(config.enabled);
  answer.set_input_id(qlm_base::clean_utf8(config.input_id));
  answer.set_channel(config.channel);
  return answer;
}

pb::ListenStatus Listen::start(std::optional<std::filesystem::path> folder) {
  // Held to the end, so two requests at the same moment cannot both find no job and start one
  // each.
  const std::scoped_lock lock(job_mutex_);
  if (job_ && job_->is_running()) return status_pb(listener_->status());
  // Nothing is fetched when the files are already there, even if a folder to import from was
  // given.
  if (speech_installed()) return status_pb(listener_->set_models(Models::installed()));
  // Set before the job exists, so that this first status cannot overwrite one that the job
  // reports.
  const auto starting = listener_->set_models(Models::downloading("Starting", 0.0F));
  auto job = qlm_listen::models::Job::spawn(install_base_, manifest_, std::move(folder), listener_->sender(),
                                            Role::speech,
                                            {.stall = std::chrono::seconds(30),
                                             .retry_wait = std::chrono::seconds(2),
                                             .retries = 5});
  if (!job) {
    return status_pb(listener_->set_models(Models::failed(fmt::format("The download could not start: {}", job.error()))));
  }
  // A job left here from before has finished, as the check above showed, so replacing it
  // interrupts nothing.
  job_ = std::move(*job);
  return status_pb(starting);
}

pb::ListenStatus Listen::download_listen_models() { return start(std::nullopt); }

pb::ListenStatus Listen::import_listen_models(const std::string& folder) {
  // A relative path would depend on the directory the program happens to run in, so only a path
  // from the root is taken.
  if (folder.empty() || folder.front() != '/') {
    return status_pb(listener_->set_models(Models::failed("The folder must be given as an absolute path.")));
  }
  return start(std::filesystem::path(folder));
}

pb::ListenStatus Listen::cancel_listen_download() {
  {
    const std::scoped_lock lock(job_mutex_);
    // Only asks the job to end and does not wait, so the status returned may still show the
    // download.
    if (job_) job_->cancel();
  }
  return status_pb(listener_->status());
}

pb::ListenStatus Listen::remove_listen_models() {
  std::unique_ptr<qlm_listen::models::Job> job;
  {
    const std::scoped_lock lock(job_mutex_);
    job = std::move(job_);
  }
  // The job must be over before the folders go, or it could write files back into them.
  if (job) job->cancel_and_join();
  std::optional<std::string> failure;
  std::set<std::string> removed;
  for (const auto& entry : manifest_->files) {
    // Files of one model share a folder, so three speech files of the same model lead to a single
    // removal.
    if (entry.role != Role::speech || !removed.insert(entry.model).second) continue;
    std::error_code error;
    std::filesystem::remove_all(qlm_listen::models::model_dir(install_base_, entry.model), error);
    if (error && error != std::errc::no_such_file_or_directory) {
      failure = fmt::format("{} could not be removed: {}", entry.model, error.message());
    }
  }
  // What is on disk decides the answer. The recorded error only supplies the words when the files
  // are still installed.
  if (speech_installed()) {
    return status_pb(listener_->set_models(Models::failed(failure.value_or("The speech files are still there."))));
  }
  return status_pb(listener_->set_models(Models::missing(std::string(qlm_listen::status::words::not_installed))));
}

void Listen::cloud_setting(std::string_view value) {
  // Any other value leaves the switch as it is, unlike `restore`, where everything but "off"
  // counts as on.
  if (value != "on" && value != "off") return;
  const bool on = value == "on";
  if (cloud_on_->exchange(on) != on) listener_->refresh();
}

// Call this when the shelf changes, since the detector keeps the verse counts it was last given.
void Listen::shelf_follower(const qlm_search::BibleSet& shelf) { events_->set_counts(counts_over(shelf)); }

std::shared_ptr<qlm_listen::Events> Listen::sink() const { return events_; }

void Listen::took_live(std::uint8_t book, std::uint16_t chapter) { events_->took_live(book, chapter); }

}  // namespace qlm_ffi::listen
