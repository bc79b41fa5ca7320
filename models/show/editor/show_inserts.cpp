/*
 * Decides what can be inserted at the caret or as a new slide, and sends the edits that do it. The
 * caret is first resolved to an existing slide by insertSlide, or to a place where a slide may yet
 * be made by pendingSlide; insertItems uses both to enable the menu's items. A choice then goes
 * through insertPicked or a picker's callback to insertBlock or insertWordlessSlide, which build
 * the ops. These functions keep no copy of the words: they read the editor's text at each call, so
 * a caret must belong to the text as it is then. The editor's openedBlock and landing are set only
 * after an edit succeeds.
 */
#include "models/show/editor/show_inserts.h"

#include "models/live/countdown/countdown_picker_model.h"
#include "models/media/media_picker_model.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using MediaKind = pb::MediaItem::MediaKind;

// Plain character pointers let the table be constexpr; insertItems turns them into QString when it
// builds the menu.
struct InsertText {
  ShowInsertKind kind;
  const char* glyph;
  const char* title;
  const char* hint;
};
// insertItems walks this table from top to bottom, so its order is the order of the menu and
// should stay that of ShowInsertKind.
constexpr std::array insertTexts{
    InsertText{ShowInsertKind::text, "T", "Text", "plain line"},
    InsertText{ShowInsertKind::slideBreak, "—", "Slide break", "starts the next slide"},
    InsertText{ShowInsertKind::image, "▣", "Image background", "photo behind the slide"},
    InsertText{ShowInsertKind::video, "▶", "Video background", "looping"},
    InsertText{ShowInsertKind::audio, "♪", "Audio cue", "plays with the slide"},
    InsertText{ShowInsertKind::transition, "⇄", "Transition", "when the slide opens"},
    InsertText{ShowInsertKind::lowerThird, "▬", "Lower third", "name and role"},
    InsertText{ShowInsertKind::qr, "▦", "QR / link", "scan to open"},
    InsertText{ShowInsertKind::countdown, "◷", "Countdown", "timer to a start"},
};

// An id of 0 stands for no media or no timer; callers that need one check for 0 before they come
// here.
pb::EditOp newElement(
    int slide, pb::StageElementKind kind, std::uint64_t media = 0, std::uint64_t timer = 0,
    pb::EditOp::InsertNewElement::Placement placement = pb::EditOp::InsertNewElement::PLACEMENT_UNSPECIFIED) {
  pb::EditOp op;
  auto& insert = *op.mutable_insert_new_element();
  insert.set_slide_index(std::uint32_t(slide));
  insert.set_kind(kind);
  insert.set_media(media);
  insert.set_timer(timer);
  insert.set_placement(placement);
  return op;
}

// Needs a real media id as well as a fitting kind. A kind that takes no media has an empty list
// and so accepts no pick.
bool accepts(ShowInsertKind kind, const MediaPick& pick) {
  const auto kinds = ShowInserts::insertMediaKinds(kind);
  return pick.media != 0 && std::ranges::find(kinds, pick.kind) != kinds.end();
}

// Everything other than image and video gets the audio title, which holds because insertPicker
// turns away kinds without media first.
QString pickerTitle(ShowInsertKind kind) {
  if (kind == ShowInsertKind::image) return MediaPickerModel::imageTitle;
  return kind == ShowInsertKind::video ? MediaPickerModel::videoTitle : MediaPickerModel::audioTitle;
}

}  // namespace

