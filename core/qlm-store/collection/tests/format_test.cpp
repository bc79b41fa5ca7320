/*
 * Exercises the collection writer and reader against each other, against the system's `tar`, and
 * against archives built by hand. `manifest_of` makes a list that is true to the bytes it is
 * given, and the tests then write or read something that agrees with it or departs from it in one
 * respect. `tar_entry` and `tar_end` are joined into whole archives for the refusals, and
 * `read_error` turns each outcome into a text to compare. The sentences are part of what is
 * tested, so rewording an error means changing the expectations here.
 */
#include "core/qlm-store/collection/format.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/qlm-base/file_faults.h"
#include "tests/support/temp_dir.h"

namespace qlm_store::collection {
namespace {

using qlm_test::TempDir;

// A hand-made entry, for archives that our writer would refuse to make.
std::string tar_entry(std::string_view name, std::string_view bytes, std::uint64_t size_field) {
  // `size_field` goes into the header apart from the real length of `bytes`, so an entry can claim
  // more than it holds. The name is cut at 100 bytes, the width of the ustar name field.
  auto block = header(size_field);
  std::memcpy(block.data(), name.data(), std::min<std::size_t>(name.size(), 100));
  // The tar checksum is taken with its own eight bytes as spaces, so they are blanked before
  // summing. Six octal digits and a NUL then replace seven of them and the last space stays. The
  // largest possible sum, 512 * 255 = 130560, is 377000 in octal and still fits.
  std::memset(block.data() + 148, ' ', 8);
  unsigned sum = 0;
  // The cast matters where `char` is signed: bytes from 0x80 up would otherwise lower the sum.
  for (const char c : block) sum += static_cast<unsigned char>(c);
  std::snprintf(block.data() + 148, 8, "%06o", sum);
  std::string out(block.data(), BLOCK);
  out.append(bytes);
  // Four bytes get 508 of padding. The outer remainder gives 0 instead of 512 when the length is 0
  // or an exact multiple of a block.
  out.append((BLOCK - bytes.size() % BLOCK) % BLOCK, '\0');
  return out;
}
std::string tar_entry(std::string_view name, std::string_view bytes) { return tar_entry(name, bytes, bytes.size()); }
std::string tar_end() { return std::string(2 * BLOCK, '\0'); }

// Sizes and hashes come from the bytes given, so a test that wants a false list changes the result
// or writes other bytes. Documents get ids from 1 and media from 100, which is 0x64 and matches
// the media paths used below.
pb::CollectionManifest manifest_of(const std::vector<std::pair<std::string, std::string>>& documents,
                                   const std::vector<std::pair<std::string, std::string>>& media = {}) {
  pb::CollectionManifest manifest;
  manifest.set_name("Easter");
  for (std::size_t i = 0; i < documents.size(); ++i) {
    auto& document = *manifest.add_documents();
    document.set_kind(1);
    document.set_id(i + 1);
    document.set_path(documents[i].first);
    document.set_size(documents[i].second.size());
    document.set_sha256(sha256(documents[i].second));
  }
  for (std::size_t i = 0; i < media.size(); ++i) {
    auto& item = *manifest.add_media();
    item.set_id(100 + i);
    item.set_included(true);
    item.set_path(media[i].first);
    item.set_size(media[i].second.size());
    item.set_sha256(sha256(media[i].second));
  }
  return manifest;
}

// A file that is accepted gives "read", which matches none of the expected sentences, so a missing
// refusal fails its case. Exceptions other than `CollectionError` pass through.
std::string read_error(const std::filesystem::path& path) {
  try {
    (void)read(path, {});
  } catch (const CollectionError& error) {
    return error.what();
  }
  return "read";
}

TEST(CollectionFormat, WhatTheWriterWritesReadsBackAndOtherTarToolsListItManifestFirst) {
  TempDir dir;
  const std::string song = "QLMDOC song bytes";
  const std::string picture(70'000, 'p');
  const auto source = dir.write("picture.png", picture);
  const auto manifest = manifest_of({{"documents/songs/0000000000000001.qlmsong", song}},
                                    {{"media/0000000000000064.png", picture}});
  EXPECT_EQ(document_entry(1, 1234), "documents/songs/00000000000004d2.qlmsong");
  {
    // The scope ends the writer's life before the file is opened for reading.
    Writer writer(dir / "out.qlmcollection", manifest);
    writer.add_document("documents/songs/0000000000000001.qlmsong", song);
    writer.add_media("media/0000000000000064.png", source);
    writer.finish();
  }
  std::string seen;
  const Contents contents = read(dir / "out.qlmcollection", [&](const pb::CollectionMedia& media, Hashing& entry) {
    // The handler takes 1000 of the 70000 bytes and stops. The whole read must still succeed, so a
    // handler is free to leave an entry unfinished.
    std::string chunk(1000, '\0');
    const std::size_t got = entry.read(chunk);
    seen = std::to_string(media.id()) + ":" + chunk.substr(0, got).substr(0, 3);
  });
  EXPECT_EQ(contents.manifest.name(), "Easter");
  ASSERT_EQ(contents.documents.size(), 1U);
  EXPECT_EQ(contents.documents[0].second, song);
  EXPECT_EQ(seen, "100:ppp");
  EXPECT_EQ(read_manifest(dir / "out.qlmcollection").documents_size(), 1);

  // An independent tar must accept the file, with exit status 0, and list the manifest first.
  // `fgets` keeps the line ends, hence the "\n" in the expected names.
  const std::string command = "tar -tf '" + (dir / "out.qlmcollection").string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256];
  std::vector<std::string> names;
  while (std::fgets(line, sizeof line, pipe) != nullptr) names.emplace_back(line);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_THAT(names, testing::ElementsAre("manifest.qlmmanifest\n", "documents/songs/0000000000000001.qlmsong\n",
                                          "media/0000000000000064.png\n"));
}

TEST(CollectionFormat, TheWriterRefusesWhatItsListDoesNotSay) {
  TempDir dir;
  const auto manifest = manifest_of({{"documents/songs/0000000000000001.qlmsong", "abc"}},
                                    {{"media/0000000000000064.png", "xyz"}});
  const auto grown = dir.write("grown.png", "xyzw");
  Writer writer(dir / "out", manifest);
  // "abd" is as long as the listed "abc", so only the hash can tell them apart. The next call
  // brings the right bytes and must throw as well: a refused entry cannot be tried again on the
  // same writer.
  EXPECT_THROW(writer.add_document("documents/songs/0000000000000001.qlmsong", "abd"), CollectionError);
  EXPECT_THROW(writer.add_document("documents/songs/0000000000000001.qlmsong", "abc"), CollectionError);
  try {
    writer.add_media("media/0000000000000064.png", grown);
    FAIL();
  } catch (const CollectionError& error) {
    EXPECT_STREQ(error.what(), "this collection is damaged: media/0000000000000064.png is not what its list says it is");
  }
  // Both listed entries are missing here, and the sentence names the document, whose path sorts
  // before the media one.
  Writer unfinished(dir / "other", manifest);
  try {
    unfinished.finish();
    FAIL();
  } catch (const CollectionError& error) {
    EXPECT_STREQ(error.what(), "this collection is incomplete: documents/songs/0000000000000001.qlmsong is missing");
  }
}

// Large media go through the copy in many pieces, hashed on a thread beside the writing; each piece
// must be counted once and in order, and a file changed since it was listed must still be caught.
TEST(CollectionFormat, AMediaFileOfManyPiecesIsCopiedWholeAndOneChangedSinceListingIsRefused) {
  TempDir dir;
  // At 17 MiB and 777 bytes the film passes the writer's 8 MiB writeback step twice, and its end
  // falls inside a block: 777 is 512 + 265, which leaves 247 bytes to pad.
  std::string film((17U << 20) + 777, '\0');
  for (std::size_t i = 0; i < film.size(); ++i) film[i] = static_cast<char>((i * 2654435761U) >> 11);
  const std::string path = "media/0000000000000064.mp4";
  const auto manifest = manifest_of({}, {{path, film}});
  {
    Writer writer(dir / "whole", manifest);
    writer.add_media(path, dir.write("film.mp4", film));
    writer.finish();
  }
  std::string copied;
  (void)read(dir / "whole", [&](const pb::CollectionMedia&, Hashing& entry) {
    // Reads until 0 comes back, which marks the end of the entry; the last piece may be shorter
    // than the chunk.
    std::string chunk(100'000, '\0');
    while (const std::size_t got = entry.read(chunk)) copied.append(chunk, 0, got);
  });
  // Compared as a bool, so that a failure does not print two strings of 17 MiB.
  EXPECT_TRUE(copied == film);

  std::string edited = film;
  // Flips one bit 1.5 MiB in. The size stays the same, so this case rests on the hash, while the
  // other two also differ in length.
  edited[(3U << 20) / 2] ^= 1;
  const struct {
    const char* name;
    std::string bytes;
  } changed[] = {{"one byte edited", edited}, {"cut short", film.substr(0, film.size() - 1000)},
                 {"grown", film + "more"}};
  for (const auto& file : changed) {
    Writer writer(dir / "out", manifest);
    try {
      writer.add_media(path, dir.write("changed.mp4", file.bytes));
      ADD_FAILURE() << file.name;
    } catch (const CollectionError& error) {
      EXPECT_EQ(error.variant(), CollectionError::Variant::Mismatch) << file.name;
    }
  }

  // The disk fills part-way: the failure comes out while pieces are still being hashed.
  const auto source = dir.write("again.mp4", film);
  Writer writer(dir / "full", manifest);
  int writes = 0;
  // Only writes to this destination are counted, since the count is reached after the step and
  // path have matched. The third one fails with ENOSPC and 0 lets the others go ahead. The error
  // must come out as `FileError`, not wrapped in a `CollectionError`.
  const qlm_base::ScopedFileFault full([&](qlm_base::FileStep step, const std::filesystem::path& at) {
    return step == qlm_base::FileStep::write && at == dir / "full" && ++writes == 3 ? ENOSPC : 0;
  });
  EXPECT_THROW(writer.add_media(path, source), qlm_base::FileError);
}
TEST(CollectionFormat, EachHostileFileIsRefusedWithItsSentence) {
  TempDir dir;
  const std::string song = "song";
  const std::string path = "documents/songs/0000000000000001.qlmsong";
  const auto blob = [](const pb::CollectionManifest& manifest) { return encode_manifest(manifest); };
  auto format_two = blob(manifest_of({}));
  // The blob starts with an eight-byte marker, "QLMCOLL" and a NUL, followed by the format number
  // in four bytes, lowest first. Byte 8 is therefore the number's low byte, and this makes it
  // format 2.
  format_two[8] = 2;
  auto format_zero = blob(manifest_of({}));
  format_zero[8] = 0;
  const auto good = blob(manifest_of({{path, song}}));
  const auto twice = blob(manifest_of({{path, song}, {path, song}}));
  const auto parent = blob(manifest_of({{"documents/../x", song}}));
  const auto backslash = blob(manifest_of({{"media\\x", song}}));
  // One byte over the limit for a single document. Its case puts the same size in the tar header,
  // so the list and the entry agree and the limit alone is at stake.
  auto huge = manifest_of({{path, song}});
  huge.mutable_documents(0)->set_size(MAX_DOCUMENT_BYTES + 1);
  // Each document is exactly at its own limit of 256 MiB, but three make 768 MiB against a total
  // of 512 MiB. No entries follow the manifest in that case, so the refusal has to come from the
  // listed sizes.
  pb::CollectionManifest many;
  for (int i = 0; i < 3; ++i) {
    auto& document = *many.add_documents();
    document.set_path(document_entry(1, i + 1));
    document.set_size(MAX_DOCUMENT_BYTES);
  }
  std::string damaged_song = tar_entry(path, song);
  // Byte 150 is the third digit of the checksum. It is swapped for another octal digit, so the
  // field still parses but no longer matches the header.
  damaged_song[150] = damaged_song[150] == '1' ? '2' : '1';
  const std::string bad_checksum = tar_entry("manifest.qlmmanifest", good) + damaged_song + tar_end();

  // Literals with NUL bytes inside are given explicit lengths, or the string would end at the
  // first NUL. The bare "QLMCOLL" is one byte short of the marker, and the 13-byte blob has a
  // whole prefix followed by 0xff, an unfinished varint. The entry with "so" and size 4 reads as
  // "so" and two padding zeros, so its size is right and its hash wrong. The one cut at `BLOCK +
  // 2` ends two bytes into the song.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "this is not a Quillmere collection: it is empty"},
      {tar_end(), "this is not a Quillmere collection: it is empty"},
      {"Amazing grace, how sweet the sound\n",
       "this is not a Quillmere collection: it will not read as an archive: Unrecognized archive format"},
      {std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + std::string(600, 'z'),
       "this is not a Quillmere collection: it will not read as an archive: Unrecognized archive format"},
      {std::string("PK\x03\x04", 4) + std::string(600, 'z'),
       "this is not a Quillmere collection: it will not read as an archive: Unrecognized archive format"},
      {tar_entry("notes.txt", "hi") + tar_end(),
       "this is not a Quillmere collection: its first entry is \"notes.txt\", not manifest.qlmmanifest"},
      {tar_entry("manifest.qlmmanifest", "QLMCOLL") + tar_end(),
       "this is not a Quillmere collection: its first entry does not start with the collection marker"},
      {tar_entry("manifest.qlmmanifest", format_zero) + tar_end(),
       "this is not a Quillmere collection: its format number is 0"},
      {tar_entry("manifest.qlmmanifest", format_two) + tar_end(),
       "this collection was made by a newer version of Quillmere (format 2); update Quillmere to open it"},
      {tar_entry("manifest.qlmmanifest", std::string("QLMCOLL\0\1\0\0\0\xff", 13)) + tar_end(),
       "this collection is damaged: its list will not read: quillmere.document.CollectionManifest is not "
       "well-formed protobuf"},
      {tar_entry("manifest.qlmmanifest", "", MAX_MANIFEST_BYTES + 1) + tar_end(),
       "this collection is damaged: its list is too large"},
      {tar_entry("manifest.qlmmanifest", parent) + tar_end(),
       "this collection is damaged: its list names an entry at \"documents/../x\", which is not a place an entry "
       "can be"},
      {tar_entry("manifest.qlmmanifest", backslash) + tar_end(),
       "this collection is damaged: its list names an entry at \"media\\\\x\", which is not a place an entry can be"},
      {tar_entry("manifest.qlmmanifest", twice) + tar_end(), "this collection is damaged: its list names " + path + " twice"},
      {tar_entry("manifest.qlmmanifest", good) + tar_entry(path, song) + tar_entry("media/extra", "x") + tar_end(),
       "this collection is damaged: it holds media/extra, which its list does not name once"},
      {tar_entry("manifest.qlmmanifest", good) + tar_entry(path, song) + tar_entry(path, song) + tar_end(),
       "this collection is damaged: it holds " + path + ", which its list does not name once"},
      {tar_entry("manifest.qlmmanifest", good) + tar_end(), "this collection is incomplete: " + path + " is missing"},
      {tar_entry("manifest.qlmmanifest", good) + tar_entry(path, "sang") + tar_end(),
       "this collection is damaged: " + path + " is not what its list says it is"},
      {tar_entry("manifest.qlmmanifest", good) + tar_entry(path, "so", 4) + tar_end(),
       "this collection is damaged: " + path + " is not what its list says it is"},
      {tar_entry("manifest.qlmmanifest", good) + tar_entry(path, song).substr(0, BLOCK + 2),
       "Truncated tar archive"},
      {bad_checksum, "this is not a Quillmere collection: it will not read as an archive: Damaged tar archive"},
      {tar_entry("manifest.qlmmanifest", blob(huge)) + tar_entry(path, "", MAX_DOCUMENT_BYTES + 1) + tar_end(),
       "this collection is damaged: " + path + " is not what its list says it is"},
      {tar_entry("manifest.qlmmanifest", blob(many)) + tar_end(), "this collection is damaged: its documents are too large"},
  };
  int n = 0;
  for (const auto& [bytes, sentence] : cases) {
    const auto file = dir.write("case" + std::to_string(n++), bytes);
    // A substring is enough because some cases give only part of the message. `n` has already
    // moved on, hence `n - 1`.
    EXPECT_THAT(read_error(file), testing::HasSubstr(sentence)) << "case " << n - 1;
  }
}

TEST(CollectionFormat, AManifestOfExactlyTheLimitIsReadAndATwelveByteBlobIsEmpty) {
  // Marker and format number with nothing after them: an empty protobuf message is valid and lists
  // no documents.
  EXPECT_EQ(decode_manifest(std::string("QLMCOLL\0\1\0\0\0", 12)).documents_size(), 0);
  TempDir dir;
  std::string blob = encode_manifest(manifest_of({}));
  // Padding as an unknown length-delimited field (number 15) up to the limit.
  const std::size_t room = MAX_MANIFEST_BYTES - blob.size() - 5;
  // The 5 taken off above are this tag byte and four bytes of length. `room` is a little under
  // 2^26, and a varint carries 7 bits a byte, so it needs exactly four.
  blob += '\x7a';
  for (std::size_t value = room; ; value >>= 7) {
    if (value < 0x80) { blob += static_cast<char>(value); break; }
    blob += static_cast<char>((value & 0x7F) | 0x80);
  }
  // This appends exactly `room` bytes. If the overhead were miscounted, the blob would still reach
  // the limit but the field's length would be wrong and the parse would fail.
  blob.append(MAX_MANIFEST_BYTES - blob.size(), 'x');
  ASSERT_EQ(blob.size(), MAX_MANIFEST_BYTES);
  const auto file = dir.write("limit", tar_entry("manifest.qlmmanifest", blob) + tar_end());
  // The name survives, so the padding was skipped as an unknown field and the limit itself is
  // allowed.
  EXPECT_EQ(read_manifest(file).name(), "Easter");
}

}  // namespace
}  // namespace qlm_store::collection
