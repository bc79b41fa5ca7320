// quillmere-speech: runs the speech models for the program in a process of their own, so that a
// model file the runtime cannot take ends this process and not the program. Speaks the exchange of
// wire.h on its standard input and output; ends when the program closes its side, or dies.
//
// quillmere-speech RUNTIME_LIBRARY
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/qlm-listen/speech/helper/sherpa_c.h"
#include "core/qlm-listen/speech/helper/wire.h"

namespace {

using namespace qlm_listen::speech;

// Loops because one read on a stream may return fewer bytes than were asked for. False means end
// of input or an error; bytes already read into the buffer are then of no use, and main ends the
// process.
bool read_exactly(void* into, std::size_t size) {
  auto* at = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t got = read(STDIN_FILENO, at, size);
    // An interrupted call moved no bytes, so it is repeated. This test has to come before the next
    // one, which would take the same -1 for a closed input.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// The counterpart of read_exactly. Since main ignores SIGPIPE, a program that has closed its side
// shows up here as a failed write and a false result.
bool write_exactly(const void* from, std::size_t size) {
  const auto* at = static_cast<const char*>(from);
  while (size > 0) {
    const ssize_t put = write(STDOUT_FILENO, at, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    at += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// A byte is promoted to a signed int before shifting, so the top one is widened by hand: 128
// shifted by 24 would not fit. Bytes 00 08 00 00 give 8 << 8 = 2048.
std::uint32_t le32(const unsigned char* bytes) {
  return bytes[0] | (bytes[1] << 8U) | (bytes[2] << 16U) | (static_cast<std::uint32_t>(bytes[3]) << 24U);
}

void put_le32(unsigned char* bytes, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(value >> (8 * k));
}

// Carries the kind of the request it answers, which the program compares with what it asked. An
// empty reply is the header alone, so `body` may be null when `size` is 0.
bool reply(wire::Kind kind, const void* body, std::size_t size) {
  std::array<unsigned char, wire::header_size> header{};
  put_le32(header.data(), static_cast<std::uint32_t>(kind));
  put_le32(header.data() + 4, static_cast<std::uint32_t>(size));
  return write_exactly(header.data(), header.size()) && (size == 0 || write_exactly(body, size));
}

bool reply_flag(wire::Kind kind, bool flag) {
  const unsigned char byte = flag ? 1 : 0;
  return reply(kind, &byte, 1);
}

// Looks up every entry point; the name of the first missing one.
const char* open_api(void* library, sherpa::Api& api) {
// The field name is also the end of the symbol name, so GetVersionStr is looked up as
// SherpaOnnxGetVersionStr. The return inside the macro leaves open_api at the first missing
// symbol, with the later fields still null.
#define QLM_SHERPA(name)                                                                          \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, "SherpaOnnx" #name)); \
  if (api.name == nullptr) return "SherpaOnnx" #name;
  QLM_SHERPA(GetVersionStr)
  QLM_SHERPA(CreateVoiceActivityDetector)
  QLM_SHERPA(VoiceActivityDetectorAcceptWaveform)
  QLM_SHERPA(VoiceActivityDetectorClear)
  QLM_SHERPA(VoiceActivityDetectorDetected)
  QLM_SHERPA(VoiceActivityDetectorReset)
  QLM_SHERPA(DestroyVoiceActivityDetector)
  QLM_SHERPA(CreateOfflineRecognizer)
  QLM_SHERPA(CreateOfflineStream)
  QLM_SHERPA(AcceptWaveformOffline)
  QLM_SHERPA(DecodeOfflineStream)
  QLM_SHERPA(GetOfflineStreamResultAsJson)
  QLM_SHERPA(DestroyOfflineStreamResultJson)
  QLM_SHERPA(DestroyOfflineStream)
  QLM_SHERPA(DestroyOfflineRecognizer)
#undef QLM_SHERPA
  return nullptr;
}

// The runtime's own diagnostics stay off (the blocks are zeroed): they could carry what was heard.
struct Models {
  // Borrowed from main, which sets it before the first request; the methods below call through it
  // unchecked.
  const sherpa::Api* api = nullptr;
  // Null until a load succeeds, and again after a failed reload. The same holds for the
  // recognizer.
  const sherpa::Vad* vad = nullptr;
  const sherpa::Recognizer* recognizer = nullptr;
  // Kept for the runtime, which may read the paths after creation.
  std::vector<std::string> paths;

  bool load_detector(const std::string& path) {
    // Zeroed and aligned so that it can be filled through the record type below, then handed over
    // whole: the library reads past our last field and must find zeros there.
    alignas(16) std::array<unsigned char, sherpa::config_block> block{};
    auto* config = reinterpret_cast<sherpa::VadConfig*>(block.data());
    paths.push_back(path);
    config->silero_vad.model = paths.back().c_str();
    config->silero_vad.threshold = 0.15F;
    config->silero_vad.min_silence_duration = 0.1F;
    config->silero_vad.min_speech_duration = 0.25F;
    // Has to agree with the 512 samples that a detect request carries, 32 ms at 16 kHz.
    config->silero_vad.window_size = 512;
    config->silero_vad.max_speech_duration = 25.0F;
    config->sample_rate = 16000;
    config->num_threads = 1;
    // The old detector goes before the new one is made, so two are never held at once. If creation
    // then fails there is none, and a later detect request ends the process.
    if (vad != nullptr) api->DestroyVoiceActivityDetector(vad);
    vad = api->CreateVoiceActivityDetector(block.data(), 60.0F);
    return vad != nullptr;
  }

  bool load_recognizer(std::int32_t threads, const std::vector<std::string>& files) {
    // Any other number of paths is refused before anything changes, so a recognizer already loaded
    // stays in use.
    if (files.size() != 4) return false;
    alignas(16) std::array<unsigned char, sherpa::config_block> block{};
    auto* config = reinterpret_cast<sherpa::OfflineRecognizerConfig*>(block.data());
    for (const auto& file : files) paths.push_back(file);
    // Pointers are taken only after all four paths are stored, because growing the vector can move
    // the strings. With one detector path already there, the size is 5 and `first` is 1.
    const std::size_t first = paths.size() - 4;
    config->feat_config.sample_rate = 16000;
    config->feat_config.feature_dim = 128;
    config->model_config.transducer.encoder = paths[first].c_str();
    config->model_config.transducer.decoder = paths[first + 1].c_str();
    config->model_config.transducer.joiner = paths[first + 2].c_str();
    config->model_config.tokens = paths[first + 3].c_str();
    // Limits the request to one or two threads: 0, 1 and negative values give 1, while 8 gives 2.
    config->model_config.num_threads = threads < 2 ? 1 : 2;
    config->model_config.model_type = "nemo_transducer";
    if (recognizer != nullptr) api->DestroyOfflineRecognizer(recognizer);
    recognizer = api->CreateOfflineRecognizer(block.data());
    return recognizer != nullptr;
  }

  // Uses a new stream for each call, so no audio carries over from an earlier request. No
  // recognizer, no stream and no result all come back as an empty string.
  std::string recognize(const float* samples, std::size_t count) const {
    if (recognizer == nullptr) return {};
    const sherpa::Stream* stream = api->CreateOfflineStream(recognizer);
    if (stream == nullptr) return {};
    // The narrowing cannot overflow: main accepts at most 16 MiB, which is 4,194,304 samples.
    api->AcceptWaveformOffline(stream, 16000, samples, static_cast<std::int32_t>(count));
    api->DecodeOfflineStream(recognizer, stream);
    std::string json;
    if (const char* result = api->GetOfflineStreamResultAsJson(stream)) {
      // Copied first, because the text is released on the next line.
      json = result;
      api->DestroyOfflineStreamResultJson(result);
    }
    api->DestroyOfflineStream(stream);
    return json;
  }
};

// Never outlives the program, even in the middle of a long answer. A parent-death signal would not
// do: it comes when the thread that started this process ends, and the program keeps the loaded
// models for its later listeners long after that thread has gone.
void end_with(pid_t program) {
  // Detached because it must keep watching while main is blocked in a read or inside the runtime.
  // When the parent dies the system gives this process another one, so getppid stops matching
  // within about 200 ms.
  std::thread([program] {
    while (getppid() == program) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Ends at once without running static destructors, which could clash with the main thread
    // still at work in the runtime.
    _exit(1);
  }).detach();
}

}  // namespace

// Exit codes: 0 when the exchange closes, 1 when the parent has gone, 2 for wrong arguments, 3 for
// a malformed request, 4 for a refused runtime.
int main(int argc, char** argv) {
  const pid_t program = getppid();
  // A parent of 1 is taken to mean that the starter died before its id could be read; end_with
  // would then be watching the wrong process.
  if (program == 1) return 1;
  end_with(program);
  // Recognition is long work below the desktop's interactive priority.
  setpriority(PRIO_PROCESS, 0, 10);
  signal(SIGPIPE, SIG_IGN);
  if (argc != 2) return 2;

  sherpa::Api api{};
  // A failure to open the runtime is kept rather than ending the process here, so that the answer
  // to hello can give the reason.
  std::string refusal;
  // RTLD_NOW resolves the library's functions at once, so an unresolved one becomes a refusal here
  // and not a crash during a later call.
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    refusal = "!the speech runtime could not be opened";
  } else if (const char* missing = open_api(library, api)) {
    refusal = std::string("!the speech runtime lacks ") + missing;
  } else if (std::strcmp(api.GetVersionStr(), wire::runtime_version) != 0) {
    refusal = std::string("!the speech runtime is version ") + api.GetVersionStr() + ", not " + wire::runtime_version;
  }

  Models models;
  models.api = &api;
  std::vector<unsigned char> body;
  for (;;) {
    std::array<unsigned char, wire::header_size> header{};
    if (!read_exactly(header.data(), header.size())) return 0;
    const auto kind = static_cast<wire::Kind>(le32(header.data()));
    const std::uint32_t size = le32(header.data() + 4);
    // Checked before the buffer is resized, so a nonsensical size cannot cause a huge allocation.
    if (size > wire::max_request) return 3;
    body.resize(size);
    if (size > 0 && !read_exactly(body.data(), size)) return 0;

    if (kind == wire::Kind::hello) {
      const std::string answer = refusal.empty() ? std::string(api.GetVersionStr()) : refusal;
      if (!reply(kind, answer.data(), answer.size())) return 0;
      if (!refusal.empty()) return 4;
      continue;
    }
    // After a refusal the entry points may be null, so no request other than hello may go further.
    if (!refusal.empty()) return 4;

    bool sent = false;
    switch (kind) {
      case wire::Kind::load_detector:
        sent = reply_flag(kind, models.load_detector(std::string(body.begin(), body.end())));
        break;
      case wire::Kind::load_recognizer: {
        if (size < 4) return 3;
        const auto threads = static_cast<std::int32_t>(le32(body.data()));
        std::vector<std::string> files;
        std::string current;
        // A path is taken only at its NUL; bytes after the last NUL are dropped. "a", NUL, "b"
        // yields one file, which load_recognizer then refuses.
        for (std::size_t k = 4; k < body.size(); ++k) {
          if (body[k] == 0) {
            files.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it is emptied before the next path.
            current.clear();
          } else {
            current.push_back(static_cast<char>(body[k]));
          }
        }
        sent = reply_flag(kind, models.load_recognizer(threads, files));
        break;
      }
      case wire::Kind::detect: {
        // The size must be exactly 2048 bytes, which also keeps the copy below inside the window.
        if (models.vad == nullptr || size != 512 * sizeof(float)) return 3;
        std::array<float, 512> window{};
        std::memcpy(window.data(), body.data(), size);
        api.VoiceActivityDetectorAcceptWaveform(models.vad, window.data(), 512);
        // Only the detector's state is used, never its queued segments.
        api.VoiceActivityDetectorClear(models.vad);
        sent = reply_flag(kind, api.VoiceActivityDetectorDetected(models.vad) != 0);
        break;
      }
      case wire::Kind::reset_detector:
        // Without a detector there is nothing to reset, and the answer is still 1.
        if (models.vad != nullptr) api.VoiceActivityDetectorReset(models.vad);
        sent = reply_flag(kind, true);
        break;
      case wire::Kind::recognize: {
        if (size % sizeof(float) != 0) return 3;
        std::vector<float> samples(size / sizeof(float));
        std::memcpy(samples.data(), body.data(), size);
        const std::string json = models.recognize(samples.data(), samples.size());
        // The program drops the helper over a reply above this limit, so an oversized result is
        // sent as empty, just like no result.
        if (json.size() > wire::max_reply) {
          sent = reply(kind, nullptr, 0);
        } else {
          sent = reply(kind, json.data(), json.size());
        }
        break;
      }
      // Also catches numbers that name no kind, since the value came straight from the header.
      default: return 3;
    }
    if (!sent) return 0;
  }
}