bool ShowInserts::isInsertKey(const QString& characters, Qt::KeyboardModifiers modifiers) {
  // Ctrl is Command, Alt is Option and Super is Control; Shift is allowed.
  return characters == "/" && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The same three kinds that have media in insertMediaKinds. insertBlock also uses this to know
// when a pick is required, so the two lists must change together.
bool ShowInserts::makesWordlessSlide(ShowInsertKind kind) {
  return kind == ShowInsertKind::image || kind == ShowInsertKind::video || kind == ShowInsertKind::audio;
}

std::vector<MediaKind> ShowInserts::insertMediaKinds(ShowInsertKind kind) {
  switch (kind) {
    case ShowInsertKind::image: return {pb::MediaItem::MEDIA_KIND_IMAGE};
    case ShowInsertKind::video: return {pb::MediaItem::MEDIA_KIND_VIDEO};
    case ShowInsertKind::audio: return {pb::MediaItem::MEDIA_KIND_AUDIO};
    default: return {};
  }
}

pb::EditOp ShowInserts::blankSlideOp(int index) {
  pb::EditOp op;
  op.mutable_insert_slide()->set_slide_index(std::uint32_t(std::max(index, 0)));
  // Looks idle but matters: touching the field marks the slide as present in the message, though
  // it is empty.
  op.mutable_insert_slide()->mutable_slide();
  return op;
}

int ShowInserts::caretLine(int caret) const { return OneText::lineOf(editor_.wordsText(), caret); }

// True when nothing but blanks stands before the caret on its line. After two spaces "/" opens the
// menu; in "and/or" it is an ordinary character.
bool ShowInserts::slashOpensInsertMenu(int caret) const {
  if (editor_.wordsState() != ShowWordsState::editable) return false;
  const QString& text = editor_.wordsText();
  const int start = OneText::startOfLine(text, caretLine(caret));
  // A caret outside the text is clamped, and the end never falls before the line's start, so the
  // length passed to mid() can't be negative.
  const int end = std::max(start, std::clamp(caret, 0, int(text.size())));
  QString before = text.mid(start, end - start);
  // U+FFFC is the object replacement character, which stands for an embedded object and not for
  // typed words, so it doesn't count as text before the caret.
  before.remove(QChar(0xFFFC));
  return before.trimmed().isEmpty();
}

// The existing slide that the caret belongs to. A pending line, whose slide isn't made yet, gives
// nothing here and is pendingSlide's case.
std::optional<int> ShowInserts::insertSlide(int caret) const {
  const QString& text = editor_.wordsText();
  const int line = caretLine(caret);
  if (ShowWords::isPendingLine(line, text, line)) return std::nullopt;
  const int slide = ShowWords::slideHolding(line, text);
  return editor_.slideBlocksAt(slide) ? std::optional(slide) : std::nullopt;
}

std::optional<int> ShowInserts::pendingSlide(int caret) const {
  const QString& text = editor_.wordsText();
  const int line = caretLine(caret);
  if (editor_.wordsState() != ShowWordsState::editable || !ShowWords::isPendingLine(line, text, line))
    return std::nullopt;
  const int slide = ShowWords::slideHolding(line, text);
  // Equal to the number of slides is allowed, as that index adds a slide at the end; anything
  // beyond would leave a gap.
  return slide <= std::ssize(editor_.slideBlocks()) ? std::optional(slide) : std::nullopt;
}

// Asks the engine, so call it once for a menu and not once for each item. A failed call gives
// empty refusals: the kinds that depend on this answer then stay enabled, and it is left to the
// edit itself to succeed or fail.
ShowInsertRefusals ShowInserts::insertRefusals(int slide) {
  pb::SlideBoxesRequest request;
  *request.mutable_document() = editor_.showRef();
  request.set_slide_index(std::uint32_t(std::max(slide, 0)));
  request.set_with_panels(true);
  const auto response = editor_.call(pb::envelope(std::move(request)));
  if (!response || response->status() != pb::Response::QLM_OK || !response->has_slide_boxes()) return {};
  ShowInsertRefusals refusals;
  for (const int kind : response->slide_boxes().insert_refused())
    refusals.refused.insert(pb::StageElementKind(kind));
  refusals.hasBackground = std::ranges::any_of(response->slide_boxes().panels(),
                                               [](const auto& panel) { return panel.background(); });
  return refusals;
}

// Audio and transition are judged from the slide's blocks, the others from the engine's answer.
// Image and video share one test because both fill the slide's background.
bool ShowInserts::refuses(ShowInsertKind kind, int slide, const ShowInsertRefusals& refusals) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  switch (kind) {
    case ShowInsertKind::image:
    case ShowInsertKind::video: return refusals.hasBackground;
    case ShowInsertKind::audio: return blocks && blocks->audio_cue() != 0;
    case ShowInsertKind::transition: return blocks && blocks->has_transition();
    case ShowInsertKind::lowerThird: return refusals.refused.contains(pb::STAGE_ELEMENT_KIND_LOWER_THIRD);
    case ShowInsertKind::qr: return refusals.refused.contains(pb::STAGE_ELEMENT_KIND_QR);
    case ShowInsertKind::countdown: return refusals.refused.contains(pb::STAGE_ELEMENT_KIND_COUNTDOWN);
    default: return false;
  }
}

