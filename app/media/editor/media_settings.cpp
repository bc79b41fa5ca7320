/*
 * Builds the controls for how an item plays, in two arrangements that share the same choices: rows
 * for a picture and a grid of four cells for a video. Each control shows a value of the model and
 * hands changes to its setter. Where a setter reports success, a counter goes up and tells the
 * help line that the operator made the change. The grid places its cells itself, in two columns or
 * one, by the width it is given.
 */
#include "app/media/editor/media_settings.h"

#include "app/kit/kit.h"
#include "app/media/media_controls.h"
#include "models/media/editor/media_editor_model.h"

namespace qlm {
namespace {

using namespace ui;

constexpr auto playsAsLabel = "Plays as";
constexpr auto fitLabel = "Fit";
constexpr auto soundLabel = "Sound";
constexpr int columnGap = 28;
constexpr int rowGap = 14;

// Both tests are needed: the choice can be offered while `playsAs` holds no value, and then there
// is nothing to show as chosen.
bool showsPlaysAs(const MediaEditorModel& media) { return media.offersPlaysAs() && media.playsAs(); }

// `picks` counts the operator's own changes.
View playsAsChoice(MediaEditorModel& media, const State<int>& picks = State<int>()) {
  return mediaSegmented<MediaPlaysAs>(std::vector(allMediaPlaysAs.begin(), allMediaPlaysAs.end()), media.playsAs, titleOf,
                                      [&media, picks](MediaPlaysAs chosen) {
                                        // Counts only a change the model accepted, so a refused
                                        // pick or a move to another file leaves the count alone.
                                        if (media.setPlaysAs(chosen)) picks.set(picks() + 1);
                                      })
      .id("media-editor-plays-as");
}

View endChoice(MediaEditorModel& media) {
  // The choices are a function here, not a fixed list as for the fit, because the model decides
  // which endings are on offer.
  return mediaSegmented<MediaEnd>([&] { return media.endChoices(); }, media.end, segmentTitle,
                                  [&](MediaEnd chosen) { media.setEnd(chosen); })
      .id("media-editor-when-it-ends");
}

View fitChoice(MediaEditorModel& media) {
  return mediaSegmented<MediaFit>(std::vector(allMediaFits.begin(), allMediaFits.end()), media.fit, titleOf,
                                  [&](MediaFit chosen) { media.setFit(chosen); })
      .id("media-editor-fit");
}

// A drag is one edit, made when it ends. An arrow key is an edit of its own.
View volumeSlider(MediaEditorModel& media) {
  // Holds the level during a drag and nothing otherwise. With the volume at 0.5, a drag to 0.8
  // starts it at 0.5, moves it along, and calls `setVolume` once with 0.8.
  const State<std::optional<double>> dragged;
  const auto change = [&media, dragged](double level) {
    // While dragging only this draft moves. With no drag under way, as for an arrow key, the level
    // goes to the model.
    if (dragged()) return dragged.set(level);
    media.setVolume(static_cast<float>(level));
  };
  const auto editing = [&media, dragged](bool isDragging) {
    // Must come before the draft is cleared below, or the final level would be lost.
    if (!isDragging && dragged()) media.setVolume(static_cast<float>(*dragged()));
    dragged.set(isDragging ? std::optional<double>(media.volume()) : std::nullopt);
  };
  return slider([&media, dragged] { return dragged().value_or(media.volume()); }, change, {.onEditing = editing})
      .id("media-editor-volume")
      .label("Volume")
      .width(120)
      .hugX()
      .enabled(media.soundOn);
}

View gridCell(const QString& label, Value<QString> icon, const StackContent auto&... controls) {
  return column({.spacing = 6}, mediaSettingLabel(label, std::move(icon)), controls...);
}

View soundCell(MediaEditorModel& media) {
  const State<int> toggles;
  const auto setSound = [&media, toggles](bool isOn) {
    // Goes up only when the model took the change, as with Plays as.
    if (media.setSound(isOn)) toggles.set(toggles() + 1);
  };
  return gridCell(soundLabel, [&] { return media.soundOn() ? "sound-on" : "sound-off"; },
                  row({.spacing = 10}, mediaSwitch(soundLabel, media.soundOn, setSound).id("media-editor-sound"),
                      volumeSlider(media))
                      .height(28),
                  mediaHelpLine([&] { return media.soundHelp(); }, toggles));
}

// Keeps its four cells through a change of arrangement, and with them a drag or the keyboard.
class ClipGrid final : public Element {
 public:
  // As children of the grid, the cells are placed in its coordinates and deleted with it. Their
  // order is fixed, since `arrange` names them by position: Plays as, When it ends, Fit, Sound.
  explicit ClipGrid(std::array<QWidget*, 4> cells) : cells_(cells) {
    for (QWidget* cell : cells_) cell->setParent(this);
    setExpanding(Qt::Horizontal, 1);
  }

