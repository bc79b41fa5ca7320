// The fixture of the media requests' tests.
#pragma once

#include "core/qlm-store/library/library.h"
#include "tests/support/engine/live_test.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/wait_for.h"

namespace qlm_test {

namespace fs = std::filesystem;

class MediaTest : public LiveTest {
 protected:
  fs::path outside(const fs::path& name) const { return core.folder() / name; }
  const qlm_store::Library& library() const { return core.handle()->dispatcher.library(); }

  pb::MediaItem item(std::uint64_t id) const {
    return core.call<pb::GetMediaRequest>("media: {}", id).media();
  }

  // The item once it is as `condition` wants, or as it was when patience ran out.
  pb::MediaItem item_once(std::uint64_t id,
                          const std::function<bool(const pb::MediaItem&)>& condition) const {
    EXPECT_TRUE(wait_for([&] { return condition(item(id)); })) << item(id).DebugString();
    return item(id);
  }

  struct Lent {
    std::string path;
    std::vector<std::uint8_t> bytes;
  };

  // What the renderer gets for the id, as soon as it has been fetched.
  Lent lent(std::uint64_t id) const {
    QlmResourceData data{};
    if (!wait_for([&] { return qlm_resource_get(core.handle(), id, &data) == QLM_OK; }))
      throw std::runtime_error("never lent");
    Lent copy{data.path, {data.bytes, data.bytes + data.len}};
    qlm_resource_release(core.handle(), id);
    return copy;
  }
};

}  // namespace qlm_test
