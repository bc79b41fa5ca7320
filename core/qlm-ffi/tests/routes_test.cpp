#include <gmock/gmock.h>

#include <set>

#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/sync/sync_control.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {
namespace {

// The kinds of the services that are not built:
// the assistant and its view of the windows, and phones.
// The phone remote's and the assistant's settings kinds are among them: the core answers those
// itself, before the router.
const std::set<std::string, std::less<>> unbuilt{
    "configure_assistant",
    "get_assistant_status", "answer_assistant_request", "list_assistant_apps", "connect_assistant_app",
    "ui_snapshot", "ui_screenshot", "ui_act", "ui_wait", "ui_highlight", "answer_ui_query",
    "get_remote_status", "set_remote_enabled", "make_pairing_offer", "list_paired_phones", "forget_phone",
    "set_phone_driver", "decline_drive_ask", "set_joins_hotspot"};

// Church sync answers its own kinds before the router, so none of them has a route.
const std::set<std::string, std::less<>> answered_by_sync{
    "get_sync_status", "set_live_publish", "pull_gatherings", "upload_songs", "get_gathering_changes",
    "apply_gathering_changes", "connect_church_sync", "forget_church_sync"};

TEST(Routes, EveryKindOfABuiltServiceHasARouteAndTheRestSayTheyAreNotBuilt) {
  const auto* kinds = pb::Request::descriptor()->FindOneofByName("kind");
  ASSERT_NE(kinds, nullptr);
  std::set<std::string, std::less<>> named;
  for (int i = 0; i < kinds->field_count(); ++i) {
    const auto* field = kinds->field(i);
    named.insert(field->name());
    const bool isUnbuilt = unbuilt.contains(field->name());
    const bool bySync = answered_by_sync.contains(field->name());
    EXPECT_EQ(qlm_ffi::routes().handles(pb::Request::KindCase(field->number())), !isUnbuilt && !bySync)
        << field->name();
    pb::Request request;
    request.GetReflection()->MutableMessage(&request, field);
    EXPECT_EQ(qlm_ffi::sync::SyncControl::answers(request), bySync) << field->name();
  }
  // A kind renamed or dropped from the schema is dropped here too.
  for (const auto& name : unbuilt) EXPECT_TRUE(named.contains(name)) << name;
  for (const auto& name : answered_by_sync) EXPECT_TRUE(named.contains(name)) << name;

  // Through the core, church sync answers before the router could refuse.
  EXPECT_TRUE(TestCore().call<pb::GetSyncStatusRequest>().has_status());
}

}  // namespace
}  // namespace qlm_test
