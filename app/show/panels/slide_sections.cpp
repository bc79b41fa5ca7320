// The slide face of the side panel while styles go to the current slide.
#include "app/kit/controls/panel_controls.h"
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "app/show/panels/video_rows.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/stage/stage_model.h"

namespace qlm {
namespace {

using namespace ui;

// What the panel keeps of its own: which dropdown or panel is showing.
struct SlideFlags {
  // These four drive popovers: a press sets the flag, and closing the popover clears it. Closures
  // hold SlideFlags by copy, yet a flag set through one copy is read through another, so copies of
  // a State must share one value. A plain bool here would leave the popovers shut.
  State<bool> customFill{false}, replacing{false}, adding{false}, addingSound{false};
  // The first two are toggled by their rows and drive panels that open in the column itself. The
  // last shows the notice under the tidy button.
  State<bool> transitionOpen{false}, layoutOpen{false}, tidyRefused{false};
};

// Searches the style items for the background and returns a copy, so the caller holds nothing that
// belongs to the list. The result is empty when the list has no background item.
std::optional<ShowStyleItem> backgroundItem(ShowEditorModel& editor) {
  for (auto& item : editor.styles.styleItems({}))
    if (item.key == ShowStyleKey::background) return item;
  return std::nullopt;
}

// The slide's own fill; none while it shows its theme's background.
std::optional<QString> currentFill(ShowEditorModel& editor) {
  const auto item = backgroundItem(editor);
  // An item can carry a value without being overridden, so the value alone can't tell the slide's
  // own fill from the theme's. With overridden false the result is empty, and comparing it with a
  // preset id is false for each swatch.
  if (!item || !item->overridden) return std::nullopt;
  return item->value;
}

// The slide is looked up at the moment of the call. Callers test the result and skip setStyle when
// it is empty, so a press with no slide to style changes nothing.
std::optional<ShowStyleTarget> fillTarget(ShowEditorModel& editor) {
  const auto slide = editor.styles.styleSlide();
  if (!slide) return std::nullopt;
  return ShowStyleTarget::slide(*slide);
}

// Lays out one swatch for each preset and a custom one at the end. The cells are remade when the
// presets change, not when the slide does, so what depends on the slide has to be asked for inside
// closures.
View fillRow(ShowEditorModel& editor, const SlideFlags& flags) {
  const auto presets = [&editor] { return editor.styles.backgroundPresets(); };
  // Collects the preset ids afresh and lets isCustomFill judge the current fill against them. The
  // custom swatch uses this twice, for its face and for its selected state, so the two agree.
  const auto isCustom = [&editor] {
    QStringList ids;
    for (const auto& preset : editor.styles.backgroundPresets()) ids << preset.id;
    return ShowEditorPanelModel::isCustomFill(currentFill(editor), ids);
  };
  auto swatches = switchOn(presets, [&editor, flags, isCustom](const ShowBlockChoices& choices) -> QWidget* {
    std::vector<QWidget*> cells;
    for (const auto& preset : choices) {
      const QString id = preset.id;
      cells.push_back(
          pressable(showSwatchFace(id, 16, [&editor, id] { return currentFill(editor) == id; }),
                    [&editor, id] {
                      // Finds the target on the press. These cells outlive a change of slide, so a
                      // slide captured when they were made could paint the wrong one.
                      if (const auto target = fillTarget(editor))
                        editor.styles.setStyle(ShowStyleKey::background, id, target);
                    })
              .help(preset.title)
              .label(preset.title)
              .id("show-slide-fill-" + id));
    }
    // The press just opens the popover, and closing it goes through onClose. The help text is
    // emptied while the popover is open, so the tooltip has nothing to say over the picker.
    cells.push_back(
        pressable(customSwatch(16, isCustom), [flags] { flags.customFill.set(true); })
            .help([flags] { return flags.customFill() ? QString() : ShowEditorPanelModel::customTitle; })
            .label(ShowEditorPanelModel::customTitle)
            .selected(isCustom)
            .id("show-slide-fill-custom-button")
            .popoverWhile(
                [flags] { return flags.customFill(); },
                [&editor] {
                  // Read when the picker is built, to give it a starting colour. A slide that
                  // shows its theme's background has no fill of its own, and the picker then
                  // starts without one.
                  const auto fill = currentFill(editor);
                  return static_cast<QWidget*>(liveColourPicker(fill ? ShowEditorModel::rgba(*fill) : std::nullopt,
                                                   [&editor](const QString& hex, const QUuid& gesture) {
                                                     // Asked again for each colour the picker reports,
                                                     // since the current slide can change or go while the
                                                     // popover is open.
                                                     const auto target = fillTarget(editor);
                                                     if (!target) return;
                                                     // One drag is one undo step.
                                                     editor.styles.setStyle(
                                                         ShowStyleKey::background, hex, target,
                                                         ShowStyles::gestureKey(ShowStyleKey::background, gesture));
                                                   })
                                      .padding(8));
                },
                {.id = "show-slide-fill-custom",
                 .placement = DropdownPlacement::below,
                 .onClose = [flags] { flags.customFill.set(false); }}));
    return swatchGrid(std::move(cells));
  });
  // With no slide to style the row is disabled and stays in place.
  return panelRow(ShowEditorPanelModel::fillTitle, swatches)
      .enabled([&editor] { return editor.styles.styleSlide().has_value(); })
      .id("show-slide-fill");
}

// Names the effect in force, falling back to builtIn when the slide has no transition of its own.
// The button toggles its flag, unlike those that open popovers: the panel it opens has no onClose,
// so a second press is what shuts it.
View transitionRow(ShowStageModel& stage, const SlideFlags& flags) {
  return panelRow(ShowEditorPanelModel::transitionTitle,
                  panelValueButton([&stage] { return title(stage.slideTransition().value_or(TransitionPick::builtIn).effect); },
                                   [&stage]() -> std::optional<QString> {
                                     // The deck is named as the source only while the slide has no
                                     // transition of its own. After a pick the tag goes and the
                                     // effect's name stands alone.
                                     if (stage.slideTransition()) return std::nullopt;
                                     return ShowEditorPanelModel::deckSource;
                                   },
                                   [flags] { return flags.transitionOpen(); },
                                   [flags] { flags.transitionOpen.set(!flags.transitionOpen()); })
                      .id("show-slide-transition-row"));
}

// One of the background block's settings offered as a choice; nothing for any other.
View blockSettingRow(ShowEditorModel& editor, int slide, const QString& key, const QString& caption,
                     const QString& identifier) {
  // Looks the setting up on each rebuild. A missing setting and one whose control isn't a choice
  // both give no row, so callers can ask for a key without checking first.
  return rebuild([&editor, slide, key, caption, identifier]() -> QWidget* {
    const auto setting = editor.blocks.blockSetting(slide, ShowBlockKind::background, key);
    if (!setting) return nullptr;
    // The pointer leads into setting, so it is good only while that local lives. The segments are
    // made from it before the function returns, and the press closure captures the key and slide
    // instead.
    const auto* choice = std::get_if<ShowBlockControl::Choice>(&setting->control.control);
    if (!choice) return nullptr;
    return panelRow(caption, panelSegments(choice->choices, setting->value,
                                           [&editor, slide, key](const QString& id) {
                                             editor.blocks.setBlock(slide, ShowBlockKind::background, key, id);
                                           }))
        .id(identifier);
  });
}

// One flag ties the button to its popover: the press sets it and onClose clears it. The pickers
// passed in here also clear it from their done action, so finishing a pick closes the popover too.
// Button and popover share the identifier.
Button addButton(const QString& identifier, State<bool> open, Builder picker) {
  return pressable(row({.spacing = 2}, icon("add"), text(ShowEditorPanelModel::addTitle, 12, tokens::accentBlueText)),
                   [open] { open.set(true); })
      .ink(tokens::accentBlueText)
      .label(ShowEditorPanelModel::addTitle)
      .id(identifier)
      .popoverWhile([open] { return open(); }, std::move(picker),
                    {.id = identifier, .onClose = [open] { open.set(false); }});
}

// The background picture or video of the slide, or a row that adds one.
View mediaRows(ShowEditorModel& editor, int slide, const SlideFlags& flags, MediaThumbnailLoader* thumbnails) {
  ShowStageModel& stage = editor.stage();
  // Keyed on the background's line, so adding, replacing or removing the media swaps the whole
  // group: one Add row without a background, or the name, remove button and settings with one.
  return switchOn([&editor, slide] { return editor.blocks.backgroundLine(slide); },
                  [&editor, &stage, slide, flags, thumbnails](const std::optional<ShowSlideMediaLine>& line) -> QWidget* {
                    if (!line) {
                      return panelRow(ShowEditorPanelModel::mediaTitle,
                                      addButton("show-slide-background-add", flags.adding, [&stage, flags, thumbnails] {
                                        return static_cast<QWidget*>(showSlideMediaPicker(
                                            stage, {pb::MediaItem::MEDIA_KIND_IMAGE, pb::MediaItem::MEDIA_KIND_VIDEO}, thumbnails,
                                            [flags] { flags.adding.set(false); }));
                                      }));
                    }
                    // Copied because the closures and views made below outlive the reference to
                    // line.
                    const QString name = line->name;
                    auto nameButton =
                        panelValueButton(name, std::nullopt, [flags] { return flags.replacing(); },
                                         [flags] { flags.replacing.set(true); })
                            .help("Replace…")
                            .id("show-slide-background-name")
                            .popoverWhile(
                                [flags] { return flags.replacing(); },
                                [&stage, flags, thumbnails]() -> QWidget* {
                                  // Read when the popover is built, not when the row is. The
                                  // stage's panel may have no background by then, and the small
                                  // box stands in so that no empty target is followed.
                                  const auto& background = stage.panel().background;
                                  if (!background) return box().size(1);
                                  return showReplacePicker(stage, background->target, thumbnails,
                                                           [flags] { flags.replacing.set(false); });
                                },
                                {.id = "show-background-replace", .onClose = [flags] { flags.replacing.set(false); }});
                    const bool isVideo = line->isVideo;
                    return column(
                        {.spacing = 8, .align = Align::fill},
                        panelRow(ShowEditorPanelModel::backgroundMediaTitle(line),
                                 row({.spacing = 4}, nameButton,
                                     showPanelIconButton("close", ShowEditorPanelModel::removeTitle,
                                                         [&editor, slide] {
                                                           editor.blocks.removeBlock(slide, ShowBlockKind::background);
                                                         })
                                         .id("show-slide-background-remove"))),
                        rebuild([&editor, &stage, slide, isVideo]() -> QWidget* {
                          // The line and the stage's panel are separate sources, so both are
                          // checked. A video whose background plays gets the video rows; a
                          // picture, or a video the panel has no playing background for, falls
                          // back to the Fit choice. The Dim row below is offered either way.
                          const auto& background = stage.panel().background;
                          if (isVideo && background && background->plays)
                            return showVideoPanelRows(stage, *background);
                          return blockSettingRow(editor, slide, "fit", "Fit", "show-slide-background-fit");
                        }),
                        blockSettingRow(editor, slide, "dim", "Dim", "show-slide-background-dim"),
                        button(ShowStageModel::useAsElementLabel, [&stage] { stage.useAsElement(); })
                            .look(looks::panelPill)
                            .id("show-element-use-as-element"));
                  });
}

// Puts two independent things in one row: the slide's audio block, which can be added or removed,
// and the sound of a background video, which can be switched. A slide with both shows both.
View soundRow(ShowEditorModel& editor, int slide, const SlideFlags& flags, MediaThumbnailLoader* thumbnails) {
  ShowStageModel& stage = editor.stage();
  auto line = switchOn([&editor, slide] { return editor.blocks.soundLine(slide); },
                       [&editor, &stage, slide, flags, thumbnails](const std::optional<ShowSlideMediaLine>& sound) -> QWidget* {
                         if (!sound) {
                           // Asks the stage for audio alone, where the background's Add button
                           // asks for pictures and videos.
                           return addButton("show-slide-sound-add", flags.addingSound, [&stage, flags, thumbnails] {
                             return static_cast<QWidget*>(showSlideMediaPicker(stage, {pb::MediaItem::MEDIA_KIND_AUDIO}, thumbnails,
                                                                  [flags] { flags.addingSound.set(false); }));
                           });
                         }
                         // Eliding in the middle keeps the start and the end of a long name in
                         // view.
                         return row({.spacing = 4},
                                    text(sound->name, 12, tokens::textSecondary).elide(Qt::ElideMiddle).expandX(),
                                    showPanelIconButton("close", ShowEditorPanelModel::removeTitle, [&editor, slide] {
                                      editor.blocks.removeBlock(slide, ShowBlockKind::audio);
                                    }).id("show-slide-sound-remove"));
                       });
  // Has three answers: empty when there is no video sound to switch, which hides the button, false
  // for muted and true for on.
  const auto videoSound = [&editor, slide] { return editor.blocks.backgroundVideoSound(slide); };
  auto videoSwitch = when([videoSound] { return videoSound().has_value(); }, [&editor, slide, videoSound] {
    // Falls back to muted so that the icon and labels can still be drawn if the answer turns empty
    // before the button is taken away.
    const auto on = [videoSound] { return videoSound().value_or(false); };
    return static_cast<QWidget*>(
        // The toggle asks again: the background may have stopped being a video since this was drawn.
        pressable(icon([on] { return on() ? QString("sound-on") : QString("sound-off"); }),
                  [&editor, slide] { editor.blocks.toggleBackgroundVideoSound(slide); })
            .ink([on] { return on() ? tokens::textSecondary : tokens::textTertiary; })
            .help([on] { return on() ? ShowEditorPanelModel::videoSoundOn : ShowEditorPanelModel::videoMuted; })
            .label([on] { return on() ? ShowEditorPanelModel::videoSoundOn : ShowEditorPanelModel::videoMuted; })
            .id("show-slide-video-sound"));
  });
  // The sound's line takes the free width, which holds the video switch at the far end of the row.
  return panelRow(ShowEditorPanelModel::soundTitle, row({.spacing = 4}, line.expandX(), spacer(), videoSwitch))
      .id("show-slide-sound");
}

View layoutRows(ShowEditorModel& editor, const SlideFlags& flags) {
  // Takes its slide from blockSlide and not from the slide sectionsOf was made for. When
  // blockSlide is empty the row and its panel are both left out, even while the other sections
  // show.
  return switchOn([&editor] { return editor.blocks.blockSlide(); }, [&editor, flags](std::optional<int> slide) -> QWidget* {
    if (!slide) return nullptr;
    const int at = *slide;
    return column({.spacing = 8, .align = Align::fill},
                  panelRow(ShowEditorPanelModel::layoutTitle,
                           panelValueButton([&editor, at] { return editor.layouts.layoutRowTitle(at); }, std::nullopt,
                                            [flags] { return flags.layoutOpen(); },
                                            [flags] { flags.layoutOpen.set(!flags.layoutOpen()); })
                               .id("show-slide-layout-row")),
                  when([flags] { return flags.layoutOpen(); }, [&editor, at] { return showLayoutPanel(editor, at); }));
  });
}

// The button and the notice hang on separate conditions: the button on the slide being placed, the
// notice on the flag alone.
View tidyRows(ShowEditorModel& editor, int slide, const SlideFlags& flags) {
  return column({.spacing = 8, .align = Align::fill},
                when([&editor, slide] { return editor.blocks.isPlacedSlide(slide); },
                     [&editor, slide, flags] {
                       return button(ShowBlocks::tidyTitle,
                                     [&editor, slide, flags] {
                                       // Stores the outcome of each try, not just a refusal. A
                                       // refused press sets the flag and shows the notice; a later
                                       // press with another outcome sets it back to false and
                                       // hides it.
                                       flags.tidyRefused.set(editor.blocks.tidySlide(slide) == ShowTidyOutcome::refused);
                                     })
                           .look(looks::panelPill)
                           .id("show-slide-tidy");
                     }),
                when([flags] { return flags.tidyRefused(); },
                     [] { return text(ShowBlocks::tidyRefused, 12, tokens::textTertiary).wrap().id("show-slide-tidy-refused"); }));
}

// Everything that belongs to one slide; made again when the current slide changes.
View sectionsOf(ShowEditorModel& editor, int slide, const SlideFlags& flags, MediaThumbnailLoader* thumbnails) {
  // The transition panel is a sibling placed right after its row, so it opens directly beneath it.
  // Its flag comes from outside this function, so an open panel stays open when the sections are
  // remade for another slide.
  return column({.spacing = 8, .align = Align::fill},
                mediaRows(editor, slide, flags, thumbnails),
                panelDivider(),
                transitionRow(editor.stage(), flags),
                when([flags] { return flags.transitionOpen(); }, [&editor] { return showSlideTransitionPanel(editor); }),
                soundRow(editor, slide, flags, thumbnails),
                panelDivider(),
                layoutRows(editor, flags),
                tidyRows(editor, slide, flags));
}

}  // namespace

// Two switches with different keys sit side by side: the fill row follows the style note, the
// sections follow the current slide. A change of slide therefore remakes the sections but leaves
// the swatches alone unless the note changes too.
View showSlideSections(ShowEditorModel& editor, MediaThumbnailLoader* thumbnails) {
  // Made once for each call, outside both switches. Made inside the slide's switch, the flags
  // would start again from false with each new slide, shutting the transition and layout panels.
  const SlideFlags flags;
  return column({.spacing = 8, .align = Align::fill},
                panelHeading(ShowEditorPanelModel::backgroundTitle),
                // With no slide to style, the swatches would have nothing to paint: say how to get one.
                switchOn([&editor] { return editor.styles.styleNote(); },
                         [&editor, flags](const std::optional<QString>& note) -> QWidget* {
                           // The note takes the place of the swatches, so the two are not shown
                           // together.
                           if (note) return text(*note, 12, tokens::textTertiary).wrap().id("show-style-note");
                           return fillRow(editor, flags);
                         }),
                switchOn([&editor] { return editor.currentSlide(); },
                         [&editor, flags, thumbnails](int slide) -> QWidget* {
                           // A refusal to tidy belongs to the slide it was said of.
                           flags.tidyRefused.set(false);
                           // A negative index is raised to 0: with a current slide of -1 the
                           // sections are built for slide 0, and the models aren't asked about a
                           // negative one.
                           return sectionsOf(editor, std::max(slide, 0), flags, thumbnails);
                         }),
                showNoteField(editor),
                panelDivider(),
                showOnThisSlide(editor.stage()))
      .id("show-slide-sections");
}

}  // namespace qlm
