/*
 * Checks that bytes of a stored document can be searched for references, renumbered and digested,
 * given only the DocKind that says how to read them. The `wrapper` helper turns text format into
 * the serialized bytes that the functions take. Results are tested or dereferenced before use
 * because these functions can answer an error instead of a value.
 */
#include "core/qlm-store/collection/refs.h"

#include <gmock/gmock.h>
#include <google/protobuf/text_format.h>

namespace qlm_store::collection {
namespace {

template <typename Wrapper>
std::string wrapper(const std::string& text) {
  Wrapper message;
  // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
  // function returns a string.
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message.SerializeAsString();
}

TEST(CollectionRefs, APlaylistNamesItsThemeThenEachItemOnce) {
  const auto playlist = wrapper<pb::PlaylistDocument>(R"(playlist { id: 3 theme: 7
      items { song { song: 11 } } items { passage { passage: 12 } } items { song { song: 11 } } })");
  const auto refs = references(DocKind::Playlist, playlist);
  ASSERT_TRUE(refs);
  EXPECT_EQ(*refs, (std::vector<Ref>{{LibraryKind::Theme, 7}, {LibraryKind::Song, 11}, {LibraryKind::Passage, 12}}));
  EXPECT_EQ(references(DocKind::Song, wrapper<pb::SongDocument>("song { id: 1 }"))->size(), 0U);
}

TEST(CollectionRefs, RewriteRenumbersEveryOccurrenceAndKeepsWhatItDoesNotKnow) {
  // Field 99 of the payload is not in the schema.
  std::string playlist = wrapper<pb::PlaylistDocument>(
      R"(playlist { id: 3 theme: 7 items { song { song: 11 } } items { song { song: 11 } } })");
  pb::PlaylistDocument with_unknown;
  ASSERT_TRUE(with_unknown.ParseFromString(playlist));
  // The unknown field goes inside the playlist, not beside it in the wrapper.
  with_unknown.mutable_playlist()->GetReflection()->MutableUnknownFields(with_unknown.mutable_playlist())
      ->AddVarint(99, 5);
  playlist = with_unknown.SerializeAsString();

  int calls = 0;
  const auto rewritten = rewrite(DocKind::Playlist, playlist, 42, [&](std::uint64_t id, LibraryKind kind) {
    ++calls;
    return kind == LibraryKind::Song ? std::optional<std::uint64_t>(id + 100) : std::nullopt;
  });
  ASSERT_TRUE(rewritten);
  // One call for theme 7 and one for each of the two items naming song 11, so repeats are not
  // merged as `references` merges them. The theme's empty answer leaves 7 as it was.
  EXPECT_EQ(calls, 3);
  pb::PlaylistDocument back;
  ASSERT_TRUE(back.ParseFromString(*rewritten));
  EXPECT_EQ(back.playlist().id(), 42U);
  EXPECT_EQ(back.playlist().theme(), 7U);
  EXPECT_EQ(back.playlist().items(1).song().song(), 111U);
  EXPECT_EQ(back.playlist().GetReflection()->GetUnknownFields(back.playlist()).field_count(), 1);
  // The two inputs differ only in field 99, so an unknown field does not alter the digest.
  EXPECT_EQ(*payload_digest(DocKind::Playlist, playlist),
            *payload_digest(DocKind::Playlist, wrapper<pb::PlaylistDocument>(
                R"(playlist { id: 3 theme: 7 items { song { song: 11 } } items { song { song: 11 } } })")));
}

TEST(CollectionRefs, TheDigestIgnoresIdAndMetaButNotContent) {
  const auto a = wrapper<pb::SongDocument>(R"(meta { created_by_version: 1 } song { id: 5 title: "Grace" })");
  const auto b = wrapper<pb::SongDocument>(R"(meta { created_by_version: 1 saved_at_ns: 9 } song { id: 9 title: "Grace" })");
  const auto c = wrapper<pb::SongDocument>(R"(song { id: 5 title: "Grace!" })");
  EXPECT_EQ(*payload_digest(DocKind::Song, a), *payload_digest(DocKind::Song, b));
  EXPECT_NE(*payload_digest(DocKind::Song, a), *payload_digest(DocKind::Song, c));
  EXPECT_EQ(*payload_id(DocKind::Song, b), 9U);
  // Empty bytes are a valid protobuf message with nothing set, hence id 0 and no error.
  EXPECT_EQ(*payload_id(DocKind::Song, ""), 0U);
  // Tag 0x12 opens field 2 as length-delimited and promises 5 bytes, but one follows.
  EXPECT_EQ(payload_digest(DocKind::Song, "\x12\x05x").error(), "a song will not read: it is not well-formed protobuf");
}

}  // namespace
}  // namespace qlm_store::collection
