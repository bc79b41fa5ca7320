// The engine's reading of a typed text. These touch no model, so any thread may call them.
#pragma once

#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "models/scripture/scripture_values.h"

namespace qlm {

using ScriptureRefs = std::vector<pb::ScriptureRef>;

// Every span that the text names; none when it is no reference. With `opensNamedBook` the name of a
// book alone stands for its first chapter.
[[nodiscard]] ScriptureRefs parseReferences(CoreClient& core, const QString& text, bool opensNamedBook);
[[nodiscard]] Result<pb::SearchScriptureResponse> searchScripture(CoreClient& core, const QString& text);
// A reference is answered as a search that found one, so that both roads end alike.
[[nodiscard]] Result<pb::SearchScriptureResponse> resolveLookup(CoreClient& core, const QString& text);
[[nodiscard]] Result<pb::GetPassageResponse> fetchPassage(CoreClient& core,
                                                          const pb::ScriptureRef& reference);

// The spans to select when the first one's chapter opens. None for a lone verse or a whole chapter,
// which select one verse.
[[nodiscard]] ScriptureRefs typedSelectionRanges(const ScriptureRefs& typed);
// What "John 3" becomes when a space is typed after it: "John 3:". None for any other kind of text.
[[nodiscard]] std::optional<QString> spacebarColon(const QString& text);

}  // namespace qlm
