/*
 * Pins the bytes of a stored document: a 16-byte header, then a protobuf wrapper around the
 * payload. Faults are matched by their full sentences.
 */
#include "core/qlm-store/document/codec.h"

#include "tests/support/store/store_fixture.h"

namespace qlm_store {
namespace {

using namespace std::string_literals;

std::string song_file(const std::string& body) { return Header{1, 1}.to_bytes() + body; }

Stored<pb::SongDocument> decode(const std::string& bytes) {
  return decode_document<pb::SongDocument>(bytes, "file");
}

TEST(DocumentCodec, TheHeaderIsMagicThenVersionThenKind) {
  // Eight bytes of magic, then version 1 and kind 2 as four little-endian bytes each. The s suffix
  // keeps the zeros from ending the string.
  EXPECT_EQ(encode_document(Stored<pb::ShowDocument>{}), "QLMDOC\0\0\1\0\0\0\2\0\0\0"s);
  EXPECT_FALSE(decode(Header{0, 1}.to_bytes()).has_payload());
}

TEST(DocumentCodec, EachFaultIsRefusedWithItsSentence) {
  // The order of checks shows here: the JSON text has 17 bytes, so it passes the length check and
  // fails on the magic, and version 2 is refused before the unknown kind 99.
  const std::pair<std::string, std::string> cases[] = {
      {song_file("").substr(0, 15), "file: 15 bytes is shorter than the 16-byte header: database is corrupt"},
      {R"({"title":"Grace"})", "not a Quillmere document (magic is [7b, 22, 74, 69, 74, 6c, 65, 22])"},
      {Header{2, 99}.to_bytes(), "document is at format version 2, this build knows 1; upgrade Quillmere"},
      {Header{1, 0}.to_bytes(), "unknown document kind 0"},
      {Header{1, 2}.to_bytes(), "header says qlmshow (2), asked for qlmsong (1)"},
      {song_file("\x12\x05x"), "payload does not decode: field runs past the end of the message at byte 2"},
      {song_file("\x18\x80"), "payload does not decode: varint runs past the end of the message at byte 1"},
      {song_file("\x1b\x1c"),
       "payload is malformed: unsupported wire type (groups are proto2 and are refused) at byte 0"},
  };
  for (const auto& [bytes, sentence] : cases) EXPECT_THAT([&] { decode(bytes); }, fails_with(sentence));
}

TEST(DocumentCodec, UnknownFieldsSurviveOnTheWrapperOnlyAndNeverDouble) {
  const std::string on_wrapper = "\x1a\x03new\x20\x07";
  const std::string in_payload = "\xf8\x07\x01";
  // The payload's five bytes are one known field and the unknown field 127. Saving leaves two;
  // three rounds would expose any doubling.
  std::string bytes = song_file(on_wrapper + "\x12\x05\x08\x09" + in_payload);
  for (int save = 0; save < 3; ++save) {
    bytes = encode_document(decode(bytes));
    EXPECT_EQ(bytes, song_file("\x12\x02\x08\x09" + on_wrapper));
  }
}

}  // namespace
}  // namespace qlm_store