std::vector<ShowInsertItem> ShowInserts::insertItems(int caret) {
  const auto slide = insertSlide(caret);
  // One question to the engine for the whole menu.
  const ShowInsertRefusals refusals = slide ? insertRefusals(*slide) : ShowInsertRefusals();
  const bool pending = pendingSlide(caret).has_value();
  std::vector<ShowInsertItem> items;
  for (const InsertText& text : insertTexts) {
    ShowInsertItem item{text.kind, text.glyph, text.title, text.hint, std::nullopt};
    if (text.kind == ShowInsertKind::slideBreak) {
      // On an existing slide the reason is that the break has nothing to split there; without a
      // slide it is that there is none to break. The text item has no such test and stays enabled.
      if (!slideBreak(caret)) item.disabledReason = slide ? startsSlideReason : noSlideReason;
    } else if (text.kind != ShowInsertKind::text) {
      if (!slide) {
        // On a line not yet a slide, a picture, video or sound makes a slide of its own.
        if (!(pending && makesWordlessSlide(text.kind))) item.disabledReason = noSlideReason;
      } else if (refuses(text.kind, *slide, refusals)) {
        item.disabledReason = heldReason;
      }
    }
    items.push_back(std::move(item));
  }
  return items;
}

// Returns the whole new words text and the new caret, and sends nothing itself.
std::optional<SongLyricsEdit> ShowInserts::slideBreak(int caret) const {
  if (editor_.wordsState() != ShowWordsState::editable || !insertSlide(caret)) return std::nullopt;
  const QString& text = editor_.wordsText();
  QStringList lines = OneText::splitLines(text);
  const int line = caretLine(caret);
  const auto slides = ShowWords::slideLines(text);
  if (line >= lines.size() || !lines[line].trimmed().isEmpty()) {
    // The caret is on the first line of a slide, so a slide already starts here and there is
    // nothing to break.
    if (std::ranges::find(slides, line, &LineSpan::start) != slides.end()) return std::nullopt;
    const int at = std::clamp(caret, 0, int(text.size()));
    // In "A\nB" with the caret at 2, before the B, this makes "A\n\nB" and puts the caret at 3,
    // still before the B.
    return SongLyricsEdit{text.left(at) + "\n" + text.mid(at), at + 1};
  }
  // On a blank line: the gap after the slide above becomes one blank line and a new empty line.
  const auto above =
      std::ranges::find_if(slides.rbegin(), slides.rend(), [&](LineSpan s) { return s.end <= line; });
  if (above == slides.rend()) return std::nullopt;
  const int head = above->end;
  const auto below = std::ranges::find_if(slides, [&](LineSpan s) { return s.start > line; });
  // Rebuilds the gap at a fixed size, however many blank lines it had. With A and B as slides,
  // "A\n\nB" becomes "A\n\n\n\nB" with the caret at 3, the middle of the three empty lines. With
  // no slide below, two empty lines are enough and the caret goes to the second.
  QStringList joined = lines.mid(0, head);
  if (below != slides.end()) {
    joined << "" << "" << "";
    joined << lines.mid(below->start);
  } else {
    joined << "" << "";
  }
  const QString made = joined.join(u'\n');
  return SongLyricsEdit{made, OneText::startOfLine(made, head + 1)};
}

