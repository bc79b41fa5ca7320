// The show editor's stage: one slide of the open show, drawn by the engine as a picture, with its
// boxes laid over it as frames that the operator selects, moves, resizes, deletes and types into,
// and the side panel, Insert menu, slide bar and text style bar that follow it.
//
// The stage never changes the show itself. It asks the engine which boxes the slide has, sends each
// change as one undoable edit through `apply`, and afterwards reads the boxes again and keeps the
// selection on those that still exist (`keep`). The engine decides what a gesture, a key or a typed
// text means for the slide.
//
// The show editor makes its stage on first use and owns it; the stage holds its editor without
// owning it and never outlives it. Points and sizes handed in by the view are view points with the
// origin at the top left and y downward; boxes are in canvas space (stage_space.h).
//
// Main thread only: every request is a synchronous call through the editor.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/media/media_picker_model.h"
#include "models/media/quiet_player_model.h"
#include "models/show/stage/stage_space.h"
#include "models/show/stage/stage_values.h"
#include "models/transitions/transition_pick.h"
#include "platform/published.h"
#include "platform/signal.h"

namespace qlm {

class CountdownPickerModel;
class ShowEditorModel;
struct ShowBlockChoice;
struct ShowWordsSelection;
enum class ShowTextToggle : std::uint8_t;
enum class ShowTextColourKind : std::uint8_t;
struct ShowTextColourState;

class ShowStageModel final : public QObject {
 public:
  using Box = pb::SlideBoxesResponse::Box;
  using LookField = pb::EditOp::RestyleBoxes::LookField;

  // The slide on the stage.
  struct Place {
    int slide = 0;
    std::uint64_t slideId = 0;
    bool operator==(const Place&) const = default;
  };

  static inline const QString moveBoxLabel = "Move box";
  static inline const QString moveBoxesLabel = "Move boxes";
  static inline const QString resizeBoxLabel = "Resize box";
  static inline const QString removeBoxLabel = "Delete box";
  static inline const QString removeBoxesLabel = "Delete boxes";
  static inline const QString snapName = "Snapping";
  static inline const QString snapOnWord = "on";
  static inline const QString snapOffWord = "off";
  // How far, as |dx| + |dy| in canvas units, a press travels before it is a drag.
  static constexpr double dragThreshold = 0.004;

  explicit ShowStageModel(ShowEditorModel& editor);
  ~ShowStageModel() override;

  ShowEditorModel& editor() const { return editor_; }

  // ---- State, selection and the edit path ----

  // Always in ascending element order. Only `select` writes it.
  Published<std::vector<ShowStageBox>> selection;
  // What the view draws of a drag in progress.
  Published<std::optional<ShowStageDrag>> drag;
  Published<ShowStagePanel> panel;
  // The slide's background block, which is no box, is what is selected.
  Published<bool> backgroundSelected;
  // Grows by one on each drag update that lands on a guide it was not on before.
  Published<int> snapCatches;
  // The box open for typing, and the element the stage's picture is drawn without meanwhile.
  Published<std::optional<ShowStageTyping>> typing;
  Published<std::optional<std::uint32_t>> leftOut;
  // Told when something the views read changed that no published value carries (the typing
  // session's words turning blank or not, its selection).
  Signal<> changed;
  // Set by the view: turns the canvas to the audience when typing starts on a stage that was not
  // editable.
  std::function<void()> turnToAudience;

  [[nodiscard]] std::optional<Place> currentSlide() const;
  [[nodiscard]] std::optional<ShowStageBox> selectedBox() const;
  void select(std::vector<ShowStageBox> boxes);
  // Escape: answers whether there was anything to clear.
  bool clearSelection();
  // Drops the gesture in progress; a gesture changes the show only when it is released.
  void cancelDrag();

  [[nodiscard]] bool isEditable() const { return isEditable_; }
  // False ends typing and clears the selection; the panel follows either way.
  void setEditable(bool editable);

  // The slide's boxes bottom to top, with their panels, or those the rectangle touches. A slide's
  // whole list and a box's lines are asked of the engine once for each age of the editor's answers:
  // a refresh that reads them several times costs one request.
  std::optional<std::vector<Box>> boxes(int slide, std::optional<ShowStageRect> touching = std::nullopt);
  [[nodiscard]] static std::vector<ShowStageBox> listed(std::uint64_t slideId, const std::vector<Box>& boxes);

