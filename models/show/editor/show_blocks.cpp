/*
 * Reads a slide's blocks into rows of settings and turns a changed setting back into an edit for
 * the engine. The row builders make ids from the stored values, settingOp takes ids of the same
 * form and writes the matching property, and the editor model sends the result. Changing a setting
 * starts from the same row, so one that is not shown can't be changed. QR codes and lower thirds
 * placed freely are wrapped as the blocks of a slide and then take the same path. The functions
 * here keep no slide data between calls; each reads the editor's present state.
 */
#include "models/show/editor/show_blocks.h"

#include <cmath>

#include "models/show/colour_text.h"
#include "models/show/editor/show_editor_model.h"
#include "models/transitions/transition_pick.h"
#include "platform/strings.h"

namespace qlm {
namespace {

const QString dot = " · ";

QString fitId(pb::Fit fit) {
  // Anything but contain and stretch, an unset fit included, reads as cover, so the row has an id
  // that fitChoices lists whatever is stored.
  if (fit == pb::FIT_CONTAIN) return "contain";
  return fit == pb::FIT_STRETCH ? "stretch" : "cover";
}

QString lowerThirdAlignId(pb::Align align) {
  // Right has an id here though lowerThirdAlignChoices offers only left and centre. A stored right
  // shows in the summary as the bare id, through the fallback in ShowBlocks::title.
  if (align == pb::ALIGN_CENTRE) return "centre";
  return align == pb::ALIGN_RIGHT ? "right" : "left";
}

QString qrAlignId(pb::Align align) {
  // The fallback differs from the lower third's: an unset alignment reads as centre for a QR code
  // and as left for a lower third.
  if (align == pb::ALIGN_LEFT) return "left";
  return align == pb::ALIGN_RIGHT ? "right" : "centre";
}

QString qrSizeId(pb::QrElement::QrSize size) {
  if (size == pb::QrElement::QR_SIZE_SMALL) return "small";
  return size == pb::QrElement::QR_SIZE_LARGE ? "large" : "medium";
}

// Compares ids, not titles: with fitChoices "cover" passes and "Fill" does not.
bool isChoice(const QString& value, const ShowBlockChoices& choices) {
  return std::ranges::find(choices, value, &ShowBlockChoice::id) != choices.end();
}

QString joined(const QStringList& words) {
  QStringList kept;
  // Empty words are dropped before joining, so a lower third without a title gives "lower third ·
  // left" and no doubled dot.
  for (const QString& word : words) {
    if (!word.isEmpty()) kept << word;
  }
  return kept.join(dot);
}

pb::Value stringValue(const QString& text) {
  pb::Value value;
  value.set_string_value(utf8(text));
  return value;
}

// Slide and element are numbers in the message and the path starts inside the element, such as
// "qr.url". The slide is cast to unsigned, so it must not be negative.
pb::EditOp elementProperty(int slide, std::uint32_t element, const QString& path, pb::Value value) {
  pb::EditOp op;
  auto& property = *op.mutable_set_property();
  property.set_slide_index(std::uint32_t(slide));
  property.set_element_index(element);
  property.set_path(utf8(path));
  *property.mutable_value() = std::move(value);
  return op;
}

pb::Value transitionValue(const std::optional<pb::Transition>& transition) {
  pb::Value value;
  // Asking for the mutable field marks it as set even when no transition follows. The value then
  // says "no transition", which removeBlock relies on, and does not go out as a value of no type.
  auto& optional = *value.mutable_transition_value();
  if (transition) *optional.mutable_transition() = *transition;
  return value;
}

ShowBlockRow backgroundRow(const pb::SlideBlocks& blocks) {
  const pb::Element& element = blocks.background().element();
  const bool isVideo = ShowBlocks::isVideoBackground(blocks);
  const QString fit = fitId(isVideo ? element.video().fit() : element.image().fit());
  const float dim = isVideo ? element.video().dim() : element.image().dim();
  // For a picture these read the defaults that protobuf returns for an unset message, so no check
  // is needed here; they are used below only when isVideo holds.
  const auto& playback = element.video().playback();
  const bool looping = playback.looping();
  const float volume = playback.volume();

  ShowBlockRow row{.kind = ShowBlockKind::background,
                   .icon = isVideo ? "media-video" : "media-picture",
                   .title = isVideo ? "Video" : "Picture"};
  row.settings = {
      {"fit", "Fit", ShowBlockControl::choice(ShowBlocks::fitChoices), fit},
      {"dim", "Dim", ShowBlockControl::choice(ShowEditorModel::dimChoices), ShowEditorModel::dimId(dim)}};
  // Loop and sound are on a video's row only. setBlock finds settings through the row, so it can't
  // write either to a picture.
  if (isVideo) {
    row.settings.push_back(
        {"loop", "Loop", ShowBlockControl::choice(ShowBlocks::onOffChoices), looping ? "on" : "off"});
    row.settings.push_back(
        {"sound", "Sound", ShowBlockControl::choice(ShowBlocks::onOffChoices), volume > 0 ? "on" : "off"});
  }
  // A video with fit "contain", dim 0.4, looping and at volume 0 gives "background · fit · 40%
  // darker · loops · muted".
  QStringList summary{"background", ShowBlocks::title(fit, ShowBlocks::fitChoices).toLower()};
  if (dim > 0) summary << QString::number(std::lround(double(dim) * 100)) + "% darker";
  if (isVideo && looping) summary << "loops";
  if (isVideo && volume == 0) summary << "muted";
  row.summary = joined(summary);
  return row;
}

ShowBlockRow lowerThirdRow(const pb::SlideBlocks& blocks) {
  const pb::LowerThirdElement& third = blocks.lower_third().element().lower_third();
  const QString name = qs(third.name());
  const QString align = lowerThirdAlignId(third.align());
  // The fallback is for the row's title alone; the name setting below keeps the empty text, so its
  // field does not show a name that is not stored.
  ShowBlockRow row{
      .kind = ShowBlockKind::lowerThird, .icon = "user", .title = name.isEmpty() ? "Lower third" : name};
  row.settings = {{"name", "Name", ShowBlockControl::text(), name},
                  {"title", "Title", ShowBlockControl::text(), qs(third.title())},
                  {"align", "Align", ShowBlockControl::choice(ShowBlocks::lowerThirdAlignChoices), align}};
  // The band is offered only where one is stored, so setBlock can change a band but not give one
  // to a lower third without it. hexOf writes the same eight-digit form as the ids in bandPresets,
  // which lets a stored preset match its swatch.
  if (third.has_band())
    row.settings.push_back(
        {"band", "Band", ShowBlockControl::colour(ShowBlocks::bandPresets), hexOf(third.band())});
  row.summary = joined({"lower third", qs(third.title()),
                        ShowBlocks::title(align, ShowBlocks::lowerThirdAlignChoices).toLower()});
  return row;
}

ShowBlockRow qrRow(const pb::SlideBlocks& blocks) {
  const pb::QrElement& qr = blocks.qr().element().qr();
  const QString url = qs(qr.url());
  const QString size = qrSizeId(qr.size());
  ShowBlockRow row{
      .kind = ShowBlockKind::qr, .icon = "placeholder", .title = url.isEmpty() ? "QR code" : url};
  row.summary = "QR · " + ShowBlocks::title(size, ShowBlocks::qrSizeChoices);
  row.settings = {
      {"url", "Link", ShowBlockControl::text(), url},
      {"size", "Size", ShowBlockControl::choice(ShowBlocks::qrSizeChoices), size},
      {"align", "Align", ShowBlockControl::choice(ShowBlocks::qrAlignChoices), qrAlignId(qr.align())}};
  return row;
}

ShowBlockRow transitionRow(const pb::SlideBlocks& blocks) {
  const TransitionPick pick = TransitionPick::from(blocks.transition());
  ShowBlockRow row{.kind = ShowBlockKind::transition,
                   .icon = "plays-as",
                   .title = "Transition",
                   .summary = pick.phrase().toLower()};
  // effectChoices is built by walking allTransitionEffects, so a position in one list is the same
  // effect in the other. The effect must be in that list for the index to be valid.
  const auto effectIndex =
      std::ranges::find(allTransitionEffects, pick.effect) - allTransitionEffects.begin();
  row.settings.push_back({"effect", "Effect", ShowBlockControl::choice(ShowBlocks::effectChoices()),
                          ShowBlocks::effectChoices()[std::size_t(effectIndex)].id});
  // A cut has no speed in its row, and setBlock then refuses a speed for it.
  if (pick.effect != TransitionEffect::cut)
    row.settings.push_back({"speed", "Speed", ShowBlockControl::choice(ShowBlocks::speedChoices()),
                            title(pick.speed).toLower()});
  if (hasDirection(pick.effect))
    row.settings.push_back({"direction", "Direction",
                            ShowBlockControl::choice(ShowBlocks::directionChoices()),
                            title(pick.direction).toLower()});
  return row;
}

// Which kinds of transition the effects write, in their order.
pb::Transition::TransitionKind effectKind(TransitionEffect effect) {
  // The kind is read from the same conversion that transitionOp sends, so the ids in effectChoices
  // can't drift from what is written.
  return TransitionPick{.effect = effect}.transition().kind();
}

std::optional<pb::EditOp> transitionOp(const pb::SlideBlocks& blocks, int slide, const QString& setting,
                                       const QString& value) {
  // Starts from the stored transition because the edit replaces it whole: a new speed must carry
  // the present effect and direction along.
  TransitionPick pick = TransitionPick::from(blocks.transition());
  if (setting == "effect") {
    const auto& choices = ShowBlocks::effectChoices();
    // The value is a kind's number as text. Its position among the choices gives the effect, as
    // both lists share one order.
    const auto found = std::ranges::find(choices, value, &ShowBlockChoice::id);
    if (found == choices.end()) return std::nullopt;
    pick.effect = allTransitionEffects[std::size_t(found - choices.begin())];
  } else if (setting == "speed") {
    // Speeds, and directions below, are matched by lower-case title, the form that speedChoices
    // and directionChoices use for ids. Changing the form on one side only would refuse the
    // choices on offer.
    const auto found = std::ranges::find_if(allTransitionSpeeds,
                                            [&](auto speed) { return title(speed).toLower() == value; });
    if (found == allTransitionSpeeds.end()) return std::nullopt;
    pick.speed = *found;
  } else if (setting == "direction") {
    const auto found = std::ranges::find_if(
        allTransitionDirections, [&](auto direction) { return title(direction).toLower() == value; });
    if (found == allTransitionDirections.end()) return std::nullopt;
    pick.direction = *found;
  } else {
    return std::nullopt;
  }
  return ShowBlocks::slideProperty(slide, "transition", transitionValue(pick.transition()));
}

}  // namespace

const ShowBlockChoices ShowBlocks::fitChoices{{"cover", "Fill"}, {"contain", "Fit"}, {"stretch", "Stretch"}};
const ShowBlockChoices ShowBlocks::onOffChoices{{"on", "On"}, {"off", "Off"}};
const ShowBlockChoices ShowBlocks::qrSizeChoices{{"small", "S"}, {"medium", "M"}, {"large", "L"}};
const ShowBlockChoices ShowBlocks::qrAlignChoices{{"left", "Left"}, {"centre", "Centre"}, {"right", "Right"}};
const ShowBlockChoices ShowBlocks::lowerThirdAlignChoices{{"left", "Left"}, {"centre", "Centre"}};
const ShowBlockChoices ShowBlocks::bandPresets{
    {"#000000CC", "Dark"}, {"#FFFFFFE6", "Light"}, {"#2563EBFF", "Blue"}};

const ShowBlockChoices& ShowBlocks::effectChoices() {
  // Built on the first call and kept while the program runs, so the returned reference stays
  // valid.
  static const ShowBlockChoices choices = [] {
    ShowBlockChoices made;
    // The qlm:: is needed because inside the class the plain name finds the member title, which
    // hides the free function.
    for (const auto effect : allTransitionEffects)
      made.push_back({QString::number(int(effectKind(effect))), qlm::title(effect)});
    return made;
  }();
  return choices;
}

const ShowBlockChoices& ShowBlocks::speedChoices() {
  static const ShowBlockChoices choices = [] {
    ShowBlockChoices made;
    for (const auto speed : allTransitionSpeeds)
      made.push_back({qlm::title(speed).toLower(), qlm::title(speed)});
    return made;
  }();
  return choices;
}

const ShowBlockChoices& ShowBlocks::directionChoices() {
  static const ShowBlockChoices choices = [] {
    ShowBlockChoices made;
    for (const auto direction : allTransitionDirections)
      made.push_back({qlm::title(direction).toLower(), qlm::title(direction)});
    return made;
  }();
  return choices;
}

QString ShowBlocks::title(const QString& id, const ShowBlockChoices& choices) {
  const auto found = std::ranges::find(choices, id, &ShowBlockChoice::id);
  return found == choices.end() ? id : found->title;
}

bool ShowBlocks::isVideoBackground(const pb::SlideBlocks& blocks) {
  // A background without a video counts as a picture. settingOp chooses its path by this same
  // test, so the row and the edit agree.
  return blocks.has_background() && blocks.background().element().has_video();
}

// Returns a copy. A block the slide lacks comes back empty with element_index 0, which is also the
// index of a real first element, so callers must know that the block is there.
pb::ElementBlock ShowBlocks::elementBlock(const pb::SlideBlocks& blocks, ShowBlockKind kind) {
  switch (kind) {
    case ShowBlockKind::background: return blocks.background();
    case ShowBlockKind::lowerThird: return blocks.lower_third();
    case ShowBlockKind::qr: return blocks.qr();
    case ShowBlockKind::countdown: return blocks.countdown();
    default: return {};
  }
}

// Decides whether a kind is present, for setBlock and removeBlock as well as for display. Audio
// goes by its id, where 0 means no cue; the others go by protobuf presence. Countdown and audio
// rows carry no settings, so they can be removed but not edited through setBlock.
std::optional<ShowBlockRow> ShowBlocks::row(ShowBlockKind kind, const pb::SlideBlocks& blocks) {
  switch (kind) {
    case ShowBlockKind::background:
      if (blocks.has_background()) return backgroundRow(blocks);
      break;
    case ShowBlockKind::lowerThird:
      if (blocks.has_lower_third()) return lowerThirdRow(blocks);
      break;
    case ShowBlockKind::qr:
      if (blocks.has_qr()) return qrRow(blocks);
      break;
    case ShowBlockKind::countdown:
      if (blocks.has_countdown())
        return ShowBlockRow{.kind = kind, .icon = "time", .title = "Countdown", .summary = "countdown"};
      break;
    case ShowBlockKind::audio:
      if (blocks.audio_cue() != 0)
        return ShowBlockRow{
            .kind = kind, .icon = "sound-on", .title = "Audio", .summary = "audio · plays on take"};
      break;
    case ShowBlockKind::transition:
      if (blocks.has_transition()) return transitionRow(blocks);
      break;
  }
  return std::nullopt;
}

std::vector<ShowBlockRow> ShowBlocks::blockRows(const pb::SlideBlocks& blocks) {
  std::vector<ShowBlockRow> rows;
  for (const ShowBlockKind kind : allShowBlockKinds) {
    if (auto made = row(kind, blocks)) rows.push_back(std::move(*made));
  }
  return rows;
}

pb::EditOp ShowBlocks::slideProperty(int slide, const QString& key, pb::Value value) {
  pb::EditOp op;
  // Here the slide is named in the path itself, and the index fields that elementProperty fills
  // stay unset.
  auto& property = *op.mutable_set_property();
  property.set_path(utf8(qformat("slides[{}].", slide) + key));
  *property.mutable_value() = std::move(value);
  return op;
}

// Only makes the edit and sends nothing. It does not check that the block is present or that the
// value differs; setBlock and setElementSetting do so before they call it.
std::optional<pb::EditOp> ShowBlocks::settingOp(const pb::SlideBlocks& blocks, int slide, ShowBlockKind kind,
                                                const QString& setting, const QString& value) {
  // This must come before the next check, which turns away kinds that are not elements.
  if (kind == ShowBlockKind::transition) return transitionOp(blocks, slide, setting, value);
  if (!isElementKind(kind)) return std::nullopt;
  const std::uint32_t element = elementBlock(blocks, kind).element_index();
  const auto on = [&](const QString& path, pb::Value written) {
    return std::optional(elementProperty(slide, element, path, std::move(written)));
  };
  pb::Value written;
  switch (kind) {
    case ShowBlockKind::background: {
      // Fit and dim are stored in either the video or the image, so the path must begin with the
      // one in use: "video.dim" or "image.dim".
      const QString arm = isVideoBackground(blocks) ? "video." : "image.";
      if (setting == "fit")
        return isChoice(value, fitChoices) ? on(arm + "fit", stringValue(value)) : std::nullopt;
      if (setting == "dim") {
        bool ok = false;
        const float dim = value.toFloat(&ok);
        // The negated range also refuses NaN, which fails both comparisons. "0.4" and "1" pass;
        // "1.5" and an empty text do not.
        if (!ok || !(dim >= 0 && dim <= 1)) return std::nullopt;
        written.set_float_value(dim);
        return on(arm + "dim", written);
      }
      if (setting == "loop") {
        written.set_bool_value(value == "on");
        return on("video.playback.looping", written);
      }
      if (setting == "sound") {
        // Sound is stored as a volume. A stored 0.5 reads as on, so choosing on again sends
        // nothing from setBlock, but turning it off and on brings it back as 1.
        written.set_float_value(value == "on" ? 1 : 0);
        return on("video.playback.volume", written);
      }
      return std::nullopt;
    }
    case ShowBlockKind::lowerThird:
      // These setting ids double as field names in the path, so renaming one in lowerThirdRow
      // would break the write. Any text is taken, an empty one included.
      if (setting == "name" || setting == "title") return on("lower_third." + setting, stringValue(value));
      if (setting == "align")
        return isChoice(value, lowerThirdAlignChoices) ? on("lower_third.align", stringValue(value))
                                                       : std::nullopt;
      if (setting == "band") {
        // Other colours than the presets are taken too: "#2563EB" is written with full alpha.
        const auto band = rgbaFromHex(value);
        if (!band) return std::nullopt;
        *written.mutable_rgba_value() = *band;
        return on("lower_third.band", written);
      }
      return std::nullopt;
    case ShowBlockKind::qr:
      if (setting == "url") return on("qr.url", stringValue(value));
      if (setting == "size")
        return isChoice(value, qrSizeChoices) ? on("qr.size", stringValue(value)) : std::nullopt;
      if (setting == "align")
        return isChoice(value, qrAlignChoices) ? on("qr.align", stringValue(value)) : std::nullopt;
      return std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<int> ShowBlocks::blockSlide() const {
  const auto slide = editor_.panelSlide();
  // A panel slide whose blocks can't be looked up counts as none, so a caller gets a slide that
  // has blocks to read.
  if (!slide || !editor_.slideBlocksAt(*slide)) return std::nullopt;
  return slide;
}

bool ShowBlocks::setBlock(int slide, ShowBlockKind kind, const QString& setting, const QString& value) {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks) return false;
  const auto shown = row(kind, *blocks);
  // The pointer leads into shown, which must therefore outlive it. Going through the row also
  // turns away settings the block lacks at present, such as loop on a picture.
  const ShowBlockSetting* current = shown ? shown->setting(setting) : nullptr;
  // An unchanged value sends nothing and answers false, just as a refused one does.
  if (!current || current->value == value) return false;
  const auto op = settingOp(*blocks, slide, kind, setting, value);
  if (!op) return false;
  // Typing into a text setting is one step; a choice is a step of its own.
  std::optional<QString> coalesce;
  // The key names slide, kind and setting, so typing in another field has a key of its own.
  if (current->control.isText())
    coalesce = ShowEditorModel::coalesceKey(editor_.showId(),
                                            qformat("slides[{}].", slide) + rawValue(kind) + "." + setting);
  return editor_.sendEdits({*op}, editLabel, coalesce);
}

bool ShowBlocks::removeBlock(int slide, ShowBlockKind kind) {
  const auto* blocks = editor_.slideBlocksAt(slide);
  // Without the row check a missing block would give element index 0, and the edit would name the
  // slide's first element for removal.
  if (!blocks || !row(kind, *blocks)) return false;
  pb::EditOp op;
  if (kind == ShowBlockKind::audio) {
    pb::Value none;
    // 0 is what row and hasAudioCue read as no cue.
    none.set_u64_value(0);
    op = slideProperty(slide, "audio_cue", none);
  } else if (kind == ShowBlockKind::transition) {
    // The slide follows its theme's transition again.
    op = slideProperty(slide, "transition", transitionValue(std::nullopt));
  } else {
    // Both calls return the same message, so the two indexes end up in one removal.
    op.mutable_remove_element()->set_slide_index(std::uint32_t(slide));
    op.mutable_remove_element()->set_element_index(elementBlock(*blocks, kind).element_index());
  }
  return editor_.sendEdits({op}, removeLabel);
}

bool ShowBlocks::insertBackground(int slide, std::uint64_t media, bool isVideo,
                                  const std::optional<pb::EditOp>& place) {
  if (media == 0 || !editor_.slideBlocksAt(slide)) return false;
  pb::EditOp op;
  auto& insert = *op.mutable_insert_new_element();
  insert.set_slide_index(std::uint32_t(slide));
  insert.set_kind(isVideo ? pb::STAGE_ELEMENT_KIND_VIDEO : pb::STAGE_ELEMENT_KIND_PICTURE);
  insert.set_media(media);
  insert.set_placement(pb::EditOp::InsertNewElement::PLACEMENT_BACKGROUND);
  // The insert must come first, because place refers to the block it makes. Both go in one call
  // under one label.
  std::vector<pb::EditOp> ops{op};
  if (place) ops.push_back(*place);
  return editor_.sendEdits(ops, addLabel);
}

namespace {

// A QR code or lower third of the stored show, dressed as the one block of a slide.
struct StoredBlock {
  ShowBlockKind kind{};
  pb::SlideBlocks blocks;
};

// Wraps one stored element in an otherwise empty SlideBlocks, so that row and settingOp work on it
// unchanged. Elements other than QR codes and lower thirds give none, as does an index past the
// slide's last element.
std::optional<StoredBlock> storedBlock(const ShowEditorModel& editor, int slide, std::uint32_t element) {
  const pb::Slide* stored = editor.storedSlide(slide);
  if (!stored || element >= std::uint32_t(stored->elements_size())) return std::nullopt;
  const pb::Element& found = stored->elements(int(element));
  StoredBlock block;
  pb::ElementBlock* held = nullptr;
  if (found.has_qr()) {
    block.kind = ShowBlockKind::qr;
    held = block.blocks.mutable_qr();
  } else if (found.has_lower_third()) {
    block.kind = ShowBlockKind::lowerThird;
    held = block.blocks.mutable_lower_third();
  } else {
    return std::nullopt;
  }
  // settingOp addresses its edit by this index, which is how the right one of several QR codes on
  // a slide is reached. Left at 0, the edit would go to the first element.
  held->set_element_index(element);
  *held->mutable_element() = found;
  return block;
}

}  // namespace

std::optional<ShowBlockKind> ShowBlocks::elementBlockKind(int slide, std::uint32_t element) const {
  const auto block = storedBlock(editor_, slide, element);
  return block ? std::optional(block->kind) : std::nullopt;
}

std::optional<ShowBlockSetting> ShowBlocks::elementSetting(int slide, std::uint32_t element,
                                                           const QString& setting) const {
  const auto block = storedBlock(editor_, slide, element);
  const auto shown = block ? row(block->kind, block->blocks) : std::nullopt;
  const ShowBlockSetting* found = shown ? shown->setting(setting) : nullptr;
  // The pointer leads into shown, which ends with this call, so the setting is returned as a copy.
  return found ? std::optional(*found) : std::nullopt;
}

bool ShowBlocks::setElementSetting(int slide, std::uint32_t element, const QString& setting,
                                   const QString& value) {
  const auto block = storedBlock(editor_, slide, element);
  const auto current = elementSetting(slide, element, setting);
  if (!block || !current) return false;
  // A link's path tells letter case apart, so it is compared exactly; a name, title or colour is not.
  const bool isLink = block->kind == ShowBlockKind::qr && setting == "url";
  if (current->value.compare(value, isLink ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) return false;
  const auto op = settingOp(block->blocks, slide, block->kind, setting, value);
  if (!op) return false;
  std::optional<QString> coalesce;
  // The key holds the element's index where setBlock's holds the kind, so two QR codes on one
  // slide keep apart: "slides[2].elements[0].url" and "slides[2].elements[1].url".
  if (current->control.isText())
    coalesce = ShowEditorModel::coalesceKey(editor_.showId(),
                                            qformat("slides[{}].elements[{}].", slide, element) + setting);
  return editor_.sendEdits({*op}, editLabel, coalesce);
}

std::vector<ShowStripGlyph> ShowBlocks::stripGlyphs(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks) return {};
  std::vector<ShowStripGlyph> glyphs;
  // The order of these checks decides what is hidden: past the limit the last ones added give way
  // to the "+N", the countdown first.
  if (blocks->has_background())
    glyphs.push_back(isVideoBackground(*blocks) ? ShowStripGlyph{"▶", "video background"}
                                                : ShowStripGlyph{"▣", "image background"});
  // On an audio-only slide the note is left out, so the transition is the one glyph it can still
  // have.
  if (blocks->audio_cue() != 0 && !isAudioOnly(slide)) glyphs.push_back({"♪", "audio cue"});
  if (blocks->has_transition()) glyphs.push_back({"⇄", "transition"});
  if (blocks->has_lower_third()) glyphs.push_back({"▬", "lower third"});
  if (blocks->has_qr()) glyphs.push_back({"▦", "QR / link"});
  if (blocks->has_countdown()) glyphs.push_back({"◷", "countdown"});
  // The surplus is counted before the list is cut. Five glyphs become the first three and "+2",
  // and four become three and "+1", so the list has four entries at most.
  if (std::ssize(glyphs) > stripGlyphLimit) {
    const auto more = std::ssize(glyphs) - stripGlyphLimit;
    glyphs.resize(stripGlyphLimit);
    glyphs.push_back({"+" + QString::number(more), QString::number(more) + " more"});
  }
  return glyphs;
}

bool ShowBlocks::hasAudioCue(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  return blocks && blocks->audio_cue() != 0;
}

bool ShowBlocks::isAudioOnly(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  // The transition is not tested, so a sound with a transition still counts. Each other kind is,
  // and a new kind must be added here, or a wordless slide holding it beside a sound would pass as
  // audio only and lose its note in stripGlyphs.
  return blocks && blocks->wordless() && blocks->audio_cue() != 0 && !blocks->has_background() &&
         !blocks->has_lower_third() && !blocks->has_qr() && !blocks->has_countdown();
}

}  // namespace qlm
