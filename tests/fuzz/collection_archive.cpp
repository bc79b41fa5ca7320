// A collection archive as import reads it: the manifest first, then every entry proved against it,
// each media entry streamed through its handler as import streams it to disk.
#include "core/qlm-store/collection/format.h"
#include <google/protobuf/stubs/logging.h>

#include "tests/fuzz/support/fuzzing.h"
#include "tests/support/temp_dir.h"

namespace {

namespace collection = qlm_store::collection;

// Shared by the seed's files and every input. Each run writes its input over the same
// `in.qlmcollection`, so files do not pile up.
const qlm_test::TempDir folder;

// Describes one document and one picture, with sizes and digests taken from the bytes themselves.
// The paths must be those later given to the writer, or the seed would be refused before its
// entries were read.
pb::CollectionManifest sample_manifest(std::string_view song, std::string_view picture) {
  pb::CollectionManifest manifest;
  manifest.set_name("Easter");
  auto& document = *manifest.add_documents();
  document.set_kind(1);
  document.set_id(1);
  document.set_path(collection::document_entry(1, 1));
  document.set_size(song.size());
  document.set_sha256(collection::sha256(song));
  auto& media = *manifest.add_media();
  media.set_id(100);
  media.set_included(true);
  media.set_path(collection::media_entry(100, "png"));
  media.set_size(picture.size());
  media.set_sha256(collection::sha256(picture));
  return manifest;
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);  // bad UTF-8 in a text field is refused, and said aloud
  const std::string song = "QLMDOC song bytes";
  const std::string picture(700, 'p');
  const auto manifest = sample_manifest(song, picture);
  // The writer takes a document as bytes but media as a file, so the picture goes to disk first.
  const auto source = folder.write("picture.png", picture);
  {
    // The block ends the writer's life before the archive is read back as the seed.
    collection::Writer writer(folder / "sample.qlmcollection", manifest);
    writer.add_document(collection::document_entry(1, 1), song);
    writer.add_media(collection::media_entry(100, "png"), source);
    writer.finish();
  }
  qlm_fuzz::add_seed(qlm_base::read_file(folder / "sample.qlmcollection"));
  return 0;
}

// Tries each input three ways, each in its own wrapper so that a refusal in one does not skip the
// next. Only a CollectionError counts as a refusal.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = qlm_fuzz::bytes_of(data, size);
  const auto file = folder.write("in.qlmcollection", bytes);
  qlm_fuzz::allowing_refusal<collection::CollectionError>([&] { (void)collection::read_manifest(file); });
  qlm_fuzz::allowing_refusal<collection::CollectionError>([&] {
    const auto contents = collection::read(file, [](const pb::CollectionMedia& media, collection::Hashing& entry) {
      std::string chunk(4096, '\0');
      std::uint64_t total = 0;
      // A read of 0 ends the entry. The total is checked after every chunk, so with a promised
      // size of 700, the 701st byte aborts at once instead of after the whole entry.
      while (const std::size_t got = entry.read(chunk)) {
        total += got;
        if (total > media.size()) std::abort();  // more bytes than the manifest promised
      }
    });
    // Reached only when the whole archive was accepted, so a length that differs from the manifest
    // here means a wrong entry got through.
    for (const auto& [document, blob] : contents.documents) {
      if (blob.size() != document.size()) std::abort();
    }
  });
  // Takes the raw input as a bare manifest, so mutations reach the decoder without first having to
  // form a readable archive.
  qlm_fuzz::allowing_refusal<collection::CollectionError>([&] { (void)collection::decode_manifest(bytes); });
  return 0;
}
