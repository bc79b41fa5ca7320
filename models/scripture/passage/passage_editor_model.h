// One library passage in the editor: its reference, its translation and the slides that the engine
// cuts it into. Every edit is the engine's to make, and the model then reads the result. Its presenter
// owns it. Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/editor/filmstrip/preview_source.h"
#include "models/editor/page/editor_page_document.h"
#include "models/scripture/translation_shelf.h"

namespace qlm {

struct PassageBodyVerse {
  std::uint32_t chapter = 0;
  std::uint32_t verse = 0;
  QString text;
  // It is joined to the verse before, so a new slide could start here.
  bool splits = false;

  bool operator==(const PassageBodyVerse&) const = default;
};

struct PassageBodySlide {
  int index = 0;
  std::vector<PassageBodyVerse> verses;
  // It could be joined to the slide above, being neither the first nor after a gap in the verses.
  bool joinsAbove = false;

  bool operator==(const PassageBodySlide&) const = default;
};

class PassageEditorModel final : public EditorPageDocument {
 public:
  static inline const QString libraryDefault = "Library default";

  // The passage is drawn in the theme of that playlist, or for zero in the library's default.
  PassageEditorModel(CoreClient& core, std::uint64_t passageId, std::uint64_t themePlaylist);

  // Puts the passage at the end of the open playlist, and answers whether it did.
  std::function<bool(std::uint64_t passage)> playlistWriter;

  Published<pb::Passage> passage;
  // The engine's own writing of the reference.
  Published<QString> title;
  // The reference as it is being typed, and whether the engine could make nothing of it.
  Published<std::optional<QString>> titleDraft;
  Published<bool> titleIsBad;
  Published<std::vector<PassageBodySlide>> slides;
  // None only when there are no slides.
  Published<std::optional<int>> focusedSlide;
  Published<TranslationShelf> shelf;
  Published<QString> themeName{libraryDefault};
  Signal<PreviewLookChange> lookChanged;

  // Reads the passage and follows the engine's events. Answers false when it cannot be read.
  bool open();
  void stop() { events_.disconnect(); }

  [[nodiscard]] std::uint64_t themePlaylist() const { return themePlaylist_; }
  // The newest that has been seen.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  [[nodiscard]] QString titleText() const { return titleDraft->value_or(title()); }
  [[nodiscard]] QString translation() const;
  [[nodiscard]] QString translationName() const;

  // Each answers whether the passage changed. A burst of typing makes one undo step.
  bool setTitleText(const QString& text);
  bool setTranslation(const QString& code);
  bool split(const PassageBodyVerse& at) { return setJoined(at, false); }
  bool joinToSlideAbove(int slide);
  bool joinWithNext();
  [[nodiscard]] bool joinsAbove(int slide) const;
  void endTitleEditing();

  bool selectSlide(int index);
  bool step(int by);

  [[nodiscard]] QString pageTitle() const override { return title(); }
  [[nodiscard]] EditorPageAddState pageAddState() const override;
  bool addToPlaylist() override;
  bool undo() override;
  bool redo() override;

 private:
  bool load();
  void readSlides();
  [[nodiscard]] QString readThemeName();
  void handle(const pb::Event& event);
  Result<pb::ApplyEditResponse> apply(pb::ApplyEditRequest edit, const RefusalHandler& report);
  bool setJoined(const PassageBodyVerse& verse, bool isJoined);
  bool reloadAfterStep(bool stepped);

  const std::uint64_t themePlaylist_;
  std::uint64_t revision_ = 0;
  Connection events_;
};

}  // namespace qlm
