/*
 * Turns a wrapper message into the bytes of a document file and back. Writing puts the header
 * first, then the known fields, then the unknown ones kept from an earlier read. Reading checks
 * the header before it touches the body, and collects the unknown fields from the raw bytes before
 * the parsed message drops them. Failures found here become a StoreError that starts with the
 * caller's label.
 */
#include "core/qlm-store/document/codec.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <chrono>
#include <cstring>

#include "core/qlm-base/saturating.h"
#include "core/qlm-proto/canonical.h"
#include "core/qlm-store/document/wire_fields.h"
#include "core/qlm-store/error.h"

namespace qlm_store {
namespace {

using namespace std::string_view_literals;

// The `sv` suffix keeps the two trailing NULs, giving 8 bytes; built from a plain char pointer,
// the view would stop after 6.
constexpr std::string_view magic = "QLMDOC\0\0"sv;
// Every wrapper has its metadata in field 1 and its payload in field 2.
constexpr std::array<std::uint32_t, 2> wrapper_fields{1, 2};

// The header's two numbers are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little);
// 8 bytes of magic and two 4-byte numbers make 16. A new field in Header breaks this until `size`
// follows.
static_assert(magic.size() + sizeof(Header) == Header::size);

StoreError refusal(std::string_view label, std::string_view fault) {
  return StoreError::corrupt(fmt::format("{}: {}", label, fault));
}

// The version is tested first, so a file of version 2 with kind 7 is reported as too new and not
// as an unknown kind.
void check_header(const Header& header, DocKind wanted, std::string_view label) {
  if (header.version > QLM_DOC_VERSION) throw StoreError::version(header.version, QLM_DOC_VERSION);
  const auto kind = header.doc_kind();
  if (!kind) throw refusal(label, fmt::format("unknown document kind {}", header.kind));
  if (*kind != wanted) {
    throw refusal(label, fmt::format("header says {} ({}), asked for {} ({})", info_of(*kind).extension, header.kind,
                                     info_of(wanted).extension, std::to_underlying(wanted)));
  }
}

}  // namespace

Header Header::parse(std::string_view bytes, std::string_view label) {
  // This check also keeps the copy below within the bytes.
  if (bytes.size() < size) {
    throw refusal(label, fmt::format("{} bytes is shorter than the {}-byte header", bytes.size(), size));
  }
  if (!bytes.starts_with(magic)) {
    const std::span found(reinterpret_cast<const std::uint8_t*>(bytes.data()), magic.size());
    throw refusal(label, fmt::format("not a Quillmere document (magic is [{:02x}])", fmt::join(found, ", ")));
  }
  Header header;
  // Copied, not cast, because the view may not be aligned for a 32-bit number.
  std::memcpy(&header, bytes.data() + magic.size(), sizeof header);
  return header;
}

std::string Header::to_bytes() const {
  const auto numbers = std::bit_cast<std::array<char, sizeof(Header)>>(*this);
  return std::string(magic).append(numbers.data(), numbers.size());
}

pb::DocumentMeta meta_of_now() {
  const std::chrono::nanoseconds now = std::chrono::system_clock::now().time_since_epoch();
  pb::DocumentMeta meta;
  meta.set_created_by_version(QLM_DOC_VERSION);
  meta.set_saved_at_ns(qlm_base::saturating_cast<std::uint64_t>(now.count()));
  return meta;
}

std::string encode_wrapper(DocKind kind, const google::protobuf::Message& wrapper, std::string_view unknown) {
  std::string bytes = Header{QLM_DOC_VERSION, std::to_underlying(kind)}.to_bytes();
  bytes += qlm_proto::known_bytes(wrapper);
  // Protobuf fields may come in any order, so appending whole serialized fields still leaves one
  // valid message.
  bytes += unknown;
  return bytes;
}

std::string decode_wrapper(DocKind kind, std::string_view bytes, std::string_view label,
                           google::protobuf::Message& wrapper) {
  check_header(Header::parse(bytes, label), kind, label);
  const std::string_view body = bytes.substr(Header::size);
  auto unknown = wire::unknown_fields(body, wrapper_fields);
  // ParseFromArray takes an int, so a longer body must be refused before the cast could change its
  // size.
  if (!std::in_range<int>(body.size()) || !wrapper.ParseFromArray(body.data(), static_cast<int>(body.size()))) {
    // The decoder gives no reason, but the walk can often say where the bytes go wrong.
    const std::string reason = unknown ? "not a valid " + wrapper.GetTypeName() : unknown.error().text();
    throw refusal(label, "payload does not decode: " + reason);
  }
  // Even when protobuf accepts the body, a failed walk leaves no unknown fields to hand back, and
  // a later save would lose them.
  if (!unknown) throw refusal(label, "payload is malformed: " + unknown.error().text());
  // Clears nested messages too; the wrapper's own unknown fields are already held in `unknown`.
  wrapper.DiscardUnknownFields();
  return std::move(*unknown);
}

std::string read_document_bytes(const std::filesystem::path& path) {
  return in_context("read " + qlm_base::display(path), [&] { return qlm_base::read_file(path); });
}

}  // namespace qlm_store
