// Visiting a variant with one lambda for each alternative.
#pragma once

#include <utility>
#include <variant>

namespace qlm_base {

template <typename... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

// `match(shape, [](const Circle&) { … }, [](const Square&) { … })`.
template <typename Variant, typename... Cases>
decltype(auto) match(Variant&& variant, Cases... cases) {
  return std::visit(Overloaded<Cases...>{std::move(cases)...}, std::forward<Variant>(variant));
}

}  // namespace qlm_base
