// The theme editor: one theme open at a time, exactly as the engine last answered it. Every change
// is one undoable edit of the theme document in the engine, after which the theme is read again
// whole; nothing here patches its copy. The application holds one for its life. Main thread only,
// but for the previews, which are drawn on the work queue.
//
// The model is a facade: its session, canvas, previews, panels and design values are each written
// in a file of their own beside this one.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "models/client/core_client.h"
#include "models/editor/inspector/colour_row_model.h"
#include "models/editor/inspector/inspector_section_model.h"
#include "models/media/media_picker_model.h"
#include "models/theme/theme_points.h"
#include "models/theme/theme_values.h"
#include "models/theme/themes_list_model.h"
#include "platform/published.h"
#include "platform/work_queue.h"

namespace qlm {

class ThemeEditorModel;

// The role panel's rows, made once and kept for the model's life.
class ThemeRolePanel {
 public:
  explicit ThemeRolePanel(ThemeEditorModel& host);
  ~ThemeRolePanel();

  std::unique_ptr<NumberFieldModel> x, y, w, h, size, lineHeight, letterSpacing;
  std::unique_ptr<ColourRowViewModel> colour;
  std::unique_ptr<InspectorSectionViewModel> box;
  std::unique_ptr<ColourRowViewModel> boxColour;
  std::unique_ptr<NumberFieldModel> boxPadding, boxCorner;
  std::unique_ptr<InspectorSectionViewModel> outline;
  std::unique_ptr<ColourRowViewModel> outlineColour;
  std::unique_ptr<NumberFieldModel> outlineWidth;
  std::unique_ptr<InspectorSectionViewModel> shadow;
  std::unique_ptr<ColourRowViewModel> shadowColour;
  std::unique_ptr<NumberFieldModel> shadowY, shadowBlur;
  std::unique_ptr<NumberFieldModel> fitMinimum;

  [[nodiscard]] std::vector<NumberFieldModel*> numbers() const;
  [[nodiscard]] std::vector<ColourRowViewModel*> colours() const;
  [[nodiscard]] std::vector<InspectorSectionViewModel*> sections() const;

 private:
  class RoleSink;
  std::unique_ptr<RoleSink> sink_;
};

struct NextTake {
  std::vector<std::uint64_t> outputs;
  bool pending = false;
};

struct BannerWords {
  QString lead;
  QString rest;
  bool operator==(const BannerWords&) const = default;
};

class ThemeEditorModel final : public QObject {
 public:
  // Texts the views and menus show.
  static inline const QString editThemeItem = "Edit theme…";
  static inline const QString editThemeLink = "Edit theme";
  static inline const QString nothingOpen = "Choose a theme to edit it.";
  static inline const QString sampleCaption = "Preview";
  static inline const QString guidesCaption = "Guides";
  static inline const QString namePlaceholder = "Theme name";
  static inline const QString liveStatus = "Used on an output's next take";
  static inline const QString rareRolesText = "Header, notes, clock, next slide";
  static inline const QString usedByEmpty = "Nothing yet. Pick it in a song, playlist or Stage output.";
  static inline const QString backText = "Back to the theme (Esc)";
  static inline const QString noBackgroundNote = "Item's own, else black";
  static inline const QString linesCaption = "Song lines";
  static inline const QString versesCaption = "Verses";
  static inline const QString shapeCaption = "Shape";
  static inline const QString dimCaption = "Dim";
  // "Same as lines", "1 verse a slide" and so on.
  [[nodiscard]] static QString verseChoiceLabel(std::uint32_t verses);

  // Canvas gestures, in canvas units.
  static constexpr float nudgeStep = 1.0F / 1920.0F;
  static constexpr int largeNudge = 10;
  static constexpr float minWidth = 0.05F;
  static constexpr float minHeight = 0.03F;
  static constexpr float dragThreshold = 0.004F;
  static constexpr float dragGrid = 200;
  static constexpr int stripThumbWidth = 150;
  static constexpr int stripRenderScale = 2;
  static constexpr int maxPreviewWidth = 3840;
  static constexpr int stripPage = 64;
  static constexpr float shrinkMinimum = 0.6F;

  // The queue draws the previews; without one they are drawn at once, on the caller's thread.
  // The list reads its themes on `listReads`, when given, as the library changes.
  ThemeEditorModel(CoreClient& core, WorkQueue* previews, WorkQueue* listReads = nullptr);
  ~ThemeEditorModel() override;

  ThemesListModel list;
  RefusalHandler onRefusal;
  std::function<std::optional<QString>(std::uint64_t output)> outputName;
  // When set, the themes list opens a theme through it.
  std::function<void(std::uint64_t theme)> route;

