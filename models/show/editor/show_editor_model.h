// The editor of one show, a free-form slide deck. The shell makes one for each show it opens, sets its
// hooks, calls `open()` and, when the editor goes, `stop()`. It keeps no document of its own: every
// read and change goes to the engine, and every change is one undo step of the show. Its parts do the
// editing: `editor.words.setWordsText(text)`, `editor.blocks.setBlock(0, kind, "fit", "contain")`.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "models/editor/filmstrip/preview_source.h"
#include "models/editor/page/editor_page_document.h"
#include "models/editor/page/save_indicator.h"
#include "models/live/countdown/countdown_row.h"
#include "models/show/editor/show_block_values.h"
#include "models/show/editor/show_blocks.h"
#include "models/show/editor/show_countdowns.h"
#include "models/show/editor/show_formatting.h"
#include "models/show/editor/show_inserts.h"
#include "models/show/editor/show_layout_values.h"
#include "models/show/editor/show_layouts.h"
#include "models/show/editor/show_notes.h"
#include "models/show/editor/show_style_values.h"
#include "models/show/editor/show_styles.h"
#include "models/show/editor/show_words.h"
#include "models/show/editor/show_words_values.h"

namespace qlm {

class ShowPreviewSource;
class ShowStageModel;
class ShowStripModel;
class ToastModel;
class WorkQueue;

class ShowEditorModel final : public EditorPageDocument {
 public:
  static inline const QString titlePlaceholder = "Untitled slides";
  static inline const QString titleLabel = "Edit title";
  static inline const QString changeThemeLabel = "Change theme";
  static inline const QString clearThemeLabel = "Clear theme";
  static inline const QString addedLead = "Added to";
  static inline const QString addToPlaylistLabel = "Add to playlist";

  // Colours as text: "#RRGGBBAA" out; six or eight digits in, either case, blanks around allowed.
  [[nodiscard]] static QString hex(const pb::Rgba& colour);
  [[nodiscard]] static std::optional<pb::Rgba> rgba(const QString& hex);
  // How much a background is darkened, as the block and theme panels offer it.
  static const ShowBlockChoices dimChoices;
  static inline const QString customDim = "custom";
  // The choice within 0.0005 of the level, or "custom".
  [[nodiscard]] static QString dimId(float level);
  // "show:42:title".
  [[nodiscard]] static QString coalesceKey(std::uint64_t show, const QString& field);

  // The work queue, if any, takes the layout pictures and the pickers' imports off the main thread.
  ShowEditorModel(CoreClient& core, std::uint64_t showId, WorkQueue* workQueue = nullptr);
  // The client itself, for the pickers that the editor and its stage hand out.
  using EditorPageDocument::core;
  ~ShowEditorModel() override;

  // As last read; edits that know their effect patch it in place.
  Published<pb::Show> show;
  Published<std::optional<QString>> saveError;
  FocusRequest wordsFocus;
  // The block whose settings are open.
  Published<std::optional<ShowOpenedBlock>> openedBlock;

  // The words, as one text; see ShowWords.
  Published<ShowWordsState> wordsState;
  Published<QString> wordsText;
  // Why the words can't be edited, in place of them.
  Published<QString> readOnlyLine;
  Published<int> wordsCaretLine;
  // For each slide of the last read, how many lines of the words it covers; none without a range.
  Published<std::vector<std::optional<int>>> slideLineCounts;
  // Each slide's blocks, layout and inline styles, in show order, as the words were last read.
  Published<std::vector<pb::SlideBlocks>> slideBlocks;

  // The live countdown timers, by id, as last read.
  Published<std::map<std::uint64_t, CountdownPickerRow>> liveCountdowns;
  Published<pb::ShowStyle> showStyle;
  Published<ShowStyleScope> styleScope{ShowStyleScope::deck};
  Published<ShowLayoutPreviews> layoutPreviews;
  // The slide the editor is on, as the filmstrip's source last said; -1 before there is one.
  Published<int> currentSlide{-1};
  // Previews must be drawn again.
  Signal<PreviewLookChange> lookChanged;

  // One id for each slide of the last read, in its order.
  std::vector<std::uint64_t> derivedSlideIds;
  // The slide to make current once the slides next read hold it.
  std::optional<int> landing;

  // The shell sets these.
  // Whether the service is what the audience screens show; handed to the media pickers.
  std::function<bool()> serviceOnWall;
  // Puts the show after the last row of the open playlist as one step labelled "Add show", without
  // announcing it; answers whether it did.
  std::function<bool(std::uint64_t show)> playlistWriter;
  QPointer<ToastModel> toast;
  // Opens a theme in the theme editor; answers whether it did.
  std::function<bool(std::uint64_t theme)> openThemeEditor;

  // The stage and the strip set these when they are made.
  struct PartnerHooks {
    // After every read of the show and every change of the current slide, the stage keeps what it can
    // of its selection; then the strip follows the show, or the slide.
    std::function<void()> keep;
    std::function<void()> showRead;
    std::function<void(int slide)> follow;
    // The typing box takes Undo and Redo first; false when no box is open for typing.
    std::function<bool(bool redo)> undoInBox;
    std::function<bool()> copyCurrentSlide;
    // The one box selected on the stage, by its element index.
    std::function<std::optional<std::uint32_t>()> selectedElement;
  } partners;

  ShowWords words{*this};
  ShowBlocks blocks{*this};
  ShowCountdowns countdowns{*this};
  ShowFormatting formatting{*this};
  ShowStyles styles{*this};
  ShowInserts inserts{*this};
  ShowLayouts layouts{*this};
  ShowNotes notes{*this};