bool ShowInserts::sendInsert(const std::vector<pb::EditOp>& ops, int slide, ShowBlockKind opened) {
  if (!editor_.sendEdits(ops, ShowBlocks::addLabel)) return false;
  // Set only after the edit went through, so a refused insert doesn't open a block that isn't
  // there.
  editor_.openedBlock = ShowOpenedBlock{slide, opened};
  return true;
}

// Adds one block to an existing slide. Audio and backgrounds go through functions that send their
// own edit and return early; the other kinds collect ops here and share the send at the end. Text
// and slide break aren't blocks and answer false.
bool ShowInserts::insertBlock(ShowInsertKind kind, int slide, const std::optional<MediaPick>& media,
                              std::uint64_t timer, std::optional<int> line) {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks) return false;
  // After this check the audio, image and video cases below can read `media` without testing it
  // again.
  if (makesWordlessSlide(kind) && !(media && accepts(kind, *media))) return false;
  const auto place = editor_.blocks.placeInsert(slide, kind, line);
  std::vector<pb::EditOp> ops;
  ShowBlockKind opened{};
  switch (kind) {
    case ShowInsertKind::audio:
      if (!addAudioCue(slide, media->media, place)) return false;
      editor_.openedBlock = ShowOpenedBlock{slide, ShowBlockKind::audio};
      return true;
    case ShowInsertKind::image:
    case ShowInsertKind::video:
      if (!editor_.blocks.insertBackground(slide, media->media, media->isVideo(), place)) return false;
      editor_.openedBlock = ShowOpenedBlock{slide, ShowBlockKind::background};
      return true;
    case ShowInsertKind::transition: {
      // Tested again here, whatever the menu showed, so that an existing transition isn't
      // overwritten by the default one.
      if (blocks->has_transition()) return false;
      pb::Value value;
      auto& transition = *value.mutable_transition_value()->mutable_transition();
      transition.set_kind(pb::Transition::TRANSITION_KIND_DISSOLVE);
      // In nanoseconds: half a second.
      transition.set_duration_ns(500'000'000);
      ops.push_back(ShowBlocks::slideProperty(slide, "transition", std::move(value)));
      opened = ShowBlockKind::transition;
      break;
    }
    case ShowInsertKind::lowerThird:
      ops.push_back(newElement(slide, pb::STAGE_ELEMENT_KIND_LOWER_THIRD));
      opened = ShowBlockKind::lowerThird;
      break;
    case ShowInsertKind::qr:
      ops.push_back(newElement(slide, pb::STAGE_ELEMENT_KIND_QR));
      opened = ShowBlockKind::qr;
      break;
    case ShowInsertKind::countdown:
      if (timer == 0) return false;
      ops.push_back(newElement(slide, pb::STAGE_ELEMENT_KIND_COUNTDOWN, 0, timer));
      opened = ShowBlockKind::countdown;
      break;
    default: return false;
  }
  // The placement follows the op that makes the block and travels in the same send, so the two
  // succeed or fail as one edit.
  if (place) ops.push_back(*place);
  return sendInsert(ops, slide, opened);
}

// A slide holds one audio cue, with 0 meaning none, so a slide that has one is left as it is.
bool ShowInserts::addAudioCue(int slide, std::uint64_t media, const std::optional<pb::EditOp>& place) {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks || blocks->audio_cue() != 0 || media == 0) return false;
  pb::Value value;
  value.set_u64_value(media);
  std::vector<pb::EditOp> ops{ShowBlocks::slideProperty(slide, "audio_cue", std::move(value))};
  if (place) ops.push_back(*place);
  return editor_.sendEdits(ops, ShowBlocks::addLabel);
}

