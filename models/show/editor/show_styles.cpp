/*
 * Shows a show's resolved background, font and size as rows for the deck or one slide, and writes
 * changes back as property edits. readStyle fills the editor's showStyle, and the other reads work
 * from that held copy. The scope and the panel's slide give a target, styleRow finds its resolved
 * row and path prefix, and styleItem turns the row into what is shown. setStyle and clearStyle
 * consult the same item before both send through sendStyle. While the held style is empty there is
 * no row, so there are no items and no edits.
 */
#include "models/show/editor/show_styles.h"

#include <charconv>
#include <cmath>
#include <set>

#include "core/qlm-proto/canonical.h"
#include "models/show/colour_text.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// The shortest text that reads back as the same number, whole numbers with ".0".
QString shortestText(float value) {
  std::array<char, 32> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
  // 1 becomes "1.0", while "0.35" and "1e+10" stay as they are. Infinity and NaN get no suffix.
  if (std::isfinite(value) && !text.contains('.') && !text.contains('e')) text += ".0";
  return text;
}

std::optional<float> readFloat(const QString& text) {
  bool ok = false;
  const float value = text.toFloat(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

// The ids are factors in decimal text and must parse as numbers, because styleItem compares them
// with the resolved size.
const ShowBlockChoices ShowStyles::sizePresets{
    {"0.8", "80%"}, {"1", "100%"}, {"1.25", "125%"}, {"1.5", "150%"}};

QString ShowStyles::gestureKey(ShowStyleKey key, const QUuid& gesture) {
  return "show.style." + rawValue(key) + "." + gesture.toString(QUuid::WithoutBraces).toUpper();
}

// Any sentence returned here also makes setStyle refuse the key, so a block without a case of its
// own leaves the key editable.
std::optional<QString> ShowStyles::blockedSentence(pb::ResolvedStyle::StyleBlock block, ShowStyleKey key) {
  switch (block) {
    case pb::ResolvedStyle::STYLE_BLOCK_FULL_BLEED_MEDIA:
      return "A picture or video covers this slide. Set it to Fit to show the " + rawValue(key) + ".";
    case pb::ResolvedStyle::STYLE_BLOCK_NO_THEMED_TEXT:
      return "No text on this slide takes the theme's " + rawValue(key) + ".";
    default: return std::nullopt;
  }
}

ShowBlockChoices ShowStyles::colorChoices(
    const google::protobuf::RepeatedPtrField<pb::PaletteEntry>& palette) {
  ShowBlockChoices choices;
  for (const pb::PaletteEntry& entry : palette) {
    if (entry.has_color()) choices.push_back({hexOf(entry.color()), qs(entry.name())});
  }
  return choices;
}

// theme and presets bear only on the background, and fonts only on the font. Callers that need
// just the value, overridden and blocked can pass them empty, as setStyle does.
ShowStyleItem ShowStyles::styleItem(ShowStyleKey key, const pb::ResolvedStyle& row, const QStringList& fonts,
                                    const ShowBlockChoices& presets, bool theme, ShowStyleScope scope) {
  ShowStyleItem item{.key = key};
  switch (key) {
    case ShowStyleKey::background: {
      item.isColor = true;
      item.choices = presets;
      item.overridden = row.background_overridden();
      item.blocked = blockedSentence(row.background_blocked(), key);
      item.isDefault = theme;
      item.offersDefault = scope == ShowStyleScope::deck;
      const auto& background = row.background();
      if (background.has_solid()) {
        const pb::Rgba colour = background.solid().color();
        item.value = hexOf(colour);
        item.swatch = colour;
        // Presets are matched by their text, which works because colorChoices makes the ids with
        // hexOf too. A theme background is titled "Default" even when its colour is also a preset.
        const auto preset = std::ranges::find(presets, item.value, &ShowBlockChoice::id);
        item.title = theme ? defaultBackground : preset != presets.end() ? preset->title : customBackground;
      } else if (background.has_media()) {
        // The value stays empty, as a picture has no colour text to edit.
        item.title = "Picture";
      } else {
        item.title = theme ? defaultBackground : "None";
      }
      break;
    }
    case ShowStyleKey::font: {
      item.overridden = row.font_overridden();
      item.blocked = blockedSentence(row.font_blocked(), key);
      item.value = qs(row.font());
      item.title = item.value.isEmpty() ? builtInFont : item.value;
      // The built-in entry is offered only while it is the current value, so that the list holds
      // what is shown. Once a family is set, going back is clearStyle's work, since setStyle
      // refuses an empty font.
      if (item.value.isEmpty()) item.choices.push_back({"", builtInFont});
      for (const QString& font : fonts) {
        if (!font.isEmpty()) item.choices.push_back({font, font});
      }
      break;
    }
    case ShowStyleKey::size: {
      item.choices = sizePresets;
      item.overridden = row.size_overridden();
      item.blocked = blockedSentence(row.size_blocked(), key);
      const float size = row.size();
      const auto preset = std::ranges::find_if(sizePresets, [&](const ShowBlockChoice& choice) {
        const auto value = readFloat(choice.id);
        // The tolerance absorbs float rounding: 1.2501 still picks the "1.25" preset, while 1.251
        // doesn't.
        return value && std::abs(*value - size) < 0.0005F;
      });
      // Taking the preset's own id makes the value equal to a choice: size 1 gives "1", where
      // shortestText would give "1.0". A size of 1.254 matches no preset, so its value is "1.254"
      // and its title "125%".
      item.value = preset != sizePresets.end() ? preset->id : shortestText(size);
      // A size that is no number has no percentage to show.
      item.title =
          std::isfinite(size) ? QString::number(std::llround(double(size) * 100)) + "%" : QString("—");
      break;
    }
  }
  return item;
}

// A failed or refused request leaves the fresh style empty, and storing it removes the rows rather
// than keeping old ones on show.
void ShowStyles::readStyle() {
  pb::ResolveThemeRequest request;
  *request.mutable_document() = editor_.showRef();
  const auto response = editor_.call(pb::envelope(std::move(request)));
  pb::ShowStyle style;
  if (response && response->status() == pb::Response::QLM_OK && response->has_resolve_theme())
    style = response->resolve_theme().style();
  // Messages have no equality of their own, so compare before telling the observers.
  if (!qlm_proto::same_message(editor_.showStyle(), style)) editor_.showStyle = std::move(style);
}

void ShowStyles::setStyleScope(ShowStyleScope scope) { editor_.styleScope = scope; }

// The bound is the held style's slide count, so a panel slide that the last readStyle didn't cover
// gives nothing.
std::optional<int> ShowStyles::styleSlide() const {
  const auto slide = editor_.panelSlide();
  if (!slide || *slide < 0 || *slide >= editor_.showStyle->slides_size()) return std::nullopt;
  return slide;
}

std::optional<ShowStyleTarget> ShowStyles::styleTarget() const {
  if (editor_.styleScope() == ShowStyleScope::deck) return ShowStyleTarget::deck;
  const auto slide = styleSlide();
  return slide ? std::optional(ShowStyleTarget::slide(*slide)) : std::nullopt;
}

// The range is checked here as well as in styleSlide, because setStyle can be handed a target of
// the caller's own.
std::optional<ShowStyles::Row> ShowStyles::styleRow(const ShowStyleTarget& target) const {
  const pb::ShowStyle& style = editor_.showStyle();
  if (target.scope == ShowStyleScope::deck) {
    if (!style.has_deck()) return std::nullopt;
    return Row{style.deck(), {}};
  }
  if (!target.slideIndex || *target.slideIndex < 0 || *target.slideIndex >= style.slides_size())
    return std::nullopt;
  return Row{style.slides(*target.slideIndex), qformat("slides[{}].", *target.slideIndex)};
}

std::optional<ShowStyles::Row> ShowStyles::styleRow() const {
  const auto target = styleTarget();
  return target ? styleRow(*target) : std::nullopt;
}

// A slide shows the theme's background only when neither it nor the deck sets one; with a deck
// override, the slide's colour is the deck's.
bool ShowStyles::backgroundIsTheme(const pb::ResolvedStyle& row, ShowStyleScope scope) const {
  if (row.background_overridden()) return false;
  if (scope == ShowStyleScope::deck) return true;
  return !editor_.showStyle->deck().background_overridden();
}

// The hint appears only in the slide scope with no row to show. It is held back when a slide is
// current and no words caret host is set, and when the words have a focused slide, since a slide
// is already picked then.
std::optional<QString> ShowStyles::styleNote() const {
  if (editor_.styleScope() == ShowStyleScope::deck || styleRow()) return std::nullopt;
  if (!editor_.wordsCaretHost() && editor_.currentSlide() >= 0) return std::nullopt;
  return editor_.words.focusedWordsSlide() ? std::nullopt : std::optional(slidePickNote);
}

std::vector<ShowStyleItem> ShowStyles::styleItems(const QStringList& fonts) const {
  const auto row = styleRow();
  if (!row) return {};
  const ShowStyleScope scope = editor_.styleScope();
  const bool theme = backgroundIsTheme(row->row, scope);
  const ShowBlockChoices presets = backgroundPresets();
  std::vector<ShowStyleItem> items;
  for (const ShowStyleKey key : allShowStyleKeys)
    items.push_back(styleItem(key, row->row, fonts, presets, theme, scope));
  return items;
}

ShowBlockChoices ShowStyles::backgroundPresets() const {
  return colorChoices(editor_.showStyle->background_presets());
}

// Two passes over one answer put the bundled families first. A family listed several times, or as
// both kinds, is kept once at its first place.
QStringList ShowStyles::fontChoices() {
  const auto answer = editor_.ask(pb::ListFontsRequest());
  if (!answer) return {};
  QStringList families;
  for (const bool bundled : {true, false}) {
    for (const auto& font : answer->fonts()) {
      const QString family = qs(font.family());
      if (font.bundled() == bundled && !families.contains(family)) families << family;
    }
  }
  return families;
}

// Works on the given target, or on the current one when there is none. False covers having no row,
// a blocked key, a value that can't be read and a value the target already sets itself.
bool ShowStyles::setStyle(ShowStyleKey key, const QString& value,
                          const std::optional<ShowStyleTarget>& target,
                          const std::optional<QString>& coalesce) {
  const auto addressed = target ? target : styleTarget();
  if (!addressed) return false;
  const auto row = styleRow(*addressed);
  if (!row) return false;
  const ShowStyleItem item = styleItem(key, row->row, {}, {}, false, ShowStyleScope::slide);
  // An equal value that is merely inherited is still written, which pins it: a slide showing the
  // deck's 1.25 then keeps it when the deck changes.
  if (item.blocked || (item.overridden && item.value == value)) return false;
  pb::Value written;
  switch (key) {
    case ShowStyleKey::background: {
      const auto colour = rgbaFromHex(value);
      // Alpha 0 is how the style says "not set".
      if (!colour || !(colour->a() > 0)) return false;
      *written.mutable_rgba_value() = *colour;
      break;
    }
    case ShowStyleKey::font:
      if (value.isEmpty()) return false;
      written.set_string_value(utf8(value));
      break;
    case ShowStyleKey::size: {
      const auto size = readFloat(value);
      // Written as a negated test so that NaN fails it as well; infinity passes it and is caught
      // by the last check.
      if (!size || !(*size > 0) || !std::isfinite(*size)) return false;
      written.set_float_value(*size);
      break;
    }
  }
  return sendStyle(key, std::move(written), *addressed, coalesce);
}

// Unlike setStyle, this doesn't look at blocked, so an override can be removed even while it can't
// be seen. Without an override there is nothing to clear and no edit is sent.
bool ShowStyles::clearStyle(ShowStyleKey key) {
  const auto target = styleTarget();
  if (!target) return false;
  const auto row = styleRow(*target);
  if (!row || !styleItem(key, row->row, {}, {}, false, ShowStyleScope::slide).overridden) return false;
  pb::Value unset;
  // Each key has a value that stands for unset: alpha 0, an empty family or size 0. setStyle
  // refuses these same values, so setting a style can't clear it by accident.
  switch (key) {
    case ShowStyleKey::background: *unset.mutable_rgba_value() = makeRgba(0, 0, 0, 0); break;
    case ShowStyleKey::font: unset.set_string_value(""); break;
    case ShowStyleKey::size: unset.set_float_value(0); break;
  }
  return sendStyle(key, std::move(unset), *target, std::nullopt);
}

// Looks the row up again for its prefix: the font of slide 2 goes to "slides[2].style.font", the
// deck's to "style.font". The path is built from rawValue, so changing those words changes what is
// edited.
bool ShowStyles::sendStyle(ShowStyleKey key, pb::Value value, const ShowStyleTarget& target,
                           const std::optional<QString>& coalesce) {
  const auto row = styleRow(target);
  if (!row) return false;
  pb::EditOp op;
  auto& property = *op.mutable_set_property();
  property.set_path(utf8(row->prefix + "style." + rawValue(key)));
  *property.mutable_value() = std::move(value);
  return editor_.sendEdits({op}, editLabel, coalesce);
}

QString ShowStyles::styleResetTitle() const {
  return editor_.styleScope() == ShowStyleScope::deck ? "Reset to theme" : "Reset to deck";
}

QString ShowStyles::styleChipValue(const ShowStyleItem& item) const {
  // Media covering the slide hides the resolved background, so the chip names what is seen there
  // instead. In the deck scope, or when the slide has no background block, the item's title
  // stands.
  if (item.key == ShowStyleKey::background && item.blocked && editor_.styleScope() == ShowStyleScope::slide) {
    const auto slide = styleSlide();
    const auto* blocks = slide ? editor_.slideBlocksAt(*slide) : nullptr;
    if (blocks && blocks->has_background())
      return ShowBlocks::isVideoBackground(*blocks) ? "Video" : "Picture";
  }
  return item.title;
}

}  // namespace qlm