  Published<std::optional<pb::Theme>> theme;
  Published<std::uint64_t> revision{0};
  Published<std::optional<pb::TextRole>> selectedRole;
  Published<bool> guidesVisible{true};
  Published<ThemeSampleKind> sampleKind{ThemeSampleKind::song};
  // Decoded off the main thread.
  Published<QImage> preview;
  Published<int> slideCount{0};
  Published<std::vector<pb::OutputThemes>> outputThemes;
  Published<std::optional<pb::Theme>> floor;
  Published<bool> rareOpen{false};
  Published<int> songSlideCount{0};
  Published<std::optional<ThemeSection>> openSection{ThemeSection::text};
  Published<int> selectedSlide{0};
  Published<std::vector<ThemeStripSlide>> stripSlides;
  Published<std::uint64_t> stripCut{0};
  Published<std::optional<TransitionMoment>> openTransition;

  // Drops the renders not begun and waits for the one under way: at quit, before the engine goes.
  void stop();

  // Session.
  bool open(std::uint64_t id);
  void close();
  [[nodiscard]] std::optional<std::uint64_t> lastThemeToOpen() const;
  [[nodiscard]] std::optional<std::uint64_t> openID() const;
  [[nodiscard]] bool isOpen() const { return theme->has_value(); }
  [[nodiscard]] bool isStage() const;
  [[nodiscard]] QString name() const;
  [[nodiscard]] QString kindText() const;
  [[nodiscard]] bool isReadOnly() const;
  bool undo();
  bool redo();
  // Escape on the editor: answers whether a role was selected.
  bool deselect();

  // Naming and copying.
  [[nodiscard]] static BannerWords builtInBanner(const QString& name);
  bool commitName(const QString& name, std::uint64_t id);
  std::optional<std::uint64_t> duplicate();

  // What the outputs take next.
  [[nodiscard]] std::optional<NextTake> nextTake() const;
  [[nodiscard]] std::optional<BannerWords> nextTakeWords() const;
  [[nodiscard]] static BannerWords nextTakeBanner(const std::vector<QString>& names, bool pending);
  [[nodiscard]] std::set<std::uint64_t> liveThemes() const;

  // One edit of the open theme at a path: refused (false, nothing sent) on a built-in.
  bool writeProperty(const QString& path, pb::Value value, const QString& label, const QString& coalesceKey = {});

  // Canvas.
  [[nodiscard]] std::vector<ThemeRoleFrame> frames() const;
  [[nodiscard]] std::vector<ThemeRoleFrame> canvasFrames() const;
  [[nodiscard]] std::optional<FrameRect> frame(pb::TextRole role) const;
  [[nodiscard]] static QString framePath(pb::TextRole role);
  [[nodiscard]] static QString rolePath(pb::TextRole role);
  [[nodiscard]] static QString pathName(pb::TextRole role);
  [[nodiscard]] static QString roleLabel(pb::TextRole role);
  [[nodiscard]] static QString roleLine(pb::TextRole role);
  [[nodiscard]] static std::pair<std::uint32_t, std::uint32_t> aspect(const pb::Theme& theme);
  [[nodiscard]] double aspectRatio() const;
  [[nodiscard]] static FrameRect clamp(FrameRect rect);
  bool selectRole(pb::TextRole role);
  void setGuidesVisible(bool visible) { guidesVisible = visible; }
  bool beginDrag(pb::TextRole role, ThemeFrameHandle handle);
  bool dragBy(float dx, float dy);
  void endDrag();
  [[nodiscard]] bool isDragging() const { return drag_.has_value(); }
  bool nudge(int dx, int dy, bool large);
  void endNudgeRun();
  bool setFrame(pb::TextRole role, FrameRect rect, const QString& coalesceKey);

  // Previews.
  [[nodiscard]] std::vector<ThemeSampleKind> samples() const;
  bool selectSample(ThemeSampleKind kind);
  bool selectSlide(int index);
  void setPreviewWidth(int pixels);
  [[nodiscard]] int previewWidth() const { return previewWidth_; }
  [[nodiscard]] QString stripTitle() const;
  [[nodiscard]] QString stripNote() const;
  void drawCanvas(bool wantsStrip);
  // For the tests: whether a canvas picture is being drawn, and how many strips have landed.
  [[nodiscard]] bool isRendering() const { return rendering_; }
  [[nodiscard]] std::uint64_t stripLandings() const { return stripLandings_; }