// Makes a new slide at the caret's pending line to hold only a background or a sound. It answers
// false when the caret isn't on such a line or the pick doesn't fit the kind.
bool ShowInserts::insertWordlessSlide(ShowInsertKind kind, int caret, const MediaPick& media) {
  if (!makesWordlessSlide(kind) || !accepts(kind, media)) return false;
  const auto index = pendingSlide(caret);
  if (!index) return false;
  std::vector<pb::EditOp> ops{blankSlideOp(*index)};
  ShowBlockKind opened = ShowBlockKind::background;
  if (kind == ShowInsertKind::audio) {
    // The sound is a property of the slide, so it goes into the insert op itself. A background is
    // an element and needs an op of its own, which must come second because it addresses the slide
    // made by the first.
    ops.front().mutable_insert_slide()->mutable_slide()->set_audio_cue(media.media);
    opened = ShowBlockKind::audio;
  } else {
    ops.push_back(newElement(*index,
                             media.isVideo() ? pb::STAGE_ELEMENT_KIND_VIDEO : pb::STAGE_ELEMENT_KIND_PICTURE,
                             media.media, 0, pb::EditOp::InsertNewElement::PLACEMENT_BACKGROUND));
  }
  return sendInsert(ops, *index, opened);
}

bool ShowInserts::insertPicked(ShowInsertKind kind, int caret, const std::optional<MediaPick>& media,
                               std::uint64_t timer) {
  const auto slide = insertSlide(caret);
  // Without a slide only a media pick can go on. A transition, lower third, QR or countdown has no
  // pick and ends here with false.
  if (!slide) return media && insertWordlessSlide(kind, caret, *media);
  return insertBlock(kind, *slide, media, timer, editor_.blocks.blockLineAt(*slide, caret));
}

std::unique_ptr<MediaPickerModel> ShowInserts::insertPicker(ShowInsertKind kind, int caret) {
  if (insertMediaKinds(kind).empty()) return nullptr;
  MediaPickerModel::Options options{
      .title = pickerTitle(kind),
      .kinds = insertMediaKinds(kind),
      .workQueue = editor_.workQueue(),
      .onWall = editor_.serviceOnWall,
      .onUse = [editor = QPointer(&editor_), kind, caret](const MediaPick& pick) {
        if (!editor) return false;
        return editor->inserts.insertPicked(kind, caret, pick, 0);
      }};
  return std::make_unique<MediaPickerModel>(editor_.core(), std::move(options));
}

// Adds a countdown to the caret's slide with the chosen timer. Unlike pictures and sound, a
// countdown can't make a slide of its own, so a pending line answers false.
std::unique_ptr<CountdownPickerModel> ShowInserts::countdownPicker(int caret) {
  auto onUse = [editor = QPointer(&editor_), caret](std::uint64_t timer) {
    if (!editor || timer == 0) return false;
    auto& inserts = editor->inserts;
    const auto slide = inserts.insertSlide(caret);
    if (!slide) return false;
    std::vector<pb::EditOp> ops{newElement(*slide, pb::STAGE_ELEMENT_KIND_COUNTDOWN, 0, timer)};
    const auto line = editor->blocks.blockLineAt(*slide, caret);
    // Placed among the words only when the caret maps to a line and the slide has words to stand
    // beside; otherwise the element goes in without a placement.
    if (line && editor->blocks.wordsLineCount(*slide) >= 1)
      ops.push_back(editor->blocks.placeBlock(*slide, pb::BLOCK_KIND_COUNTDOWN, *line));
    if (!inserts.sendInsert(ops, *slide, ShowBlockKind::countdown)) return false;
    // The timer may be one the picker has just made, which the badge and the rows must know.
    editor->countdowns.rereadCountdowns();
    return true;
  };
  return std::make_unique<CountdownPickerModel>(editor_.core(), CountdownPickerMode::insert(),
                                                std::move(onUse));
}

// Rows are addressed by their position in blockRows, so the index is worked out afresh for each
// call. Nothing happens when the slide has no such row or no host is attached.
void ShowInserts::revealBlockRow(int slide, ShowBlockKind kind) {
  const auto rows = editor_.blocks.blockRows(slide);
  const auto found = std::ranges::find(rows, kind, &ShowBlockRow::kind);
  if (found == rows.end()) return;
  if (auto* host = editor_.wordsCaretHost()) host->revealWordsBlockRow(slide, int(found - rows.begin()));
}

