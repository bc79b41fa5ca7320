// A church planning server of the test's own on loopback, over the scripted HTTPS server. It gives
// this computer a link code (a key id and a secret), and for every request checks the MAC, the
// time, the Content-Type and that the body's "op" matches the path; a request that fails a check
// is answered 401 or 400 and counted. It serves "gatherings/pull" from scripted gatherings with a
// version, and answers "unchanged" when the version sent matches; "songs/index" counts the songs it
// added and updated; "live/publish" and "live/log" keep what they were sent. Any route can be
// scripted instead with a reply of any kind. While it lives, TLS trusts its authority.
// Methods may be called from any thread.
#pragma once

#include <sodium.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/clock.h"
#include "core/qlm-base/json/json.h"
#include "tests/support/net/https_test_server.h"

namespace qlm_test::net {

class ChurchServer {
 public:
  static constexpr std::string_view key_id = "laptop-7";
  // Requests whose "ts" is further than this from the server's clock are refused.
  static constexpr std::int64_t clock_window = 300;

  ChurchServer() : trust_(server_.authority()) {
    secret_.resize(32);
    randombytes_buf(secret_.data(), secret_.size());
    for (const auto name : {"gatherings/pull", "songs/index", "live/publish", "live/log"}) {
      server_.route(
          std::string("/sync/v1/") + name,
          [this, name = std::string(name)](const RecordedRequest& request) { return answer(name, request); });
    }
  }
  ChurchServer(const ChurchServer&) = delete;
  ChurchServer& operator=(const ChurchServer&) = delete;
  // The routes read and write the members below the server, which go first: a request still being
  // answered, or a stalled one, must have ended before they do.
  ~ChurchServer() { server_.stop(); }

  [[nodiscard]] std::string address() const { return server_.url(""); }
  [[nodiscard]] std::string link_code() const {
    return std::string(key_id) + ":" + qlm_base::base64url_encode(secret_);
  }
  [[nodiscard]] HttpsTestServer& https() { return server_; }

  // The gatherings a pull answers: a JSON array, their version and the member link.
  void set_gatherings(std::string version, std::string gatherings, std::string code = "HOPE-42",
                      std::string url = "https://elsewhere.example/x") {
    const std::lock_guard lock(mutex_);
    version_ = std::move(version);
    gatherings_ = std::move(gatherings);
    code_ = std::move(code);
    url_ = std::move(url);
  }

  // Answers this route ("gatherings/pull") with `reply` instead, checks and all, until cleared.
  void script(const std::string& name, Reply reply) {
    const std::lock_guard lock(mutex_);
    scripted_[name] = std::move(reply);
  }
  void clear_script(const std::string& name) {
    const std::lock_guard lock(mutex_);
    scripted_.erase(name);
    held_.erase(name);
  }
  // Holds this route's answers at `hold` once `after` bytes of their body are out, until cleared.
  void hold(const std::string& name, std::shared_ptr<Hold> hold, std::uint64_t after) {
    const std::lock_guard lock(mutex_);
    held_[name] = {std::move(hold), after};
  }

  // The bodies that passed the checks, by route, in order.
  [[nodiscard]] std::vector<qlm_base::Json> bodies(const std::string& name) const {
    const std::lock_guard lock(mutex_);
    const auto found = bodies_.find(name);
    return found == bodies_.end() ? std::vector<qlm_base::Json>{} : found->second;
  }
  [[nodiscard]] std::size_t count(const std::string& name) const { return server_.count("/sync/v1/" + name); }
  [[nodiscard]] std::size_t refused() const { return refused_.load(); }
  [[nodiscard]] std::uint64_t added() const { return added_.load(); }
  [[nodiscard]] std::uint64_t updated() const { return updated_.load(); }

 private:
  Reply answer(const std::string& name, const RecordedRequest& request) {
    auto body = checked(name, request);
    if (!body) {
      ++refused_;
      return *body.error_reply;
    }
    std::optional<Reply> scripted;
    std::optional<std::pair<std::shared_ptr<Hold>, std::uint64_t>> held;
    {
      const std::lock_guard lock(mutex_);
      bodies_[name].push_back(*body.value);
      if (const auto found = scripted_.find(name); found != scripted_.end()) scripted = found->second;
      if (const auto found = held_.find(name); found != held_.end()) held = found->second;
    }
    Reply reply = scripted                     ? *scripted
                  : name == "gatherings/pull" ? pull(*body.value)
                  : name == "songs/index"     ? index(*body.value)
                                              : Reply::text(R"({"status":"ok"})");
    if (held) std::tie(reply.hold, reply.hold_after) = *held;
    return reply;
  }

