/*
 * Puts a real ext4 file system, kept in an image file, under a folder so that a test can fill it,
 * break it and mend it. Construction moves the folder's contents onto the volume, and destruction
 * deletes the filler and unmounts. Filling works through a single filler file, which makeRoom
 * deletes. The mounting and repairing are done by system programs, and `mounted_` records whether
 * there is something to unmount.
 */
#include "tests/support/engine/library_volume.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/qlm-base/descriptor.h"
#include "tests/support/media_fixtures.h"

namespace qlm_test {

namespace fs = std::filesystem;

namespace {

std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Compares whole path components: /tmp/lib holds /tmp/lib/songs and itself, but not /tmp/library.
bool liesWithin(const fs::path& path, const fs::path& place) {
  const auto [ends, _] = std::mismatch(place.begin(), place.end(), path.begin(), path.end());
  return ends == place.end();
}

// Every process that holds a file, a folder or a mapping on the volume, with its threads when it
// is this one, so that a volume that will not come off says who keeps it.
std::string holdersOf(const fs::path& place) {
  std::string found;
  std::error_code ignored;
  for (const auto& process : fs::directory_iterator("/proc", ignored)) {
    const std::string pid = process.path().filename();
    // /proc has other entries too; those named with digits alone are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string held;
    const auto note = [&](const std::string& what, const fs::path& link) {
      // A process may end or close a file during the scan, so a link that cannot be read is passed
      // over.
      std::error_code unreadable;
      const fs::path target = fs::read_symlink(link, unreadable);
      if (!unreadable && liesWithin(target, place)) held += "\n    " + what + " " + target.string();
    };
    note("cwd", process.path() / "cwd");
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", ignored)) {
      note("fd " + fd.path().filename().string(), fd.path());
    }
    for (const auto& mapped : fs::directory_iterator(process.path() / "map_files", ignored)) {
      note("mapping", mapped.path());
    }
    if (held.empty()) continue;
    found += "\n  " + pid + " (" + firstLine(process.path() / "comm") + ")" + held;
    if (pid == std::to_string(::getpid())) {
      found += "\n    threads:";
      for (const auto& task : fs::directory_iterator(process.path() / "task", ignored)) {
        found += " " + firstLine(task.path() / "comm");
      }
    }
  }
  return found.empty() ? "\n  no process holds a file on it" : found;
}

}  // namespace

bool canMountVolumes() { return geteuid() == 0 && fs::exists("/dev/loop-control"); }

LibraryVolume::LibraryVolume(const TestCore& home, int megabytes) : LibraryVolume(home.root(), megabytes) {}

// For /tmp/t/lib the image is /tmp/t/lib.volume.img. It lies outside the folder, where the mount
// does not cover it.
LibraryVolume::LibraryVolume(const fs::path& place, int megabytes)
    : place_(place), image_(place.parent_path() / (place.filename().string() + ".volume.img")) {
  run_program({"truncate", "-s", std::to_string(megabytes) + "M", image_});
  // -F accepts a plain file in place of a device, and -m 0 reserves no blocks for root, so the
  // whole volume can be filled.
  run_program({"mkfs.ext4", "-q", "-F", "-m", "0", image_});
  fs::create_directories(place_);
  const fs::path aside = place.parent_path() / (place.filename().string() + ".aside");
  // Mounting over the folder would hide its contents, so they step aside first and are copied in
  // once the volume is mounted.
  fs::rename(place_, aside);
  fs::create_directory(place_);
  mount();
  fs::copy(aside, place_, fs::copy_options::recursive);
  fs::remove_all(aside);
  // What the library held before the program started is on the disk, as it would have been.
  run_program({"sync", "-f", place_});
}

LibraryVolume::~LibraryVolume() {
  std::error_code ignored;
  fs::remove(filler(), ignored);
  unmount();
}

void LibraryVolume::fill() const {
  const qlm_base::Descriptor out(::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
  const std::string block(1 << 16, 'x');
  // Each size is written until a write falls short, then halved, from 65536 bytes down to 1, so
  // that the last gaps fill too.
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (::write(out.get(), block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  ::fsync(out.get());
}

void LibraryVolume::fillLeaving(std::uintmax_t bytes) const {
  fill();
  const std::uintmax_t taken = fs::file_size(filler());
  // A filler of 50,000,000 bytes asked to leave 1,000,000 shrinks to 49,000,000. The test keeps
  // the unsigned subtraction from wrapping when more is asked than was taken.
  fs::resize_file(filler(), taken > bytes ? taken - bytes : 0);
  run_program({"sync", "-f", place_});
}

void LibraryVolume::makeRoom() const { fs::remove(filler()); }

void LibraryVolume::failIntoReadOnly() const {
  // For /dev/loop3 the file written is /sys/fs/ext4/loop3/trigger_fs_error. The errors=remount-ro
  // option given at mounting then turns the volume read-only.
  const std::string device = run_program({"findmnt", "-no", "SOURCE", place_});
  std::ofstream(fs::path("/sys/fs/ext4") / fs::path(device.substr(0, device.find('\n'))).filename() /
                "trigger_fs_error")
      << "test";
}

bool LibraryVolume::isReadOnly() const {
  const std::string options = run_program({"findmnt", "-no", "OPTIONS", place_});
  // The options begin with rw or ro, but after an error the kernel may report emergency_ro further
  // along instead.
  return options.starts_with("ro") || options.contains("emergency_ro");
}

void LibraryVolume::repair() {
  // The check needs the volume unmounted; if that throws, the image is left alone.
  unmount();
  try {
    run_program({"e2fsck", "-f", "-y", image_});
  } catch (const std::exception&) {
    // It answers 1 when it has mended something.
  }
  mount();
}

void LibraryVolume::mount() {
  run_program({"mount", "-o", "loop,errors=remount-ro", image_, place_});
  mounted_ = true;
}

void LibraryVolume::unmount() {
  // Cleared before umount runs, so a failed unmount is not tried again by a later call.
  if (!std::exchange(mounted_, false)) return;
  try {
    run_program({"umount", place_});
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string(error.what()) + "\nheld by:" + holdersOf(place_));
  }
}

}  // namespace qlm_test
