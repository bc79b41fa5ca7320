/*
 * Checks the reply reader on fixed texts, without a socket. Bodies and failures go through
 * parse_reply, where the exact failure text is compared, while the event stream case builds a
 * Reply by hand and gives it to messages_of.
 */
#include "bridge/reply.h"

#include <gtest/gtest.h>

namespace {

using quillmere_mcp::parse_reply;
using quillmere_mcp::Reply;

// Gives an empty string when the reply was read, so an unexpected success fails the comparison.
std::string failure_of(std::string_view raw) {
  const auto read = parse_reply(raw);
  return read.index() == 1 ? std::get<1>(read) : "";
}

TEST(BridgeReply, ReadsSizedChunkedAndUnboundedBodies) {
  const struct {
    std::string_view raw;
    unsigned status;
    std::string_view body;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", 200, "abc"},
      {"HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", 200, "abcde"},
      // A size line without an extension was once read to the end of the reply, and refused.
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n", 200, "0123456789"},
      {"HTTP/1.0 403 Forbidden\r\n\r\nuntil the end", 403, "until the end"},
  };
  for (const auto& one : cases) {
    const auto read = parse_reply(one.raw);
    // Stops here on a failure, because std::get below would throw on the wrong alternative.
    ASSERT_EQ(read.index(), 0U) << one.raw;
    EXPECT_EQ(std::get<Reply>(read).status, one.status);
    EXPECT_EQ(std::get<Reply>(read).body, one.body);
  }
}

TEST(BridgeReply, RefusesRepliesThatAreCutShortOrMalformed) {
  EXPECT_EQ(failure_of("HTTP/1.1 200 OK\r\n"), "the reply had no end of headers");
  EXPECT_EQ(failure_of("SIP/2.0 200 OK\r\n\r\n"), "the reply had no status line");
  EXPECT_EQ(failure_of("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"),
            "the reply was shorter than its Content-Length");
  EXPECT_EQ(failure_of("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"), "a chunk size was not hex");
  EXPECT_EQ(failure_of("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc\r\n0\r\n\r\n"),
            "a chunk was cut short");
  // A size near 2^64 once wrapped round to nothing, and the reader looped on the same chunk for ever.
  EXPECT_EQ(failure_of("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffe\r\nabc\r\n"),
            "a chunk was cut short");
  // This size plus 2 wraps round to 1 instead of 0.
  EXPECT_EQ(failure_of("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\nabc\r\n"),
            "a chunk was cut short");
}

TEST(BridgeReply, TakesEachEventsDataFromAnEventStream) {
  Reply reply;
  reply.content_type = "text/event-stream; charset=utf-8";
  // Four events: the first joins two data lines into one object, the second is a comment without
  // data, the third is not JSON, and the last has no empty line after it. The first and last give
  // values.
  reply.body = "event: message\r\ndata: {\"a\":\r\ndata: 1}\r\n\r\n: a comment\n\ndata: not json\n\ndata: [2]";
  const auto messages = quillmere_mcp::messages_of(reply);
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[0]["a"], 1);
  EXPECT_EQ(messages[1][0], 2);
}

}  // namespace