  // The one path of every stage edit. An answer that changed nothing reads nothing back.
  std::optional<pb::ApplyEditResponse> apply(pb::EditOp op, const QString& label, const QString& key = {},
                                             bool readBack = true);
  // After a reload: reads the boxes again and keeps the selection on those that still exist.
  void keep();
  // Delete: the selected boxes, or the selected background block.
  bool removeSelected();

  [[nodiscard]] bool snapOn() const { return snapOn_(); }
  [[nodiscard]] const Published<bool>& snapOnValue() const { return snapOn_; }
  // Toasts "Snapping on" or "Snapping off" when it changes.
  void setSnapOn(bool on);
  [[nodiscard]] QString snapTitle() const;

  // While dragging, where each box would land; otherwise each box of a multiple selection.
  [[nodiscard]] std::vector<ShowStageRect> outlines() const;
  // The handles of the one selected movable box, in view points.
  [[nodiscard]] std::vector<ShowStageHandleFace> handleFaces(QSizeF view) const;

  // ---- Pointer gestures and arrow keys ----

  void press(QPointF point, QSizeF view, bool shift);
  // `free` is Alt held: no snapping.
  void dragged(QPointF point, QSizeF view, bool free);
  // Ends the gesture and commits it. The view calls it before it opens a context menu, too.
  void release();
  // The mouse release; on a double click's second release may open typing, and answers whether it did.
  bool release(bool doubleClick);
  // Left (-1, 0) … Down (0, 1); `byCell` (Shift) moves by a cell of the grid.
  bool nudge(int across, int down, bool byCell);

  // ---- Typing in a box ----

  static inline const QString typeEditLabel = "Edit words";
  static inline const QString typingPlaceholder = "Add text";

  [[nodiscard]] const ShowStageTypingSession& session() const { return session_; }
  bool beginTyping(std::uint32_t element);
  // The typing box's whole text after each change the operator makes.
  void typeWords(const QString& words);
  // Return without Shift: true takes the key; false lets the typing box add the line itself.
  bool enterInBox();
  // Backspace with the caret at 0 and nothing selected.
  bool backspaceInBox();
  // The page's Undo and Redo come here first, and go to the editor only when this answers false.
  bool undoInBox(bool redo);
  // A key's characters pressed on the stage with no box open.
  bool typeOnStage(const QString& words);
  void noteTypingRange(int start, int end);
  bool leaveTyping();
  // What the text style bar styles while a box is open; nothing means the box's stored words whole.
  std::optional<ShowWordsSelection> barWordsInBox(int slide);
  std::optional<pb::GetTextLinesResponse> textLines(int slide, std::uint32_t element);
  std::optional<pb::TypingReadResponse> readTyping(int slide, std::uint32_t element, const QString& words,
                                                   std::uint64_t addedAt);

  // ---- The side panel ----

  static inline const QString onTheSlideHeading = "On the slide";
  static inline const QString loopLabel = "Loop";
  static inline const QString volumeLabel = "Volume";
  static inline const QString linkPlaceholder = "Add link";
  static inline const QString lowerNamePlaceholder = "Name";
  static inline const QString lowerTitlePlaceholder = "Title";
  static inline const QString clockGlyph = "◷";
  static inline const QString clockWord = "Clock";
  static inline const QString timerWord = "Timer";
  static inline const QString backgroundHeldReason = "This slide has a background already";
  static inline const QString notMediaBoxReason = "Only a picture or a video can be the background";

  [[nodiscard]] static QString kindTitle(pb::StageElementKind kind);
  [[nodiscard]] static QString glyph(pb::StageElementKind kind);
  // "50%"
  [[nodiscard]] static QString volumeText(float volume);
  [[nodiscard]] static QString choiceTitle(const QString& id, const std::vector<ShowBlockChoice>& choices);
  [[nodiscard]] static const std::vector<ShowBlockChoice>& fitChoices();
  [[nodiscard]] static const std::vector<ShowBlockChoice>& playsChoices();
  [[nodiscard]] static const std::vector<ShowBlockChoice>& showsChoices();
  [[nodiscard]] static const std::vector<ShowBlockChoice>& clockTimeChoices();
  [[nodiscard]] static const std::vector<ShowBlockChoice>& clockSecondsChoices();
  [[nodiscard]] static const std::vector<ShowBlockChoice>& tooLongChoices();
  struct AlignChoice {
    pb::Align align;
    QString title;
  };
  [[nodiscard]] static const std::vector<AlignChoice>& alignChoices();
  [[nodiscard]] std::vector<ShowBlockChoice> shapeFills() const;
  [[nodiscard]] QString fillName(const QString& hex) const;

