// What a theme says of the whole screen: its background, the dim over a picture, the canvas shape,
// how words are cut into slides, and its transitions. A value the theme leaves unset shows the
// built-in theme's.
#include <algorithm>
#include <cmath>

#include "models/theme/theme_editor_model.h"
#include "models/transitions/transition_pick.h"
#include "platform/main_queue.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Reads, edits and resets the values a theme holds for the whole screen, and works out what to
// show where it leaves one unset. Background colour and dim come from the open theme, then
// floor(), then a fixed value; transitions come from the theme, then the settings kept by
// readGlobalTransitions, then a built-in pick. An edit fills the field of a pb::Value that belongs
// to its path and hands it to writeProperty, while clearValue selects that field and leaves it
// empty. The background picker adds passing state, a preview and a pending choice. refreshPanel
// brings the rows and the role panel back in line with the model.
pb::Rgba opaque(float r, float g, float b) {
  pb::Rgba colour;
  colour.set_r(r);
  colour.set_g(g);
  colour.set_b(b);
  colour.set_a(1);
  return colour;
}

}  // namespace

// The theme's own: one that states no background lets the item's, or black, show.
ThemeBackgroundKind ThemeEditorModel::backgroundKind() const {
  if (!theme() || !theme()->has_background()) return ThemeBackgroundKind::none;
  if (theme()->background().has_solid()) return ThemeBackgroundKind::colour;
  if (theme()->background().has_media()) return ThemeBackgroundKind::media;
  // A background that is stated but holds neither a colour nor media also counts as none.
  return ThemeBackgroundKind::none;
}

// Turns a path back into its role by building the path of each candidate and comparing. The test
// for exactly one dot turns away paths inside a role, such as one ending in .style.size, before
// the loop starts.
std::optional<pb::TextRole> ThemeEditorModel::role(const QString& path) {
  if (!path.startsWith("roles.") || path.count('.') != 1) return std::nullopt;
  // The search covers the numbers between these two roles, so a role numbered outside them would
  // not be found until the bounds are moved.
  for (int number = pb::TEXT_ROLE_LYRICS; number <= pb::TEXT_ROLE_LOWER_THIRD_TITLE; ++number) {
    const auto candidate = static_cast<pb::TextRole>(number);
    if (rolePath(candidate) == path) return candidate;
  }
  return std::nullopt;
}

// Asks about the open theme alone, never floor(), and answers false for a path it does not know.
// clearValue and showOverride both depend on this.
bool ThemeEditorModel::isSet(const QString& path) const {
  if (!theme()) return false;
  const pb::Theme& open = *theme();
  if (path == "canvas") return open.has_canvas();
  if (path == "background") return open.has_background();
  if (path == "background_dim") return open.has_background_dim();
  if (path == "slide_split") return open.has_slide_split();
  if (path == "transition") return open.has_transition();
  if (path == "background_transition") return open.has_background_transition();
  if (path == "next_item_transition") return open.has_next_item_transition();
  if (const auto stated = role(path)) return open.roles().contains(static_cast<std::uint32_t>(*stated));
  return false;
}

bool ThemeEditorModel::clearValue(const QString& path) {
  // A value that is not set has nothing to clear, so no empty edit is made.
  if (!isSet(path)) return false;
  pb::Value value;
  if (path == "canvas") {
    // The call is made for its effect: it selects the field in the Value and leaves the content
    // inside unset, which says what kind of value is being cleared. The other branches work the
    // same way.
    value.mutable_canvas_value();
  } else if (path == "background") {
    value.mutable_background_value();
  } else if (path == "slide_split") {
    value.mutable_slide_split_value();
  } else if (path == "transition" || path == "background_transition" || path == "next_item_transition") {
    value.mutable_transition_value();
  } else if (role(path)) {
    value.mutable_role_value();
  } else if (path == "background_dim") {
    value.mutable_background_dim_value();
  } else {
    // Every path that isSet knows has a branch above; one added there and not here would end in
    // this refusal.
    return false;
  }
  return writeProperty(path, std::move(value), "Reset " + path);
}

