// The side panel's face while one box is selected on the stage.
#include "app/kit/controls/panel_controls.h"
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "app/show/panels/video_rows.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/stage/stage_model.h"

namespace qlm {

using namespace ui;

namespace {

// Draws the shape fills as swatches plus one for a colour of the user's own. Like the other
// builders here it writes through stage.setValue with the target it was built for, so a late
// callback still names that box and not whatever is selected by then.
View fillRow(ShowStageModel& stage, const ShowStageElementPanel& panel, State<bool> customFill) {
  const ShowStageTarget target = panel.target;
  // values() calls this only when the panel has a fill, so the empty fallback is not reached from
  // there.
  const QString fill = panel.fill.value_or(QString());
  const auto choices = stage.shapeFills();
  QStringList ids;
  for (const auto& choice : choices) ids << choice.id;
  const bool custom = ShowEditorPanelModel::isCustomFill(panel.fill, ids);
  std::vector<QWidget*> cells;
  for (const auto& choice : choices) {
    // Compared without regard to letter case, so "#A0B0C0" and "#a0b0c0" count as the same fill.
    const bool current = choice.id.compare(fill, Qt::CaseInsensitive) == 0;
    // `choices` is local to this function, so the callback takes its own copy of the id.
    cells.push_back(pressable(showSwatchFace(choice.id, 16, current),
                              [&stage, target, id = choice.id] { stage.setValue(pb::ELEMENT_SETTING_FILL, id, target); })
                        .help(choice.title)
                        .label("Fill, " + choice.title)
                        .selected(current)
                        .id("show-element-fill-" + choice.id));
  }
  // Opens the picker and leaves the fill alone. `customFill` drives the popover and blanks the
  // help text while it is open.
  cells.push_back(pressable(customSwatch(16, custom), [customFill] { customFill.set(true); })
                      .help([customFill] { return customFill() ? QString() : ShowEditorPanelModel::customTitle; })
                      .label("Fill, " + ShowEditorPanelModel::customTitle)
                      .selected(custom)
                      .id("show-element-fill-custom-button")
                      .popoverWhile([customFill] { return customFill(); },
                                    [&stage, target, fill, customFill] {
                                      // `fill` is the value captured when the row was built, so
                                      // the picker opens on the colour the box has now.
                                      return static_cast<QWidget*>(colourPicker(ShowEditorModel::rgba(fill),
                                                                   [&stage, target, customFill](const QString& hex) {
                                                                     stage.setValue(pb::ELEMENT_SETTING_FILL, hex, target);
                                                                     // `customFill` lives in ElementFlags and outlasts
                                                                     // the rebuild that the new fill brings, so it has to
                                                                     // be cleared here for the picker to close.
                                                                     customFill.set(false);
                                                                   })
                                                          .padding(8));
                                    },
                                    {.id = "show-element-fill-custom",
                                     .placement = DropdownPlacement::below,
                                     .onClose = [customFill] { customFill.set(false); }}));
  return panelRow("Fill", swatchGrid(std::move(cells)));
}

// The id of the pressed segment is itself the text written for `setting`, so `choices` must carry
// ids that setValue understands for that setting, and `selected` must be given in the same form.
View segmentsRow(ShowStageModel& stage, const ShowStageTarget& target, const QString& caption,
                 const ShowBlockChoices& choices, const QString& selected, pb::ElementSetting setting,
                 const QString& stem) {
  return panelRow(caption, panelSegments(choices, selected,
                                         [&stage, target, setting](const QString& id) { stage.setValue(setting, id, target); },
                                         stem));
}

// Hands the typed text to the stage just as the field reports it; nothing is trimmed or checked at
// this level.
View fieldRow(ShowStageModel& stage, const ShowStageTarget& target, const QString& caption, const QString& value,
              const QString& placeholder, pb::ElementSetting setting, const QString& identifier) {
  return panelRow(caption, panelField(value, placeholder,
                                      [&stage, target, setting](const QString& typed) {
                                        stage.setValue(setting, typed, target);
                                      })
                               .label(caption)
                               .id(identifier)
                               .expandX());
}

// The heading follows the kind of the box the panel was built for, while the remove button acts on
// the stage's selection at the moment it is pressed.
View head(ShowStageModel& stage, const ShowStageElementPanel& panel) {
  return row({.spacing = 8},
             text(ShowStageModel::kindTitle(panel.target.kind), 14, tokens::textSecondary, Weight::semibold)
                 .role(QAccessible::Heading)
                 .id("show-side-panel-heading"),
             spacer(),
             showPanelIconButton("remove", "Remove (Del)", [&stage] { stage.removeSelected(); })
                 .label(ShowEditorPanelModel::removeTitle)
                 .id("show-element-remove"));
}

// `replacing` holds the picker open. It comes from outside so that a new value of the same
// element, which builds this row again, does not shut the picker halfway.
View mediaButtons(ShowStageModel& stage, const ShowStageElementPanel& panel, State<bool> replacing,
                  MediaThumbnailLoader* thumbnails) {
  // Copied out because `panel` is only a reference, while the callbacks below run later.
  const ShowStageTarget target = panel.target;
  // A refusal is the reason why this media cannot become the background. When there is one, the
  // button is disabled and shows the reason as its help; without one it is enabled and the help is
  // empty. Whether the button is there at all depends on offersUseAsBackground.
  const auto refusal = panel.useAsBackgroundRefusal;
  return row({.spacing = 8},
             button("Replace…", [replacing] { replacing.set(true); })
                 .look(looks::panelPill)
                 .id("show-element-replace-button")
                 .popoverWhile([replacing] { return replacing(); },
                               [&stage, target, thumbnails, replacing] {
                                 // The picker is handed an action that clears `replacing`, which
                                 // is how it closes the popover holding it.
                                 return static_cast<QWidget*>(showReplacePicker(stage, target, thumbnails,
                                                                   [replacing] { replacing.set(false); }));
                               },
                               {.id = "show-element-replace", .onClose = [replacing] { replacing.set(false); }}),
             panel.offersUseAsBackground
                 ? static_cast<QWidget*>(button(ShowStageModel::useAsBackgroundLabel,
                                                [&stage, target] { stage.useAsBackground(target); })
                                             .look(looks::panelPill)
                                             .enabled(!refusal.has_value())
                                             .help(refusal.value_or(QString()))
                                             .id("show-element-use-as-background"))
                 : nullptr);
}

// The settings of the element's kind, in the panel's order.
std::vector<QWidget*> values(ShowStageModel& stage, const ShowStageElementPanel& panel, State<bool> customFill,
                             State<bool> replacing, MediaThumbnailLoader* thumbnails) {
  // Each optional in the panel does two jobs: its presence says that the setting applies to this
  // box, and its content is the present value. The tests below are therefore for presence, and an
  // empty url or name still gets its field.
  const ShowStageTarget target = panel.target;
  std::vector<QWidget*> made;
  if (panel.fill) made.push_back(fillRow(stage, panel, customFill));
  if (panel.loops) {
    // Video rows take the place of the plain Fit row. A panel with both `loops` and `fit` gets the
    // video rows and the media buttons; one with `fit` alone gets the Fit segments and the same
    // buttons.
    made.push_back(showVideoPanelRows(stage, panel));
  } else if (panel.fit) {
    made.push_back(segmentsRow(stage, target, "Fit", ShowStageModel::fitChoices(), *panel.fit,
                               pb::ELEMENT_SETTING_FIT, "show-segment"));
  }
  // Kept outside the branch above so that a video with a fit is offered Replace too.
  if (panel.fit) made.push_back(mediaButtons(stage, panel, replacing, thumbnails));
  if (panel.url)
    made.push_back(fieldRow(stage, target, "Opens", *panel.url, "https://", pb::ELEMENT_SETTING_URL, "show-element-url"));
  if (panel.name)
    made.push_back(fieldRow(stage, target, "Name", *panel.name, "Name", pb::ELEMENT_SETTING_NAME, "show-element-name"));
  if (panel.subtitle)
    made.push_back(
        fieldRow(stage, target, "Title", *panel.subtitle, "Title", pb::ELEMENT_SETTING_TITLE, "show-element-title"));
  if (panel.shows)
    made.push_back(segmentsRow(stage, target, "Shows", ShowStageModel::showsChoices(), *panel.shows,
                               pb::ELEMENT_SETTING_SHOWS, "show-element-shows"));
  // This tests whether the optional is there, not the bool inside it. A clock with twelveHour set
  // to false still gets the row, with "off" selected; only a box without the setting has none.
  if (panel.twelveHour)
    made.push_back(segmentsRow(stage, target, "Time", ShowStageModel::clockTimeChoices(), *panel.twelveHour ? "on" : "off",
                               pb::ELEMENT_SETTING_TWELVE_HOUR, "show-element-clock-time"));
  // Presence again, as for the time above: seconds set to false gives a row showing "off".
  if (panel.seconds)
    made.push_back(segmentsRow(stage, target, "Seconds", ShowStageModel::clockSecondsChoices(),
                               *panel.seconds ? "on" : "off", pb::ELEMENT_SETTING_SECONDS, "show-element-clock-seconds"));
  return made;
}

// What the panel keeps of its own for one element, across new values of it.
struct ElementFlags {
  // Copies of a State share one value, so this struct can be passed by value or const reference
  // and the rows can still change it.
  State<bool> replacing{false}, customFill{false}, boxOpen{false};
};

View body(ShowStageModel& stage, const ShowStageElementPanel& panel, const ElementFlags& flags,
          MediaThumbnailLoader* thumbnails) {
  // A clock counts by its kind, whether or not it has a `shrinks` value; other boxes need that
  // value to get the text inspector.
  const bool takesText = panel.shrinks.has_value() || panel.target.kind == pb::STAGE_ELEMENT_KIND_CLOCK;
  auto top = column({.spacing = 8, .align = Align::fill}, head(stage, panel),
                    values(stage, panel, flags.customFill, flags.replacing, thumbnails));
  // The typing box counts what lies in here as part of the text bar, so moving in does not end typing.
  if (takesText)
    top = column({.spacing = 8, .align = Align::fill}, top, showTextInspector(stage, panel)).id("show-editor-text-bar");
  // The block rows go through the editor and address the box by its element number alone, with the
  // current slide read inside them. For a box that is not a block they come out empty, and the
  // rest of the column stays as it is.
  return column({.spacing = 8, .align = Align::fill}, top, showElementBlockRows(stage.editor(), panel.target.element),
                panelDivider(), showBoxSection(stage, panel, flags.boxOpen),
                showArrangeRow(stage));
}

}  // namespace

// Two switches are nested. The outer one follows which box is selected and owns the flags; the
// inner one follows that box's values and draws the body. With a single switch on the values, each
// edit would make new flags and shut the open picker or Box section.
View showElementPanelCard(ShowStageModel& stage, MediaThumbnailLoader* thumbnails) {
  // Another element is a new body with its dropdowns shut; new values of the same one keep them.
  const auto identity = [&stage]() -> std::optional<std::pair<std::uint64_t, std::uint32_t>> {
    const auto& selected = stage.panel().selected;
    if (!selected) return std::nullopt;
    // Slide and element together make the identity, so a box with the same element number on
    // another slide counts as a different one.
    return std::pair{selected->target.slideId, selected->target.element};
  };
  return switchOn(identity,
                  [&stage, thumbnails](const std::optional<std::pair<std::uint64_t, std::uint32_t>>& shown) -> QWidget* {
                    if (!shown) return nullptr;
                    // Made once per selected box. The inner lambda captures a copy, and each body
                    // it builds is handed these same states.
                    const ElementFlags flags;
                    return switchOn([&stage] { return stage.panel().selected; },
                                    [&stage, flags, thumbnails](const std::optional<ShowStageElementPanel>& selected) -> QWidget* {
                                      // The selection can become empty while this inner switch is
                                      // still in place, so the optional is checked before it is
                                      // dereferenced.
                                      if (!selected) return nullptr;
                                      return body(stage, *selected, flags, thumbnails);
                                    });
                  })
      .expandX()
      .id("show-element-panel");
}

}  // namespace qlm
