// The show editor's side panel: whether the library column is shown, and the words and small rules
// of the panel's sections. One for each show editor; it sends nothing. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "core/qlm-proto/messages.h"
#include "models/show/editor/show_block_values.h"
#include "models/show/editor/show_style_values.h"
#include "models/show/editor/show_text_format.h"
#include "platform/published.h"

namespace qlm {

// Which face the side panel shows.
enum class ShowEditorPanelFace : std::uint8_t { picked, element, slide };

class ShowEditorPanelModel final : public QObject {
 public:
  static inline const QString hideLibrary = "Hide library";
  static inline const QString showLibrary = "Show library";
  static inline const QString backgroundTitle = "Background";
  static inline const QString fillTitle = "Fill";
  static inline const QString transitionTitle = "Transition";
  static inline const QString soundTitle = "Sound";
  static inline const QString layoutTitle = "Layout";
  static inline const QString noteTitle = "Note";
  static inline const QString notePlaceholder = "For the stage";
  static inline const QString onThisSlideTitle = "On this slide";
  static inline const QString nothingYet = "Nothing yet";
  static inline const QString themeTitle = "Theme";
  static inline const QString fontTitle = "Font";
  static inline const QString textSizeTitle = "Text size";
  static inline const QString resetToTheme = "Reset to theme";
  static inline const QString addTitle = "Add";
  static inline const QString removeTitle = "Remove";
  static inline const QString customTitle = "Custom…";
  static inline const QString mediaTitle = "Media";
  static inline const QString pictureTitle = "Picture";
  static inline const QString videoTitle = "Video";
  static inline const QString deckSource = "· deck";
  static inline const QString useDeckTransition = "Use the deck's";
  static inline const QString videoSoundOn = "Video sound on";
  static inline const QString videoMuted = "Video muted";
  static inline const QString slidesFace = "Slides";
  static inline const QString wordsFace = "Words";

  [[nodiscard]] static ShowEditorPanelFace face(bool picked, bool selected);
  // "All slides", or "Slide 3"; a negative index counts as the first.
  [[nodiscard]] static QString scopeTitle(ShowStyleScope scope, int slide);
  [[nodiscard]] static QString swatchName(ShowTextColourKind kind, const pb::PaletteEntry& entry);
  // A fill that matches no preset, whatever the case.
  [[nodiscard]] static bool isCustomFill(const std::optional<QString>& fill, const QStringList& presets);
  [[nodiscard]] static QString backgroundMediaTitle(const std::optional<ShowSlideMediaLine>& line);
  [[nodiscard]] static std::optional<QString> fontSourceDetail(const std::optional<QString>& source);

  Published<bool> isLibraryShown{true};
  // The work area shows the words as one text in place of the canvas.
  Published<bool> showsWords{false};

  void toggleLibrary() { isLibraryShown = !isLibraryShown(); }
  [[nodiscard]] QString libraryTitle() const { return isLibraryShown() ? hideLibrary : showLibrary; }
};

}  // namespace qlm
