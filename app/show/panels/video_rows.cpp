/*
 * Builds the column of setting rows for one video element from the optional fields of its panel; a
 * setting's row appears only where its field holds a value. Each control sends its choice as text
 * through stage.setValue with the element's target, and none changes the panel itself. The volume
 * row alone keeps state between events: the slider writes its passing value there, and the end of
 * the drag turns it into one edit.
 */
#include "app/show/panels/video_rows.h"

#include "app/kit/controls/panel_controls.h"
#include "app/kit/kit.h"
#include "models/show/stage/stage_model.h"

namespace qlm {

using namespace ui;

QString volumeValueText(double volume) { return QString::number(volume, 'f', 2); }

View showVideoPanelRows(ShowStageModel& stage, const ShowStageElementPanel& panel) {
  // The handlers run after this call has returned, so they take a copy of the target rather than
  // reach into panel; stage is held by reference and must outlive the rows.
  const ShowStageTarget target = panel.target;
  // What the slider shows while it is dragged; the stored volume otherwise.
  const State<std::optional<double>> dragging;
  std::vector<QWidget*> rows;
  if (panel.clipName) {
    const bool hasDetail = panel.clipDetail && !panel.clipDetail->isEmpty();
    rows.push_back(column({.spacing = 2},
                          text(*panel.clipName, 12, tokens::textSecondary).elide(Qt::ElideMiddle),
                          hasDetail ? static_cast<QWidget*>(text(*panel.clipDetail, 9, tokens::textPlaceholder).tabular())
                                    : nullptr)
                       .label(*panel.clipName + (hasDetail ? ", " + *panel.clipDetail : QString()))
                       .id("show-video-clip"));
  }
  rows.push_back(panelHeading(ShowStageModel::onTheSlideHeading));
  // Asks whether the setting is present, not what it is: a stored false still gives the row, with
  // "hold" chosen.
  if (panel.plays) {
    rows.push_back(panelSegments(ShowStageModel::playsChoices(), *panel.plays ? "play" : "hold",
                                 [&stage, target](const QString& id) {
                                   stage.setValue(pb::ELEMENT_SETTING_PLAYS, id, target);
                                 })
                       .id("show-video-plays"));
  }
  if (panel.loops) {
    rows.push_back(panelRow(ShowStageModel::loopLabel,
                            toggle(*panel.loops,
                                   [&stage, target](bool on) {
                                     stage.setValue(pb::ELEMENT_SETTING_LOOPS, on ? "on" : "off", target);
                                   })
                                .label(ShowStageModel::loopLabel)
                                .id("show-video-loop")));
  }
  if (panel.volume) {
    const double stored = *panel.volume;
    // The slider and the figure beside it both read this, so they agree during a drag. That relies
    // on copies of dragging sharing one value; stored is fixed when the row is built.
    const auto shown = [dragging, stored] { return dragging().value_or(stored); };
    rows.push_back(panelRow(
        ShowStageModel::volumeLabel,
        row({.spacing = 6},
            slider(shown, [dragging](double to) { dragging.set(to); },
                   {.onEditing =
                        [&stage, target, dragging](bool editing) {
                          // An end without a move leaves dragging empty, and then nothing is
                          // written.
                          if (editing || !dragging()) return;
                          const double volume = *dragging();
                          // Clearing loses the value, so it is copied out first; from here shown()
                          // gives stored again.
                          dragging.set(std::nullopt);
                          stage.setValue(pb::ELEMENT_SETTING_VOLUME, volumeValueText(volume), target);
                        }})
                .label(ShowStageModel::volumeLabel)
                .id("show-video-volume")
                .expandX(),
            text([shown] { return ShowStageModel::volumeText(float(shown())); }, 9, tokens::textPlaceholder)
                .tabular()
                .align(Qt::AlignRight)
                .width(34)
                .id("show-video-volume-text"))));
  }
  if (panel.fit) {
    rows.push_back(panelRow("Fit", panelSegments(ShowStageModel::fitChoices(), *panel.fit,
                                                 [&stage, target](const QString& id) {
                                                   stage.setValue(pb::ELEMENT_SETTING_FIT, id, target);
                                                 })));
  }
  return column({.spacing = 8, .align = Align::fill}, rows).keep(std::make_shared<State<std::optional<double>>>(dragging));
}

}  // namespace qlm
