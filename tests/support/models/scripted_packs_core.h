// An engine for the translations window's model: it answers the packs and shelf requests from what
// the test sets, records what it was asked, and announces the packs status on demand.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "models/client/core_client.h"

namespace qlm_test {

using qlm::CoreClient;
using qlm::CoreError;
using qlm::Connection;
using qlm::Signal;

// Its public fields are the script and are read afresh at each call, so a test may change them
// between requests. `call` tries them in a fixed order: `unreachable` first, then `refuse`, then
// the answer for the kind.
class ScriptedCore final : public CoreClient {
 public:
  // Shared by the five pack requests and `announce`. An install, cancel or remove request does not
  // change it; the test sets the state that should follow.
  pb::TranslationPacksStatus status;
  std::vector<pb::ListTranslationsResponse::TranslationInfo> shelf;
  std::vector<pb::ListPassagesResponse::PassageSummary> passages;
  std::vector<pb::Request::KindCase> asked;
  // While set, it refuses every kind of request, the lists included.
  std::optional<pb::Response::QlmStatus> refuse;
  bool unreachable = false;

  pb::Response call(const pb::Request& request) override {
    asked.push_back(request.kind_case());
    // Thrown rather than returned, so the model meets a failed connection and not a refusal. The
    // request is already in `asked` by then.
    if (unreachable) throw CoreError(CoreError::Kind::io, "gone");
    pb::Response response;
    response.set_seq(request.seq());
    response.set_status(pb::Response::QLM_OK);
    if (refuse) {
      response.set_status(*refuse);
      response.mutable_error()->set_message(" That pack is already downloading. ");
      return response;
    }
    switch (request.kind_case()) {
      case pb::Request::kListTranslationPacks: *response.mutable_list_translation_packs()->mutable_status() = status; break;
      case pb::Request::kCheckTranslationPacks: *response.mutable_check_translation_packs()->mutable_status() = status; break;
      case pb::Request::kInstallTranslationPack: *response.mutable_install_translation_pack()->mutable_status() = status; break;
      case pb::Request::kCancelTranslationPack: *response.mutable_cancel_translation_pack()->mutable_status() = status; break;
      case pb::Request::kRemoveTranslationPack: *response.mutable_remove_translation_pack()->mutable_status() = status; break;
      case pb::Request::kListTranslations:
        // With an empty shelf the loop never touches the list field, so the response is OK but
        // carries no payload; passages behave the same.
        for (const auto& entry : shelf) *response.mutable_list_translations()->add_translations() = entry;
        break;
      case pb::Request::kListPassages:
        for (const auto& passage : passages) *response.mutable_list_passages()->add_passages() = passage;
        break;
      default: response.set_status(pb::Response::QLM_ERR_INVALID_ARG);
    }
    return response;
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return events_.connect(context, std::move(handler));
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return nullptr; }

  // Changing `status` tells subscribers nothing until this is called; it sends the value held at
  // that moment.
  void announce() {
    pb::Event event;
    *event.mutable_translation_packs_changed()->mutable_status() = status;
    events_.emit(event);
  }
  // Counts requests that were refused or that threw as well as those answered.
  [[nodiscard]] long count(pb::Request::KindCase kind) const { return std::ranges::count(asked, kind); }

 private:
  Signal<pb::Event> events_;
};

}  // namespace qlm_test
