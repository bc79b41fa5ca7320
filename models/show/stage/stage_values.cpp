/*
 * Turns the stage's plain values into text and back, and compares two typing boxes. The functions
 * share no state: each answers from its arguments or the value's own fields. Insert kinds go both
 * ways through the same words, while arrange moves only go out, to a title, a short word and the
 * engine's enum. A kind or move outside its enum's list falls past the switch to an empty string
 * or the unspecified move.
 */
#include "models/show/stage/stage_values.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"

namespace qlm {

QString ShowStageElementPanel::boxLine() const {
  if (box.size() != 4) return {};
  return QString("%1, %2 · %3 × %4 %").arg(box[0]).arg(box[1]).arg(box[2]).arg(box[3]);
}

bool ShowStageElementPanel::takesText() const {
  // Only the presence of `shrinks` counts, so a box that holds false there still takes text.
  return shrinks.has_value() || target.kind == pb::STAGE_ELEMENT_KIND_CLOCK;
}

QString ShowStageListRow::accessibilityName() const {
  return title == kindWord ? kindWord : title + ", " + kindWord;
}

std::vector<pb::InlineRun> ShowStageTyping::clip(const std::vector<pb::InlineRun>& runs, int length) {
  std::vector<pb::InlineRun> kept;
  for (const pb::InlineRun& run : runs) {
    // The sign is tested first because a negative length cast to unsigned would become huge and
    // keep every run.
    if (length <= 0 || run.start() >= static_cast<std::uint32_t>(length) || run.len() == 0) continue;
    pb::InlineRun shortened = run;
    // With length 10, a run at 8 of length 5 is cut to 2. The start is below the length here, so
    // the subtraction cannot wrap.
    shortened.set_len(std::min(run.len(), static_cast<std::uint32_t>(length) - run.start()));
    kept.push_back(std::move(shortened));
  }
  return kept;
}

// Written out because the message fields are compared through `same_message`. A field added to the
// struct must be added here too, or a change in it alone goes unseen.
bool ShowStageTyping::operator==(const ShowStageTyping& other) const {
  const auto sameRuns = std::ranges::equal(
      runs, other.runs, [](const auto& a, const auto& b) { return qlm_proto::same_message(a, b); });
  // Presence is compared first, so both sides hold a fill by the time they are dereferenced.
  const bool sameFill = boxFill.has_value() == other.boxFill.has_value() &&
                        (!boxFill || qlm_proto::same_message(*boxFill, *other.boxFill));
  return slideId == other.slideId && element == other.element && words == other.words &&
         frame == other.frame && firstLineTop == other.firstLineTop && baseline == other.baseline &&
         linePitch == other.linePitch && fittedSize == other.fittedSize &&
         qlm_proto::same_message(style, other.style) && fill == other.fill &&
         keepsCaret == other.keepsCaret && sameRuns && sameFill && boxPadding == other.boxPadding &&
         boxCorner == other.boxCorner;
}

namespace ShowStageInsertKinds {

QString text(ShowStageInsertKind kind) {
  switch (kind) {
    case ShowStageInsertKind::text: return "text";
    case ShowStageInsertKind::shape: return "shape";
    case ShowStageInsertKind::lowerThird: return "lower-third";
    case ShowStageInsertKind::qr: return "qr";
    case ShowStageInsertKind::media: return "media";
    case ShowStageInsertKind::countdown: return "countdown";
    case ShowStageInsertKind::clock: return "clock";
  }
  return {};
}

std::optional<ShowStageInsertKind> from(const QString& value) {
  // Searching through `text` keeps both directions in step, but a kind left out of `all` would
  // never be found.
  for (const ShowStageInsertKind kind : all)
    if (text(kind) == value) return kind;
  return std::nullopt;
}

}  // namespace ShowStageInsertKinds

namespace ShowArranges {

QString title(ShowArrange arrange) {
  switch (arrange) {
    case ShowArrange::forward: return "Bring forward";
    case ShowArrange::backward: return "Send backward";
    case ShowArrange::front: return "Bring to front";
    case ShowArrange::back: return "Send to back";
  }
  return {};
}

QString word(ShowArrange arrange) {
  switch (arrange) {
    case ShowArrange::forward: return "Forward";
    case ShowArrange::backward: return "Backward";
    case ShowArrange::front: return "Front";
    case ShowArrange::back: return "Back";
  }
  return {};
}

pb::EditOp::ArrangeBox::Toward toward(ShowArrange arrange) {
  switch (arrange) {
    case ShowArrange::forward: return pb::EditOp::ArrangeBox::TOWARD_FORWARD;
    case ShowArrange::backward: return pb::EditOp::ArrangeBox::TOWARD_BACKWARD;
    case ShowArrange::front: return pb::EditOp::ArrangeBox::TOWARD_FRONT;
    case ShowArrange::back: return pb::EditOp::ArrangeBox::TOWARD_BACK;
  }
  return pb::EditOp::ArrangeBox::TOWARD_UNSPECIFIED;
}

}  // namespace ShowArranges

}  // namespace qlm
