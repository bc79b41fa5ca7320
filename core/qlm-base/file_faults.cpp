/*
 * Keeps one process-wide fault that a scope object sets and clears and that each file step
 * consults.
 */
#include "core/qlm-base/file_faults.h"

#include <memory>

#include "core/qlm-base/guarded.h"

namespace qlm_base {
namespace {

Guarded<std::shared_ptr<const FileFault>> installed_fault;

}  // namespace

ScopedFileFault::ScopedFileFault(FileFault fault) {
  installed_fault.exchange(std::make_shared<const FileFault>(std::move(fault)));
}

ScopedFileFault::~ScopedFileFault() { installed_fault.exchange(nullptr); }

int injected_file_error(FileStep step, const std::filesystem::path& path) {
  // The shared copy keeps the fault alive through the call, even if its scope ends meanwhile.
  const auto fault = installed_fault.copy();
  return fault ? (*fault)(step, path) : 0;
}

}  // namespace qlm_base
