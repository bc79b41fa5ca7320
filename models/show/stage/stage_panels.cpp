// The side panel that follows the stage: what is on the slide, the one selected element's values,
// the slide's background block, and where the canvas draws the placeholders of empty elements. The
// engine says what each element's panel holds; the stage adds its words and a video's clip name.
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_gesture.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Gives null for a missing slide or an index past its end: with three elements, index 3 gives
// null. The pointer leads into the slide itself and is good only as long as the slide is.
const pb::Element* storedElement(const pb::Slide* slide, std::uint32_t element) {
  if (!slide || element >= static_cast<std::uint32_t>(slide->elements_size())) return nullptr;
  return &slide->elements(static_cast<int>(element));
}

// Text made only of white space counts as blank, so a link of two spaces still gets its
// placeholder.
bool isBlank(const std::string& text) { return qs(text).trimmed().isEmpty(); }

// A box that shows a clock or a timer can have no title and still not be empty. refreshPanel asks
// this to keep "Add text" off such a box.
bool showsLiveValue(const pb::Slide* slide, std::uint32_t element) {
  const auto* stored = storedElement(slide, element);
  return stored && stored->has_text() && stored->text().has_content() &&
         stored->text().content().has_dynamic();
}

// An element that is missing or is no QR code answers false, so in doubt no placeholder is drawn.
bool hasNoLink(const pb::Slide* slide, std::uint32_t element) {
  const auto* stored = storedElement(slide, element);
  return stored && stored->has_qr() && isBlank(stored->qr().url());
}

// Both lines must be blank: a lower third with a name and no title gets no placeholder.
bool hasNoNames(const pb::Slide* slide, std::uint32_t element) {
  const auto* stored = storedElement(slide, element);
  return stored && stored->has_lower_third() && isBlank(stored->lower_third().name()) &&
         isBlank(stored->lower_third().title());
}

QString rowKind(pb::StageElementKind kind, const pb::Slide* slide, std::uint32_t element) {
  if (kind != pb::STAGE_ELEMENT_KIND_TEXT) return ShowStageModel::kindTitle(kind);
  const auto* stored = storedElement(slide, element);
  // has_content need not be asked: an unset message reads as an empty one, whose has_dynamic is
  // false.
  if (stored && stored->has_text() && stored->text().content().has_dynamic()) {
    const auto& token = stored->text().content().dynamic();
    if (token.has_clock()) return ShowStageModel::clockWord;
    if (token.has_countdown()) return "Countdown";
    if (token.has_timer()) return ShowStageModel::timerWord;
  }
  return "Text";
}

// The words are the ids of fitChoices, which a control sends back through setValue, so the two
// must stay in step. A fit not named here reads as "cover".
QString fitWord(pb::Fit fit) {
  switch (fit) {
    case pb::FIT_CONTAIN: return "contain";
    case pb::FIT_STRETCH: return "stretch";
    default: return "cover";
  }
}

// As with the fit, these are the ids of showsChoices, and a value not named here reads as both
// lines.
QString showsWord(pb::LowerThirdElement::Shows shows) {
  switch (shows) {
    case pb::LowerThirdElement::SHOWS_NAME: return "name";
    case pb::LowerThirdElement::SHOWS_TITLE: return "title";
    default: return "name_and_title";
  }
}

QString fontSourceWord(pb::ElementPanel::FontSource source) {
  switch (source) {
    case pb::ElementPanel::FONT_SOURCE_BOX: return "this box";
    case pb::ElementPanel::FONT_SOURCE_SLIDE: return "this slide";
    case pb::ElementPanel::FONT_SOURCE_DECK: return "deck";
    default: return "theme";
  }
}

// A refusal without a case gives no text and so looks like none. A new refusal needs its reason
// here before the panel can show it.
std::optional<QString> refusalText(pb::StageRefusal refusal) {
  switch (refusal) {
    case pb::STAGE_REFUSAL_BACKGROUND_HELD: return ShowStageModel::backgroundHeldReason;
    case pb::STAGE_REFUSAL_NOT_MEDIA_BOX: return ShowStageModel::notMediaBoxReason;
    default: return std::nullopt;
  }
}

}  // namespace

QString ShowStageModel::kindTitle(pb::StageElementKind kind) {
  // Protobuf enums can carry numbers this build has no name for, and the default gives those a
  // plain title too.
  switch (static_cast<int>(kind)) {
    case pb::STAGE_ELEMENT_KIND_TEXT: return "Text";
    case pb::STAGE_ELEMENT_KIND_COUNTDOWN: return "Countdown";
    case pb::STAGE_ELEMENT_KIND_SHAPE: return "Shape";
    case pb::STAGE_ELEMENT_KIND_PICTURE: return "Picture";
    case pb::STAGE_ELEMENT_KIND_VIDEO: return "Video";
    case pb::STAGE_ELEMENT_KIND_QR: return "QR code";
    case pb::STAGE_ELEMENT_KIND_LOWER_THIRD: return "Lower third";
    case pb::STAGE_ELEMENT_KIND_CLOCK: return "Clock";
    default: return "Element";
  }
}