// Rows are made when first asked for and kept by path. Each is held by its own pointer, so a
// returned reference stays good as the map gains more rows. The shared DesignValues must exist
// first, as each row is given a reference to it.
OverrideViewModel& ThemeEditorModel::override(const QString& path) {
  if (!designValues_) designValues_ = std::make_unique<DesignValues>(*this);
  auto& row = overrides_[path];
  if (!row) {
    row = std::make_unique<OverrideViewModel>(path, *designValues_);
    showOverride(*row);
  }
  return *row;
}

void ThemeEditorModel::showOverride(OverrideViewModel& row) const {
  row.isReadOnly = isReadOnly();
  const bool transition = row.path == "transition" || row.path == "background_transition" ||
                          row.path == "next_item_transition";
  // An unset transition falls back on the outputs' settings and the other values on the built-in
  // theme, so the two get different sources.
  row.show(isSet(row.path) ? DesignValueSource::set : transition ? DesignValueSource::global : DesignValueSource::builtIn);
}

pb::Rgba ThemeEditorModel::backgroundColour() const {
  for (const auto* source : {&theme(), &floor()}) {
    // A theme whose background is media has no solid colour, so the search goes on to floor() and
    // may end at black. Reading background() when it is unset gives an empty message, not a null.
    if (*source && (*source)->background().has_solid()) return (*source)->background().solid().color();
  }
  return opaque(0, 0, 0);
}

std::uint64_t ThemeEditorModel::backgroundMedia() const {
  if (theme() && theme()->background().has_media()) return theme()->background().media().media();
  return 0;
}

float ThemeEditorModel::backgroundDim() const {
  for (const auto* source : {&theme(), &floor()}) {
    // Presence is tested, not the number, so a theme that states a dim of 0 is not overruled by
    // floor().
    if (*source && (*source)->has_background_dim()) return (*source)->background_dim();
  }
  return 0;
}

std::optional<pb::SlideSplit> ThemeEditorModel::slideSplit() const {
  for (const auto* source : {&theme(), &floor()}) {
    // The split is taken whole from one source; its fields are not mixed between the two.
    if (*source && (*source)->has_slide_split()) return (*source)->slide_split();
  }
  return std::nullopt;
}

ColourRowViewModel& ThemeEditorModel::backgroundColourRow() {
  if (!backgroundColourRow_) {
    backgroundColourRow_ = std::make_unique<ColourRowViewModel>(
        "Background", false, "theme-background",
        [this](const pb::Rgba& colour, const QString& key) { return setBackgroundColour(colour, key); });
    // The row is filled after it is stored, since refreshPanel passes over a row that does not
    // exist yet.
    refreshPanel();
  }
  return *backgroundColourRow_;
}

bool ThemeEditorModel::setBackgroundNone() { return clearValue("background"); }

bool ThemeEditorModel::setBackgroundColour(const pb::Rgba& colour, const QString& coalesceKey) {
  pb::Value value;
  *value.mutable_background_value()->mutable_content()->mutable_solid()->mutable_color() = colour;
  return writeProperty("background", std::move(value), "Set background", coalesceKey);
}

bool ThemeEditorModel::setBackgroundMedia(std::uint64_t media) {
  // Zero is what backgroundMedia returns for no media, so it cannot be chosen here.
  if (media == 0) return false;
  pb::Value value;
  auto* content = value.mutable_background_value()->mutable_content()->mutable_media();
  content->set_media(media);
  // A background video plays on a loop without sound; a picture ignores this.
  auto* playback = content->mutable_playback();
  playback->set_playing(true);
  playback->set_rate(1);
  playback->set_looping(true);
  playback->set_volume(0);
  const bool written = writeProperty("background", std::move(value), "Set background");
  // Once the theme holds the media the preview has done its work; after a failed write it is left
  // in place.
  if (written) previewBackground(std::nullopt);
  return written;
}

