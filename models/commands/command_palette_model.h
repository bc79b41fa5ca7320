// The command palette, "Find or do anything": what is typed, the rows found for it, the selection, and
// the stage-message mode. It asks nothing of the engine itself: it knows the application through its
// sources, and what the operator chooses leaves it as an action. The application owns it. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "models/commands/palette_guide.h"
#include "models/commands/palette_search.h"
#include "models/commands/stage_message_composer.h"
#include "platform/published.h"

namespace qlm {

class CommandPaletteModel {
 public:
  static constexpr const char* searchPrompt = "Find or do anything";
  static constexpr std::size_t recentsKept = 4;

  Palette::Sources sources;
  // Whether black, the cover or the freeze is on.
  std::function<bool(QlmCommand)> isOn;
  // Called once the palette has closed.
  std::function<void(const Palette::Action&)> onAction;
  StageMessageComposer stage;

  Published<bool> isOpen;
  Published<bool> isStageMode;
  // As typed.
  Published<QString> query;
  Published<Palette::Scope> scope;
  Published<std::vector<Palette::Group>> groups;
  // Counts through the rows of all the groups; -1 for none.
  Published<int> selection{-1};
  // The operator moved onto the selection, rather than its being the first row found.
  Published<bool> isSelectionChosen;

  void open();
  void openStage();
  void close() { isOpen = false; }
  void toggle() { isOpen() ? close() : open(); }
  void leaveStageMode();

  void setQuery(const QString& text);
  void setScope(Palette::Scope chosen);
  // Tab: steps through the scopes, or through the holds of a stage message.
  void cycle(int step);

  void moveDown();
  void moveUp();
  // Among the tiles only; answers whether one is selected.
  bool moveAcross(int step);

  void activate(Palette::Row row, Palette::Modifier modifier);
  // Return: activates the selected row, or sends the typed stage message.
  void submit(Palette::Modifier modifier);
  // Closes the palette unless the message is refused.
  void sendStageMessage(const QString& text);
  // Flips the switch of a chosen setting; answers whether there was one.
  bool pressSpace();

  // Null for none.
  [[nodiscard]] const Palette::Row* selectedRow() const;
  [[nodiscard]] int tileCount() const;
  [[nodiscard]] bool isRowOn(const Palette::Row& row) const;
  [[nodiscard]] QString prompt() const;
  // The line below the results, or in place of them; may be empty.
  [[nodiscard]] QString emptyNotice() const;
  [[nodiscard]] std::vector<Palette::Verb> verbs() const;
  [[nodiscard]] Palette::Preview preview() const;

 private:
  void rebuild();
  void choose(int index);
  void showRefusal(const QString& rowId, const QString& words);
  [[nodiscard]] int rowCount() const;
  [[nodiscard]] bool spaceFlips() const;

  // The rows last activated, newest first, with the texts that they had then.
  Published<std::vector<Palette::Row>> recents_;
};

}  // namespace qlm