  // Panel structure.
  [[nodiscard]] static std::vector<std::pair<QString, std::vector<pb::TextRole>>> roleGroups(pb::ThemeKind kind);
  [[nodiscard]] bool isTileRole(pb::TextRole role) const;
  [[nodiscard]] ThemeRoleTile roleTile(pb::TextRole role) const;
  [[nodiscard]] std::vector<ThemeRoleTile> shownRoles() const;
  [[nodiscard]] std::vector<ThemeRoleTile> rareRoles() const;
  void toggleRare() { rareOpen = !rareOpen(); }
  [[nodiscard]] static int points(float size);
  [[nodiscard]] std::vector<QString> usedBy() const;
  [[nodiscard]] static std::optional<QString> userLine(const ThemeUser& user);
  bool selectTile(pb::TextRole role);

  // Sections and defaults.
  [[nodiscard]] static std::vector<ThemeSection> sectionsFor(pb::ThemeKind kind);
  [[nodiscard]] static QString sectionTitle(ThemeSection section);
  [[nodiscard]] std::vector<ThemeSectionRow> sections() const;
  [[nodiscard]] QString sectionSummary(ThemeSection section) const;
  void toggleSection(ThemeSection section);
  [[nodiscard]] bool canSetDefault() const;
  [[nodiscard]] bool isDefault(pb::ItemKind kind) const;
  bool setDefault(pb::ItemKind kind, bool makeDefault);
  static constexpr pb::ItemKind defaultForKinds[] = {pb::ITEM_KIND_SONG, pb::ITEM_KIND_SCRIPTURE,
                                                     pb::ITEM_KIND_MEDIA, pb::ITEM_KIND_SHOW};
  [[nodiscard]] static QString defaultForName(pb::ItemKind kind);

  // The role panel.
  ThemeRolePanel& rolePanel();
  [[nodiscard]] std::optional<pb::RoleStyle> selectedRoleStyle() const;
  [[nodiscard]] bool selectedRoleIsSet() const;
  [[nodiscard]] QString selectedRoleTitle() const;
  [[nodiscard]] QString selectedRoleLine() const;
  [[nodiscard]] QString roleFont() const;
  [[nodiscard]] std::uint32_t roleWeight() const;
  [[nodiscard]] QString roleWeightName() const;
  [[nodiscard]] pb::Align roleAlign() const;
  [[nodiscard]] pb::VAlign roleVAlign() const;
  [[nodiscard]] bool roleItalic() const;
  [[nodiscard]] bool roleAllCaps() const;
  [[nodiscard]] ThemeRoleFit roleFit() const;
  [[nodiscard]] std::vector<QString> roleFontChoices();
  static inline const std::vector<std::pair<std::uint32_t, QString>> roleWeights = {
      {300, "Light"}, {400, "Regular"}, {500, "Medium"}, {600, "Semibold"}, {700, "Bold"}, {800, "Heavy"}};
  bool setRoleFont(const QString& family);
  bool setRoleWeight(std::uint32_t weight);
  bool setRoleAlign(pb::Align align);
  bool setRoleVAlign(pb::VAlign align);
  bool toggleRoleItalic();
  bool toggleRoleAllCaps();
  bool setRoleFit(ThemeRoleFit fit);
  bool resetRole();
  bool backToTheme();
  bool setRoleLeaf(const QString& leaf, pb::Value value, const QString& coalesceKey);
  bool writeRoleGroup(const QString& path, const std::optional<DesignValue>& value);
  void showRole();

  // The screen panel.
  [[nodiscard]] ThemeBackgroundKind backgroundKind() const;
  [[nodiscard]] pb::Rgba backgroundColour() const;
  [[nodiscard]] std::uint64_t backgroundMedia() const;
  [[nodiscard]] float backgroundDim() const;
  [[nodiscard]] std::optional<pb::SlideSplit> slideSplit() const;
  bool setBackgroundNone();
  bool setBackgroundColour(const pb::Rgba& colour, const QString& coalesceKey = {});
  bool setBackgroundMedia(std::uint64_t media);
  bool setBackgroundDim(float dim, const QString& coalesceKey = {});
  bool setAspect(std::uint32_t w, std::uint32_t h);
  bool setMaxLines(std::uint32_t lines);
  // One line more or fewer a slide, from 1 to 8; a step past either end does nothing.
  bool stepLines(int step);
  bool setVersesPerSlide(std::uint32_t verses);
  static constexpr std::pair<std::uint32_t, std::uint32_t> aspects[] = {{16, 9}, {4, 3}, {16, 10}, {1, 1}};
  // Library media the canvas shows as the background while it is only being tried.
  Published<std::optional<std::uint64_t>> previewBackgroundMedia;
  void previewBackground(std::optional<std::uint64_t> media);
  // The picker of a picture or video background, while it is open.
  Published<std::shared_ptr<MediaPickerModel>> backgroundMediaPicker;
  // Media is chosen as the kind, and no file yet.
  Published<bool> backgroundMediaPending{false};
  [[nodiscard]] ThemeBackgroundKind shownBackgroundKind() const;
  [[nodiscard]] QString backgroundMediaName() const;
  void chooseBackground(ThemeBackgroundKind kind);
  void toggleBackgroundPicker();
  // Cancelling puts back what the canvas showed before.
  void closeBackgroundPicker(bool cancel);
  // Whether the service is on the audience screens, for the picker's imports.
  std::function<bool()> serviceOnWall;
  // Where the picker's imports are sent from.
  WorkQueue* importQueue = nullptr;
  ColourRowViewModel& backgroundColourRow();

