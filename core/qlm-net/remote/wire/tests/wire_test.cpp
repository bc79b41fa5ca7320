/*
 * Pins the exact bytes of the remote's messages in both directions. Frames from a phone are built
 * by hand here and given to parse_from_phone, while the computer's frames are compared with
 * literal bytes, so a change of layout on either side shows up. The refusal lists hold input that
 * must give nothing.
 */
#include <gtest/gtest.h>

#include "core/qlm-net/remote/wire/wire.h"

namespace qlm_net::remote::wire {
namespace {

// Kind byte 1, the id in four bytes with the highest first, then the serialized request. Id 7
// gives 01 00 00 00 07.
std::string call_frame(std::uint32_t id, const pb::Request& request) {
  std::string frame(1, '\x01');
  for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((id >> shift) & 0xff);
  return frame + request.SerializeAsString();
}

std::string control_frame(std::string_view json) { return "\x05" + std::string(json); }

TEST(RemoteWire, ReadsAHelloStrictly) {
  const auto full = parse_hello(R"({"name":"Anna's phone","person":"Anna","code":"123456","extra":[1]})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->name, "Anna's phone");
  EXPECT_EQ(full->person, "Anna");
  EXPECT_EQ(full->code, "123456");
  // Space around the object is allowed, and a null "person" counts the same as an absent one.
  const auto plain = parse_hello(R"( {"person":null,"name":"B"} )");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->person, std::nullopt);
  EXPECT_EQ(plain->code, std::nullopt);

  // In turn: no name, a name given twice, a name and a code that are numbers, trailing text, an
  // array, nothing at all, and a byte that is not UTF-8.
  for (const std::string_view bad : {R"({"person":"A"})", R"({"name":"A","name":"B"})", R"({"name":7})",
                                     R"({"name":"A","code":123456})", R"({"name":"A"} x)", R"(["name"])", "",
                                     "\xff"}) {
    EXPECT_FALSE(parse_hello(bad)) << bad;
  }
}

TEST(RemoteWire, WritesWelcomeAndStateCompactlyInTheirKeyOrder) {
  EXPECT_EQ(Welcome::admitted("Hall").to_bytes(), R"({"ok":true,"machine":"Hall"})");
  EXPECT_EQ(Welcome::refused("Scan the code.").to_bytes(), R"({"ok":false,"reason":"Scan the code."})");

  State state;
  // A fresh state writes its missing driver as null and its empty list as [], but leaves "hotspot"
  // out altogether.
  EXPECT_EQ(state.to_bytes(), R"({"t":"state","you":"watcher","driver":null,"asks":[],"ways":{"ble":false,"relay":false}})");
  state.driving = true;
  state.driver = PhoneView{"00aa", "A", std::nullopt};
  state.asks = {PhoneView{"00bb", "B", "Ben"}};
  state.joins_hotspot = true;
  state.relay = true;
  EXPECT_EQ(state.to_bytes(),
            R"({"t":"state","you":"driver","driver":{"id":"00aa","name":"A","person":null},)"
            R"("asks":[{"id":"00bb","name":"B","person":"Ben"}],"hotspot":true,"ways":{"ble":false,"relay":true}})");
}

TEST(RemoteWire, ReadsCallsWithTheirIdsAndAnEmptyRequest) {
  pb::Request request;
  request.set_seq(9);
  request.mutable_next();
  // The largest id has every bit set, so a lost or sign-extended byte would be noticed.
  for (const std::uint32_t id : {0u, 7u, 4294967295u}) {
    const auto frame = parse_from_phone(call_frame(id, request));
    ASSERT_TRUE(frame);
    const auto& call = std::get<Call>(*frame);
    EXPECT_EQ(call.id, id);
    EXPECT_EQ(call.request.seq(), 9u);
    EXPECT_TRUE(call.request.has_next());
  }
  // The length is given because the literal holds zero bytes. Five bytes are the shortest call: an
  // empty body is a valid protobuf message with no field set.
  const auto empty = parse_from_phone(std::string("\x01\0\0\0\x01", 5));
  ASSERT_TRUE(empty);
  EXPECT_EQ(std::get<Call>(*empty).request.kind_case(), pb::Request::KIND_NOT_SET);
}

TEST(RemoteWire, ReadsTheFourControlsWhateverTheOrderOfTheirKeys) {
  const auto control = [](std::string_view json) { return std::get<ControlIn>(*parse_from_phone(control_frame(json))); };
  EXPECT_TRUE(std::holds_alternative<Ask>(control(R"({"x":1,"t":"ask"})")));
  EXPECT_TRUE(std::holds_alternative<Release>(control(R"({"t":"release"})")));
  EXPECT_EQ(std::get<Hand>(control(R"({"to":"00aa","t":"hand"})")).to, "00aa");
  const auto hotspot = std::get<Hotspot>(control(R"({"t":"hotspot","wifi":"Phone","pass":"secret"})"));
  EXPECT_EQ(hotspot.wifi, "Phone");
  EXPECT_EQ(hotspot.pass, "secret");
}

TEST(RemoteWire, GivesNothingForAnyOtherFrame) {
  // A call of four bytes lacks the end of its id. Kinds 2, 3 and 4 belong to the computer and are
  // refused when a phone sends them. Among the controls are missing members, wrong types, a
  // repeated key and an unknown tag.
  const std::string refused[] = {
      "",
      std::string("\x01\0\0\0", 4),
      std::string("\x01\0\0\0\x01\xff\xff", 7),  // not a Request
      std::string("\x00", 1),
      "\x02\0\0\0\x01",
      "\x03\0\0\0\x01no",
      "\x04",
      "\x06{}",
      "\xff",
      control_frame(R"({"t":"hand"})"),
      control_frame(R"({"t":"ask"} x)"),
      control_frame(R"({"t":"fly"})"),
      control_frame(R"({"t":"ask","t":"ask"})"),
      control_frame(R"({"t":"hotspot","wifi":"A"})"),
      control_frame(R"({"t":"hotspot","wifi":"A","pass":5})"),
      control_frame(R"({"t":1})"),
      control_frame("[]"),
      control_frame("not json"),
  };
  for (const std::string& frame : refused) EXPECT_FALSE(parse_from_phone(frame)) << testing::PrintToString(frame);
}

TEST(RemoteWire, WritesTheComputersFramesWithTheIdBigEndian) {
  pb::Response response;
  response.set_seq(3);
  // Four different id bytes make any other byte order visible.
  const std::string answer = reply(0x01020304, response);
  EXPECT_EQ(answer.substr(0, 5), "\x02\x01\x02\x03\x04");
  pb::Response read;
  ASSERT_TRUE(read.ParseFromString(answer.substr(5)));
  EXPECT_EQ(read.seq(), 3u);
  // One kind byte, four of id and three of text make 8; the explicit length keeps the zero bytes.
  EXPECT_EQ(refusal(255, "No."), std::string("\x03\0\0\0\xffNo.", 8));
  // The literal is split because "\x04abc" would read a, b and c as further hex digits.
  EXPECT_EQ(event("abc"), "\x04" "abc");
  EXPECT_EQ(control("{}"), "\x05{}");
}

}  // namespace
}  // namespace qlm_net::remote::wire