  void refreshPanel();
  std::optional<pb::SlideBoxesResponse> stageRead(int slide);
  // Where the canvas draws placeholders: "Add text", "Add link", and a lower third's two lines.
  [[nodiscard]] std::vector<ShowStageRect> emptyTextFrames() const;
  [[nodiscard]] std::vector<ShowStageRect> emptyLinkFrames() const;
  [[nodiscard]] std::vector<ShowStageRect> emptyLowerFrames() const;

  // ---- Panel edits ----

  static inline const QString elementEditLabel = "Edit element";
  static inline const QString useAsBackgroundLabel = "Use as background";
  static inline const QString useAsElementLabel = "Use as element";
  static inline const QString replaceMediaLabel = "Replace media";
  static inline const QString restyleLabel = "Style text box";

  bool selectElement(std::uint32_t element);
  bool selectBackground();
  bool removeSelectedBackground();
  bool removeSelectedBackgroundLine();
  // A panel value as its control sends it: a choice's id, "on"/"off", a hex colour, a number.
  bool setValue(pb::ElementSetting setting, const QString& text, const ShowStageTarget& target);
  // One field of the Box line, typed in percent.
  bool setBoxEdge(pb::EditOp::SetBoxEdge::BoxEdge edge, const QString& typed, const ShowStageTarget& target);
  bool useAsBackground(const ShowStageTarget& target);
  bool useAsElement();
  bool replaceMedia(const ShowStageTarget& target, const MediaPick& pick);
  // The caller shows it and reloads it; it does not keep the stage alive.
  std::unique_ptr<MediaPickerModel> replacePicker(const ShowStageTarget& target);
  // Writes a look onto the selected boxes: the one path of the text bar and its look.
  bool restyle(std::vector<LookField> fields, const pb::PlacedBox& look, const QString& key = {});
  bool setAlign(pb::Align align);

  // ---- The Insert menu ----

  static inline const QString insertTitle = "Insert";
  static inline const QString insertMediaTitle = "Insert media";
  static inline const QString insertNoSlideReason = "Add a slide first";
  static inline const QString insertHeldReason = "This slide has one already";

  [[nodiscard]] static QString insertLabel(ShowStageInsertKind kind);
  [[nodiscard]] static pb::StageElementKind insertElementKind(ShowStageInsertKind kind);
  std::vector<ShowStageInsertItem> insertItems();
  bool insert(ShowStageInsertKind kind, std::optional<MediaPick> media = std::nullopt,
              std::uint64_t timer = 0);
  std::unique_ptr<MediaPickerModel> insertMediaPicker();
  std::unique_ptr<CountdownPickerModel> insertCountdownPicker();

  // ---- Arrangement and the canvas video ----

  static inline const ShowStageRect wholeSlide{0, 0, 1, 1};

  bool canArrange(ShowArrange arrange);
  bool arrange(ShowArrange arrange);
  // The video the canvas plays silently now: the selected video box, or the video background.
  [[nodiscard]] std::optional<ShowCanvasVideo> canvasVideo() const;
  [[nodiscard]] std::optional<std::uint64_t> videoMedia(const ShowStageTarget& target) const;
  // `locate` turns a library path hint into a file.
  std::optional<QuietVideo> canvasClip(const ShowStageTarget& target,
                                       const std::function<QString(const QString&)>& locate);

  // ---- The slide bar ----

  static inline const QString mediaTitle = "Media";
  static inline const QString backgroundTitle = "Background";
  static inline const QString transitionTitle = "Transition";
  static inline const QString audioTitle = "Audio";
  static inline const QString removeTitle = "Remove";
  static inline const QString mediaRemoveLabel = "Remove media";

  [[nodiscard]] std::optional<TransitionPick> slideTransition() const;
  bool pickTransition(const TransitionPick& pick);
  bool removeTransition();
  // A new picker each time; only its tab carries over from the last one for the same kinds.
  std::shared_ptr<MediaPickerModel> slideMediaPicker(const MediaPickerModel::Kinds& kinds);
  bool pickMedia(const MediaPick& pick);
  bool slideHasMedia();
  // The background block first; the audio cue on the next call.
  bool removeMedia();