  // Design values: whether the open theme states a value itself, and one row per path that shows
  // so and resets it.
  [[nodiscard]] bool isSet(const QString& path) const;
  OverrideViewModel& override(const QString& path);
  // Stops stating the value, so that what lies beneath shows: one undo step.
  bool clearValue(const QString& path);
  [[nodiscard]] static std::optional<pb::TextRole> role(const QString& path);

  // Transitions.
  [[nodiscard]] pb::Transition transition(TransitionMoment moment) const;
  [[nodiscard]] bool transitionIsOwn(TransitionMoment moment) const;
  [[nodiscard]] static QString effectName(pb::Transition::TransitionKind kind);
  [[nodiscard]] static QString transitionPath(TransitionMoment moment);
  bool setTransition(TransitionMoment moment, const std::optional<pb::Transition>& transition);

 private:
  struct Drag {
    pb::TextRole role;
    ThemeFrameHandle handle;
    FrameRect start;
    QString key;
    bool moved = false;
  };

  void subscribe();
  void handle(const pb::Event& event);
  // A re-read for the library's news draws nothing when it finds the theme unchanged.
  enum class Reread { always, onNews };
  bool read(std::uint64_t id, bool quietly, Reread reread = Reread::always);
  void readOutputThemes();
  void readGlobalTransitions();
  void readFloor();
  void refreshPanel();
  void reset();
  void countSongSlides();
  void drawStrip(int count);
  void releaseOwedStrip();
  void landStrip(std::vector<ThemeStripSlide> slides);
  void assignSelectedRole(std::optional<pb::TextRole> role);
  QString gestureKey(pb::TextRole role, const char* kind);
  [[nodiscard]] bool writable() const;
  [[nodiscard]] pb::RenderPreviewRequest canvasRequest() const;
  [[nodiscard]] const RefusalHandler& report(bool quietly) const;
  [[nodiscard]] std::vector<QString> readFonts();

  CoreClient& core_;
  WorkQueue* previews_;
  WorkQueue* listReads_;
  Connection subscription_;
  std::uint64_t lastThemeID_ = 0;
  std::optional<Drag> drag_;
  std::optional<QString> nudgeKey_;
  std::uint64_t gestures_ = 0;
  int previewWidth_ = 0;
  bool rendering_ = false;
  bool renderAgain_ = false;
  // Set while an opening reads its theme: the reset that follows draws the canvas.
  bool holdCanvas_ = false;
  bool stripWanted_ = false;
  bool stripOwed_ = false;
  std::uint64_t stripLandings_ = 0;
  Generation strips_;
  Generation counts_;
  std::map<TransitionMoment, pb::Transition> globalTransitions_;
  void showOverride(OverrideViewModel& row) const;
  class DesignValues;
  std::unique_ptr<DesignValues> designValues_;
  std::map<QString, std::unique_ptr<OverrideViewModel>> overrides_;
  std::unique_ptr<ThemeRolePanel> rolePanel_;
  std::unique_ptr<ColourRowViewModel> backgroundColourRow_;
  std::optional<std::vector<QString>> fonts_;
  const RefusalHandler quiet_;
};

// The sink of the override rows: a reset stops stating the value. A row adds nothing of its own.
class ThemeEditorModel::DesignValues final : public DesignSink {
 public:
  explicit DesignValues(ThemeEditorModel& host) : host_(host) {}
  bool add(const QString&, const DesignValue&) override { return false; }
  bool clear(const QString& path) override { return host_.clearValue(path); }

 private:
  ThemeEditorModel& host_;
};

}  // namespace qlm
