/*
 * Drives the assistant's door from outside, as an app would, against a whole core: raw HTTP on a
 * loopback socket, JSON-RPC on top of it, and the bridge program run as a child process. The
 * helpers build on each other, from `http_exchange` through `post` and `rpc` to `call_tool`. A
 * call that needs approval blocks until it is answered, so those tests make it on another thread
 * while their own waits for the event and answers it. Further cases cover who is let in, how the
 * port is remembered, and how much scripture may leave.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "core/qlm-ffi/assistant/assistant_control.h"
#include "core/qlm-net/mcp/agent_server.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/stored_settings.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/net/held_port.h"
#include "tests/support/net/raw_socket.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A status of 0 means that no complete HTTP head came back.
struct HttpAnswer {
  unsigned status = 0;
  std::string head;
  std::string body;
};

// The last colon is the one before the port, as an earlier one belongs to the scheme. `stoi` stops
// at the first character that is not a digit, so a path after the port does no harm.
std::uint16_t port_of(const std::string& link) {
  const auto colon = link.rfind(':');
  return static_cast<std::uint16_t>(std::stoi(link.substr(colon + 1)));
}

// Reads until the connection ends, so the request should carry `Connection: close`; otherwise the
// read may last for its whole 70 seconds.
HttpAnswer http_exchange(std::uint16_t port, std::string_view bytes) {
  RawSocket socket(port);
  EXPECT_TRUE(socket.send(bytes));
  const std::string all = socket.receive_all(70s);
  HttpAnswer answer;
  const auto end = all.find("\r\n\r\n");
  // Twelve characters are the shortest useful status line: "HTTP/1.1 " takes nine, and the three
  // digits of the code follow from offset 9.
  if (all.size() < 12 || end == std::string::npos) return answer;
  answer.status = static_cast<unsigned>(std::stoi(all.substr(9, 3)));
  answer.head = all.substr(0, end);
  // Skips the four characters of the blank line that ends the head.
  answer.body = all.substr(end + 4);
  return answer;
}

// `extra` goes between the last fixed header and the blank line, so each header in it must end
// with its own line break.
HttpAnswer post(std::uint16_t port, std::string_view body, std::string_view extra = "",
                std::string_view type = "application/json") {
  return http_exchange(port, fmt::format("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: {}\r\n"
                                         "Content-Length: {}\r\nConnection: close\r\n{}\r\n{}",
                                         port, type, body.size(), extra, body));
}

// A JSON-RPC error also arrives with HTTP 200, so this check passes for one and the caller looks
// in the body. The id can stay at 1 because each call has its own connection.
json rpc(std::uint16_t port, std::string_view method, json params = json::object()) {
  const HttpAnswer answer =
      post(port, json{{"id", 1}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
  EXPECT_EQ(answer.status, 200U) << answer.body;
  return json::parse(answer.body);
}

// Returns the whole envelope. A tool that is unknown shows up under `error`; one that was reached
// but refused shows up under `result` with `isError` set.
json call_tool(std::uint16_t port, std::string_view name, json arguments = json::object()) {
  return rpc(port, "tools/call", {{"arguments", arguments}, {"name", name}});
}

// The status stays at -1 when the bridge did not exit by itself, for instance when a signal ended
// it.
struct Bridged {
  int status = -1;
  std::vector<json> lines;
};

// Runs the bridge beside this program with `input` on its standard input, to its end.
Bridged through_bridge(std::string_view url, std::string_view input, bool as_nobody = false) {
  // Found from this program's own place: a test at `build/tests/door` looks for
  // `build/bin/quillmere-mcp`.
  const std::filesystem::path bridge =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "quillmere-mcp";
  int to_child[2];
  int from_child[2];
  // Close-on-exec keeps the child from inheriting the spare pipe ends. With its own copy of the
  // writing end of its input it would never see that input end. The two ends duplicated below lose
  // the flag and stay open.
  EXPECT_EQ(::pipe2(to_child, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(from_child, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  const std::string program = bridge.string();
  const std::string link(url);
  // The array borrows the text of `program`, `link` and `setpriv`, so these are named variables
  // that last until the child has been started.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--url"),
                          const_cast<char*>(link.c_str()), nullptr};
  // Another account's program, on the same computer.
  const std::string setpriv = "/usr/bin/setpriv";
  if (as_nobody) {
    // Each word goes in at the front, so the list is built backwards. It ends up as setpriv,
    // `--reuid`, `--regid`, `--clear-groups`, and then the bridge with its own arguments.
    for (const char* word : {"--clear-groups", "--regid=65534", "--reuid=65534"}) {
      argv.insert(argv.begin(), const_cast<char*>(word));
    }
    argv.insert(argv.begin(), const_cast<char*>(setpriv.c_str()));
  }
  pid_t child = 0;
  // Starts `argv[0]` and not `program`, since setpriv comes first when another account is wanted.
  EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0) << argv[0];
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ::close(from_child[1]);
  // This process has just closed its copies of the child's ends; while it held the output's
  // writing end, the read loop below could not finish. The input is written whole before any
  // output is read, so it has to be short enough to fit in the pipe.
  EXPECT_EQ(::write(to_child[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(to_child[1]);
  std::string output;
  char buffer[65536];
  for (ssize_t n; (n = ::read(from_child[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  ::close(from_child[0]);
  Bridged bridged;
  int status = 0;
  ::waitpid(child, &status, 0);
  bridged.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::size_t start = 0;
  // A line counts once its newline has come; an unfinished last piece would not be in `lines`.
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    bridged.lines.push_back(json::parse(output.substr(start, end - start)));
  }
  return bridged;
}

class AssistantDoor : public ::testing::Test {
 protected:
  pb::AssistantStatus configure(bool enabled, std::vector<pb::AssistantPermission> permissions) {
    pb::ConfigureAssistantRequest request;
    request.set_enabled(enabled);
    for (const auto permission : permissions) request.add_permissions(permission);
    return core.call(request).status();
  }

  // Reports the door's own problem text when it does not come on, then returns the port from its
  // link.
  std::uint16_t turn_on(std::vector<pb::AssistantPermission> permissions) {
    const auto status = configure(true, std::move(permissions));
    EXPECT_EQ(status.state(), pb::ASSISTANT_STATE_ON) << status.problem();
    return port_of(status.connection_link());
  }

  TestCore core;
};

TEST_F(AssistantDoor, StartsOffAndAnswersItsStatusAndTheListOfApps) {
  const auto status = core.call(pb::GetAssistantStatusRequest()).status();
  EXPECT_EQ(status.state(), pb::ASSISTANT_STATE_OFF);
  // Reading the library is granted from the start, although the door itself is off.
  EXPECT_THAT(status.permissions(), ::testing::ElementsAre(pb::ASSISTANT_PERMISSION_READ_LIBRARY));
  EXPECT_EQ(status.connection_link(), "");
  EXPECT_EQ(core.call(pb::ListAssistantAppsRequest()).apps_size(), 0);
  EXPECT_EQ(core.refusal<pb::ConnectAssistantAppRequest>("app: 'cursor' connected: true").message,
            "Turn the assistant on first.");
  // No request 9 was ever made, and an unknown number gets the same answer as one whose wait is
  // over.
  EXPECT_EQ(
      core.refusal<pb::AnswerAssistantRequestRequest>("request: 9 answer: ASSISTANT_ANSWER_ALLOW").message,
      "That request is no longer waiting.");
}

TEST_F(AssistantDoor, ShakesHandsListsTheGrantedToolsAndWithholdsTheRest) {
  // The two odd permissions add nothing: the 26 tools counted below are as many as the bridge test
  // gets with the library permission alone.
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::AssistantPermission(9),
                                      pb::ASSISTANT_PERMISSION_UNSPECIFIED});
  const json latest = rpc(port, "initialize", {{"protocolVersion", "2025-06-18"}});
  EXPECT_EQ(latest["result"]["protocolVersion"], "2025-06-18");
  // The version the client asks for is the one it gets back, for the older one too.
  EXPECT_EQ(rpc(port, "initialize", {{"protocolVersion", "2025-03-26"}})["result"]["protocolVersion"],
            "2025-03-26");
  const std::string read_version = latest["result"]["serverInfo"]["version"];

  const json tools = rpc(port, "tools/list")["result"]["tools"];
  EXPECT_EQ(tools.size(), 26U);
  // A tool that exists but is not granted gets the same answer as one that does not exist.
  EXPECT_EQ(call_tool(port, "next")["error"]["message"], "Unknown tool: next");
  EXPECT_EQ(call_tool(port, "no_such_tool")["error"]["message"], "Unknown tool: no_such_tool");

  const json listed = call_tool(port, "list_songs");
  EXPECT_EQ(listed["result"]["isError"], false) << listed.dump();

  // The same link serves the new grant; the handshake's version tells a client the tools changed.
  const auto status =
      configure(true, {pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_EDIT_CONTENT});
  EXPECT_EQ(port_of(status.connection_link()), port);
  EXPECT_NE(rpc(port, "initialize")["result"]["serverInfo"]["version"], read_version);
  const json upsert = call_tool(port, "upsert_song", {{"song", {{"id", "42"}, {"title", "Be Thou"}}}});
  // The edit tools are granted by now, so this is no longer an unknown tool: it runs, and refuses
  // because the id is not 0.
  EXPECT_EQ(upsert["result"]["isError"], true);
  EXPECT_EQ(
      upsert["result"]["content"][0]["text"],
      "upsert_song creates only, and this call names song 42. Change an existing song with apply_edit or "
      "apply_song_text; send id 0 to create a new one.");
  // Neither reading nor editing brings the picture of the screen with it.
  const json frame = call_tool(port, "render_live_frame", {{"height", 720}});
  EXPECT_EQ(frame["error"]["message"], "Unknown tool: render_live_frame");
}

TEST_F(AssistantDoor, RefusesWhatDoesNotComeFromThisComputersOwnClients) {
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY});
  const std::string ping = R"({"id":7,"jsonrpc":"2.0","method":"ping"})";
  // Sends a request with host, headers, type and body chosen by the case; the content length
  // follows the body, so the cases differ only in what they mean to test.
  const auto with = [&](std::string_view host, std::string_view extra, std::string_view type,
                        std::string_view body) {
    return http_exchange(
        port, fmt::format("POST /mcp HTTP/1.1\r\nHost: {}\r\nContent-Type: {}\r\nContent-Length: {}\r\n"
                          "Connection: close\r\n{}\r\n{}",
                          host, type, body.size(), extra, body));
  };
  const std::string own = fmt::format("127.0.0.1:{}", port);
  struct Case {
    std::string name;
    HttpAnswer answer;
    unsigned status;
    std::string body;
  };
  // The requests are made while this list is built, so the loop below just compares. The page on
  // localhost passes the origin check and is stopped by its media type. The type is matched
  // without regard to case or parameters. The last two cases sit on either side of the nesting
  // limit: 129 levels fail to parse, while 128 parse and are then turned down for not being a
  // request.
  const std::vector<Case> cases{
      {"foreign host", with("evil.example", "", "application/json", ping), 403,
       R"({"error":"forbidden host"})"},
      {"foreign origin", with(own, "Origin: http://evil.example\r\n", "application/json", ping), 403,
       R"({"error":"forbidden origin"})"},
      {"plain text from a local page", with(own, "Origin: http://localhost:3000\r\n", "text/plain", ping),
       415, R"({"error":"unsupported media type"})"},
      {"json with parameters", with(own, "", "Application/JSON; charset=utf-8", ping), 200,
       R"({"id":7,"jsonrpc":"2.0","result":{}})"},
      {"a batch", with(own, "", "application/json", "[" + ping + "]"), 400,
       R"({"error":{"code":-32600,"message":"invalid request"},"id":null,"jsonrpc":"2.0"})"},
      {"129 levels", with(own, "", "application/json", std::string(129, '[') + std::string(129, ']')), 400,
       R"({"error":{"code":-32700,"message":"parse error"},"id":null,"jsonrpc":"2.0"})"},
      {"128 levels", with(own, "", "application/json", std::string(128, '[') + std::string(128, ']')), 400,
       R"({"error":{"code":-32600,"message":"invalid request"},"id":null,"jsonrpc":"2.0"})"},
  };
  for (const Case& one : cases) {
    EXPECT_EQ(one.answer.status, one.status) << one.name;
    EXPECT_EQ(one.answer.body, one.body) << one.name;
  }

  const HttpAnswer get =
      http_exchange(port, fmt::format("GET /mcp HTTP/1.1\r\nHost: {}\r\nConnection: close\r\n\r\n", own));
  EXPECT_EQ(get.status, 405U);
  EXPECT_THAT(get.head, ::testing::HasSubstr("Allow: POST"));

  // Too long is refused from its head, before any of the body is sent.
  RawSocket large(port);
  // One byte over the limit is the smallest length that must be refused. Only the head is sent, so
  // the 413 has to come from the declared length.
  ASSERT_TRUE(
      large.send(fmt::format("POST /mcp HTTP/1.1\r\nHost: {}\r\nContent-Type: application/json\r\n"
                             "Content-Length: {}\r\n\r\n",
                             own, qlm_net::mcp::max_body_bytes + 1)));
  EXPECT_THAT(large.receive_until("body too large", 10s), ::testing::HasSubstr("413"));

  // A half-sent request holds only its own connection.
  RawSocket half(port);
  // The doubled brace is how fmt writes a single one, so 1 byte of the promised 100 is sent.
  // `half` stays open while the ping below is answered.
  ASSERT_TRUE(
      half.send(fmt::format("POST /mcp HTTP/1.1\r\nHost: {}\r\nContent-Type: application/json\r\n"
                            "Content-Length: 100\r\n\r\n{{",
                            own)));
  EXPECT_EQ(post(port, ping).status, 200U);
}

TEST(AssistantDoorPeer, KnowsTheAccountBehindALoopbackConnection) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at 0, so the system picks a free one, and `getsockname` reads it back below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Nothing here accepts the connection. The kernel completes it from the backlog, which is enough
  // for the client to connect.
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::uint16_t port = ntohs(address.sin_port);
  RawSocket client(port);
  const qlm_net::server::Endpoint peer{"127.0.0.1", client.local_port()};
  const qlm_net::server::Endpoint local{"127.0.0.1", port};
  // Both ends of the connection belong to this process, so looking it up from either side must
  // give this account.
  EXPECT_EQ(qlm_net::mcp::socket_owner(peer, local), ::getuid());
  EXPECT_EQ(qlm_net::mcp::socket_owner(local, peer), ::getuid());
  // No connection comes from port 1 to this listener, so the answer is no owner rather than a
  // guess.
  EXPECT_EQ(qlm_net::mcp::socket_owner({"127.0.0.1", 1}, local), std::nullopt);
  ::close(listener);
}

TEST_F(AssistantDoor, AsksTheOperatorBeforeChangingTheScreen) {
  const std::uint16_t port =
      turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE});
  // The call does not return until the operator has answered, so it needs a thread of its own.
  auto denied = std::async(std::launch::async, [&] { return call_tool(port, "next"); });
  const pb::Event asked = core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  EXPECT_EQ(asked.assistant_approval_requested().summary(), "Show the next slide");
  EXPECT_EQ(core.call(pb::GetAssistantStatusRequest()).status().pending_size(), 1);
  pb::AnswerAssistantRequestRequest no;
  // The number from the event ties the answer to this call and no other.
  no.set_request(asked.assistant_approval_requested().request());
  no.set_answer(pb::ASSISTANT_ANSWER_DENY);
  EXPECT_EQ(core.call(no).status().pending_size(), 0);
  const json refused = denied.get();
  EXPECT_EQ(refused["result"]["isError"], true);
  // A denial is a tool result with an error inside, not a JSON-RPC error.
  EXPECT_EQ(refused["result"]["structuredContent"]["error"]["message"], "The operator said no.");

  // Allowed, the command runs and the engine's own answer comes back.
  auto allowed = std::async(std::launch::async, [&] { return call_tool(port, "clear_all"); });
  const pb::Event second = core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  pb::AnswerAssistantRequestRequest yes;
  yes.set_request(second.assistant_approval_requested().request());
  yes.set_answer(pb::ASSISTANT_ANSWER_ALLOW);
  (void)core.call(yes);
  const json ran = allowed.get();
  EXPECT_EQ(ran["result"]["structuredContent"]["status"], "QLM_OK") << ran.dump();

  // Turning the assistant off answers every waiting call at once.
  auto first = std::async(std::launch::async, [&] { return call_tool(port, "blank", {{"blanked", true}}); });
  auto other =
      std::async(std::launch::async, [&] { return call_tool(port, "logo", {{"logo_shown", true}}); });
  (void)core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  (void)core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  // Both events have been awaited by now, so both calls are known to be waiting when the door
  // closes. Otherwise the second could find it closed already and fail in another way.
  EXPECT_EQ(configure(false, {}).state(), pb::ASSISTANT_STATE_OFF);
  for (auto* waiting : {&first, &other}) {
    const json answer = waiting->get();
    EXPECT_EQ(answer["result"]["structuredContent"]["error"]["message"], "The assistant was turned off.");
  }
}

TEST_F(AssistantDoor, QuittingWithACallWaitingEndsAtOnce) {
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_RUN_SERVICE});
  auto waiting = std::async(std::launch::async, [&] { return call_tool(port, "next"); });
  (void)core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  // The clock starts once the event has shown that the call is waiting.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(core.close(), "");
  // Ten seconds is well under the 70 the client is ready to wait, so a close that sat out a long
  // wait would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  // The caller still gets a proper answer and not a dropped connection.
  const json answer = waiting.get();
  EXPECT_EQ(answer["result"]["structuredContent"]["error"]["message"], "The assistant was turned off.");
}

TEST_F(AssistantDoor, BindsAnotherPortWhenTheFirstIsBusyAndTriesItFirstNextTime) {
  // The port the door remembers is held by another program. So is the usual one, where this test
  // can hold it; where it cannot, a door of a test running beside this one has it, which does as
  // well. The remembered one lies below the range the system hands out, so nobody takes it by chance.
  const std::uint16_t remembered = port_the_system_never_hands_out();
  ASSERT_EQ(core.close(), "");
  // Changed while the core is closed, so it reads this port when it opens again.
  change_stored_settings(core, [&](qlm_store::Settings& settings) { settings.assistant.port = remembered; });
  core.open();
  // Held until the test ends, so the remembered port is still busy when the door comes on the
  // second time.
  std::optional<PortHeld> held(std::in_place, remembered);
  ASSERT_TRUE(held->holds());
  const PortHeld usual(qlm_ffi::assistant::default_port);

  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY});
  EXPECT_NE(port, remembered);
  EXPECT_NE(port, 0);
  EXPECT_EQ(configure(false, {}).state(), pb::ASSISTANT_STATE_OFF);
  core.reopen();
  // Getting the same port after a restart shows that the new one was stored in place of the busy
  // one.
  EXPECT_EQ(turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY}), port);
  EXPECT_EQ(configure(false, {}).state(), pb::ASSISTANT_STATE_OFF);
  // Closed first, so the settings are read once the core has finished with them.
  ASSERT_EQ(core.close(), "");
  EXPECT_EQ(stored_settings(core).assistant.port, port);
}

TEST_F(AssistantDoor, AnotherAccountsProgramIsRefusedBeforeAnythingIsRead) {
  // Only root can start a program under another account, so elsewhere the test is skipped, not
  // failed.
  if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv")) {
    GTEST_SKIP() << "running a program as another account needs root and setpriv";
  }
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY});
  const std::string link = fmt::format("http://127.0.0.1:{}/mcp", port);
  const Bridged other =
      through_bridge(link, "{\"id\":3,\"jsonrpc\":\"2.0\",\"method\":\"tools/list\"}\n", true);
  // The refusal comes at the HTTP level, and the bridge turns it into a JSON-RPC error that its
  // app can show.
  ASSERT_EQ(other.lines.size(), 1U);
  EXPECT_EQ(other.lines[0]["error"]["message"],
            "Quillmere's AI assistant could not answer (HTTP 403: forbidden peer)");
  // This account's programs are still served.
  const Bridged own = through_bridge(link, "{\"id\":3,\"jsonrpc\":\"2.0\",\"method\":\"ping\"}\n");
  ASSERT_EQ(own.lines.size(), 1U);
  EXPECT_EQ(own.lines[0]["result"], json::object());
}

TEST_F(AssistantDoor, AWholeChapterRunsToItsLastVerse) {
  install_bibles(core);
  // The shell is given the mark for "to the chapter's end"; an assistant the verse itself.
  const auto marked = core.call<pb::ParseReferenceRequest>("text: 'John 3'");
  ASSERT_EQ(marked.references_size(), 1);
  // Checked with ASSERT because the second half proves nothing unless the engine gives the mark in
  // the first place.
  ASSERT_EQ(marked.references(0).to_verse(), 65535U);
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY});
  const json parsed = call_tool(port, "parse_reference", {{"text", "John 3"}});
  const json last = parsed["result"]["structuredContent"]["parse_reference"]["references"][0]["to_verse"];
  // The same text asked through the door: 65535 has been replaced by the chapter's real last
  // verse.
  EXPECT_EQ(last, 36) << parsed.dump();
}

TEST_F(AssistantDoor, AnAppReachesTheDoorThroughTheBridge) {
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY});
  const std::string link = fmt::format("http://127.0.0.1:{}/mcp", port);
  // Four lines go in and two answers come out: the notification expects none and the blank line is
  // passed over. The last line has no newline and must still be answered when the input ends.
  const Bridged bridged = through_bridge(link,
                                         "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"initialize\",\"params\":"
                                         "{\"protocolVersion\":\"2025-03-26\"}}\n"
                                         "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"
                                         "   \n"
                                         "{\"id\":2,\"jsonrpc\":\"2.0\",\"method\":\"tools/list\"}");
  EXPECT_EQ(bridged.status, 0);
  ASSERT_EQ(bridged.lines.size(), 2U);
  EXPECT_EQ(bridged.lines[0]["result"]["protocolVersion"], "2025-03-26");
  EXPECT_EQ(bridged.lines[1]["result"]["tools"].size(), 26U);

  // A port held but not listening: nothing answers there, whatever else runs on this computer.
  const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string nowhere = fmt::format("http://127.0.0.1:{}/mcp", ntohs(address.sin_port));
  // The empty object has no id to answer to, so one line is expected back and not two.
  const Bridged off = through_bridge(nowhere, "{\"id\":7,\"jsonrpc\":\"2.0\",\"method\":\"ping\"}\n{}\n");
  ASSERT_EQ(off.lines.size(), 1U);
  // The bridge makes this error itself, and must repeat the request's id so that the app can match
  // it to its call.
  EXPECT_EQ(off.lines[0]["id"], 7);
  EXPECT_EQ(off.lines[0]["error"]["code"], -32000);
  EXPECT_EQ(off.lines[0]["error"]["message"], "Quillmere isn't running, or its AI assistant is off");
  EXPECT_EQ(off.lines[0]["error"]["data"]["url"], nowhere);
  ::close(closed);
}

}  // namespace
}  // namespace qlm_test

namespace qlm_test {
namespace {

// Scripture reaches an assistant only as far as its translation's terms let it be exported.
TEST(AssistantRelease, HoldsBackScriptureThatTheTranslationsTermsDoNotLetLeave) {
  // Started closed so that both translations are on disk before the core opens.
  TestCore core(TestCore::Start::closed);
  std::filesystem::create_directories(core.root() / "bibles");
  // Three verses of John 3, one more than the capped translation allows in one export.
  qlm_search::VerseTexts verses;
  for (unsigned verse = 1; verse <= 3; ++verse)
    verses[*qlm_domain::VerseKey::make(43, 3, verse)] = "Words of grace";
  qlm_search::write_bible(core.root() / "bibles" / "den.qlmbible",
                          {{"code", "den"}, {"name", "Denied"}, {"export", "deny"}}, verses);
  qlm_search::write_bible(core.root() / "bibles" / "cap.qlmbible",
                          {{"code", "cap"}, {"name", "Capped"}, {"print_verse_cap", "2"}}, verses);
  core.open();
  pb::ConfigureAssistantRequest on;
  on.set_enabled(true);
  on.add_permissions(pb::ASSISTANT_PERMISSION_READ_LIBRARY);
  const auto status = core.call(on).status();
  ASSERT_EQ(status.state(), pb::ASSISTANT_STATE_ON) << status.problem();
  const std::uint16_t port = port_of(status.connection_link());

  // The passage starts at verse 1, so `to` is also the number of verses asked for.
  const auto passage = [&](std::string_view code, unsigned to) {
    return call_tool(
        port, "get_passage",
        {{"reference",
          {{"translation", code}, {"book", 43}, {"chapter", 3}, {"from_verse", 1}, {"to_verse", to}}}});
  };
  // One verse is already too many for a translation that denies export. With a cap of 2, two
  // verses pass and three do not, so the cap itself is allowed.
  const struct {
    std::string_view code;
    unsigned to;
    std::string refusal;  // empty when the verses may go
  } cases[] = {
      {"den", 1,
       "Quillmere cannot send this to an assistant: DEN's licence lets it be shown, but not exported or "
       "printed"},
      {"cap", 2, ""},
      {"cap", 3,
       "Quillmere cannot send this to an assistant: CAP's licence allows 2 verses in one export, and this "
       "has 3"},
  };
  for (const auto& each : cases) {
    const json answer = passage(each.code, each.to);
    // An empty `refusal` stands for a passage that must come through, so the flag is expected to
    // be its opposite.
    EXPECT_EQ(answer["result"]["isError"], !each.refusal.empty()) << each.code << " " << answer.dump();
    if (!each.refusal.empty())
      EXPECT_EQ(answer["result"]["structuredContent"]["error"]["message"], each.refusal) << answer.dump();
  }
}

}  // namespace
}  // namespace qlm_test
