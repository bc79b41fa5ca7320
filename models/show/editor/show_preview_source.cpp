/*
 * Turns a show and its resolved slides into the entries the filmstrip draws, and shares one
 * current slide between the strip and the words editor. makeRead copies the show, and the callback
 * it hands out runs take once the slides are derived, which records their count, settles the
 * current slide and builds a keyed preview for each. select, open and noteCursor move the current
 * slide only within that count, so they move nothing before the first take. The editor is held
 * weakly, and once it is gone the answers are empty ones.
 */
#include "models/show/editor/show_preview_source.h"

#include <algorithm>
#include <map>
#include <memory>

#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Whether a slide's picture changes as time passes.
bool ticks(const pb::Slide& slide) {
  return std::ranges::any_of(slide.elements(), [](const pb::Element& element) {
    if (!element.has_text() || !element.text().content().has_dynamic()) return false;
    const auto& token = element.text().content().dynamic();
    // Dynamic text of another kind doesn't count, so a slide can hold a live value and still not
    // tick.
    return token.has_clock() || token.has_countdown() || token.has_timer();
  });
}

bool isDynamicText(const pb::Element& element) {
  return element.has_text() && element.text().content().has_dynamic();
}

// What a slide's picture without one box is drawn from. The box's words change nothing else where
// the box is plain words flowing into no other box, and the slide has no live value (which may
// show the slide's words) and no QR code or countdown (which a text slide's layout places around
// its words).
struct WithoutBox {
  pb::ResolvedSlide resolved;
  std::uint64_t theme = 0;
  pb::StyleOverride deck;
  // Its notes are already cleared by take, so editing a note doesn't change this key.
  pb::Slide own;

  [[nodiscard]] std::optional<PreviewKey> key(std::uint32_t element) const {
    if (element >= std::uint32_t(own.elements_size())) return std::nullopt;
    const pb::Element& left = own.elements(int(element));
    if (!left.has_text() || !left.text().content().has_static_text() || left.text().link() != 0)
      return std::nullopt;
    for (int index = 0; index < own.elements_size(); ++index) {
      const pb::Element& other = own.elements(index);
      // The box itself has passed the test for plain words above, so only the others are looked
      // at.
      if (index != int(element) && (other.has_qr() || isDynamicText(other))) return std::nullopt;
    }
    pb::Slide rest = own;
    // Clearing empties the box but keeps its place in the list, so the boxes after it keep their
    // indexes.
    rest.mutable_elements(int(element))->Clear();
    // The first two lines are of the slide's words, which the picture draws only through its boxes.
    pb::ResolvedSlide listed = resolved;
    listed.clear_first_line();
    listed.clear_second_line();
    // The tag sets the key apart from that of the whole picture, and the index says which box is
    // left out.
    return PreviewKey::of(QString("without"), listed, theme, deck, rest, element);
  }
};

}  // namespace

// Four editor values feed the one changes signal, while a look change is passed on with its
// details.
ShowPreviewSource::ShowPreviewSource(ShowEditorModel& editor) : editor_(&editor) {
  const auto follow = [this](const auto&... values) {
    (values.onChange(this, [this] { changes.emit(); }), ...);
  };
  follow(editor.show, editor.wordsCaretLine, editor.wordsText, editor.currentSlide);
  editor.lookChanged.connect(this, [this](PreviewLookChange change) { lookChanges.emit(change); });
}

std::optional<pb::DocumentRef> ShowPreviewSource::document() const {
  return editor_ ? std::optional(editor_->showRef()) : std::nullopt;
}

std::uint64_t ShowPreviewSource::revision() const { return editor_ ? editor_->revision() : 0; }

PreviewKey ShowPreviewSource::readState() const {
  return PreviewKey::of(editor_ ? editor_->show() : pb::Show());
}

// The callback owns a copy of the show, so the derived slides meet the show they were read with
// even if the editor has moved on. It holds the source weakly too, and answers no previews if the
// source is gone.
PreviewRead ShowPreviewSource::makeRead() {
  pb::Show show = editor_ ? editor_->show() : pb::Show();
  return {.document = document().value_or(pb::DocumentRef()),
          .take = [source = QPointer(this), show = std::move(show)](const PreviewRead::Slides& derived,
                                                                    const std::optional<pb::Response>&) {
            return source ? source->take(derived, show) : std::vector<PreviewSlide>();
          }};
}

