// The plain values the show editor's stage publishes and its views read: boxes, the gesture being
// drawn, the side panel, the open typing box, the Insert menu and the canvas video. Any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/show/stage/stage_space.h"

namespace qlm {

// One box of a slide as the stage knows it.
struct ShowStageBox {
  std::uint64_t slideId = 0;
  std::uint32_t element = 0;  // The element's index as stored.
  pb::StageElementKind kind = pb::STAGE_ELEMENT_KIND_UNSPECIFIED;
  ShowStageRect bounds;  // As it resolves, over everything it draws.
  bool sides = false;    // Side handles besides the corners.
  bool movable = false;

  bool operator==(const ShowStageBox&) const = default;
};

// What the view draws while a gesture runs.
struct ShowStageDrag {
  std::vector<ShowStageRect> outlines;  // Where each box of the gesture would land.
  std::vector<ShowStageGuide> guides;
  std::optional<ShowStageRect> marquee;
  std::optional<QString> tag;  // "12, 34" for a move, "40 × 25" for a resize.
  bool showsGrid = false;

  bool operator==(const ShowStageDrag&) const = default;
};

// The element a panel shows and a panel edit names. The kind is the one the shell saw there, so
// that the engine refuses an edit made for another.
struct ShowStageTarget {
  std::uint64_t slideId = 0;
  std::uint32_t element = 0;
  pb::StageElementKind kind = pb::STAGE_ELEMENT_KIND_UNSPECIFIED;

  bool operator==(const ShowStageTarget&) const = default;
};

// One element's panel. Only the fields of its kind are set.
struct ShowStageElementPanel {
  ShowStageTarget target;
  QString glyph;
  QString title;
  std::vector<int> box;  // x, y, width, height in whole percents.
  std::optional<QString> fill;
  std::optional<QString> fit;  // "cover", "contain" or "stretch"
  std::optional<bool> loops;
  std::optional<bool> plays;
  std::optional<float> volume;
  std::optional<QString> clipName;
  std::optional<QString> clipDetail;
  std::optional<QString> url;
  std::optional<QString> name;
  std::optional<QString> subtitle;
  std::optional<QString> shows;  // "name_and_title", "name" or "title"
  std::optional<bool> shrinks;
  std::optional<bool> twelveHour;
  std::optional<bool> seconds;
  std::optional<QString> fontSource;  // "this box", "this slide", "deck" or "theme"
  std::optional<QString> useAsBackgroundRefusal;
  bool offersUseAsBackground = false;

  // "10, 20 · 50 × 30 %"
  [[nodiscard]] QString boxLine() const;
  [[nodiscard]] bool takesText() const;

  bool operator==(const ShowStageElementPanel&) const = default;
};

// One row of the panel's list of what is on the slide.
struct ShowStageListRow {
  std::uint32_t element = 0;
  pb::StageElementKind kind = pb::STAGE_ELEMENT_KIND_UNSPECIFIED;
  QString glyph;
  QString title;
  QString kindWord;
  std::optional<ShowStageRect> frame;

  [[nodiscard]] std::uint32_t id() const { return element; }
  // "Welcome, Text", or "Text" alone for an untitled text box.
  [[nodiscard]] QString accessibilityName() const;

  bool operator==(const ShowStageListRow&) const = default;
};

// Where the canvas draws an empty element's placeholder.
struct ShowStageEmptyText {
  std::uint32_t element = 0;
  ShowStageRect frame;

  bool operator==(const ShowStageEmptyText&) const = default;
};

struct ShowStagePanel {
  std::vector<ShowStageListRow> rows;  // The top of the slide first.
  std::optional<ShowStageElementPanel> background;
  std::optional<ShowStageElementPanel> selected;
  std::vector<ShowStageEmptyText> emptyText;   // Text boxes with no words and no live value.
  std::vector<ShowStageEmptyText> emptyLink;   // QR codes with a blank link.
  std::vector<ShowStageEmptyText> emptyLower;  // Lower thirds with a blank name and title.