std::vector<ShowNewSlideItem> ShowInserts::newSlideItems() const {
  std::vector<ShowNewSlideItem> items{{ShowNewSlideKind::text, "Text slide"},
                                      {ShowNewSlideKind::media, "Picture or video"},
                                      {ShowNewSlideKind::blank, "Blank"}};
  const int current = editor_.currentSlide();
  // A copy is offered only when the current index names a real slide. The title counts from one,
  // so index 2 reads "Copy of slide 3".
  if (editor_.isLoaded() && current >= 0 && current < editor_.show->slides_size())
    items.push_back({ShowNewSlideKind::copy, "Copy of slide " + QString::number(current + 1)});
  return items;
}

// The place just after the current slide, or 0 when none is current, held to the end of the show.
// With 5 slides and index 4 current it gives 5. It reads `show` directly, so callers check
// isLoaded() first.
int ShowInserts::newSlideIndex() const {
  const int current = editor_.currentSlide();
  return std::min(current >= 0 ? current + 1 : 0, editor_.show->slides_size());
}

bool ShowInserts::sendNewSlide(int index, const std::vector<pb::EditOp>& ops) {
  if (!editor_.sendEdits(ops, newSlideLabel)) return false;
  // The new slide becomes current once the filmstrip has read it.
  editor_.landing = index;
  return true;
}

// The copy is made by a partner of the editor and answers false when none is connected.
bool ShowInserts::addSlide(ShowNewSlideKind kind) {
  switch (kind) {
    case ShowNewSlideKind::text: return newTextSlide();
    case ShowNewSlideKind::blank: return newSlide();
    case ShowNewSlideKind::copy:
      return editor_.partners.copyCurrentSlide && editor_.partners.copyCurrentSlide();
    // The caller shows `newSlidePicker()` instead.
    case ShowNewSlideKind::media: return false;
  }
  return false;
}

bool ShowInserts::newSlide() {
  if (!editor_.isLoaded()) return false;
  const int index = newSlideIndex();
  return sendNewSlide(index, {blankSlideOp(index)});
}

bool ShowInserts::newTextSlide() {
  if (!editor_.isLoaded()) return false;
  const int index = newSlideIndex();
  // The second op addresses the slide that the first has just made, so their order can't change.
  return sendNewSlide(index, {blankSlideOp(index), newElement(index, pb::STAGE_ELEMENT_KIND_TEXT)});
}

bool ShowInserts::newMediaSlide(const MediaPick& pick) {
  // Sound is turned away here, since the pick has to fill the new slide's background.
  const bool isPicture = pick.kind == pb::MediaItem::MEDIA_KIND_IMAGE || pick.isVideo();
  if (!isPicture || pick.media == 0 || !editor_.isLoaded()) return false;
  const int index = newSlideIndex();
  return sendNewSlide(
      index,
      {blankSlideOp(index),
       newElement(index, pick.isVideo() ? pb::STAGE_ELEMENT_KIND_VIDEO : pb::STAGE_ELEMENT_KIND_PICTURE,
                  pick.media, 0, pb::EditOp::InsertNewElement::PLACEMENT_BACKGROUND)});
}

std::unique_ptr<MediaPickerModel> ShowInserts::newSlidePicker() {
  if (!editor_.isLoaded()) return nullptr;
  MediaPickerModel::Options options{
      .title = newSlidePickerTitle,
      .kinds = {pb::MediaItem::MEDIA_KIND_IMAGE, pb::MediaItem::MEDIA_KIND_VIDEO},
      .workQueue = editor_.workQueue(),
      .onWall = editor_.serviceOnWall,
      .onUse = [editor = QPointer(&editor_)](const MediaPick& pick) {
        return editor && editor->inserts.newMediaSlide(pick);
      }};
  return std::make_unique<MediaPickerModel>(editor_.core(), std::move(options));
}

bool ShowInserts::atUndoFloor() const {
  // Goes by the label alone: it is true whenever the next step to undo carries the new show label.
  return editor_.undoState->nextUndoLabel == EditorPageDocument::newShowLabel;
}

}  // namespace qlm
