// The signed translation list: the packs that can be added from the download host, with their
// files, checksums and publishers' terms, and the study packs beside them. Pure; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-packs/keys.h"

namespace qlm_packs::catalogue {

struct CataloguePack {
  std::string code;
  std::string name;
  std::string language;
  std::string version;
  std::string file;
  std::uint64_t size = 0;
  std::string sha256;
  std::string attribution;
  std::string licence_id;
  std::string licence_url;
  std::string publisher;
  std::string homepage;
  std::string credit_short;
  bool credit_required = false;
  std::string canon;
  std::string export_;  // "allow" or "deny"
  std::uint32_t print_verse_cap = 0;
  std::string reporting;
  std::string reporting_owner;
  bool revoked = false;
};

struct StudyPack {
  std::string code;
  std::string name;
  std::string version;
  std::string base;
  std::string file;
  std::uint64_t size = 0;
  std::string sha256;
  std::string attribution;
  std::string licence_id;
  std::string licence_url;
  std::string homepage;
  std::string credit_short;
  bool credit_required = false;
  bool revoked = false;
};

struct Payload {
  std::uint32_t format = 0;
  std::uint64_t serial = 0;
  std::string issued;
  std::vector<CataloguePack> packs;
  std::vector<StudyPack> studies;
};

// A pack this build leaves out, and why.
struct Skipped {
  CataloguePack pack;
  std::string reason;
};

struct Catalogue {
  std::string kid;
  Payload payload;  // its packs only those that stay
  std::vector<Skipped> skipped;
};

// The most bytes a list may have.
inline constexpr std::uint64_t max_list_bytes = 1'048'576;

// The list as fetched or kept (the whole envelope), verified against the keyring.
[[nodiscard]] std::expected<Catalogue, CatalogueError> verify(std::string_view bytes, const Keyring& keyring);

// Whether a text is 64 lowercase hexadecimal digits.
[[nodiscard]] bool is_sha256_hex(std::string_view text);

// The payload as the download host would write it, for tools and tests.
[[nodiscard]] std::string write_payload(const Payload& payload);

}  // namespace qlm_packs::catalogue