  // Each made on first use and owned here. Both accessors are defined beside their own models, which
  // derive from QObject and fill in `partners` when they are made.
  ShowStageModel& stage();
  ShowStripModel& strip();
  // The filmstrip's one source of this show, kept across attachments.
  [[nodiscard]] std::shared_ptr<ShowPreviewSource> previewSource();

  // The words view registers itself while it is shown; `lifetime` ends the registration.
  void setWordsCaretHost(ShowWordsCaretHost* host, const QObject* lifetime);
  [[nodiscard]] ShowWordsCaretHost* wordsCaretHost() const;
  // The slide that the side panels act on: the one the words' caret is in while the words are shown,
  // otherwise the current slide, or the caret's when no slide is current. Not checked against the show.
  [[nodiscard]] std::optional<int> panelSlide() const;

  // Subscribes to the engine's events if need be, and loads; answers whether the show loaded.
  bool open();
  void stop() { events_.disconnect(); }
  [[nodiscard]] bool isStarted() const { return events_.isConnected(); }
  // Reads the show; the words and the style are left as they were.
  bool load();
  // Reads the show and, when that worked, its words and its style.
  bool reread();

  // The one road to the engine. `send` reports every refusal and answers only what was accepted;
  // `call` reports only a request that could not be made, and answers refusals for the caller to read.
  std::optional<pb::Response> send(pb::Request request);
  std::optional<pb::Response> call(pb::Request request);
  // `send` for one kind of request: an answer of another kind is a failure that is not reported.
  template <pb::RequestBody Body>
  std::optional<pb::AnswerTo<Body>> ask(Body body) {
    auto response = send(pb::envelope(std::move(body)));
    if (!response || !pb::Kind<Body>::answered(*response)) return std::nullopt;
    return std::move(pb::Kind<Body>::mutable_answer(*response));
  }
  // One batch of edits as one undo step; then the show, its words and its style are read again.
  // A key shared by edits within half a second merges them into one step.
  bool sendEdits(const std::vector<pb::EditOp>& ops, const QString& label,
                 const std::optional<QString>& coalesce = std::nullopt);

  [[nodiscard]] std::uint64_t showId() const { return pageId(); }
  [[nodiscard]] pb::DocumentRef showRef() const { return pageDocument(); }
  [[nodiscard]] bool isLoaded() const { return isLoaded_; }
  // The newest revision that the editor's own reads and edits have seen; never falls.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  void noteRevision(std::uint64_t answered) { revision_ = std::max(revision_, answered); }
  // Grows whenever what the engine answers about the show's slides may have changed: each read of
  // the show, each edit, undo or redo sent, each change of theme or screens. Answers kept from an
  // older age are stale.
  [[nodiscard]] std::uint64_t answersAge() const { return answersAge_; }
  [[nodiscard]] WorkQueue* workQueue() const { return workQueue_; }
  [[nodiscard]] const pb::SlideBlocks* slideBlocksAt(int slide) const;
  [[nodiscard]] const pb::Slide* storedSlide(int slide) const;

  bool refreshUndoState();
  [[nodiscard]] QString saveStatus() const { return SaveIndicator::of(saveState()).status; }
  [[nodiscard]] SaveIndicatorTone saveTone() const { return SaveIndicator::of(saveState()).tone; }

  // The page's actions.
  bool setTitle(const QString& title);
  void requestTitleFocus() { titleFocus.request(); }
  bool takeTitleFocus() { return titleFocus.take(); }
  void requestWordsFocus() { wordsFocus.request(); }
  bool takeWordsFocus() { return wordsFocus.take(); }
  // 0 clears the show's own theme.
  bool setTheme(std::uint64_t theme);
  [[nodiscard]] std::vector<pb::ListThemesResponse::ThemeSummary> themeChoices();
  bool editTheme();
  bool sendRetrySave();
  void setPlaylistTarget(const PlaylistTarget& target) { playlistTarget = target; }
  void setPlaylistMembership(const ServiceMembership& membership) { playlistMembership = membership; }
  [[nodiscard]] std::optional<QString> addToPlaylistRefusal() const;
  [[nodiscard]] bool addToPlaylistHidden() const;
  // Undoes the playlist's step only while it is still the newest one, of that depth and label.
  bool undoAdd(std::uint64_t playlist, std::uint32_t depth, const QString& label);
  // The name trimmed, or "this playlist".
  [[nodiscard]] static QString addedPlace(const QString& playlist);
  [[nodiscard]] static QString alreadyIn(const QString& playlist);
  // The history's own steps, without the typing box: what the stage, the note field and the strip take.
  bool undoStep();
  bool redoStep();

  [[nodiscard]] QString pageTitle() const override;
  [[nodiscard]] EditorPageAddState pageAddState() const override;
  bool addToPlaylist() override;
  // These give the stage's typing box the first go.
  bool undo() override;
  bool redo() override;
  void retrySave() override;

 private:
  void handle(const pb::Event& event);
  void changeLook(PreviewLookChange change);
  void setSaveError(pb::SaveState state, const QString& error);

  WorkQueue* const workQueue_;
  std::uint64_t revision_ = 0;
  std::uint64_t answersAge_ = 0;
  bool isLoaded_ = false;
  Connection events_;
  QPointer<const QObject> caretHostLifetime_;
  ShowWordsCaretHost* caretHost_ = nullptr;
  std::unique_ptr<QObject> stage_;
  std::unique_ptr<QObject> strip_;
  std::shared_ptr<ShowPreviewSource> previewSource_;
};

}  // namespace qlm
