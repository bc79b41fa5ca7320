/*
 * Builds the lyrics text view and lays a highlight, placeholders, section buttons and notes around
 * it. The text view publishes a frame for each section after layout, and everything here takes its
 * position from those frames. Pointer movement over the whole stack is turned into a hovered
 * section, which reveals that section's buttons and counts; the buttons then call back into the
 * text view to edit. The lit section comes from outside and both moves the highlight and scrolls
 * the page.
 */
#include "app/song/lyrics/lyrics_editor.h"

#include <QHoverEvent>

#include "app/kit/kit.h"
#include "app/song/lyrics/lyrics_text_view.h"
#include "app/song/page/page_fields.h"
#include "models/song/editor/song_editor_view_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using namespace ui;

// The text view starts at 54 - 4 = 50, and its own inset of 4 brings the words to lyricsWordsLeft.
constexpr int gutterWidth = lyricsWordsLeft - SongLyricsTextView::inset;
constexpr int buttonSide = 22;
constexpr int litOverhang = 10;
// Qt sets the letters this far below the middle of their line.
constexpr int letterDrop = 2;
constexpr auto topLeft = Qt::AlignLeft | Qt::AlignTop;

constexpr ButtonLook gutterLook{.radius = tokens::radiusBadge,
                                .normal = {.ink = tokens::pageText4},
                                .hovered = {.fill = tokens::pageHover, .ink = tokens::pageText2}};

// Without a focus policy a click leaves the keyboard where it was; the edits that need focus in
// the words take it themselves.
Button gutterButton(const QString& icon, const QString& help) {
  const Button made = iconButton(icon, help).look(gutterLook).size(buttonSide);
  made->setFocusPolicy(Qt::NoFocus);
  return made;
}

// The actions keep the text view by reference and the section by number, so the view must outlive
// these buttons.
View gutter(SongLyricsTextView& words, int section, const Value<bool>& isRevealed) {
  const auto editing = [&words, section](SongSectionEdit edit) {
    return [&words, section, edit] { words.editSection(edit, section); };
  };
  const auto menu = [&words, section, editing] {
    return MenuItems{{.title = "Rename section", .run = [&words, section] { words.renameSection(section); }},
                     {.title = "Duplicate", .run = editing(SongSectionEdit::duplicate)},
                     {.title = "Delete section", .run = editing(SongSectionEdit::remove), .ruleAbove = true}};
  };
  // The buttons rest 4 to the right while hidden and slide to 0 as they appear.
  const auto slide =
      animated([=] { return isRevealed() ? 0.0 : 4.0; }, MotionToken::hover, MotionEffect::move);
  return row({.spacing = 1},
             gutterButton("add", SongPage::addSectionBelowHelp).onPress(editing(SongSectionEdit::addBelow)),
             gutterButton("grip", SongPage::gripHelp).id(qformat("song-page-grip-{}", section)).menu(menu))
      .margin({2, 0, 0, 0})
      .opacity(shownWhile(isRevealed))
      .offset([slide] { return QPoint(qRound(slide()), 0); });
}

// The badge depends only on whether the arrangement leaves the section out; the counts beside it
// show only while the section is hovered.
View headingNotes(SongArrangements& arrangements, int section, const Value<bool>& isRevealed) {
  const auto unsungBadge = [section] {
    return badge(SongPage::notInArrangement,
                 {.font = {11}, .ink = tokens::pageText3, .fill = transparent, .border = tokens::pageLine2})
        .height(17)
        .id(qformat("song-page-badge-{}", section));
  };
  return row({.spacing = 8},
             when([&arrangements, section] { return arrangements.sectionIsUnsung(section); }, unsungBadge)
                 .transition(),
             text([&arrangements, section] { return arrangements.sectionMeta(section); }, 12,
                  tokens::pageText4)
                 .id(qformat("song-page-meta-{}", section))
                 .opacity(shownWhile(isRevealed)))
      .passThrough();
}

// Lies over the section's first line.
View decoration(SongEditorViewModel& editor, SongLyricsTextView& words,
                const Published<SongSectionFrame>& frame, const State<std::optional<int>>& hovered) {
  // Read once, since the number is the key that sectionLayer builds by. The rest of the frame is
  // read inside lambdas, so that it can follow later measurements.
  const int section = frame->section;
  const Value<bool> isRevealed = [hovered, section] { return hovered() == section; };
  // For a first line centred at y 100 the strip starts at 100 + 1 - 11 = 90 and is 22 high. The
  // notes add gutterWidth because frames are in the text view's coordinates, which begin right of
  // the gutter.
  return overlay({.align = Align::start}, gutter(words, section, isRevealed),
                 headingNotes(editor.arrangements, section, isRevealed)
                     .visible([&frame] { return frame->hasHeading; })
                     .offset([&frame] { return QPoint(gutterWidth + frame->firstLine.right() + 8, 0); }))
      .id(qformat("song-page-section-{}", section))
      .height(buttonSide)
      .expandX()
      .at(topLeft)
      .offset([&frame] { return QPoint(0, frame->firstLine.center().y() + 1 - buttonSide / 2); });
}

Text placeholder(const QString& words) {
  return text(words)
      .font(SongLyricsTextView::lyricFont)
      .ink(tokens::pageText4)
      .height(SongLyricsTextView::pageLineHeight)
      .at(topLeft)
      .passThrough();
}

