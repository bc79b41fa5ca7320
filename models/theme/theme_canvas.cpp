// The canvas's role frames, the selection, and the drag and nudge gestures, which end in one writer
// of a role's frame.
#include <algorithm>
#include <cmath>

#include "models/theme/theme_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Rounds to the nearest step of the drag grid; with 200 steps, 0.123 becomes 25/200, or 0.125.
float snap(float value) { return std::round(value * ThemeEditorModel::dragGrid) / ThemeEditorModel::dragGrid; }

// Limits that a NaN or an infinity cannot slip past: either goes to the lower bound, so that a
// frame damaged in its file can still be moved and written.
float limited(float value, float low, float high) {
  // Tested before the clamp, since std::clamp hands a NaN back: its comparisons with both limits
  // are false.
  if (!std::isfinite(value)) return low;
  return std::clamp(value, low, high);
}

}  // namespace

// Null when the theme does not state the role. The pointer leads into the theme's own map, so it
// holds only while that theme lives and the entry stays.
const pb::RoleStyle* statedRole(const pb::Theme& theme, pb::TextRole role) {
  const auto found = theme.roles().find(static_cast<std::uint32_t>(role));
  return found == theme.roles().end() ? nullptr : &found->second;
}

pb::Rect FrameRect::wire() const {
  pb::Rect rect;
  rect.set_x(x);
  rect.set_y(y);
  rect.set_w(w);
  rect.set_h(h);
  return rect;
}

// These names go into property paths such as "roles.lyrics.frame", which setFrame writes to, so a
// changed name would point the write at another path.
QString ThemeEditorModel::pathName(pb::TextRole role) {
  switch (role) {
    case pb::TEXT_ROLE_LYRICS: return "lyrics";
    case pb::TEXT_ROLE_TITLE: return "title";
    case pb::TEXT_ROLE_SCRIPTURE_BODY: return "scripture_body";
    case pb::TEXT_ROLE_SCRIPTURE_REF: return "scripture_ref";
    case pb::TEXT_ROLE_HEADER: return "header";
    case pb::TEXT_ROLE_NOTES: return "notes";
    case pb::TEXT_ROLE_CLOCK: return "clock";
    case pb::TEXT_ROLE_NEXT_SLIDE: return "next_slide";
    case pb::TEXT_ROLE_CREDIT: return "credit";
    case pb::TEXT_ROLE_LOWER_THIRD_NAME: return "lower_third_name";
    case pb::TEXT_ROLE_LOWER_THIRD_TITLE: return "lower_third_title";
    default: return "unspecified";
  }
}

QString ThemeEditorModel::rolePath(pb::TextRole role) { return "roles." + pathName(role); }

QString ThemeEditorModel::framePath(pb::TextRole role) { return rolePath(role) + ".frame"; }

QString ThemeEditorModel::roleLabel(pb::TextRole role) {
  switch (role) {
    case pb::TEXT_ROLE_LYRICS: return "Lyrics";
    case pb::TEXT_ROLE_TITLE: return "Title";
    case pb::TEXT_ROLE_SCRIPTURE_BODY: return "Scripture";
    case pb::TEXT_ROLE_SCRIPTURE_REF: return "Reference";
    case pb::TEXT_ROLE_HEADER: return "Header";
    case pb::TEXT_ROLE_NOTES: return "Notes";
    case pb::TEXT_ROLE_CLOCK: return "Clock";
    case pb::TEXT_ROLE_NEXT_SLIDE: return "Next slide";
    case pb::TEXT_ROLE_CREDIT: return "Credit";
    case pb::TEXT_ROLE_LOWER_THIRD_NAME: return "Name";
    case pb::TEXT_ROLE_LOWER_THIRD_TITLE: return "Name's title";
    default: return "Text";
  }
}

