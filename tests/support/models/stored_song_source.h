// The least that offers a stored song to the filmstrip, for tests of the filmstrip and the canvas that
// should not depend on the song editor.
#pragma once

#include "models/editor/document_ref.h"
#include "models/editor/filmstrip/preview_source.h"

namespace qlm_test {

class StoredSongSource final : public qlm::PreviewSource {
 public:
  explicit StoredSongSource(std::uint64_t song) : song(song) {}

  std::optional<std::uint64_t> song;
  int current = 0;
  std::optional<int> opened;
  bool hasStage = true;
  bool slidesTick = false;

  // Says that the stored song has been written.
  void edited() {
    ++edits_;
    changes.emit();
  }

  std::optional<pb::DocumentRef> document() const override {
    return song ? std::optional(qlm::songRef(*song)) : std::nullopt;
  }
  std::uint64_t revision() const override { return 0; }
  qlm::PreviewKey readState() const override { return qlm::PreviewKey::of(edits_); }
  qlm::PreviewRead makeRead() override {
    return {.document = *document(), .take = [this](const auto& slides, const auto&) { return take(slides); }};
  }
  qlm::PreviewCursor cursor() const override { return {current}; }
  bool select(int index) override {
    current = index;
    return true;
  }
  bool open(int index) override {
    opened = index;
    return true;
  }
  bool offersStage() const override { return hasStage; }

 private:
  // A slide is known by its first line alone.
  std::vector<qlm::PreviewSlide> take(const qlm::PreviewRead::Slides& derived) const {
    std::vector<qlm::PreviewSlide> slides;
    for (const pb::DerivedSlide& slide : derived) {
      slides.push_back({.key = qlm::PreviewKey::of(QString::fromStdString(slide.slide().first_line())),
                        .thumb = {.index = int(slides.size()),
                                  .chunk = int(slide.chunk()),
                                  .section = QString::fromStdString(slide.slide().label().text())},
                        .ticks = slidesTick});
    }
    return slides;
  }

  int edits_ = 0;
};

}  // namespace qlm_test
