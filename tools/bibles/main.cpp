// make_bibles EXPORTS OUTPUT: builds the translations that come with the application, and the
// manifest that describes them, from "mod2imp" exports named EXPORTS/<code>.imp.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "core/qlm-search/reference/books.h"
#include "tools/bibles/osis_text.h"

namespace {

namespace fs = std::filesystem;
using qlm_domain::VerseKey;

// "code" ties a row together: for "kjv" the tool reads EXPORTS/kjv.imp and uses the same code for
// the output file's name and its manifest key, so codes must differ.
const qlm_search::Meta translations[] = {
    {{"code", "kjv"},
     {"name", "King James Version"},
     {"language", "en"},
     {"version", "1769"},
     {"copyright", "Public domain"},
     {"credit_short", "KJV"}},
    {{"code", "web"},
     {"name", "World English Bible"},
     {"language", "en"},
     {"version", "2015"},
     {"copyright", "Public domain"},
     {"credit_short", "WEB"}},
};

// The verse that an entry such as "I Samuel 3:10" names. Introductions (verse 0) and books outside
// the Protestant canon have none.
std::optional<VerseKey> key_of(std::string_view entry) {
  // The last space is the divider, since a book's name may hold spaces itself: "I Samuel 3:10"
  // gives "I Samuel" and "3:10". With no space at all, npos + 1 wraps to 0 and the whole entry is
  // tried as numbers.
  const std::size_t space = entry.rfind(' ');
  const auto numbers = qlm_base::split(entry.substr(space + 1), ":");
  if (numbers.size() != 2) return std::nullopt;

  namespace books = qlm_search::books;
  const std::string name = books::normalise(qlm_base::replace_all(entry.substr(0, space), " of John", ""));
  // The added space makes the name match the whole first alias, not just the beginning of a longer
  // one.
  const auto book = std::ranges::find_if(
      books::canon(), [&](const books::Book& each) { return each.aliases.starts_with(name + ' '); });
  if (book == books::canon().end()) return std::nullopt;
  // Text that is no number becomes 0, so it is treated like an introduction's chapter or verse 0.
  const auto number = [](std::string_view text) {
    return qlm_base::parse_integer<unsigned>(text).value_or(0);
  };
  return VerseKey::make(book->number, number(numbers[0]), number(numbers[1]));
}

// Each piece after a "$$$" is a name up to the line's end, then markup. Whatever precedes the
// first "$$$" has no usable name and is skipped by key_of.
qlm_search::VerseTexts read_export(const fs::path& path) {
  const std::string entries = qlm_base::read_file(path);
  qlm_search::VerseTexts verses;
  for (const std::string_view entry : qlm_base::split(entries, "$$$")) {
    const std::string_view name = entry.substr(0, entry.find('\n'));
    const auto key = key_of(name);
    if (!key) continue;
    std::string text = qlm_bibles::screen_text(entry.substr(name.size()));
    // A verse left with nothing but cut-out notes or headings gets no entry.
    if (!text.empty()) verses.emplace(*key, std::move(text));
  }
  // Thrown before write_bible is entered, so an empty or foreign export produces no file.
  if (verses.empty()) throw std::runtime_error(fmt::format("{} holds no verses", qlm_base::display(path)));
  return verses;
}

void make_bibles(const fs::path& exports, const fs::path& output) {
  qlm_base::make_directories(output);
  nlohmann::json files;
  for (const qlm_search::Meta& meta : translations) {
    const std::string& code = meta.at("code");
    const std::string name = fmt::format("{}{}", code, qlm_search::bible_extension);
    qlm_search::write_bible(output / name, meta, read_export(exports / (code + ".imp")));
    // The hash is taken from the file read back, so it describes the bytes on disk.
    files[name] = {{"current", qlm_base::to_hex(qlm_base::sha256(qlm_base::read_file(output / name)))},
                   {"superseded", nlohmann::json::array()}};
  }
  // Written last: if an export fails, the exception leaves any earlier manifest as it was.
  qlm_base::write_atomic(output / "provenance.json", nlohmann::json{{"format", 1}, {"files", files}}.dump(2));
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 3) throw std::runtime_error("usage: make_bibles EXPORTS OUTPUT");
  make_bibles(argv[1], argv[2]);
} catch (const std::exception& error) {
  fmt::print(stderr, "make_bibles: {}\n", error.what());
  return 1;
}
