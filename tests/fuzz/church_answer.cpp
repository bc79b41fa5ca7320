// The church server's answers: the gatherings pulled, the run logs, and a member link, read as the
// sync door reads them and written back out as it publishes them.
#include "core/qlm-base/json/json.h"
#include "core/qlm-sync/wire/records.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace wire = qlm_sync::wire;

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  qlm_fuzz::add_seed(
      R"(g[{"id":"g","kind":"service","name":"Sunday","starts_at":1,"due_at":2,"items":[)"
      R"({"id":"1","type":"x","title":"t","ready":true,"content":{"reference":"John 3:16","text":"w"}},)"
      R"({"id":"2","type":"song","title":"t","ready":true,"content":{"songs":[{"id":"s","author":"a","sections":[]}]}},)"
      R"({"id":"3","type":"x","title":"t","ready":false,"content":null}]}])");
  qlm_fuzz::add_seed(
      R"(r[{"started_at":1,"finished_at":2,"slides_shown":1,"items":1,"unplanned":[{"at":1,"kind":"video","label":"","text":""}]}])");
  qlm_fuzz::add_seed(R"(m{"member":"m1","name":"Ann","role":"lead","linked_at":1})");
  return 0;
}

// The first byte picks the answer: 'g' gatherings, 'r' run logs, anything else a member link.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto text = qlm_fuzz::bytes_of(data + 1, size - 1);
  std::string out;
  switch (data[0]) {
    case 'g':
      if (const auto gatherings = wire::read_gatherings_text(text)) {
        for (const auto& gathering : *gatherings) wire::write(out, gathering);
      }
      break;
    case 'r':
      if (const auto logs = wire::read_run_logs_text(text)) {
        for (const auto& log : *logs) wire::write(out, wire::RunLog::fitted(log));
      }
      break;
    default:
      if (const auto json = qlm_base::parse_json(text)) {
        if (const auto link = wire::read_member_link(*json)) wire::write(out, *link);
      }
  }
  return 0;
}