// The offset falls back to 0 because it may be asked for while the section has words and
// emptyLineTop holds nothing.
View emptySlide(const Published<SongSectionFrame>& frame) {
  return placeholder(SongPage::emptySlide)
      .id(qformat("song-page-empty-slide-{}", frame->section))
      .visible([&frame] { return frame->emptyLineTop.has_value(); })
      .offset([&frame] { return QPoint(lyricsWordsLeft + 1, frame->emptyLineTop.value_or(0) + letterDrop); });
}

// One layer that holds a view for each section.
View sectionLayer(const SongLyricsTextView& words, auto build) {
  return forEach(overlay(), words.sectionFrames, &SongSectionFrame::section, build).floating().expand();
}

// Centres the view unless it is well inside what shows already.
void bringIntoView(QWidget* layer, const QRect& rect) {
  constexpr int comfort = 30;
  auto* scroller = enclosing<Scroller>(layer);
  if (!scroller) return;
  const QRect shown = rect.translated(layer->mapTo(scroller, QPoint()));
  // In a scroller 600 high, a rect from 30 to 570 stays put and one starting at 20 is centred. A
  // section too tall to keep 30 free at both ends is centred each time.
  if (shown.top() >= comfort && shown.bottom() <= scroller->height() - comfort) return;
  // The rect is relative to what shows now, so the current position is added: at position 200,
  // with the centre at 500 and a height of 600, the target is 200 + 500 - 300 = 400.
  scroller->scrollTo(scroller->position()() + shown.center().y() - scroller->height() / 2, true);
}

// It stays where it was while it fades out.
View sectionLight(SongLyricsTextView& words, const LitSection& lit) {
  // No lit section becomes -1, which matches no frame because sections count from 0. A frame from
  // 100 to 154 gives a top of 100 + 2 - 10 = 92 and a height of 54 + 20 = 74, which leaves the
  // overhang at both ends.
  const auto litRect = [&words, lit]() -> std::optional<QRect> {
    const auto& frames = words.sectionFrames();
    const auto frame = std::ranges::find(frames, lit().value_or(-1), &SongSectionFrame::section);
    if (frame == frames.end()) return std::nullopt;
    return QRect(0, frame->top + letterDrop - litOverhang, 1, frame->bottom - frame->top + 2 * litOverhang);
  };
  // Height and offset read this copy, since litRect is empty as soon as nothing is lit. Opacity
  // reads litRect itself, so the fade begins at once.
  const State<QRect> place;
  const View light = box().margin({gutterWidth - litOverhang, 0, 0, 0}).expandX().at(topLeft);
  // Tied to the lit section and not to the frames, so that typing, which moves the frames, does
  // not scroll the page to the light.
  lit.published().onChange(light.get(), [&words, litRect] {
    if (const auto rect = litRect()) bringIntoView(&words, *rect);
  });
  return light.radius(tokens::radiusControl)
      .fill(tokens::pageLit)
      .passThrough()
      .effect([=] {
        if (const auto rect = litRect()) place.set(*rect);
      })
      .height([place] { return place().height(); })
      .offset([place] { return place().topLeft(); })
      .opacity(shownWhile([litRect] { return litRect().has_value(); }, MotionToken::fade));
}

void followPointer(const View& area, SongLyricsTextView& words, const State<std::optional<int>>& hovered) {
  area.onHover([hovered](bool isInside) {
    if (!isInside) hovered.set(std::nullopt);
  });
  onEvent(area, [area, &words, hovered](QEvent& event) {
    // Returns false for hover events too, so that they are still handled as usual.
    if (event.type() != QEvent::HoverEnter && event.type() != QEvent::HoverMove) return false;
    constexpr int slack = 2;
    // The event is in the area's coordinates and includes the gutter and padding, while the frames
    // are in the text view's.
    const int y = words.mapFrom(area, static_cast<QHoverEvent&>(event).position().toPoint()).y();
    const auto& frames = words.sectionFrames();
    // A frame from 100 to 154 is hit from 98 to 156. Where two widened frames meet, the earlier
    // one wins; a y in none of them clears the hover.
    const auto under = std::ranges::find_if(
        frames, [y](const auto& frame) { return y >= frame.top - slack && y <= frame.bottom + slack; });
    hovered.set(under == frames.end() ? std::nullopt : std::optional(under->section));
    return false;
  });
}

}  // namespace

View songLyricsEditor(SongEditorViewModel& editor, const LitSection& lit) {
  // The layers below hold this by reference, so it has to live as long as they do; box(&words)
  // puts it among them.
  auto& words = *new SongLyricsTextView(editor.lyrics);
  const State<std::optional<int>> hovered;
  const auto decorate = [&editor, &words, hovered](const Published<SongSectionFrame>& frame) {
    return decoration(editor, words, frame, hovered);
  };
  // The words are in front and let all this show through; only the gutter lies beside them.
  const View layers =
      overlay(sectionLight(words, lit).floating(),
              sectionLayer(words, [](const Published<SongSectionFrame>& frame) { return emptySlide(frame); }),
              sectionLayer(words, decorate),
              placeholder(SongPage::wordsPlaceholder)
                  .decorative()
                  .offset(QPoint(lyricsWordsLeft + 1, SongLyricsTextView::inset + letterDrop))
                  .visible([&editor] { return editor.lyrics.text().isEmpty(); }),
              box(&words).margin({gutterWidth, 0, 0, 0}).expandX())
          .padding({0, litOverhang - SongLyricsTextView::inset, 0, litOverhang})
          .hugY();
  // Watches the whole stack and not just the words, so that a section stays revealed while the
  // pointer crosses to its buttons in the gutter.
  followPointer(layers, words, hovered);
  return honouring(editor.wordsFocus, layers, [&words] { words.focusAtEnd(); });
}

}  // namespace qlm
