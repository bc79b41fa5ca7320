#include "tests/support/engine/library_volume.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/qlm-base/descriptor.h"
#include "tests/support/media_fixtures.h"

namespace qlm_test {

namespace fs = std::filesystem;

bool canMountVolumes() { return geteuid() == 0 && fs::exists("/dev/loop-control"); }

LibraryVolume::LibraryVolume(const TestCore& home, int megabytes) : LibraryVolume(home.root(), megabytes) {}

LibraryVolume::LibraryVolume(const fs::path& place, int megabytes)
    : place_(place), image_(place.parent_path() / (place.filename().string() + ".volume.img")) {
  run_program({"truncate", "-s", std::to_string(megabytes) + "M", image_});
  run_program({"mkfs.ext4", "-q", "-F", "-m", "0", image_});
  fs::create_directories(place_);
  const fs::path aside = place.parent_path() / (place.filename().string() + ".aside");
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
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (::write(out.get(), block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  ::fsync(out.get());
}

void LibraryVolume::fillLeaving(std::uintmax_t bytes) const {
  fill();
  const std::uintmax_t taken = fs::file_size(filler());
  fs::resize_file(filler(), taken > bytes ? taken - bytes : 0);
  run_program({"sync", "-f", place_});
}

void LibraryVolume::makeRoom() const { fs::remove(filler()); }

void LibraryVolume::failIntoReadOnly() const {
  const std::string device = run_program({"findmnt", "-no", "SOURCE", place_});
  std::ofstream(fs::path("/sys/fs/ext4") / fs::path(device.substr(0, device.find('\n'))).filename() /
                "trigger_fs_error")
      << "test";
}

bool LibraryVolume::isReadOnly() const {
  const std::string options = run_program({"findmnt", "-no", "OPTIONS", place_});
  return options.starts_with("ro") || options.contains("emergency_ro");
}

void LibraryVolume::repair() {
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
  if (std::exchange(mounted_, false)) run_program({"umount", place_});
}

}  // namespace qlm_test
