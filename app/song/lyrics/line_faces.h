// How each line of the lyrics text is set, and where its sections then lie. Main thread only.
#pragma once

#include <vector>

#include "app/song/lyrics/lyrics_text_view.h"

class QTextDocument;

namespace qlm {

// Both take a document that holds the layout's text. Only lines that are set otherwise are touched.
void styleLyrics(QTextDocument& document, const SongLyricsLayout& layout);
[[nodiscard]] std::vector<SongSectionFrame> measureSections(const QTextDocument& document,
                                                            const SongLyricsLayout& layout);

}  // namespace qlm
