// Writes a translation file with its search index. The engine itself only reads them; the build's
// Bible tool and the tests write them. The same input always gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-search/bible/translation.h"

namespace qlm_search {

using VerseTexts = std::map<qlm_domain::VerseKey, std::string>;

// Books take their English names, and each chapter counts up to its last verse that has words.
void write_bible(const std::filesystem::path& path, const Meta& meta, const VerseTexts& verses);

}  // namespace qlm_search
