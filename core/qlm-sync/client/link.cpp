/*
 * Checks what a person typed to link this computer, signs bodies with the linked secret, and posts
 * them over HTTPS. The signer fetches the link code from the secret store at first use, parses it,
 * and keeps it for later signings; each signing then builds a body around the key id and the
 * current time and adds its MAC. The transport sends the result and sorts the HTTP status into the
 * failure kinds that SyncClient acts on. Text that came from the server is shortened and escaped
 * before it enters an error.
 */
#include "core/qlm-sync/client/link.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-net/https/client.h"

namespace qlm_sync::client {

namespace {

using qlm_base::Json;
using Kind = TransportFailure::Kind;

bool key_id_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

// Splits at the first colon, which no key id can contain. The secret must decode to exactly 32
// bytes, which is 43 base64url characters without padding.
std::expected<LinkCode, std::string> parse_link_code(std::string_view text) {
  const std::string_view code = qlm_base::trim(text);
  const auto colon = code.find(':');
  if (colon == std::string_view::npos)
    return std::unexpected("The link code has two parts, with a colon between them.");
  const std::string_view key_id = code.substr(0, colon);
  if (key_id.empty() || key_id.size() > most_key_id_bytes || !std::ranges::all_of(key_id, key_id_character)) {
    return std::unexpected("The first part of the link code isn't one the church's server gives.");
  }
  auto secret = qlm_base::base64url_decode(code.substr(colon + 1));
  if (!secret || secret->size() != link_secret_bytes) {
    return std::unexpected("The second part of the link code isn't one the church's server gives.");
  }
  return LinkCode{std::string(key_id), std::move(*secret)};
}

// Returns the address without surrounding space or trailing slashes; a path after the host is
// kept. The scheme must be in lower case.
std::expected<std::string, std::string> parse_server(std::string_view text) {
  std::string_view address = qlm_base::trim(text);
  constexpr std::string_view scheme = "https://";
  if (address.size() > most_server_bytes) return std::unexpected("That address is too long.");
  if (!address.starts_with(scheme) || address.size() == scheme.size()) {
    return std::unexpected("The church's server needs an address that begins with https://.");
  }
  // Admits printing ASCII without the space, so a host typed with accented letters is refused as
  // well.
  const bool plain = std::ranges::all_of(address, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
  });
  const std::string_view rest = address.substr(scheme.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // A query or fragment is refused because post() appends the operation's path to the end of this
  // address. The authority is known to be non-empty after this, so trimming slashes below can't
  // eat into the scheme.
  if (!plain || authority.empty() || authority.contains('@') ||
      rest.find_first_of("?#") != std::string_view::npos) {
    return std::unexpected("That isn't an address of the church's server.");
  }
  while (address.ends_with('/')) address.remove_suffix(1);
  return std::string(address);
}

// link() looks the code up by exactly this pair; if it changed, a code stored under the old one
// would no longer be found.
qlm_net::secrets::Attributes link_attributes() { return {{"use", "church-sync"}}; }

// The MAC covers the body's exact bytes, and the body travels as a JSON string, not as a nested
// object, so the receiver gets back the same bytes to check. It must be computed before the body
// is moved into the value.
Json signed_body(std::string body, std::string_view secret) {
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(body.data()), body.size());
  crypto_auth_hmacsha256_final(&state, mac.data());
  // The state is derived from the secret, so it is wiped before the stack is reused.
  sodium_memzero(&state, sizeof state);
  const std::string encoded =
      qlm_base::base64url_encode(std::string_view(reinterpret_cast<const char*>(mac.data()), mac.size()));
  Json value = Json::object();
  value["body"] = std::move(body);
  value["mac"] = encoded;
  return value;
}

LinkSigner::LinkSigner(std::shared_ptr<qlm_net::secrets::SecretStore> store,
                       std::function<std::int64_t()> now)
    : store_(std::move(store)), now_(std::move(now)) {}

// The lock is held through the read, so callers that arrive together wait for one lookup, up to 10
// seconds, instead of each starting their own. Only success is kept: after a time-out, an error or
// a bad code the next signing asks the store again. Once kept, the code stays for the signer's
// lifetime.
std::optional<LinkCode> LinkSigner::link() {
  const std::lock_guard lock(lock_);
  if (link_) return link_;
  auto pending = store_->read(link_attributes());
  if (pending.wait_for(secret_read_wait) != std::future_status::ready) return std::nullopt;
  auto read = pending.get();
  if (!read || !*read) return std::nullopt;
  auto code = parse_link_code(**read);
  // Wiped before the result is tested, so that a code that failed to parse is cleared too;
  // parse_link_code has already copied what it needs.
  sodium_memzero(read->value().data(), read->value().size());
  if (!code) return std::nullopt;
  link_ = std::move(*code);
  return link_;
}

// The time is taken at each signing, while the key id and secret come from the kept link. Nothing
// is returned without a link, which SyncClient reports as Unlinked.
std::optional<Json> LinkSigner::sign(const BodyBuilder& build) {
  const auto code = link();
  if (!code) return std::nullopt;
  return signed_body(build(code->key_id, now_()), code->secret);
}

HttpsTransport::HttpsTransport(std::string base, std::shared_ptr<const std::atomic<bool>> cancel)
    : base_(std::move(base)), cancel_(std::move(cancel)) {}

std::expected<Json, TransportFailure> HttpsTransport::post(std::string_view path, const Json& body,
                                                           std::uint64_t largest_answer,
                                                           const std::atomic<bool>* cancel) {
  // Either flag may be null, and either one stops the post before a request is made.
  if ((cancel_ && cancel_->load()) || (cancel && cancel->load())) {
    return std::unexpected(TransportFailure{Kind::Unreachable, "Quillmere is closing"});
  }
  std::string_view base = base_;
  while (base.ends_with('/')) base.remove_suffix(1);
  qlm_net::https::Request request;
  request.url = fmt::format("{}/{}", base, path);
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = qlm_base::to_json_text(body);
  request.max_redirects = 0;
  request.limits = {
      .connect = request_time_limit, .head = request_time_limit, .body = {}, .total = request_time_limit};
  request.body_limit = largest_answer;
  request.refuse_declared_over_limit = true;
  // A post with a flag of its own is aborted by that flag; its owner sets it whenever ours is set.
  request.cancel = cancel != nullptr ? cancel : cancel_.get();
  request.handle = qlm_net::https::Handle::per_thread;
  auto answer = qlm_net::https::fetch(request);
  if (!answer) return std::unexpected(TransportFailure{Kind::Unreachable, answer.error().sentence});
  const int status = answer->head.status;
  if (status >= 200 && status <= 299) {
    auto parsed = qlm_base::parse_json(answer->body);
    if (!parsed) {
      return std::unexpected(
          TransportFailure{Kind::NotUnderstood, fmt::format("{}: {}", path, peer_text(parsed.error()))});
    }
    return std::move(*parsed);
  }
  if (status >= 300 && status <= 399) {
    return std::unexpected(TransportFailure{
        Kind::NotUnderstood, fmt::format("{} answered {}, a redirect, which is not followed", path, status)});
  }
  // 401 and 429 must be tested before the general 4xx range; a 429 caught there would become
  // NotUnderstood and send() would never start its pause.
  if (status == 401) return std::unexpected(TransportFailure{Kind::ClockRefused, {}});
  if (status == 429) return std::unexpected(TransportFailure{Kind::TooManyRequests, {}});
  if (status >= 400 && status <= 499) {
    return std::unexpected(TransportFailure{
        Kind::NotUnderstood, fmt::format("{} answered {}: {}", path, status, peer_text(answer->body))});
  }
  // What is left, such as a 503, counts as unreachable; the body is not quoted.
  return std::unexpected(TransportFailure{Kind::Unreachable, fmt::format("{} answered {}", path, status)});
}

std::string peer_text(std::string_view text) {
  // At most 800 bytes are looked at, enough for 200 characters of four bytes each. The cut comes
  // before the cleaning because it can split a character.
  const std::string clean = qlm_base::clean_utf8(text.substr(0, quoted_answer_characters * 4));
  std::string out;
  std::size_t characters = 0;
  for (const qlm_base::CodePoint c : qlm_base::CodePoints(clean)) {
    // True at the 201st character, so a text of exactly 200 gets no ellipsis. An escape such as
    // \x1b counts as one character, though it prints four.
    if (characters++ == quoted_answer_characters) {
      out += "…";
      break;
    }
    if (c.value < 0x20 || c.value == 0x7f) {
      switch (c.value) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: fmt::format_to(std::back_inserter(out), "\\x{:02x}", static_cast<unsigned>(c.value));
      }
    } else {
      out.append(clean, c.offset, c.size);
    }
  }
  return out;
}

}  // namespace qlm_sync::client
