// Arithmetic and casts that clamp where the built-in ones wrap or are undefined. Pure.
#pragma once

#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

namespace qlm_base {

template <std::integral T>
[[nodiscard]] constexpr T saturating_add(T a, std::type_identity_t<T> b) {
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum can only overflow in the direction of `b`: for 8-bit signed values, 100 + 100 gives 127
  // and -100 + -100 gives -128.
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
[[nodiscard]] constexpr T saturating_sub(T a, std::type_identity_t<T> b) {
  T difference{};
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  // Subtracting a positive `b` can only overflow downwards, so the limits swap: unsigned 3 - 5
  // gives 0.
  return b > 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

template <std::integral T>
[[nodiscard]] constexpr T saturating_mul(T a, std::type_identity_t<T> b) {
  T product{};
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  // Neither factor is zero once the product overflows, so equal signs mean too large and different
  // signs too small.
  return (a > 0) == (b > 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// Moves an unsigned value either way.
template <std::unsigned_integral T>
[[nodiscard]] constexpr T saturating_offset(T value, std::make_signed_t<T> by) {
  T moved{};
  // The builtin adds the exact values despite their different signedness, so `by` is never
  // converted to unsigned first.
  if (!__builtin_add_overflow(value, by, &moved)) return moved;
  return by > 0 ? std::numeric_limits<T>::max() : 0;
}

template <std::integral To, std::integral From>
[[nodiscard]] constexpr To saturating_cast(From value) {
  // `in_range` compares by value across signedness, so -1 cast to an unsigned type is out of range
  // and becomes 0.
  if (std::in_range<To>(value)) return static_cast<To>(value);
  return value > 0 ? std::numeric_limits<To>::max() : std::numeric_limits<To>::min();
}

// Rounds towards zero; NaN becomes 0.
template <std::integral To, std::floating_point From>
[[nodiscard]] constexpr To saturating_cast(From value) {
  using Limits = std::numeric_limits<To>;
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (value != value) return 0;
  if (value <= static_cast<From>(Limits::min())) return Limits::min();
  // The largest 64-bit integer rounds up to 2^63 as a double, so `>=` is needed: casting 2^63
  // itself would be undefined.
  if (value >= static_cast<From>(Limits::max())) return Limits::max();
  return static_cast<To>(value);
}

// Whether `low <= value <= high`. False for NaN.
template <typename T>
[[nodiscard]] constexpr bool is_within(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
  return value >= low && value <= high;
}

}  // namespace qlm_base
