// The fixture of the library commands' tests.
#pragma once

#include <gmock/gmock.h>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "tests/support/engine/sample_library.h"

namespace qlm_test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr auto busy = pb::Response::QLM_ERR_BUSY;
constexpr auto invalid_arg = pb::Response::QLM_ERR_INVALID_ARG;
constexpr auto not_found = pb::Response::QLM_ERR_NOT_FOUND;

inline auto IsRefusal(pb::Response::QlmStatus status, const testing::Matcher<std::string>& message) {
  return AllOf(testing::Field(&Refusal::status, status), Field(&Refusal::message, message));
}

inline void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << pb::Response::QlmStatus_Name(refusal.status) << ": " << refusal.message;
}

// While it lives, the disk has no room for a file whose name holds `name_part`.
inline qlm_base::ScopedFileFault disk_full_for(std::string name_part) {
  return qlm_base::ScopedFileFault([name_part](qlm_base::FileStep step, const std::filesystem::path& path) {
    return step == qlm_base::FileStep::rename && path.native().contains(name_part) ? ENOSPC : 0;
  });
}

class LibraryTest : public testing::Test {
 protected:
  // The ids that LibraryChanged has named for one kind since the events were last taken.
  std::vector<std::uint64_t> announced(pb::LibraryChanged::Kind kind) const {
    std::vector<std::uint64_t> ids;
    for (const pb::Event& event : core.events().take({pb::Event::kLibraryChanged})) {
      const auto& change = event.library_changed();
      if (change.kind() == kind) ids.insert(ids.end(), change.ids().begin(), change.ids().end());
    }
    return ids;
  }

  pb::Song song(std::uint64_t id) const { return core.call<pb::GetSongRequest>("song: {}", id).song(); }
  pb::Show show(std::uint64_t id) const { return core.call<pb::GetShowRequest>("show: {}", id).show(); }
  pb::Playlist playlist(std::uint64_t id) const {
    return core.call<pb::GetPlaylistRequest>("playlist: {}", id).playlist();
  }

  // Leaves the document with unsaved edits. `kind` is its arm of DocumentRef.
  void edit_text_field(std::string_view kind, std::uint64_t id, std::string_view field,
                       std::string_view value) const {
    core.call<pb::ApplyEditRequest>(
        "document { {}: {} } ops { set_property { path: '{}' value { string_value: '{}' } } }", kind, id,
        field, value);
  }

  TestCore core;
};

}  // namespace qlm_test
