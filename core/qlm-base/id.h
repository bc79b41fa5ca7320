// Typed 64-bit identifiers and the generator that mints them.
#pragma once

#include <fmt/core.h>

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

#include "core/qlm-base/format.h"

namespace qlm_base {

// An identifier of one kind of thing; 0 means none. The tag names the kind:
//   struct SongTag { static constexpr std::string_view name = "SongId"; };
//   using SongId = Id<SongTag>;
template <typename Tag>
struct Id {
  std::uint64_t value = 0;

  constexpr Id() = default;
  constexpr explicit Id(std::uint64_t raw) : value(raw) {}

  constexpr explicit operator bool() const { return value != 0; }
  constexpr auto operator<=>(const Id&) const = default;

  // "00000000000000ff", which is also what {fmt} prints.
  [[nodiscard]] std::string to_string() const { return to_hex16(value); }
  // "SlideId(00000000000000ff)".
  [[nodiscard]] std::string debug_string() const { return fmt::format("{}({})", Tag::name, to_string()); }
};

// A source of fresh identifiers. Not thread-safe: a holder that shares one guards it.
class IdGen {
 public:
  virtual ~IdGen() = default;

  [[nodiscard]] virtual std::uint64_t next_nonzero() = 0;

  template <typename AnId>
  [[nodiscard]] AnId next() {
    return AnId{next_nonzero()};
  }
};

// Mints at random, so that documents made on different machines do not collide.
class RandomIdGen final : public IdGen {
 public:
  // Throws `Error` when the system has no entropy to give. There is no fallback seed, because a
  // predictable one is how two installs would hand out the same identifiers.
  [[nodiscard]] static RandomIdGen from_os_entropy();

  RandomIdGen(RandomIdGen&&) = default;
  RandomIdGen& operator=(RandomIdGen&&) = default;

  [[nodiscard]] std::uint64_t next_nonzero() override;

 private:
  RandomIdGen() = default;
  void refill();

  std::array<unsigned char, 32> key_{};
  std::uint64_t refills_ = 0;
  std::array<std::uint64_t, 32> buffer_{};
  std::size_t unread_ = 0;
};

}  // namespace qlm_base

template <typename Tag>
struct std::hash<qlm_base::Id<Tag>> {
  std::size_t operator()(qlm_base::Id<Tag> id) const noexcept { return std::hash<std::uint64_t>{}(id.value); }
};

template <typename Tag>
struct fmt::formatter<qlm_base::Id<Tag>> {
  constexpr auto parse(fmt::format_parse_context& context) { return context.begin(); }

  template <typename Context>
  auto format(qlm_base::Id<Tag> id, Context& context) const {
    return fmt::format_to(context.out(), "{}", id.to_string());
  }
};
