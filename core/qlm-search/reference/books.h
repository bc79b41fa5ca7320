// The Bible's books by their English names, and what an operator may type for each. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_search::books {

struct Book {
  std::uint8_t number = 0;
  std::string_view name;
  std::uint16_t chapters = 0;
  // Normalised and separated by spaces; the first is the name itself.
  std::string_view aliases;
};

// Books 1 to 66, and 67 to 80.
[[nodiscard]] std::span<const Book> canon();
[[nodiscard]] std::span<const Book> deuterocanon();
// Null for a number that names no book.
[[nodiscard]] const Book* find(std::uint32_t number);

// "I Cor." becomes "1cor".
[[nodiscard]] std::string normalise(std::string_view typed);

// The numbers of the books that a typed name fits, ascending: one, several or none.
using BookMatch = std::vector<std::uint8_t>;

// Tries an exact alias, then a prefix of one, then a near miss of a name. Deuterocanonical books
// answer only to an exact alias.
[[nodiscard]] BookMatch resolve(std::string_view typed);

}  // namespace qlm_search::books
