/*
 * Runs a real engine through its C interface: opens and closes it, and carries each request across
 * as serialised bytes. send() makes the call, and answered(), refused() and failed() each accept
 * one kind of outcome and throw on the others. The folders outlive close(), so reopen() starts on
 * the same library.
 */
#include "tests/support/engine/test_core.h"

#include <fmt/format.h>

#include <cstdlib>

#include "core/qlm-live/live_sender.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

std::runtime_error unexpected(const pb::Request& request, const pb::Response& response) {
  return std::runtime_error(
      fmt::format("{} was answered with {}", request.ShortDebugString(), response.ShortDebugString()));
}

}  // namespace

TestCore::TestCore(Start start) {
  if (start == Start::open) open();
}

TestCore::~TestCore() { close(); }

void TestCore::open() {
  // A test's core never announces itself on the desktop's own network; a test that runs an Avahi
  // daemon of its own names that daemon's bus first.
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quillmere-test-bus", 0);
  qlm_live::set_reply_patience(patience);
  core_ = qlm_core_create_in(root().c_str(), install_base().c_str(), QLM_ABI_VERSION);
  if (core_ == nullptr) throw std::runtime_error(qlm_last_error());
  events_ = std::make_unique<EventLog>(core_);
}

std::string TestCore::close() {
  // The log was made on this core, so it goes before the core is destroyed.
  events_.reset();
  // Leaves core_ null, so the destructor after an explicit close passes null and not a dead
  // handle.
  qlm_core_destroy(std::exchange(core_, nullptr));
  return qlm_last_error();
}

void TestCore::reopen() {
  if (const std::string lost = close(); !lost.empty()) throw std::runtime_error(lost);
  open();
}

pb::Response TestCore::send(const pb::Request& request) const {
  const std::string bytes = request.SerializeAsString();
  QlmBuf buffer{};
  const QlmStatus status =
      qlm_core_call(core_, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &buffer);
  if (status != QLM_OK) throw CallFailed(status, qlm_last_error());

  pb::Response response;
  const bool decodes = response.ParseFromArray(buffer.data, static_cast<int>(buffer.len));
  // Parsing has copied what the response needs, and releasing before the check frees the buffer
  // when decoding fails too.
  qlm_buf_release(core_, buffer);
  if (!decodes) throw std::runtime_error("the response does not decode");
  return response;
}

pb::Response TestCore::answered(const pb::Request& request) const {
  pb::Response response = send(request);
  // The two enums are different types, so their numbers are compared: a request and its answer
  // must share a field number in the protocol.
  const bool same_arm = std::to_underlying(response.kind_case()) == std::to_underlying(request.kind_case());
  if (response.status() != pb::Response::QLM_OK || !same_arm) throw unexpected(request, response);
  return response;
}

Refusal TestCore::refused(const pb::Request& request) const {
  const pb::Response response = send(request);
  if (!response.has_error() || response.kind_case() != pb::Response::KIND_NOT_SET) {
    throw unexpected(request, response);
  }
  const pb::Response::Error& error = response.error();
  return {response.status(),
          error.message(),
          error.code(),
          {error.referenced_by().begin(), error.referenced_by().end()}};
}

CallFailed TestCore::failed(const pb::Request& request) const {
  try {
    // send() runs first. If it throws CallFailed, that is caught below; if it returns, the plain
    // runtime_error made here is no CallFailed and goes on to the test.
    throw unexpected(request, send(request));
  } catch (const CallFailed& failure) {
    return failure;
  }
}

}  // namespace qlm_test