QString ShowStageModel::glyph(pb::StageElementKind kind) {
  switch (static_cast<int>(kind)) {
    case pb::STAGE_ELEMENT_KIND_TEXT: return "T";
    case pb::STAGE_ELEMENT_KIND_COUNTDOWN: return "◷";
    case pb::STAGE_ELEMENT_KIND_SHAPE: return "▢";
    case pb::STAGE_ELEMENT_KIND_PICTURE: return "▣";
    case pb::STAGE_ELEMENT_KIND_VIDEO: return "▶";
    case pb::STAGE_ELEMENT_KIND_QR: return "▦";
    case pb::STAGE_ELEMENT_KIND_LOWER_THIRD: return "▬";
    case pb::STAGE_ELEMENT_KIND_CLOCK: return "◷";
    default: return "?";
  }
}

QString ShowStageModel::volumeText(float volume) {
  // Anything over 1 is capped and anything not above 0 becomes 0: 0.5 gives "50%", 1.7 gives
  // "100%" and -0.2 gives "0%". A NaN fails the comparison below and also gives "0%", so it never
  // reaches the conversion to int.
  const double capped = std::min(double(volume), 1.0) * 100;
  const int percent = capped > 0 ? static_cast<int>(std::round(capped)) : 0;
  return QString::number(percent) + "%";
}

QString ShowStageModel::choiceTitle(const QString& id, const std::vector<ShowBlockChoice>& list) {
  // An id that is not in the list is returned as its own title. A fill outside the show style's
  // colours is therefore shown by its hex through fillName.
  const auto found = std::ranges::find(list, id, &ShowBlockChoice::id);
  return found == list.end() ? id : found->title;
}

const std::vector<ShowBlockChoice>& ShowStageModel::fitChoices() {
  static const std::vector<ShowBlockChoice> list{
      {"cover", "Fill"}, {"contain", "Fit"}, {"stretch", "Stretch"}};
  return list;
}
const std::vector<ShowBlockChoice>& ShowStageModel::playsChoices() {
  // The ids must match the pair that `wire` reads for PLAYS; with any other word the choice would
  // send nothing.
  static const std::vector<ShowBlockChoice> list{{"play", "Play"}, {"hold", "Hold first frame"}};
  return list;
}
const std::vector<ShowBlockChoice>& ShowStageModel::showsChoices() {
  static const std::vector<ShowBlockChoice> list{
      {"name_and_title", "Both"}, {"name", "Name"}, {"title", "Title only"}};
  return list;
}
const std::vector<ShowBlockChoice>& ShowStageModel::clockTimeChoices() {
  // The setting behind this list is "twelve hour", which is why the 24 hour clock is the "off"
  // choice.
  static const std::vector<ShowBlockChoice> list{{"off", "24 h"}, {"on", "12 h"}};
  return list;
}
const std::vector<ShowBlockChoice>& ShowStageModel::clockSecondsChoices() {
  static const std::vector<ShowBlockChoice> list{{"off", "Hide"}, {"on", "Show"}};
  return list;
}
const std::vector<ShowBlockChoice>& ShowStageModel::tooLongChoices() {
  static const std::vector<ShowBlockChoice> list{{"on", "Shrink to fit"}, {"off", "Keep size"}};
  return list;
}
const std::vector<ShowStageModel::AlignChoice>& ShowStageModel::alignChoices() {
  static const std::vector<AlignChoice> list{
      {pb::ALIGN_LEFT, "Left"}, {pb::ALIGN_CENTRE, "Centre"}, {pb::ALIGN_RIGHT, "Right"}};
  return list;
}

std::vector<ShowBlockChoice> ShowStageModel::shapeFills() const {
  // Built anew on each call, unlike the fixed lists above, because it comes from the editor's show
  // style.
  return ShowStyles::colorChoices(editor_.showStyle().shape_fills());
}

QString ShowStageModel::fillName(const QString& hex) const { return choiceTitle(hex, shapeFills()); }