QString ThemeEditorModel::roleLine(pb::TextRole role) {
  switch (role) {
    case pb::TEXT_ROLE_LYRICS: return "The words of a song";
    case pb::TEXT_ROLE_TITLE: return "The song's name on its first slide";
    case pb::TEXT_ROLE_SCRIPTURE_BODY: return "The verses";
    case pb::TEXT_ROLE_SCRIPTURE_REF: return "John 3:16 (KJV)";
    case pb::TEXT_ROLE_HEADER: return "A section or band label";
    case pb::TEXT_ROLE_NOTES: return "Speaker notes";
    case pb::TEXT_ROLE_CLOCK: return "Time of day or a countdown";
    case pb::TEXT_ROLE_NEXT_SLIDE: return "What comes next";
    case pb::TEXT_ROLE_CREDIT: return "Title · Authors · © · CCLI, on the credit slide";
    case pb::TEXT_ROLE_LOWER_THIRD_NAME: return "A person's name in a lower third";
    case pb::TEXT_ROLE_LOWER_THIRD_TITLE: return "The line under the name";
    default: return {};
  }
}

std::vector<ThemeRoleFrame> ThemeEditorModel::frames() const {
  if (!theme()) return {};
  const pb::Theme& open = *theme();
  // Joins the roles of the open theme and of the one it falls back on; the set drops doubles and
  // sorts by role number.
  std::set<std::uint32_t> roles;
  for (const auto& [role, style] : open.roles()) roles.insert(role);
  if (floor()) {
    for (const auto& [role, style] : floor()->roles()) roles.insert(role);
  }
  std::vector<ThemeRoleFrame> found;
  for (const std::uint32_t number : roles) {
    const auto role = static_cast<pb::TextRole>(number);
    const pb::RoleStyle* style = statedRole(open, role);
    // A role may be stated without a frame, for its size alone for example. Its frame then comes
    // from floor(), just as for a role not stated.
    if (!style || !style->has_frame()) style = floor() ? statedRole(*floor(), role) : nullptr;
    if (!style || !style->has_frame()) continue;
    found.push_back({role, roleLabel(role), FrameRect::of(style->frame())});
  }
  return found;
}

std::vector<ThemeRoleFrame> ThemeEditorModel::canvasFrames() const {
  const auto all = frames();
  std::vector<ThemeRoleFrame> shown;
  // The order follows the sample's roles rather than the role numbers, and a role without a frame
  // is left out.
  for (const pb::TextRole role : ThemeSamples::roles(sampleKind())) {
    const auto found = std::ranges::find(all, role, &ThemeRoleFrame::role);
    if (found != all.end()) shown.push_back(*found);
  }
  return shown;
}

std::optional<FrameRect> ThemeEditorModel::frame(pb::TextRole role) const {
  const auto all = frames();
  const auto found = std::ranges::find(all, role, &ThemeRoleFrame::role);
  return found == all.end() ? std::nullopt : std::optional(found->frame);
}

std::pair<std::uint32_t, std::uint32_t> ThemeEditorModel::aspect(const pb::Theme& theme) {
  // Both sides must be non-zero, as aspectRatio divides by the height.
  if (theme.has_canvas() && theme.canvas().w() != 0 && theme.canvas().h() != 0)
    return {theme.canvas().w(), theme.canvas().h()};
  return {16, 9};
}

double ThemeEditorModel::aspectRatio() const {
  if (!theme()) return 16.0 / 9.0;
  const auto [w, h] = aspect(*theme());
  return double(w) / double(h);
}

FrameRect ThemeEditorModel::clamp(FrameRect rect) {
  // Size comes first, because the room for x and y is what the size leaves.
  rect.w = limited(rect.w, minWidth, 1);
  rect.h = limited(rect.h, minHeight, 1);
  // Also turns a NaN into 0, since NaN > 0 is false, and then keeps the far edge within 1.
  rect.x = std::min(rect.x > 0 ? rect.x : 0.0F, 1 - rect.w);
  rect.y = std::min(rect.y > 0 ? rect.y : 0.0F, 1 - rect.h);
  if (!std::isfinite(rect.x)) rect.x = 0;
  if (!std::isfinite(rect.y)) rect.y = 0;
  return rect;
}

