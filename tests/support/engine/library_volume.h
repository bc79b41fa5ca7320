// An ext4 file system of its own, on a loop file, mounted where a test library lies (or any other
// folder of the test's), so that the disk can really fill and really turn read-only under the
// running program. Needs root and loop devices: ask `canMountVolumes()` first.
#pragma once

#include <cstdint>
#include <filesystem>

#include "tests/support/engine/test_core.h"

namespace qlm_test {

[[nodiscard]] bool canMountVolumes();

class LibraryVolume {
 public:
  // Moves what the library holds onto a new volume of this size, mounted in its place.
  LibraryVolume(const TestCore& home, int megabytes);
  // The same for any folder, made if it is missing; the volume's file lies beside it.
  LibraryVolume(const std::filesystem::path& place, int megabytes);
  LibraryVolume(const LibraryVolume&) = delete;
  LibraryVolume& operator=(const LibraryVolume&) = delete;
  ~LibraryVolume();

  // Takes every free block, down to the last small one.
  void fill() const;
  // Fills it but for about this much room.
  void fillLeaving(std::uintmax_t bytes) const;
  void makeRoom() const;
  // As the kernel does when the disk reports an error: the file system turns read-only with the
  // library's files still open.
  void failIntoReadOnly() const;
  [[nodiscard]] bool isReadOnly() const;
  // Mends the file system and mounts it again, as after a restart of the computer.
  void repair();

 private:
  [[nodiscard]] std::filesystem::path filler() const { return place_ / "filler"; }
  void mount();
  void unmount();

  std::filesystem::path place_;
  std::filesystem::path image_;
  bool mounted_ = false;
};

}  // namespace qlm_test
