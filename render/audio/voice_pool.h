// The voices of an audio sink: opens one for each medium that is cued, keeps it in step with its
// cue and lets it go afterwards. It stays on the sink's feed thread.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "render/audio/audio_voice.h"

namespace qlm {

// The local file that holds a resource's sound, or nothing while there is none yet.
using AudioFileLookup = std::function<std::optional<std::filesystem::path>(std::uint64_t resource)>;

struct VoiceReport {
  std::uint64_t resource = 0;
  std::optional<std::uint64_t> positionNs;
  float gain = 0;
  bool playing = false;
  std::optional<std::int64_t> driftNs;
  std::optional<std::uint64_t> worstAbsDriftNs;  // since the last resync
  std::uint32_t resyncs = 0;

  bool operator==(const VoiceReport&) const = default;
};

class VoicePool {
 public:
  VoicePool(AudioEngine& engine, AudioFileLookup fileOf) : engine_(engine), fileOf_(std::move(fileOf)) {}

  void reconcile(const std::map<std::uint64_t, AudioGate::Owner>& owners);

  // Bar by bar, the loudest of the voices that the cues name.
  [[nodiscard]] AudioLevels levelsOf(std::span<const QlmVideoCue> cues) const;
  [[nodiscard]] std::vector<VoiceReport> reports() const;
  [[nodiscard]] const std::optional<std::string>& deviceName() const { return deviceName_; }

 private:
  struct Entry {
    std::unique_ptr<AudioVoice> voice;
    VoiceReport report;
    bool hasLoggedRate = false;
  };

  void reportDuplicate(std::uint64_t resource, const AudioGate::Owner& owner);
  void open(std::uint64_t resource);
  [[nodiscard]] bool prepareEngine();
  [[nodiscard]] std::uint64_t startLeadNs() const;
  void drive(Entry& entry, const QlmVideoCue& cue);
  void act(Entry& entry, const QlmVideoCue& cue, const AudioGate::VoiceDecision& decision);

  AudioEngine& engine_;
  AudioFileLookup fileOf_;
  std::map<std::uint64_t, Entry> voices_;
  std::set<std::filesystem::path> silentFiles_;
  std::set<std::uint64_t> loggedDuplicate_;
  std::optional<std::string> deviceName_;
  int devicesOpened_ = 0;
  bool hasTracedLatency_ = false;
};

}  // namespace qlm
