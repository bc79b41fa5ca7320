// Listen's speech files for a test of the real program: the voice-activity model and the test
// transducer that the build makes (whose words are always "three sixteen john three sixteen"),
// laid in a folder to import from, and a model list naming both that the program reads through
// QLM_LISTEN_MANIFEST; a loopback HTTPS server serves both for a download, its authority trusted
// unless the test trusts another one. Main thread only.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-base/files.h"
#include "platform/strings.h"
#include "tests/support/app/running_program.h"
#include "tests/support/net/https_test_server.h"

namespace qlm_test {

class SpeechFiles {
 public:
  static inline const std::vector<std::string> transducerFiles{"encoder.int8.onnx", "decoder.int8.onnx",
                                                               "joiner.int8.onnx", "tokens.txt"};

  // What the build makes for Listen's tests.
  static std::filesystem::path fixtures() {
    return qlm::toPath(QCoreApplication::applicationDirPath()).parent_path() / "fixtures" / "listen";
  }

  enum class HostTrust : std::uint8_t { trusted, untrusted };

  // Works in `folder`, which outlives it.
  explicit SpeechFiles(const std::filesystem::path& folder, HostTrust host = HostTrust::trusted)
      : importFolder(folder / "speech files"), manifest(folder / "listen-manifest.json"), staging_(folder / "staging") {
    if (host == HostTrust::trusted) trust_.emplace(server.authority());
    std::filesystem::create_directories(importFolder);
    std::filesystem::copy_file(fixtures() / "silero_vad.onnx", importFolder / "silero_vad.onnx");
    server.route("/silero_vad.onnx",
                 net::Reply{.body = qlm_base::read_file(importFolder / "silero_vad.onnx"), .ranges = true});
    useArchive(transducerFiles);
  }

  // The transducer's files named here in a bzip2 tar, laid in the import folder and served, and
  // the model list written again for it. A token table given here takes the place of the
  // transducer's. Answers whether the tar was made.
  bool useArchive(const std::vector<std::string>& members, const std::string& tokens = {}) {
    namespace fs = std::filesystem;
    fs::remove_all(staging_);
    fs::create_directories(staging_);
    std::string names;
    for (const auto& name : members) {
      fs::copy_file(fixtures() / name, staging_ / name);
      names += " " + name;
    }
    if (!tokens.empty()) {
      std::ofstream(staging_ / "tokens.txt") << tokens;
      names += " tokens.txt";
    }
    const fs::path tarball = importFolder / "transducer.tar.bz2";
    fs::remove(tarball);
    const bool made = shell("tar -C '" + staging_.string() + "' -cjf '" + tarball.string() + "'" + names);
    archive = qlm_base::read_file(tarball);

    const fs::path vad = importFolder / "silero_vad.onnx";
    const std::string list = fmt::format(
        R"({{"schema": 1, "pinned": "2026-12-01", "files": [
  {{"model": "silero-vad", "role": "speech", "file": "silero_vad.onnx", "url": "{}", "size": {}, "sha256": "{}",
    "licence": "MIT"}},
  {{"model": "parakeet-tdt-0.6b-v3-int8", "role": "speech", "file": "transducer.tar.bz2", "url": "{}", "size": {},
    "sha256": "{}", "licence": "Test",
    "extract": ["encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"]}}]}})",
        server.url("/silero_vad.onnx"), fs::file_size(vad), sha256Of(vad), server.url("/transducer.tar.bz2"),
        fs::file_size(tarball), sha256Of(tarball));
    std::ofstream(manifest) << list;
    server.route("/transducer.tar.bz2", net::Reply{.body = archive, .ranges = true});
    return made;
  }

  // For the program's environment.
  [[nodiscard]] QStringList variables() const { return {"QLM_LISTEN_MANIFEST=" + qlm::fromPath(manifest)}; }

  static bool shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }

  net::HttpsTestServer server;
  const std::filesystem::path importFolder;
  const std::filesystem::path manifest;
  std::string archive;

 private:
  static std::string sha256Of(const std::filesystem::path& file) {
    return qlm::utf8(runTool("sha256sum", {qlm::fromPath(file)}).section(' ', 0, 0));
  }

  std::filesystem::path staging_;
  std::optional<net::TrustAuthority> trust_;
};

}  // namespace qlm_test
