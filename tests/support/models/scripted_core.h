// A client that answers each kind of request from a test's script instead of an engine, and keeps
// what was sent. A kind without a script is refused, as the engine refuses a request it cannot do.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "models/client/core_client.h"
#include "tests/support/engine/message_text.h"

namespace qlm_test {

using qlm::Connection;

// Scripts are looked up by request kind: a test installs one through an answer method or by
// writing to `answers`, and a newer one for the same kind replaces the older. Nothing here locks,
// so calls and changes to the scripts must not overlap across threads.
class ScriptedCore final : public qlm::CoreClient {
 public:
  pb::Response call(const pb::Request& request) override {
    // Kept before the lookup, so a refused request shows up in `sent` and `kinds()` too.
    sent.push_back(request);
    const auto answer = answers.find(request.kind_case());
    if (answer == answers.end()) {
      pb::Response refused;
      refused.set_seq(request.seq());
      refused.set_status(pb::Response::QLM_ERR_INVALID_ARG);
      refused.mutable_error()->set_message("The phone remote is off.");
      return refused;
    }
    pb::Response response = answer->second(request);
    // Set after the script has run, so a seq or status it chose itself is overwritten. A script
    // therefore cannot refuse through its status; a kind is refused by having no script.
    response.set_seq(request.seq());
    response.set_status(pb::Response::QLM_OK);
    return response;
  }
  // The handler is dropped, so a model on this client never hears an event.
  Connection subscribeToEvents(const QObject*, EventHandler) override { return {}; }
  [[nodiscard]] QlmCore* rawHandle() const override { return nullptr; }

  // The same status goes into whichever response field belongs to `kind`. A kind outside the four
  // below is noticed only when such a request arrives: the test is marked failed, yet the call
  // goes on and returns an empty response as OK.
  void answerStatus(pb::Request::KindCase kind, const std::string& status) {
    answers[kind] = [kind, status](const pb::Request&) {
      pb::Response response;
      const auto parsed = message<pb::RemoteStatus>(status);
      switch (kind) {
        case pb::Request::kGetRemoteStatus: *response.mutable_get_remote_status()->mutable_status() = parsed; break;
        case pb::Request::kSetRemoteEnabled: *response.mutable_set_remote_enabled()->mutable_status() = parsed; break;
        case pb::Request::kSetPhoneDriver: *response.mutable_set_phone_driver()->mutable_status() = parsed; break;
        case pb::Request::kDeclineDriveAsk: *response.mutable_decline_drive_ask()->mutable_status() = parsed; break;
        default: ADD_FAILURE() << "no status in " << kind;
      }
      return response;
    };
  }
  // `phones` is spliced into the text of a whole response, so it must be written as fields of the
  // list message.
  void answerPaired(const std::string& phones) {
    answers[pb::Request::kListPairedPhones] = [phones](const pb::Request&) {
      return message<pb::Response>("list_paired_phones { " + phones + " }");
    };
  }
  void answerOffer(std::string code, std::uint64_t expires) {
    answers[pb::Request::kMakePairingOffer] = [code, expires](const pb::Request&) {
      pb::Response response;
      auto& offer = *response.mutable_make_pairing_offer();
      offer.set_qr("quillmere://pair?code=" + code);
      offer.set_code(code);
      offer.set_expires_unix_ms(expires);
      return response;
    };
  }
  // Turning the assistant on or off answers with the state asked for, the connection link while
  // it is on, and the permissions as they were sent.
  void answerAssistantConfigured() {
    answers[pb::Request::kConfigureAssistant] = [](const pb::Request& request) {
      pb::Response response;
      auto& status = *response.mutable_configure_assistant()->mutable_status();
      status.set_enabled(request.configure_assistant().enabled());
      status.set_state(request.configure_assistant().enabled() ? pb::ASSISTANT_STATE_ON : pb::ASSISTANT_STATE_OFF);
      if (status.enabled()) status.set_connection_link("http://127.0.0.1:47861/mcp");
      *status.mutable_permissions() = request.configure_assistant().permissions();
      return response;
    };
  }
  // Without its script the kind falls into the refusal branch of `call`; erasing one that was
  // never set does nothing.
  void refuse(pb::Request::KindCase kind) { answers.erase(kind); }

  // In the order sent, with repeats kept.
  [[nodiscard]] std::vector<pb::Request::KindCase> kinds() const {
    std::vector<pb::Request::KindCase> result;
    for (const auto& request : sent) result.push_back(request.kind_case());
    return result;
  }

  std::map<pb::Request::KindCase, std::function<pb::Response(const pb::Request&)>> answers;
  std::vector<pb::Request> sent;
};

}  // namespace qlm_test
