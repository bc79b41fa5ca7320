// The door's replies as the assistant's bridge reads them: the HTTP head, a sized, chunked or
// unbounded body, and the JSON-RPC messages in it, plain or as an event stream.
#include "bridge/reply.h"

#include "tests/fuzz/support/fuzzing.h"

int LLVMFuzzerInitialize(int*, char***) {
  qlm_fuzz::add_seed("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 30\r\n\r\n"
                     R"({"jsonrpc":"2.0","id":1,"r":1})");
  qlm_fuzz::add_seed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: text/event-stream\r\n\r\n"
                     "19\r\ndata: {\"jsonrpc\":\"2.0\"}\n\n\r\n0\r\n\r\n");
  qlm_fuzz::add_seed("HTTP/1.1 202 Accepted\r\n\r\n");
  qlm_fuzz::add_seed("HTTP/1.0 403 Forbidden\r\n\r\n{\"error\":\"no\"}");
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto raw = qlm_fuzz::bytes_of(data, size);
  const auto read = quillmere_mcp::parse_reply(raw);
  if (const auto* refused = std::get_if<std::string>(&read)) {
    if (refused->empty()) std::abort();  // every refusal says why
    return 0;
  }
  const auto& reply = std::get<quillmere_mcp::Reply>(read);
  // Nothing is made up: the body is never longer than what came after the head.
  if (reply.status < 100 || reply.status > 999 || reply.body.size() > raw.size()) std::abort();
  (void)quillmere_mcp::messages_of(reply);
  return 0;
}
