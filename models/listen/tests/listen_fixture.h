// A Listen model over a scripted engine, a microphone whose answer the test sets, and preferences
// kept in memory.
#pragma once

#include <gtest/gtest.h>

#include "models/listen/listen_model.h"
#include "platform/desktop/preferences.h"
#include "tests/support/engine/message_text.h"

namespace qlm {

// Answers each kind of request from the test's script; a kind without one is refused. A scripted
// answer that sets no status is OK.
class ListenCore final : public CoreClient {
 public:
  pb::Response call(const pb::Request& request) override {
    // Recorded before the answer is looked up, so refused requests count in `sent` as well.
    sent.push_back(request);
    const auto answer = answers.find(request.kind_case());
    pb::Response response;
    if (answer == answers.end()) {
      response.set_status(pb::Response::QLM_ERR_INVALID_ARG);
      response.mutable_error()->set_message("not scripted");
    } else {
      response = answer->second(request);
      if (response.status() == pb::Response::QLM_STATUS_UNSPECIFIED)
        response.set_status(pb::Response::QLM_OK);
    }
    // Set last, over whatever the script returned, so the reply carries its request's number.
    response.set_seq(request.seq());
    return response;
  }
  // The context object is ignored and the returned connection is empty, so a handler stays until
  // the core is destroyed. Whatever a handler refers to must outlive the last publish().
  Connection subscribeToEvents(const QObject*, EventHandler handler) override {
    handlers.push_back(std::move(handler));
    return {};
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return nullptr; }

  void refuse(pb::Request::KindCase kind) { answers.erase(kind); }
  [[nodiscard]] std::vector<pb::Request::KindCase> kinds() const {
    std::vector<pb::Request::KindCase> result;
    for (const auto& request : sent) result.push_back(request.kind_case());
    return result;
  }
  // Runs the handlers at once, in order of subscription, before returning. A handler must not
  // subscribe another, as that could move the vector being walked.
  void publish(const pb::Event& event) {
    for (const auto& handler : handlers) handler(event);
  }

  std::map<pb::Request::KindCase, std::function<pb::Response(const pb::Request&)>> answers;
  std::vector<pb::Request> sent;
  std::vector<EventHandler> handlers;
};

class TestMicrophone final : public MicrophoneAccess {
 public:
  [[nodiscard]] MicrophonePermission permission() const override { return answer; }
  // Held until grant(), so a test can look at the model while the prompt is still up.
  void requestAccess(std::function<void(bool)> done) override { asked.push_back(std::move(done)); }
  void openPrivacySettings() override { ++openedSettings; }

  // The system's prompt answered.
  void grant(bool granted) {
    // Set first, so a callback that reads permission() sees the new answer.
    answer = granted ? MicrophonePermission::granted : MicrophonePermission::denied;
    // Taken out before the calls, so a callback that asks again is kept for the next grant() and
    // does not disturb the loop.
    auto waiting = std::move(asked);
    asked.clear();
    for (auto& done : waiting) done(granted);
  }

  MicrophonePermission answer = MicrophonePermission::granted;
  std::vector<std::function<void(bool)>> asked;
  int openedSettings = 0;
};

// Parses protobuf text such as "state: STATE_DOWNLOADING progress: 0.42".
inline pb::ListenStatus listenStatus(const std::string& text) {
  return qlm_test::message<pb::ListenStatus>(text);
}

class ListenTest : public testing::Test {
 protected:
  // Answers each Listen request with the status given; `set_listen` answers its own.
  void engineSays(const std::string& status, bool enabled = false) {
    // The text and flag are captured by value, as the script runs after this method has returned.
    core.answers[pb::Request::kGetListenStatus] = [=](const pb::Request&) {
      pb::Response response;
      auto& answer = *response.mutable_get_listen_status();
      *answer.mutable_status() = listenStatus(status);
      answer.set_enabled(enabled);
      return response;
    };
    for (const auto kind : {pb::Request::kDownloadListenModels, pb::Request::kCancelListenDownload,
                            pb::Request::kImportListenModels, pb::Request::kRemoveListenModels}) {
      core.answers[kind] = [=](const pb::Request& request) {
        pb::Response response;
        const auto parsed = listenStatus(status);
        // The reply is a different message for each kind, so the same status has to go into the
        // one that matches the request.
        switch (request.kind_case()) {
          case pb::Request::kDownloadListenModels:
            *response.mutable_download_listen_models()->mutable_status() = parsed;
            break;
          case pb::Request::kCancelListenDownload:
            *response.mutable_cancel_listen_download()->mutable_status() = parsed;
            break;
          case pb::Request::kImportListenModels:
            *response.mutable_import_listen_models()->mutable_status() = parsed;
            break;
          default: *response.mutable_remove_listen_models()->mutable_status() = parsed; break;
        }
        return response;
      };
    }
  }
  // The reply follows the switch in the request, `on` when it enables Listen and `off` otherwise,
  // so one script serves a test that does both.
  void setListenAnswers(const std::string& on, const std::string& off = "state: STATE_OFF") {
    core.answers[pb::Request::kSetListen] = [=](const pb::Request& request) {
      pb::Response response;
      *response.mutable_set_listen()->mutable_status() =
          listenStatus(request.set_listen().enabled() ? on : off);
      return response;
    };
  }
  void settingsAre(const std::map<std::string, std::string>& settings) {
    core.answers[pb::Request::kGetSettings] = [=](const pb::Request&) {
      pb::Response response;
      for (const auto& [key, value] : settings)
        (*response.mutable_get_settings()->mutable_settings())[key] = value;
      return response;
    };
    // Accepted but not kept: a later get_settings still answers with the map given here. Tests
    // read what was written from `core.sent`.
    core.answers[pb::Request::kSetSettings] = [](const pb::Request&) {
      pb::Response response;
      response.mutable_set_settings();
      return response;
    };
  }
  // Takes the inside of the list_audio_inputs message, as protobuf text; an empty text means no
  // inputs.
  void inputsAre(const std::string& inputs) {
    core.answers[pb::Request::kListAudioInputs] = [=](const pb::Request&) {
      return qlm_test::message<pb::Response>("list_audio_inputs { " + inputs + " }");
    };
  }
  // Goes straight to the model and not through core.publish(), so it works whether or not the
  // model has subscribed.
  void event(const std::string& status) {
    pb::Event event;
    *event.mutable_listen_status_changed()->mutable_status() = listenStatus(status);
    model.handle(event);
  }
  int sent(pb::Request::KindCase kind) const {
    return static_cast<int>(std::ranges::count(core.kinds(), kind));
  }

  ListenCore core;
  TestMicrophone microphone;
  Preferences preferences;
  // Declared after the three objects it is given, so it is destroyed before them.
  ListenModel model{core, microphone, preferences};
};

}  // namespace qlm
