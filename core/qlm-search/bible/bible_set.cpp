/*
 * Loads a folder of translation files into a map keyed by code and routes passage and chapter
 * requests to the right one. A file that fails to open is recorded and the rest still load, but an
 * unreadable folder fails the whole load. Passages also pass a licence date check, which chapter
 * steps do not.
 */
#include <fmt/format.h>

#include "core/qlm-base/files.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_search {
namespace {

using qlm_domain::ScriptureRef;

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  try {
    return qlm_base::list_directory(folder);
  } catch (const qlm_base::FileError& error) {
    throw BibleError(BibleError::Reason::Io, folder, error.reason());
  }
}

}  // namespace

BibleSet BibleSet::load_dir(const std::filesystem::path& folder, std::function<std::string()> today) {
  BibleSet set;
  set.today_ = std::move(today);
  for (const std::string& name : names_in(folder)) {
    const std::filesystem::path path = folder / name;
    // Other files are passed over silently and do not count as failures.
    if (path.extension() != bible_extension) continue;
    try {
      Bible bible = Bible::open(path);
      // The code is copied out before the Bible is moved into the map. emplace would keep the
      // first of two equal codes, but Bible::open ties each code to its file's name.
      std::string code = bible.translation().code;
      set.by_code_.emplace(std::move(code), std::move(bible));
    } catch (const BibleError& error) {
      set.failures_.push_back({path, error});
    }
  }
  return set;
}

const Bible* BibleSet::get(std::string_view code) const {
  const auto found = by_code_.find(code);
  // The pointer leads into the map, whose entries stay in place until they are erased.
  return found == by_code_.end() ? nullptr : &found->second;
}

const Bible& BibleSet::require(std::string_view code) const {
  if (const Bible* bible = get(code)) return *bible;
  throw BibleError::no_translation(code);
}

std::vector<const Translation*> BibleSet::list_translations() const {
  std::vector<const Translation*> translations;
  for (const auto& [code, bible] : by_code_) translations.push_back(&bible.translation());
  return translations;
}

// Pointers and references to this translation from get, require and list_translations dangle
// afterwards. Returns false when the code is not there.
bool BibleSet::close(std::string_view code) { return by_code_.erase(std::string(code)) > 0; }

qlm_domain::Passage BibleSet::get_passage(const ScriptureRef& reference) const {
  const Bible& bible = require(reference.translation);
  const std::string& due = bible.translation().terms.refresh_due;
  // The dates are compared as text, so both must put the year first and pad with zeros. The due
  // day itself still passes, and an empty date means no limit.
  if (!due.empty() && today_() > due) {
    throw BibleError(BibleError::Reason::RefreshDue,
                     fmt::format("{} needs updating: its licence asked for a fresh copy by {}. Check for "
                                 "updates in Manage translations",
                                 qlm_base::to_ascii_upper(reference.translation), due));
  }
  return bible.get_passage(reference);
}

std::optional<ScriptureRef> BibleSet::chapter_after(const ScriptureRef& reference) const {
  return require(reference.translation).adjacent_chapter(reference.book, reference.chapter, true);
}

std::optional<ScriptureRef> BibleSet::chapter_before(const ScriptureRef& reference) const {
  return require(reference.translation).adjacent_chapter(reference.book, reference.chapter, false);
}

}  // namespace qlm_search
