// The stage's side of the text style bar: which words it acts on, what each control shows, and the
// edit each press sends. Countdowns and clocks have no words of their own, so Bold, Italic and the
// text colour act on their look instead.
#include <set>

#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_gesture.h"
#include "models/show/stage/text_bar_look.h"

namespace qlm {
namespace {

// Shared by every stage in the process. It goes up on each barRestyle call, even one that then
// changes nothing, so no two calls offer barKey the same number.
std::uint64_t boxStyles = 0;

// A style without a font counts as not bold. The weights toggleBarStyle writes, 400 and 700, lie
// on either side of this threshold, so a press reads back as the state it set.
bool isBold(const pb::TextStyle& style) { return style.has_font() && style.font().weight() >= 600; }
bool isItalic(const pb::TextStyle& style) {
  return style.has_font() && style.font().style() == pb::FontRef::FONT_STYLE_ITALIC;
}

bool takesBar(pb::StageElementKind kind) {
  const int number = static_cast<int>(kind);
  return number == pb::STAGE_ELEMENT_KIND_TEXT || number == pb::STAGE_ELEMENT_KIND_COUNTDOWN ||
         number == pb::STAGE_ELEMENT_KIND_CLOCK;
}

}  // namespace

const std::vector<ShowStageModel::LevelChoice>& ShowStageModel::barLevels() {
  static const std::vector<LevelChoice> levels{
      {pb::LINE_LEVEL_TITLE, "Title"}, {pb::LINE_LEVEL_HEADING, "Heading"}, {pb::LINE_LEVEL_BODY, "Body"}};
  return levels;
}

bool ShowStageModel::isWordless(pb::StageElementKind kind) {
  const int number = static_cast<int>(kind);
  return number == pb::STAGE_ELEMENT_KIND_COUNTDOWN || number == pb::STAGE_ELEMENT_KIND_CLOCK;
}

bool ShowStageModel::stylesABox(ShowTextToggle toggle) {
  return toggle == ShowTextToggle::bold || toggle == ShowTextToggle::italic;
}

// The missing words are tested before the missing level, because barLevel answers nothing in both
// cases. A level outside barLevels also shows as mixed.
QString ShowStageModel::barLevelTitle(std::optional<pb::LineLevel> level, bool hasWords) {
  if (!hasWords) return levelWord;
  if (!level) return mixedWord;
  for (const LevelChoice& choice : barLevels())
    if (choice.level == *level) return choice.title;
  return mixedWord;
}

// The elements the bar can act on, or none if the selection is not on the current slide. Boxes of
// other kinds are left out one by one: a movable text box, picture and clock give two elements.
std::vector<std::uint32_t> ShowStageModel::barBoxes() const {
  const auto place = currentSlide();
  if (selection().empty() || !place || selection().front().slideId != place->slideId) return {};
  // One box that cannot be moved empties the whole list, rather than being skipped.
  if (!std::ranges::all_of(selection(), &ShowStageBox::movable)) return {};
  std::vector<std::uint32_t> elements;
  for (const ShowStageBox& box : selection())
    if (takesBar(box.kind)) elements.push_back(box.element);
  return elements;
}

ShowWordsSelection ShowStageModel::barWords() {
  const auto place = currentSlide();
  if (!place) return ShowWordsSelection::none;
  // An empty optional means the open box has no say and the selected boxes decide. An answer of
  // none is final: it stops here, so a blank open box does not fall back to whole boxes.
  if (auto inBox = barWordsInBox(place->slide)) return *inBox;
  ShowWordsSelection words;
  for (const std::uint32_t element : barBoxes())
    if (const auto span = editor_.formatting.boxSpan(place->slide, element)) words.spans.push_back(*span);
  return words;
}

bool ShowStageModel::barHasWords() { return !barWords().spans.empty(); }

// True when the selection holds countdowns and clocks alone; a text box among them sends the bar
// down the words path. The barBoxes test is needed because all_of holds for an empty selection.
bool ShowStageModel::barHasCountdowns() const {
  return !barBoxes().empty() &&
         std::ranges::all_of(selection(), [](const ShowStageBox& box) { return isWordless(box.kind); });
}

// Boxes whose lines cannot be read are skipped, so there may be fewer styles than boxes, or none.
// Callers must handle the empty list.
std::vector<pb::TextStyle> ShowStageModel::barStyles() {
  std::vector<pb::TextStyle> styles;
  const auto place = currentSlide();
  if (!place) return styles;
  for (const std::uint32_t element : barBoxes())
    if (const auto lines = textLines(place->slide, element)) styles.push_back(lines->style());
  return styles;
}

bool ShowStageModel::barIsOn(ShowTextToggle toggle) {
  const auto words = barWords();
  if (stylesABox(toggle) && words.spans.empty() && barHasCountdowns()) {
    const auto styles = barStyles();
    // Without this, all_of over no styles would show the button as pressed.
    if (styles.empty()) return false;
    return std::ranges::all_of(styles, toggle == ShowTextToggle::bold ? isBold : isItalic);
  }
  return editor_.formatting.isOn(toggle, words);
}

std::optional<pb::LineLevel> ShowStageModel::barLevel() {
  const auto words = barWords();
  if (words.spans.empty()) return std::nullopt;
  return editor_.formatting.level(words);
}

ShowTextColourState ShowStageModel::barColour(ShowTextColourKind kind) {
  const auto words = barWords();
  if (kind == ShowTextColourKind::text && words.spans.empty() && barHasCountdowns()) {
    // A box with no colour counts as a value of its own, so one box with a colour and one without
    // make two entries and read as mixed. No styles at all reads the same as boxes that all lack a
    // colour.
    std::set<std::optional<QString>> distinct;
    for (const pb::TextStyle& style : barStyles())
      distinct.insert(style.has_color() ? std::optional(ShowEditorModel::hex(style.color())) : std::nullopt);
    if (distinct.size() > 1) return ShowTextColourState::mixed();
    return ShowTextColourState::uniform(distinct.empty() ? std::nullopt : *distinct.begin());
  }
  return editor_.formatting.colour(kind, words);
}

// The colour a picker opens on. Mixed colours give nothing; a single reported colour is used as it
// is. When none is reported for text, the first selected box whose own style has a colour supplies
// it.
std::optional<pb::Rgba> ShowStageModel::barPickerStart(ShowTextColourKind kind) {
  const ShowTextColourState state = barColour(kind);
  if (state.isMixed) return std::nullopt;
  if (state.hex) return ShowEditorModel::rgba(*state.hex);
  if (kind != ShowTextColourKind::text) return std::nullopt;
  for (const pb::TextStyle& style : barStyles())
    if (style.has_color()) return style.color();
  return std::nullopt;
}

// The shared route by which toggleBarStyle and setBarColour change countdowns and clocks. The
// change is applied through restyled to get the fields and look to send, and the look is read
// again after restyle accepts them.
bool ShowStageModel::barRestyle(const std::function<void(pb::PlacedBox&)>& change) {
  ShowTextBarLook look(*this);
  const QString key = look.barKey(QString("box-style:%1").arg(++boxStyles));
  const auto place = currentSlide();
  if (!isEditable_ || !place) return false;
  const auto restyling = look.restyled(place->slide, change);
  if (!restyling || !restyle(restyling->fields, restyling->look, key)) return false;
  look.read();
  return true;
}

bool ShowStageModel::toggleBarStyle(ShowTextToggle toggle) {
  if (!isEditable_) return false;
  const auto words = barWords();
  if (stylesABox(toggle) && words.spans.empty() && barHasCountdowns()) {
    const auto styles = barStyles();
    if (styles.empty()) return false;
    if (toggle == ShowTextToggle::bold) {
      // A mixed selection is first made uniform: weights 700 and 400 give false here, so both
      // become 700, and the next press takes both to 400. Italic works the same way below.
      const bool allBold = std::ranges::all_of(styles, isBold);
      return barRestyle(
          [allBold](pb::PlacedBox& look) { look.mutable_font()->set_weight(allBold ? 400 : 700); });
    }
    const bool allItalic = std::ranges::all_of(styles, isItalic);
    return barRestyle([allItalic](pb::PlacedBox& look) {
      look.mutable_font()->set_style(allItalic ? pb::FontRef::FONT_STYLE_NORMAL
                                               : pb::FontRef::FONT_STYLE_ITALIC);
    });
  }
  if (words.spans.empty() || !editor_.formatting.toggle(toggle, words)) return false;
  // The words kept for an open typing box now have old runs and measures, so they are measured
  // again. Without an open box this does nothing.
  refillTyping();
  return true;
}

// Works on words alone; with just countdowns or clocks selected there are no spans and it answers
// false.
bool ShowStageModel::clearBarStyles() {
  if (!isEditable_) return false;
  const auto words = barWords();
  if (words.spans.empty() || !editor_.formatting.clearStyles(words)) return false;
  refillTyping();
  return true;
}

// No hex means take the colour away. For countdowns and clocks, a hex that cannot be parsed is
// refused before anything is sent.
bool ShowStageModel::setBarColour(ShowTextColourKind kind, const std::optional<QString>& hex) {
  if (!isEditable_) return false;
  const auto words = barWords();
  if (kind == ShowTextColourKind::text && words.spans.empty() && barHasCountdowns()) {
    if (!hex) return barRestyle([](pb::PlacedBox& look) { look.clear_color(); });
    const auto colour = ShowEditorModel::rgba(*hex);
    if (!colour) return false;
    return barRestyle([colour](pb::PlacedBox& look) { *look.mutable_color() = *colour; });
  }
  if (words.spans.empty() || !editor_.formatting.setColour(kind, hex, words)) return false;
  refillTyping();
  return true;
}

bool ShowStageModel::setBarLevel(pb::LineLevel level) {
  if (!isEditable_) return false;
  const auto words = barWords();
  if (words.spans.empty() || !editor_.formatting.setLevel(level, words)) return false;
  refillTyping();
  return true;
}

}  // namespace qlm