bool ThemeEditorModel::selectRole(pb::TextRole role) {
  if (!frame(role)) return false;
  if (selectedRole() == role) return true;
  // Nudges of the newly chosen role then get a key, and so an undo step, of their own.
  endNudgeRun();
  assignSelectedRole(role);
  return true;
}

QString ThemeEditorModel::gestureKey(pb::TextRole role, const char* kind) {
  // The count makes the key of each gesture new, so two drags of one role do not merge into a
  // single undo step.
  ++gestures_;
  return qformat("theme-frame:{}:{}#{}", framePath(role), kind, gestures_);
}

bool ThemeEditorModel::beginDrag(pb::TextRole role, ThemeFrameHandle handle) {
  if (!writable()) return false;
  const auto start = frame(role);
  if (!start || !selectRole(role)) return false;
  // selectRole ends a nudge run only when the role changes, so the run is ended here for a role
  // already selected.
  endNudgeRun();
  drag_ = Drag{.role = role, .handle = handle, .start = *start, .key = gestureKey(role, "drag")};
  return true;
}

bool ThemeEditorModel::dragBy(float dx, float dy) {
  if (!drag_) return false;
  if (!drag_->moved) {
    // Holds back until one direction reaches the threshold. After that small offsets are followed
    // too, so a frame can be dragged back to its start.
    if (std::abs(dx) < dragThreshold && std::abs(dy) < dragThreshold) return false;
    drag_->moved = true;
  }
  // Offsets are measured from the frame at the start of the drag, so the rounding of one call does
  // not add to the next.
  const FrameRect start = drag_->start;
  FrameRect moved = start;
  switch (drag_->handle) {
    case ThemeFrameHandle::move:
      moved.x = snap(start.x + dx);
      moved.y = snap(start.y + dy);
      break;
    case ThemeFrameHandle::topLeft:
      moved.x = snap(start.x + dx);
      moved.y = snap(start.y + dy);
      // Takes from the width what the left edge moves, so the right edge keeps its place, give or
      // take the snapping, until the minimum width is reached.
      moved.w = std::max(snap(start.w - dx), minWidth);
      moved.h = std::max(snap(start.h - dy), minHeight);
      break;
    case ThemeFrameHandle::bottomRight:
      moved.w = std::max(snap(start.w + dx), minWidth);
      moved.h = std::max(snap(start.h + dy), minHeight);
      break;
  }
  // The writes of one drag share its key, which makes them a single undo step.
  return setFrame(drag_->role, clamp(moved), drag_->key);
}

void ThemeEditorModel::endDrag() {
  drag_.reset();
  releaseOwedStrip();
}

bool ThemeEditorModel::nudge(int dx, int dy, bool large) {
  if (!writable() || !selectedRole()) return false;
  const pb::TextRole role = *selectedRole();
  const auto current = frame(role);
  if (!current) return false;
  const float step = large ? nudgeStep * float(largeNudge) : nudgeStep;
  // Made at the first nudge and kept until endNudgeRun, so that a run of nudges makes one undo
  // step.
  if (!nudgeKey_) nudgeKey_ = gestureKey(role, "nudge");
  // Unlike a drag, a nudge builds on the present frame and does not snap to the grid.
  FrameRect moved = *current;
  moved.x += float(dx) * step;
  moved.y += float(dy) * step;
  return setFrame(role, clamp(moved), *nudgeKey_);
}

void ThemeEditorModel::endNudgeRun() {
  nudgeKey_.reset();
  releaseOwedStrip();
}

// The frame is written as given; clamping is left to the caller, as in dragBy and nudge.
bool ThemeEditorModel::setFrame(pb::TextRole role, FrameRect rect, const QString& coalesceKey) {
  if (!writable()) return false;
  // Compares with the frame in force, which may come from floor(), and counts no change as success
  // without writing anything.
  if (frame(role) == rect) return true;
  pb::Value value;
  *value.mutable_rect_value() = rect.wire();
  return writeProperty(framePath(role), std::move(value), "Move " + roleLabel(role), coalesceKey);
}

}  // namespace qlm