  // No two columns fit into a width of 0, so the hint is the height of the single column.
  [[nodiscard]] QSize sizeHint() const override { return {0, heightForWidth(0)}; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override {
    QRect all;
    for (const QRect& frame : arrange(width)) all |= frame;
    // `QRect::bottom()` is the last row inside the rect, one less than the height when the top is
    // 0.
    return all.bottom() + 1;
  }

 private:
  // Cells keep their hinted size. With sizes 200x50, 180x50, 160x50 and 220x70 the second column
  // starts at 228, so two columns need a width of 448 and the second row starts at 64. Any
  // narrower, and the tops are 0, 64, 128 and 192.
  [[nodiscard]] std::array<QRect, 4> arrange(int width) const {
    std::array<QRect, 4> frames;
    std::ranges::transform(cells_, frames.begin(), [](const QWidget* cell) {
      // A hidden cell counts as empty. `isHidden` tells of the cell's own state, whereas
      // `isVisible` would also be false while the grid itself is not shown.
      return QRect(QPoint(), cell->isHidden() ? QSize(0, 0) : cell->sizeHint());
    });
    auto& [playsAs, end, fit, sound] = frames;
    const int secondColumn = std::max(playsAs.width(), fit.width()) + columnGap;
    if (secondColumn + std::max(end.width(), sound.width()) <= width) {
      // In two columns a hidden cell leaves its place free, so the others keep their corners.
      const int secondRow = std::max(playsAs.height(), end.height()) + rowGap;
      end.moveLeft(secondColumn);
      fit.moveTop(secondRow);
      sound.moveTo(secondColumn, secondRow);
      return frames;
    }
    for (int top = 0; QRect& frame : frames) {
      frame.moveTop(top);
      // In one column a hidden cell takes neither height nor gap, so those below move up.
      if (!frame.isEmpty()) top += frame.height() + rowGap;
    }
    return frames;
  }

  bool event(QEvent* event) override {
    // A cell has changed its size or visibility. The parent must ask for the height again, and the
    // cells are placed at once too, because a resize follows only if the grid's own size changes.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
      const auto frames = arrange(width());
      for (std::size_t index = 0; index < cells_.size(); ++index) cells_[index]->setGeometry(frames[index]);
    }
    return Element::event(event);
  }

  std::array<QWidget*, 4> cells_;
};

}  // namespace

View mediaSettingsColumn(MediaEditorModel& media) {
  // Shared by the choice, which raises it, and the help line, which receives it.
  const State<int> picks;
  const auto help = [&] { return media.playsAs->transform(helpOf).value_or(QString()); };
  return column({.spacing = 2, .align = Align::fill},
                mediaPropertyRow(playsAsLabel, "plays-as",
                                 row(playsAsChoice(media, picks),
                                     mediaHelpLine(help, picks).visible([&] { return media.isPicture(); })))
                    .visible([&] { return showsPlaysAs(media); }),
                mediaPropertyRow(fitLabel, "screen", fitChoice(media)).visible([&] { return media.offersFit(); }))
      .id("media-editor-settings");
}

View mediaClipGrid(MediaEditorModel& media) {
  // The order must match the names in `ClipGrid::arrange`. Plays as gets no counter here, since
  // the grid shows no help line for it.
  return make<ClipGrid>(std::array<QWidget*, 4>{
                            gridCell(playsAsLabel, "plays-as", playsAsChoice(media)).visible([&] { return showsPlaysAs(media); }),
                            gridCell("When it ends", "when-it-ends", endChoice(media)),
                            gridCell(fitLabel, "screen", fitChoice(media)), soundCell(media)})
      .id("media-editor-settings");
}

}  // namespace qlm
