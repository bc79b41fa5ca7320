/*
 * Makes transcribers that share one shelf of models, and supplies the audio clip used to measure
 * speed. The clip is decoded from the embedded WAV file on its first dereference, and its copies
 * share the result. A missing or unreadable clip becomes an empty vector here, which the
 * transcriber has to handle.
 */
#include "core/qlm-listen/transcribe/factory.h"

#include <cstring>

#include "core/qlm-listen/transcribe/transcriber.h"
#include "embedded/listen_benchmark.h"

namespace qlm_listen::transcribe {
namespace {

// Low byte first, whatever the machine: 0x80 then 0x3E gives 0x3E80, or 16000. The caller must
// make sure that both bytes exist.
std::uint16_t u16_at(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[at]) |
                                    (std::to_integer<unsigned>(bytes[at + 1]) << 8U));
}

std::uint32_t u32_at(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16_at(bytes, at)) | (static_cast<std::uint32_t>(u16_at(bytes, at + 2)) << 16U);
}

// The array of five is four letters and the terminator; only the letters are compared. The caller
// checks that four bytes are there.
bool tag_at(std::span<const std::byte> bytes, std::size_t at, const char (&tag)[5]) {
  return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

// Holds either `given` or `make`. `samples` is written only inside the `call_once`, so references
// to it stay valid as long as some copy of the clip lives.
struct Clip::Once {
  std::once_flag made;
  std::function<std::vector<float>()> make;
  std::vector<float> samples;
  std::shared_ptr<const std::vector<float>> given;
};

Clip::Clip(std::shared_ptr<const std::vector<float>> samples) : once_(std::make_shared<Once>()) {
  once_->given = std::move(samples);
}

Clip::Clip(std::function<std::vector<float>()> make) : once_(std::make_shared<Once>()) { once_->make = std::move(make); }

const std::vector<float>& Clip::operator*() const {
  static const std::vector<float> none;
  if (!once_) return none;
  if (once_->given) return *once_->given;
  if (!once_->make) return none;
  // Threads arriving together wait here until the first has finished, then read the same vector.
  // If `make` throws, the flag stays unset and the next caller tries again.
  std::call_once(once_->made, [&] { once_->samples = once_->make(); });
  return once_->samples;
}

Options Options::defaults() {
  Options options;
  options.benchmark = Clip([] {
    const auto clip = qlm_embedded::listen_benchmark().find("benchmark.wav");
    if (!clip) return std::vector<float>();
    auto samples = parse_wav(std::as_bytes(std::span(clip->data(), clip->size())));
    return samples ? std::move(*samples) : std::vector<float>();
  });
  return options;
}

std::optional<std::vector<float>> parse_wav(std::span<const std::byte> bytes) {
  // Twenty bytes are the 12-byte file header and one 8-byte chunk header. The length is tested
  // first, so the tag reads stay in bounds.
  if (bytes.size() < 20 || !tag_at(bytes, 0, "RIFF") || !tag_at(bytes, 8, "WAVE")) return std::nullopt;
  bool acceptable = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = u32_at(bytes, at + 4);
    const std::size_t body = at + 8;
    // Subtracting cannot wrap, since the loop condition keeps `body` within the file, whereas
    // adding a huge `size` to an offset might.
    if (size > bytes.size() - body) return std::nullopt;
    const auto chunk = bytes.subspan(body, size);
    if (tag_at(bytes, at, "fmt ")) {
      // Each field is read only when the body holds it.
      if (size < 2) return std::nullopt;
      bool ok = u16_at(chunk, 0) == 1;
      if (size < 4) return std::nullopt;
      ok = ok && u16_at(chunk, 2) == 1;
      if (size < 8) return std::nullopt;
      ok = ok && u32_at(chunk, 4) == 16000;
      if (size < 16) return std::nullopt;
      ok = ok && u16_at(chunk, 14) == 16;
      acceptable = ok;
    } else if (tag_at(bytes, at, "data")) {
      // The format must come before the data; without an accepted one the samples could be
      // misread.
      if (!acceptable) return std::nullopt;
      std::vector<float> samples;
      samples.reserve(size / 2);
      for (std::size_t k = 0; k + 1 < size; k += 2) {
        // The cast to a signed 16-bit value restores the sign before scaling: 0x8000 becomes
        // -32768, then -1.0.
        samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16_at(chunk, k))) / 32768.0F);
      }
      return samples;
    }
    // Chunks are padded to an even length, so a size of 3 moves on by 4.
    at = body + size + (size % 2);
  }
  return std::nullopt;
}

Factory::Factory(Loader loader, Options options)
    : shelf_(std::make_shared<Shelf>(std::move(loader))),
      options_(std::move(options)),
      threads_(std::make_unique<TranscriberThreads>()) {}

// Stops the threads in the destructor body, while the members are all still alive.
Factory::~Factory() { threads_->stop_all(); }

std::unique_ptr<Consumer> Factory::open() {
  threads_->reap();
  return std::make_unique<Transcriber>(shelf_, options_, threads_.get());
}

void Factory::disabled() { shelf_->disabled(); }

}  // namespace qlm_listen::transcribe