std::optional<pb::SlideBoxesResponse> ShowStageModel::stageRead(int slide) {
  pb::SlideBoxesRequest request;
  *request.mutable_document() = document();
  // The index is unsigned on the wire. Without the clamp, -1 would turn into 4294967295; with it,
  // slide 0 is asked for.
  request.set_slide_index(static_cast<std::uint32_t>(std::max(slide, 0)));
  request.set_with_panels(true);
  auto response = editor_.call(pb::envelope(std::move(request)));
  // No answer, a status other than OK and an answer of another type all end alike, and the caller
  // cannot tell them apart.
  if (!response || response->status() != pb::Response::QLM_OK || !response->has_slide_boxes())
    return std::nullopt;
  return std::move(*response->mutable_slide_boxes());
}

std::optional<ShowStageElementPanel> ShowStageModel::panelFace(const pb::ElementPanel& face,
                                                               std::uint64_t slideId,
                                                               pb::StageElementKind kind) const {
  ShowStageElementPanel made;
  // The kind is the caller's, since the face is not asked for one: refreshPanel takes it from the
  // box list, or from the values when the face is the background.
  made.target = {slideId, face.element_index(), kind};
  made.glyph = glyph(kind);
  made.title = kindTitle(kind);
  made.box = {face.box_x(), face.box_y(), face.box_w(), face.box_h()};
  // Shared by pictures and videos. A face that already is the background does not offer to become
  // it, whatever refusal the engine gives.
  const auto media = [&](const pb::ElementPanel::Media& values) {
    made.fit = fitWord(values.fit());
    made.useAsBackgroundRefusal = refusalText(values.use_as_background());
    made.offersUseAsBackground = !face.background();
  };
  switch (face.values_case()) {
    case pb::ElementPanel::kText:
      made.shrinks = face.text().shrinks();
      made.fontSource = fontSourceWord(face.text().font_source());
      break;
    case pb::ElementPanel::kShape:
      // A shape without a fill gets the hex of an empty Rgba, so the fill is set for every shape.
      made.fill = ShowEditorModel::hex(face.shape().has_fill() ? face.shape().fill() : pb::Rgba());
      break;
    case pb::ElementPanel::kPicture: media(face.picture()); break;
    case pb::ElementPanel::kVideo:
      media(face.video());
      made.loops = face.video().loops();
      made.plays = face.video().plays();
      made.volume = face.video().volume();
      break;
    case pb::ElementPanel::kQr: made.url = qs(face.qr().url()); break;
    case pb::ElementPanel::kLowerThird:
      made.name = qs(face.lower_third().name());
      made.subtitle = qs(face.lower_third().title());
      made.shows = showsWord(face.lower_third().shows());
      break;
    case pb::ElementPanel::kClock:
      made.twelveHour = face.clock().twelve_hour();
      made.seconds = face.clock().seconds();
      made.fontSource = fontSourceWord(face.clock().font_source());
      break;
    // Even a face without values keeps its glyph, title and box, so this method does return a
    // panel for any face.
    default: break;
  }
  return made;
}

void ShowStageModel::clipped(ShowStageElementPanel& face, const pb::Slide* slide) {
  // In panelFace only the video case sets `plays`, so this passes over every other kind of
  // element.
  if (!face.plays) return;
  const auto* stored = storedElement(slide, face.target.element);
  if (!stored || !stored->has_video() || stored->video().media() == 0) return;
  face.clipName = editor_.blocks.mediaName(stored->video().media());
  face.clipDetail = editor_.blocks.mediaDetail(stored->video().media());
}