// An index of -1 means no slide. Nothing is checked here: callers keep the index below count_.
void ShowPreviewSource::makeCurrent(int index) {
  current_ = index;
  if (editor_) editor_->words.noteCurrentSlide(index);
}

std::vector<PreviewSlide> ShowPreviewSource::take(const PreviewRead::Slides& derived, const pb::Show& show) {
  count_ = derived.size();
  if (editor_) editor_->words.noteSlides(derived);
  // With slide 4 current and three slides left, the clamp gives 2; the initial -1 becomes 0. The
  // empty case is split off because clamping between 0 and -1 is undefined.
  makeCurrent(count_ == 0 ? -1 : std::clamp(current_, 0, count_ - 1));
  if (editor_ && editor_->landing && *editor_->landing < count_) {
    // The exchange uses up the landing, so it moves the strip once. One that lies beyond the count
    // stays set for a later take.
    const int landing = *std::exchange(editor_->landing, std::nullopt);
    makeCurrent(landing);
  }

  // The pointers reach into show, which outlives the map. Slides are matched by id, not by
  // position.
  std::map<std::uint64_t, const pb::Slide*> stored;
  for (const pb::Slide& slide : show.slides()) stored.emplace(slide.id(), &slide);
  const pb::StyleOverride deck = show.style();
  std::vector<PreviewSlide> previews;
  for (int index = 0; index < derived.size(); ++index) {
    const pb::ResolvedSlide& resolved = derived[index].slide();
    const auto found = stored.find(resolved.slide());
    // Stays empty where no stored slide has the id; such a preview doesn't tick and has no
    // keyWithout.
    std::optional<pb::Slide> own;
    if (found != stored.end()) {
      own = *found->second;
      // A note is drawn only on the stage, so editing one redraws no thumbnail.
      own->clear_notes();
    }
    PreviewSlide& preview = previews.emplace_back(PreviewSlide{.key = PreviewKey::of(resolved, show.theme(), deck, own),
                                                              .thumb = {.index = index, .chunks = 0},
                                                              .ticks = own && ticks(*own)});
    // This has to follow the key and ticks above, since own is moved from here. Copies of the
    // function share one WithoutBox.
    if (own) {
      auto without = std::make_shared<const WithoutBox>(
          WithoutBox{.resolved = resolved, .theme = show.theme(), .deck = deck, .own = std::move(*own)});
      preview.keyWithout = [without](std::uint32_t element) { return without->key(element); };
    }
  }
  return previews;
}

void ShowPreviewSource::noteCursor() {
  if (!editor_) return;
  const int line = editor_->wordsCaretLine();
  // Only a caret that changed line moves the strip, so a resting caret doesn't undo a slide picked
  // there.
  if (seenCaretLine_ == line) return;
  seenCaretLine_ = line;
  const auto slides = editor_->words.placedSlides();
  if (!slides) return;
  const auto holding = std::ranges::find_if(*slides, [&](LineSpan slide) { return slide.contains(line); });
  if (holding == slides->end()) return;
  const int index = int(holding - slides->begin());
  // The words' placed slides can outnumber those of the last take, hence the check.
  if (index < count_) makeCurrent(index);
}

bool ShowPreviewSource::select(int index) {
  if (index < 0 || index >= count_) return false;
  makeCurrent(index);
  if (editor_) editor_->words.revealSlide(index);
  return true;
}

// Unlike select, this asks for the words caret at the slide's start. It answers true even when the
// words have no place for the slide, since the slide did become current.
bool ShowPreviewSource::open(int index) {
  if (index < 0 || index >= count_) return false;
  makeCurrent(index);
  if (!editor_) return true;
  if (const auto slides = editor_->words.placedSlides(); slides && index < std::ssize(*slides))
    editor_->words.requestWordsCaret((*slides)[std::size_t(index)].start, true);
  return true;
}

std::optional<PreviewKey> ShowPreviewSource::stageContext() const {
  if (!editor_) return std::nullopt;
  const auto slide = editor_->notes.noteSlide();
  return PreviewKey::of(qs(editor_->show->title()), slide ? editor_->notes.slideNote(*slide) : QString());
}

}  // namespace qlm