bool ThemeEditorModel::setBackgroundDim(float dim, const QString& coalesceKey) {
  // std::clamp would let a NaN through, so it is refused first. Infinities are refused too, while
  // finite values are pulled into range: 1.4 becomes 1 and -0.2 becomes 0.
  if (!std::isfinite(dim)) return false;
  pb::Value value;
  value.mutable_background_dim_value()->set_value(std::clamp(dim, 0.0F, 1.0F));
  return writeProperty("background_dim", std::move(value), "Set background_dim", coalesceKey);
}

bool ThemeEditorModel::setAspect(std::uint32_t w, std::uint32_t h) {
  if (w == 0 || h == 0 || !theme()) return false;
  if (aspect(*theme()) == std::pair(w, h)) return false;
  pb::Value value;
  value.mutable_canvas_value()->mutable_canvas()->set_w(w);
  value.mutable_canvas_value()->mutable_canvas()->set_h(h);
  return writeProperty("canvas", std::move(value), "Set canvas");
}

bool ThemeEditorModel::setMaxLines(std::uint32_t lines) {
  // The limit is applied before the comparison, so 0 is treated as 1 and 300 as 255.
  lines = std::clamp<std::uint32_t>(lines, 1, 255);
  // Starting from the split in effect keeps its verses per slide. If it came from floor(), the
  // write states the whole split in the theme.
  pb::SlideSplit split = slideSplit().value_or(pb::SlideSplit());
  if (split.max_lines() == lines) return false;
  split.set_max_lines(lines);
  pb::Value value;
  *value.mutable_slide_split_value()->mutable_slide_split() = split;
  return writeProperty("slide_split", std::move(value), "Set slide_split");
}

QString ThemeEditorModel::verseChoiceLabel(std::uint32_t verses) {
  // Zero and anything above three share this label; 1 gives "1 verse a slide" and 2 gives "2
  // verses a slide".
  if (verses < 1 || verses > 3) return "Same as lines";
  return qformat("{} verse{} a slide", verses, verses == 1 ? "" : "s");
}

bool ThemeEditorModel::stepLines(int step) {
  // The sum is signed, so stepping down from 1 gives 0 and is refused instead of wrapping round.
  // With no split the count starts at 0, so a step of 1 gives 1 line.
  const int lines = int(slideSplit().value_or(pb::SlideSplit()).max_lines()) + step;
  if (lines < 1 || lines > 8) return false;
  return setMaxLines(std::uint32_t(lines));
}

bool ThemeEditorModel::setVersesPerSlide(std::uint32_t verses) {
  verses = std::min<std::uint32_t>(verses, 255);
  pb::SlideSplit split = slideSplit().value_or(pb::SlideSplit());
  if (split.verses_per_slide() == verses) return false;
  // A split with no line count gets 4 lines, so the one written here does not carry a zero. Verses
  // may be zero, unlike lines in setMaxLines.
  if (split.max_lines() == 0) split.set_max_lines(4);
  split.set_verses_per_slide(verses);
  pb::Value value;
  *value.mutable_slide_split_value()->mutable_slide_split() = split;
  return writeProperty("slide_split", std::move(value), "Set slide_split");
}

void ThemeEditorModel::previewBackground(std::optional<std::uint64_t> media) {
  if (previewBackgroundMedia.set(media)) drawCanvas(false);
}

ThemeBackgroundKind ThemeEditorModel::shownBackgroundKind() const {
  // While a choice of media is pending the theme still holds its old background, but the panel
  // already shows media.
  return backgroundMediaPending() ? ThemeBackgroundKind::media : backgroundKind();
}

