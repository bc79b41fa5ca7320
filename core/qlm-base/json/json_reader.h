// The strict JSON grammar, a value or a token at a time, for the document tree and for readers
// that fill their own records as they go. Pure; one thread per reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/qlm-base/json/json.h"

namespace qlm_base {

// What is wrong with the text itself: its syntax, a repeated key, its depth. Carries the sentence,
// with the place where it can say one.
struct JsonSyntaxError {
  std::string reason;
};

// Reads RFC 8259 text strictly: no comments, trailing text, bad escapes, lone surrogates, bad UTF-8,
// control characters in strings, numbers too large for a double, repeated keys or nesting deeper
// than `max_depth`. Integers are kept exactly: unsigned when they are not negative, signed
// otherwise, and a double only when they are too large for either. Throws JsonSyntaxError.
//
// The caller walks the document in order: `begin_value` before each value, then one of `value`,
// `skip`, `string_into`, or the array and object steps; `finish` at the end. A caller that reads
// an object's members itself checks their keys for repeats with `JsonKeys`.
class JsonReader {
 public:
  // Copying and printing a value recurse, so a hostile depth is refused on the way in.
  static constexpr int max_depth = 128;

  // Passes a leading byte order mark and white space.
  explicit JsonReader(std::string_view text);

  // The first byte of the value about to be read at this depth, refusing a depth past the limit
  // and the end of the text.
  char begin_value(int depth);
  // The whole value at this depth as a tree.
  Json value(int depth);
  // Reads past the whole value, refusing what `value` refuses.
  void skip(int depth) { (void)value(depth); }
  // At a string's opening quote: its text, unescaped.
  void string_into(std::string& out);

  // At '[': whether a first element follows, which the caller then reads at `depth` + 1.
  bool array_begin();
  // After an element: whether another follows.
  bool array_more();

  // At '{': whether a first member follows.
  bool object_begin();
  // A member's key, for an object at `depth`; then `colon`, then the value at `depth` + 1.
  void key_into(std::string& out, int depth);
  // The same key as a view: of the text itself when it holds no escape and nothing past ASCII, as
  // keys nearly always do, and otherwise of `scratch`, unescaped there. Valid until the next key.
  std::string_view key_view(std::string& scratch, int depth);
  void colon();
  // After a member's value: whether another follows.
  bool object_more();
  [[noreturn]] static void repeated(std::string_view key);

  // White space, then the end of the text.
  void finish();

 private:
  [[noreturn]] void fail(std::string_view fault) const { fail_at(fault, at_); }
  [[noreturn]] void fail_at(std::string_view fault, const char* where) const;
  void skip_space();
  Json read_literal(std::string_view word, Json value);
  void expect(char c, std::string_view fault);
  Json read_array(int depth);
  Json read_object(int depth);
  unsigned hex4();
  [[nodiscard]] std::size_t utf8_length() const;
  // The first quote, backslash, control or byte past ASCII from `from` on, or the end.
  [[nodiscard]] const char* plain_end(const char* from) const;
  void key_start(int depth);
  Json read_number();

  std::string_view text_;
  const char* at_;
  const char* end_;
  // The members of the objects being read as trees, gathered on one stack.
  std::vector<std::pair<std::string, Json>> members_;
};

// The keys of one object read so far, refusing a repeat. A few are compared one by one; past
// that they are also kept in a set, so that a long hostile object costs no more than its length.
class JsonKeys {
 public:
  static constexpr std::size_t linear = 32;

  void add(const std::string& key);

 private:
  std::vector<std::string> keys_;
  std::unordered_set<std::string> set_;
};

}  // namespace qlm_base
