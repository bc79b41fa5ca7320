/*
 * Turns an open passage into slides with keys. makeRead() names the document and theme to read,
 * take() makes a preview of each slide that comes back, and cursor() points into that last batch.
 * The editor is held weakly, so these methods also have an answer for when it is gone.
 */
#include "models/scripture/passage/passage_preview_source.h"

#include <algorithm>

namespace qlm {

PassagePreviewSource::PassagePreviewSource(PassageEditorModel& editor) : editor_(&editor) {
  const auto changed = [this] { changes.emit(); };
  editor.passage.onChange(this, changed);
  editor.focusedSlide.onChange(this, changed);
  editor.lookChanged.connect(this, [this](PreviewLookChange change) { lookChanges.emit(change); });
}

std::optional<pb::DocumentRef> PassagePreviewSource::document() const {
  return editor_ ? std::optional(editor_->pageDocument()) : std::nullopt;
}

PreviewKey PassagePreviewSource::readState() const {
  return editor_ ? PreviewKey::of(editor_->passage()) : PreviewKey();
}

PreviewRead PassagePreviewSource::makeRead() {
  if (!editor_) return {.take = [](const auto&, const auto&) { return std::vector<PreviewSlide>(); }};
  // Copied into the callback, so that take() needs no editor when the slides arrive.
  const std::uint64_t themePlaylist = editor_->themePlaylist();
  return {.document = editor_->pageDocument(),
          .themePlaylist = themePlaylist,
          .take = [this, themePlaylist](const PreviewRead::Slides& slides, const auto&) {
            return take(slides, themePlaylist);
          }};
}

std::vector<PreviewSlide> PassagePreviewSource::take(const PreviewRead::Slides& slides,
                                                     std::uint64_t themePlaylist) {
  count_ = slides.size();
  std::vector<PreviewSlide> previews;
  for (int index = 0; const pb::DerivedSlide& slide : slides) {
    PreviewKey key = PreviewKey::of(slide.slide(), themePlaylist);
    // The verses go into the key too, not just the slide and its theme.
    for (const auto& verse : slide.verses()) key = PreviewKey::of(key, verse);
    previews.push_back({.key = std::move(key), .thumb = {.index = index++}});
  }
  return previews;
}

PreviewCursor PassagePreviewSource::cursor() const {
  if (count_ == 0) return {};
  // The focus may be ahead of the last read: focus 5 with 3 slides read gives 2.
  return {.current = std::min(editor_ ? editor_->focusedSlide->value_or(0) : 0, count_ - 1)};
}

}  // namespace qlm