QString ThemeEditorModel::backgroundMediaName() const {
  const std::uint64_t media = backgroundMedia();
  if (media == 0) return MediaPickerModel::noneName;
  pb::GetMediaRequest request;
  request.set_media(media);
  const auto answer = core_.ask(request, quiet_);
  // A failed request gives the missing label, which keeps lost media apart from no media at all.
  return answer ? MediaRow::displayName(qs(answer->media().ref().path_hint())) : MediaPickerModel::missingLabel;
}

// None and colour are written at once, after the picker is cancelled so that no pending media
// choice hides the new kind. Choosing colour writes the colour now shown, which may be inherited
// or black. Choosing media writes nothing yet; that happens when the picker's onUse runs.
void ThemeEditorModel::chooseBackground(ThemeBackgroundKind kind) {
  if (isReadOnly()) return;
  switch (kind) {
    case ThemeBackgroundKind::none:
      closeBackgroundPicker(true);
      setBackgroundNone();
      break;
    case ThemeBackgroundKind::colour:
      closeBackgroundPicker(true);
      setBackgroundColour(backgroundColour());
      break;
    case ThemeBackgroundKind::media:
      if (backgroundKind() != ThemeBackgroundKind::media) backgroundMediaPending = true;
      // The test matters because the toggle would close a picker that is already open.
      if (!backgroundMediaPicker()) toggleBackgroundPicker();
      break;
  }
}

void ThemeEditorModel::toggleBackgroundPicker() {
  // Closing comes before the read-only check, so an open picker can still be dismissed when the
  // theme is read-only.
  if (backgroundMediaPicker()) {
    closeBackgroundPicker(true);
    return;
  }
  if (isReadOnly()) return;
  // The picker is shared and may outlive the model, so its callbacks check this pointer before
  // they use it.
  QPointer<ThemeEditorModel> weak(this);
  MediaPickerModel::Options options{
      .title = MediaPickerModel::backgroundTitle,
      .kinds = {pb::MediaItem::MEDIA_KIND_IMAGE, pb::MediaItem::MEDIA_KIND_VIDEO},
      .committed = backgroundMedia(),
      .preview = [weak](std::optional<std::uint64_t> media) {
        if (weak) weak->previewBackground(media);
      },
      .workQueue = importQueue,
      .onWall = [weak] { return weak && weak->serviceOnWall && weak->serviceOnWall(); },
      .onUse = [weak](const MediaPick& pick) {
        if (!weak || !weak->setBackgroundMedia(pick.media)) return false;
        weak->backgroundMediaPending = false;
        return true;
      }};
  auto picker = std::make_shared<MediaPickerModel>(core_, std::move(options));
  picker->reload();
  // A used or cancelled picker is done with; let it go once it has finished telling.
  picker->isFinished.onChange(picker.get(), [weak](bool finished) {
    // Clearing the pointer directly could destroy the picker inside its own callback, so that step
    // is posted to the main queue.
    if (finished && weak) postToMain(weak, [weak] { weak->backgroundMediaPicker = nullptr; });
  });
  backgroundMediaPicker = std::move(picker);
}

void ThemeEditorModel::closeBackgroundPicker(bool cancel) {
  // This copy of the shared pointer keeps the picker alive while cancel runs and its callbacks
  // fire.
  const auto picker = backgroundMediaPicker();
  if (!picker) return;
  // Closing without cancel leaves the pending flag as it is.
  if (cancel) {
    picker->cancel();
    backgroundMediaPending = false;
  }
  previewBackground(std::nullopt);
  backgroundMediaPicker = nullptr;
}

void ThemeEditorModel::refreshPanel() {
  if (backgroundColourRow_) {
    backgroundColourRow_->isReadOnly = isReadOnly();
    // The second argument is true when the theme states no solid colour of its own, even though a
    // colour is still shown.
    backgroundColourRow_->show(backgroundColour(), !(theme() && theme()->background().has_solid()));
  }
  for (auto& [path, row] : overrides_) showOverride(*row);
  showRole();
}