  // ---- The text style bar ----

  static inline const QString levelWord = "Level";
  static inline const QString mixedWord = "Mixed";
  struct LevelChoice {
    pb::LineLevel level;
    QString title;
  };
  [[nodiscard]] static const std::vector<LevelChoice>& barLevels();
  // Countdowns and clocks, which have no words of their own.
  [[nodiscard]] static bool isWordless(pb::StageElementKind kind);
  // Only Bold and Italic can act on a wordless box.
  [[nodiscard]] static bool stylesABox(ShowTextToggle toggle);
  [[nodiscard]] static QString barLevelTitle(std::optional<pb::LineLevel> level, bool hasWords);

  std::vector<std::uint32_t> barBoxes() const;
  ShowWordsSelection barWords();
  bool barHasWords();
  bool barIsOn(ShowTextToggle toggle);
  bool barHasCountdowns() const;
  std::optional<pb::LineLevel> barLevel();
  ShowTextColourState barColour(ShowTextColourKind kind);
  std::optional<pb::Rgba> barPickerStart(ShowTextColourKind kind);
  bool toggleBarStyle(ShowTextToggle toggle);
  bool clearBarStyles();
  // None is the box's own colour, or no highlight.
  bool setBarColour(ShowTextColourKind kind, const std::optional<QString>& hex);
  bool setBarLevel(pb::LineLevel level);

  // ---- For the stage's own parts ----

  // The typing box measured over a box; nothing when its lines or boxes cannot be read.
  std::optional<ShowStageTyping> measured(int slide, std::uint64_t slideId, std::uint32_t element,
                                          const QString& words, std::uint64_t fill, bool keepsCaret);
  // A slide-level edit: applied, then the selection and the panel follow the re-read show.
  bool slideEdit(pb::EditOp op, const QString& label);
  // The place of a slide in the editor's show; none once it is gone.
  [[nodiscard]] std::optional<int> slideIndex(std::uint64_t slideId) const;
  [[nodiscard]] pb::DocumentRef document() const;

 private:
  struct Gesture;
  class Placing;

  bool openTyping(int slide, std::uint64_t slideId, std::uint32_t element);
  bool removeBox(int slide, std::uint32_t element);
  void refillTyping();
  std::optional<ShowStageBox> hitBox(int slide, std::uint64_t slideId, QPointF point);
  struct Landing {
    ShowStageRect rect;
    std::vector<ShowStageGuide> guides;
  };
  std::optional<Landing> snap(const Gesture& gesture, const ShowStageRect& wanted, bool free);
  std::optional<Landing> resize(const Gesture& gesture, ShowStageHandle handle, QPointF delta, bool free);
  bool place(int slide, std::uint64_t slideId, const ShowStageRect& from, const ShowStageRect& to,
             const QString& label, const QString& key);
  // Selects the slide's boxes whose indices the answer names.
  void selectAnswered(int slide, std::uint64_t slideId, const pb::ApplyEditResponse& answer);
  std::optional<ShowStageElementPanel> panelFace(const pb::ElementPanel& face, std::uint64_t slideId,
                                                 pb::StageElementKind kind) const;
  void clipped(ShowStageElementPanel& face, const pb::Slide* slide);
  std::vector<pb::TextStyle> barStyles();
  bool barRestyle(const std::function<void(pb::PlacedBox&)>& change);
  std::optional<pb::Slide> shownSlide() const;

  // What the engine answered at one age of the editor's answers.
  struct Answers {
    std::uint64_t age = 0;
    std::map<int, std::vector<Box>> boxes;
    std::map<std::pair<int, std::uint32_t>, std::optional<pb::GetTextLinesResponse>> lines;
  };
  Answers& answers();

  ShowEditorModel& editor_;
  Answers answers_;
  Published<bool> snapOn_{true};
  bool isEditable_ = true;
  std::shared_ptr<MediaPickerModel> slideMediaPickerHeld_;
  MediaPickerModel::Kinds slideMediaPickerHeldKinds_;
  std::unique_ptr<Gesture> gesture_;
  std::uint64_t gestures_ = 0;
  bool placing_ = false;
  int boxesOnSlide_ = 0;
  ShowStageTypingSession session_;
  std::optional<ShowStageTarget> backgroundTarget_;
};

}  // namespace qlm