void ShowStageModel::refreshPanel() {
  // Starts empty and is filled only from a good answer. On a stage that is not editable, without a
  // slide or after a failed read, the panel is therefore cleared and does not keep old values.
  ShowStagePanel rebuilt;
  const auto place = currentSlide();
  std::optional<pb::SlideBoxesResponse> answer;
  if (isEditable_ && place) answer = stageRead(place->slide);
  if (answer && place) {
    std::map<std::uint32_t, pb::StageElementKind> kinds;
    // An element can come with more than one box; try_emplace keeps the kind of the first.
    for (const Box& box : answer->boxes()) kinds.try_emplace(box.element_index(), box.kind());
    const pb::Slide* slide = &editor_.show().slides(place->slide);

    QSet<std::uint32_t> listedRows;
    // The boxes come bottom to top and the rows go top first, with one row for each element at its
    // topmost box. Boxes of elements 0, 1, 1, 2 give the rows 2, 1, 0.
    for (auto box = answer->boxes().rbegin(); box != answer->boxes().rend(); ++box) {
      if (listedRows.contains(box->element_index())) continue;
      listedRows.insert(box->element_index());
      ShowStageListRow row;
      row.element = box->element_index();
      row.kind = box->kind();
      row.glyph = glyph(box->kind());
      row.kindWord = rowKind(box->kind(), slide, box->element_index());
      // A box without a title is listed by its kind word, so an untitled text box that holds a
      // clock reads "Clock" and not "Text".
      row.title = box->title().empty() ? row.kindWord : qs(box->title());
      if (box->has_bounds()) row.frame = ShowStageRect(box->bounds());
      rebuilt.rows.push_back(std::move(row));
    }
    for (const Box& box : answer->boxes()) {
      // A placeholder needs a place to be drawn. A box without bounds still has its row above,
      // only without a frame.
      if (!box.has_bounds()) continue;
      const ShowStageEmptyText empty{box.element_index(), ShowStageRect(box.bounds())};
      if (box.kind() == pb::STAGE_ELEMENT_KIND_TEXT && box.title().empty() &&
          !showsLiveValue(slide, box.element_index()))
        rebuilt.emptyText.push_back(empty);
      else if (box.kind() == pb::STAGE_ELEMENT_KIND_QR && hasNoLink(slide, box.element_index()))
        rebuilt.emptyLink.push_back(empty);
      else if (box.kind() == pb::STAGE_ELEMENT_KIND_LOWER_THIRD && hasNoNames(slide, box.element_index()))
        rebuilt.emptyLower.push_back(empty);
    }
    const auto background = std::ranges::find_if(answer->panels(), &pb::ElementPanel::background);
    if (background != answer->panels().end()) {
      // Only a video is told apart here; any other background is shown as a picture.
      const auto kind =
          background->has_video() ? pb::STAGE_ELEMENT_KIND_VIDEO : pb::STAGE_ELEMENT_KIND_PICTURE;
      if (auto face = panelFace(*background, place->slideId, kind)) {
        clipped(*face, slide);
        rebuilt.background = std::move(face);
      }
    }
    // A selection left over from another slide fills in nothing, since its element index would
    // point at a different element here.
    if (const auto box = selectedBox(); box && box->slideId == place->slideId) {
      const auto selected = std::ranges::find_if(answer->panels(), [&](const pb::ElementPanel& face) {
        return !face.background() && face.element_index() == box->element;
      });
      if (selected != answer->panels().end()) {
        // The kind just read wins over the one the selection remembers, which can be out of date
        // after an edit. The old one serves only when the element has no box in the answer.
        const auto known = kinds.find(box->element);
        const auto kind = known != kinds.end() ? known->second : box->kind;
        if (auto face = panelFace(*selected, place->slideId, kind)) {
          clipped(*face, slide);
          rebuilt.selected = std::move(face);
        }
      }
    }
  }
  // Written only when something differs, so a refresh that finds nothing new does not publish the
  // panel again.
  if (!(rebuilt == panel())) panel = rebuilt;
  // The background stays selected only if its target equals the one from the last refresh. Going
  // from one slide with a background to another changes the slide id and so drops the selection,
  // even if both have a background at element 0.
  if (backgroundSelected()) {
    const bool same =
        rebuilt.background && backgroundTarget_ && rebuilt.background->target == *backgroundTarget_;
    if (!same) backgroundSelected = false;
  }
  // Stored after the comparison above, which needs the previous target; set any earlier, the two
  // would always match while there is a background.
  backgroundTarget_ = rebuilt.background ? std::optional(rebuilt.background->target) : std::nullopt;
}

std::vector<ShowStageRect> ShowStageModel::emptyTextFrames() const {
  std::vector<ShowStageRect> frames;
  // The box open for typing is left out, so the placeholder does not lie under the words being
  // typed. The element index is enough to tell it by, as the panel holds one slide at a time.
  for (const auto& empty : panel().emptyText)
    if (!typing() || typing()->element != empty.element) frames.push_back(empty.frame);
  return frames;
}

std::vector<ShowStageRect> ShowStageModel::emptyLinkFrames() const {
  const auto place = currentSlide();
  std::vector<ShowStageRect> frames;
  for (const auto& empty : panel().emptyLink) {
    // A selected QR code loses its placeholder, also as part of a multiple selection. The slide id
    // is compared too, because element indices repeat from slide to slide.
    const bool selected = place && std::ranges::any_of(selection(), [&](const ShowStageBox& box) {
                            return box.slideId == place->slideId && box.element == empty.element;
                          });
    if (!selected) frames.push_back(empty.frame);
  }
  return frames;
}

std::vector<ShowStageRect> ShowStageModel::emptyLowerFrames() const {
  std::vector<ShowStageRect> frames;
  // Unlike the two above, this leaves nothing out: an empty lower third keeps its placeholder
  // while it is selected.
  for (const auto& empty : panel().emptyLower) frames.push_back(empty.frame);
  return frames;
}

}  // namespace qlm