  bool operator==(const ShowStagePanel&) const = default;
};

// What the typing box needs to lie exactly over one text box. Lengths are canvas fractions, text
// offsets UTF-16 units.
struct ShowStageTyping {
  std::uint64_t slideId = 0;
  std::uint32_t element = 0;
  QString words;  // What the typing box fills itself with when `fill` changes.
  ShowStageRect frame;
  double firstLineTop = 0;
  double baseline = 0;
  double linePitch = 0;
  double fittedSize = 0;
  pb::TextStyle style;
  // Whenever this differs from the last one the typing box applied, it replaces its text.
  std::uint64_t fill = 0;
  // On such a refill, keep the selection (clamped) rather than put the caret at the end.
  bool keepsCaret = false;
  std::vector<pb::InlineRun> runs;
  std::optional<pb::Rgba> boxFill;
  double boxPadding = 0;
  double boxCorner = 0;

  // Drops the runs at or past the end and those of no length; shortens those that cross it.
  [[nodiscard]] static std::vector<pb::InlineRun> clip(const std::vector<pb::InlineRun>& runs, int length);

  bool operator==(const ShowStageTyping& other) const;
};

// What the stage remembers of typing between keys. Not published.
struct ShowStageTypingSession {
  struct Pressed {
    std::uint64_t slideId = 0;
    std::uint32_t element = 0;
    bool operator==(const Pressed&) const = default;
  };
  struct Range {
    int start = 0;
    int end = 0;
    bool operator==(const Range&) const = default;
  };

  QString key;  // Every typing edit of the session coalesces under it.
  std::uint64_t run = 0;
  QString typed;                         // The box's words as the engine last cleaned them.
  QString written;                       // What the slide holds for the box, as far as the stage knows.
  std::optional<Range> range;            // A selection in the typing box; none for a bare caret.
  int boxes = 0;                         // How many boxes the slide had when the box opened.
  std::optional<std::uint64_t> freshAt;  // The revision an inserted text box left.
  std::uint64_t fills = 0;
  std::optional<Pressed> pressed;  // The box the last press landed on.
};

// The entries of the stage's Insert menu, in its order.
enum class ShowStageInsertKind : std::uint8_t { text, shape, lowerThird, qr, media, countdown, clock };

struct ShowStageInsertItem {
  ShowStageInsertKind kind = ShowStageInsertKind::text;
  QString glyph;
  QString title;
  QString hint;
  std::optional<QString> disabledReason;

  bool operator==(const ShowStageInsertItem&) const = default;
};

namespace ShowStageInsertKinds {
inline constexpr ShowStageInsertKind all[] = {ShowStageInsertKind::text,       ShowStageInsertKind::shape,
                                              ShowStageInsertKind::lowerThird, ShowStageInsertKind::qr,
                                              ShowStageInsertKind::media,      ShowStageInsertKind::countdown,
                                              ShowStageInsertKind::clock};
// "lower-third"; and back, nothing for any other text.
[[nodiscard]] QString text(ShowStageInsertKind kind);
[[nodiscard]] std::optional<ShowStageInsertKind> from(const QString& text);
}  // namespace ShowStageInsertKinds

// Moves in a slide's drawing order.
enum class ShowArrange : std::uint8_t { forward, backward, front, back };

namespace ShowArranges {
inline constexpr ShowArrange all[] = {ShowArrange::forward, ShowArrange::backward, ShowArrange::front,
                                      ShowArrange::back};
// The side panel's row.
inline constexpr ShowArrange panelOrder[] = {ShowArrange::front, ShowArrange::forward, ShowArrange::backward,
                                             ShowArrange::back};
[[nodiscard]] QString title(ShowArrange arrange);  // "Bring forward", also the undo label
[[nodiscard]] QString word(ShowArrange arrange);   // "Forward"
[[nodiscard]] pb::EditOp::ArrangeBox::Toward toward(ShowArrange arrange);
}  // namespace ShowArranges

// The video the stage plays silently over the canvas.
struct ShowCanvasVideo {
  ShowStageTarget target;
  ShowStageRect frame;
  bool loops = false;
  QString fit;
  // The clip's media id, so that a clip replaced in the same element is seen as another.
  std::uint64_t media = 0;

  bool operator==(const ShowCanvasVideo&) const = default;
};

}  // namespace qlm
