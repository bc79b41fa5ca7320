// The dispatcher's side of Listen: it builds the listener over the cloud and on-computer
// recognisers, answers the Listen requests, runs one model job at a time, and publishes what
// Listen hears: statuses, transcripts, and the scripture its reference detector finds in them.
//
// One per dispatcher, made when the library opens. Requests call it from any thread; its event
// sink is called from Listen's threads. Dropping it ends the model job, lets cloud sessions report
// their usage (at most 5 s), and stops the listener, in that order.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-listen/listener/contracts.h"
#include "core/qlm-proto/messages.h"

namespace qlm_base {
struct BuildSettings;
}
namespace qlm_listen {
class Listener;
namespace source {
class Backend;
}
namespace models {
class Job;
struct Manifest;
}  // namespace models
namespace cloud {
class Account;
class CloudFactory;
struct CloudOptions;
}  // namespace cloud
namespace reference {
class ReferenceDetector;
struct Detected;
struct RefCandidate;
}  // namespace reference
}  // namespace qlm_listen
namespace qlm_search {
class BibleSet;
struct VerseCounts;
}  // namespace qlm_search

namespace qlm_ffi {

class EventPublisher;

namespace listen {

// What the dispatcher builds Listen from. Tests hand in their own parts.
struct ListenSetup {
  std::filesystem::path install_base;
  // The capture backend; none: this computer's sound server.
  std::shared_ptr<qlm_listen::source::Backend> backend;
  // None: the built-in model list.
  std::shared_ptr<const qlm_listen::models::Manifest> manifest;
  // The cloud's token source; none: one that declines, so Listen hears on this computer.
  std::shared_ptr<qlm_listen::cloud::Account> account;
  // The streaming service's address; empty: not configured.
  std::string cloud_url;
  // The recogniser on this computer; none: the installed speech models.
  std::shared_ptr<qlm_listen::Consumers> local;
  // The consumers to use instead of the cloud over `local`.
  std::shared_ptr<qlm_listen::Consumers> consumers;

  // The model list and cloud account that the build settings and their overrides name: a model
  // list file, and "ENDPOINT TOKEN-FILE" for a streaming service of one's own. A model list file
  // that cannot be read or parsed leaves the built-in list in place and says why in `problems`.
  [[nodiscard]] static ListenSetup from(const qlm_base::BuildSettings& build, std::filesystem::path install_base);
  std::string problems;
};

// The verse counts the detector reads: those of "kjv" when installed, else of the first listed.
[[nodiscard]] qlm_search::VerseCounts counts_over(const qlm_search::BibleSet& shelf);
// A detector's candidate as the wire's, or none when its text does not parse as a reference.
[[nodiscard]] std::optional<pb::ScriptureCandidate> candidate_pb(const qlm_listen::reference::RefCandidate& candidate);

class PublishedEvents;

class Listen {
 public:
  Listen(std::shared_ptr<EventPublisher> publisher, ListenSetup setup, const qlm_search::BibleSet& shelf);
  Listen(const Listen&) = delete;
  Listen& operator=(const Listen&) = delete;
  ~Listen();

  // Hands the listener the stored choice: whether the cloud may hear, and what to hear.
  void restore(const std::map<std::string, std::string>& settings, bool readable);

  [[nodiscard]] pb::ListAudioInputsResponse list_audio_inputs() const;
  [[nodiscard]] pb::ListenStatus set_listen(const pb::SetListenRequest& request);
  [[nodiscard]] pb::GetListenStatusResponse get_listen_status() const;
  [[nodiscard]] pb::ListenStatus download_listen_models();
  [[nodiscard]] pb::ListenStatus cancel_listen_download();
  [[nodiscard]] pb::ListenStatus import_listen_models(const std::string& folder);
  [[nodiscard]] pb::ListenStatus remove_listen_models();

  // The setting "listen.cloud" was written.
  void cloud_setting(std::string_view value);
  // The translations changed: the detector now reads these verse counts.
  void shelf_follower(const qlm_search::BibleSet& shelf);
  // A scripture passage went live.
  void took_live(std::uint8_t book, std::uint16_t chapter);

  [[nodiscard]] pb::ListenStatus status_pb(const qlm_listen::status::Status& status) const;
  // Where the listener reports what it hears.
  [[nodiscard]] std::shared_ptr<qlm_listen::Events> sink() const;

  // Ends the model job, lets the cloud settle, and stops the listener. A second call does nothing.
  void stop();

 private:
  [[nodiscard]] pb::ListenStatus start(std::optional<std::filesystem::path> folder);
  [[nodiscard]] bool speech_installed() const;

  std::filesystem::path install_base_;
  std::shared_ptr<const qlm_listen::models::Manifest> manifest_;
  std::uint64_t speech_bytes_ = 0;
  std::shared_ptr<std::atomic<bool>> cloud_on_ = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<qlm_listen::cloud::CloudFactory> cloud_;
  std::shared_ptr<PublishedEvents> events_;
  std::unique_ptr<qlm_listen::Listener> listener_;
  std::mutex job_mutex_;
  std::unique_ptr<qlm_listen::models::Job> job_;
  std::once_flag stopped_;
};

}  // namespace listen
}  // namespace qlm_ffi