  struct Checked {
    std::optional<qlm_base::Json> value;
    std::optional<Reply> error_reply;
    explicit operator bool() const { return value.has_value(); }
  };

  Checked checked(const std::string& name, const RecordedRequest& request) const {
    const auto refuse = [](int status, std::string why) {
      return Checked{std::nullopt, Reply::text(why, status)};
    };
    if (request.method != "POST") return refuse(405, "POST only");
    if (request.header("Content-Type") != "application/json")
      return refuse(400, "Content-Type must be application/json");
    const auto outer = qlm_base::parse_json(request.body);
    if (!outer || !outer->is_object() || !(*outer)["body"].is_string() || !(*outer)["mac"].is_string()) {
      return refuse(400, "a body and a mac, please");
    }
    const std::string text = (*outer)["body"].get<std::string>();
    const auto mac = qlm_base::base64url_decode((*outer)["mac"].get<std::string>());
    if (!mac || mac->size() != crypto_auth_hmacsha256_BYTES ||
        crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                                      reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                      reinterpret_cast<const unsigned char*>(secret_.data())) != 0) {
      return refuse(401, "bad mac");
    }
    auto inner = qlm_base::parse_json(text);
    if (!inner || !inner->is_object()) return refuse(400, "the body is not JSON");
    if (qlm_base::member(*inner, "machine_key") != std::string(key_id)) return refuse(401, "unknown machine");
    const auto ts = qlm_base::as_i64(qlm_base::member(*inner, "ts"));
    if (!ts || std::llabs(*ts - qlm_base::unix_seconds()) > clock_window) return refuse(401, "stale ts");
    static const std::map<std::string, std::string> ops{{"gatherings/pull", "sync_pull"},
                                                        {"songs/index", "songs_index"},
                                                        {"live/publish", "live_publish"},
                                                        {"live/log", "run_log"}};
    if (qlm_base::member(*inner, "op") != ops.at(name)) return refuse(400, "op does not match the path");
    return Checked{std::move(*inner), std::nullopt};
  }

  Reply pull(const qlm_base::Json& body) {
    const std::lock_guard lock(mutex_);
    std::string link =
        R"({"code":)" + qlm_base::Json(code_).dump() + R"(,"url":)" + qlm_base::Json(url_).dump() + "}";
    const bool same = qlm_base::member(body, "version") == version_;
    if (same) {
      return Reply::text(R"({"status":"unchanged","version":)" + qlm_base::Json(version_).dump() +
                         R"(,"member_link":)" + link + "}");
    }
    return Reply::text(R"({"status":"ok","version":)" + qlm_base::Json(version_).dump() +
                       R"(,"gatherings":)" + gatherings_ + R"(,"member_link":)" + link + "}");
  }

  Reply index(const qlm_base::Json& body) {
    std::uint64_t added = 0;
    std::uint64_t updated = 0;
    {
      const std::lock_guard lock(mutex_);
      for (const auto& song : qlm_base::member(body, "songs")) {
        const std::string id = qlm_base::member(song, "library_id").get<std::string>();
        const std::string dumped = song.dump();
        const auto found = songs_.find(id);
        if (found == songs_.end()) {
          ++added;
        } else if (found->second != dumped) {
          ++updated;
        }
        songs_[id] = dumped;
      }
    }
    added_ += added;
    updated_ += updated;
    return Reply::text(R"({"status":"ok","added":)" + std::to_string(added) + R"(,"updated":)" +
                       std::to_string(updated) + "}");
  }

  HttpsTestServer server_;
  TrustAuthority trust_;
  std::string secret_;
  mutable std::mutex mutex_;
  std::string version_ = "v0";
  std::string gatherings_ = "[]";
  std::string code_ = "HOPE-42";
  std::string url_ = "https://elsewhere.example/x";
  std::map<std::string, Reply> scripted_;
  std::map<std::string, std::pair<std::shared_ptr<Hold>, std::uint64_t>> held_;
  std::map<std::string, std::vector<qlm_base::Json>> bodies_;
  std::map<std::string, std::string> songs_;
  std::atomic<std::size_t> refused_ = 0;
  std::atomic<std::uint64_t> added_ = 0;
  std::atomic<std::uint64_t> updated_ = 0;
};

}  // namespace qlm_test::net