// What the outputs run where no theme names a transition; read as a theme opens.
void ThemeEditorModel::readGlobalTransitions() {
  const auto answer = core_.ask(pb::GetSettingsRequest(), quiet_);
  // Without an answer the transitions read earlier, if there are any, stay in use.
  if (!answer) return;
  const auto pick = [](bool has, const pb::Transition& stated) {
    // An unset transition would otherwise be read as an empty message, so the built-in pick takes
    // its place.
    return has ? stated : TransitionPick::builtIn.transition();
  };
  globalTransitions_ = {
      {TransitionMoment::words, pick(answer->has_words_transition(), answer->words_transition())},
      {TransitionMoment::background, pick(answer->has_background_transition(), answer->background_transition())},
      {TransitionMoment::nextItem, pick(answer->has_next_item_transition(), answer->next_item_transition())}};
}

QString ThemeEditorModel::transitionPath(TransitionMoment moment) {
  switch (moment) {
    case TransitionMoment::words: return "transition";
    case TransitionMoment::background: return "background_transition";
    case TransitionMoment::nextItem: return "next_item_transition";
  }
  std::unreachable();
}

namespace {

// Returns a pointer into the given theme, to be used while that theme lives unchanged, or null
// where the moment is not stated.
const pb::Transition* momentOf(const pb::Theme& theme, TransitionMoment moment) {
  switch (moment) {
    case TransitionMoment::words: return theme.has_transition() ? &theme.transition() : nullptr;
    case TransitionMoment::background:
      return theme.has_background_transition() ? &theme.background_transition() : nullptr;
    case TransitionMoment::nextItem: return theme.has_next_item_transition() ? &theme.next_item_transition() : nullptr;
  }
  return nullptr;
}

}  // namespace

bool ThemeEditorModel::transitionIsOwn(TransitionMoment moment) const {
  return theme() && momentOf(*theme(), moment);
}

// The theme's own, else the outputs' setting, else a blend at the normal speed.
pb::Transition ThemeEditorModel::transition(TransitionMoment moment) const {
  if (theme()) {
    if (const pb::Transition* found = momentOf(*theme(), moment)) return *found;
  }
  // The map may have no entry, for instance before the settings have been read, so find is used
  // and the built-in pick follows.
  if (const auto global = globalTransitions_.find(moment); global != globalTransitions_.end()) return global->second;
  return TransitionPick::builtIn.transition();
}

QString ThemeEditorModel::effectName(pb::Transition::TransitionKind kind) {
  using T = pb::Transition;
  switch (kind) {
    case T::TRANSITION_KIND_DISSOLVE: return "Blend";
    case T::TRANSITION_KIND_THROUGH_BLACK: return "Through black";
    case T::TRANSITION_KIND_WIPE: return "Wipe";
    case T::TRANSITION_KIND_PUSH: return "Push";
    case T::TRANSITION_KIND_SLIDE_OVER: return "Slide over";
    case T::TRANSITION_KIND_ZOOM: return "Zoom";
    case T::TRANSITION_KIND_SOFT_FOCUS: return "Soft focus";
    // Every kind not listed above, an unknown one included, is named as a cut.
    default: return "Cut";
  }
}

bool ThemeEditorModel::setTransition(TransitionMoment moment, const std::optional<pb::Transition>& transition) {
  // An equal transition is skipped only if the theme states it itself. One that is merely
  // inherited is written, which fixes it in the theme when the outputs' setting later changes.
  if (transition && transitionIsOwn(moment) &&
      TransitionPick::from(this->transition(moment)) == TransitionPick::from(*transition)) {
    return false;
  }
  pb::Value value;
  auto* optional = value.mutable_transition_value();
  if (transition) *optional->mutable_transition() = *transition;
  // No transition means going back to the inherited one; clearValue builds its own empty Value and
  // returns false if the theme states none.
  if (!transition) return clearValue(transitionPath(moment));
  return writeProperty(transitionPath(moment), std::move(value), "Set " + transitionPath(moment));
}

}  // namespace qlm
