// Reading a library passage's verses and title through a Bible. Runs on the caller's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-domain/scripture/passage.h"

namespace qlm_store {

// Looks a reference up in the installed translations; nothing when it cannot be read. The answer's
// reference ends at the last verse that was found.
using PassageLoader = std::function<std::optional<qlm_domain::Passage>(const qlm_domain::ScriptureRef&)>;

struct FetchedPassage {
  // One for each of the passage's ranges, empty where the translation has no answer.
  std::vector<qlm_domain::FetchedRange> ranges;
  // Empty when the translation is not installed.
  std::string book_name;
};

[[nodiscard]] FetchedPassage fetch_passage(const qlm_domain::LibraryPassage& passage,
                                           const PassageLoader& loader);
// "Psalm 46:1–3, 10".
[[nodiscard]] std::string passage_title(const qlm_domain::LibraryPassage& passage,
                                        const FetchedPassage& fetched);

}  // namespace qlm_store
