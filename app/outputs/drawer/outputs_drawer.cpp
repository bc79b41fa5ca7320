/*
 * Puts the drawer together: a header with the tabs, a notice if the model has one, and the body of
 * the chosen tab. The tab and the open state of the layers are members, so they outlast a single
 * view, while the views themselves are built anew and capture this. The header writes the tab and
 * the body is switched on it, so neither needs to know the other. On the Screens tab the list sets
 * the model's selection, and the detail follows from that.
 */
#include "app/outputs/drawer/outputs_drawer.h"

#include "app/kit/kit.h"
#include "app/kit/layout/master_detail.h"
#include "app/outputs/drawer/drawer_parts.h"
#include "app/transitions/transitions_tab.h"
#include "models/assistant/ui_elements.h"

namespace qlm {
using namespace ui;
namespace {

View noticeRow(const OutputSettingsModel& model) {
  // The row is there only while the model has a notice, but this closure may still run as the
  // notice is being cleared, so it tests again before it dereferences.
  const auto message = [&] { return model.notice() ? model.notice()->message : QString(); };
  // A field, so that the sentence can be selected and copied.
  return row({.spacing = 6, .padding = {18, 0, 18, 10}, .align = Align::start},
             icon("caution").ink(DrawerStyle::attention),
             textArea(message).bare().readOnly(true).font(tokens::textRowTitle).ink(DrawerStyle::primary).id("output-settings-notice"));
}

View emptyDetail(const OutputSettingsModel& model) {
  // Tells two cases apart: no outputs at all, where the title is shown as well, and outputs of
  // which none is selected.
  const auto line = [&] {
    return model.rows->empty() ? ScreensPanel::emptyLine : "Select a screen to change where it goes and what it shows.";
  };
  return centered(column({.spacing = 4, .padding = 24, .align = Align::center},
                         text(ScreensPanel::emptyTitle, tokens::textName, DrawerStyle::primary, Weight::semibold)
                             .visible([&] { return model.rows->empty(); }),
                         text(line, tokens::textRowTitle, DrawerStyle::tertiary).wrap().centered().id("outputs-empty")));
}

}  // namespace

View OutputsDrawer::view() {
  // Just the chosen tab is built. Changing tabs discards the other one's view, so whatever should
  // survive has to live in the drawer or its models.
  const auto body = switchOn(tab_, [this](OutputsDrawerTab tab) {
    return tab == OutputsDrawerTab::screens ? screensTab() : transitionsTabView(model_, savedTransitions_);
  });
  // The notice comes before the divider and outside the tab's body, so it is seen on either tab.
  // The body expands and takes the height that is left.
  return column({.align = Align::fill}, header(),
                when([this] { return model_.notice->has_value(); }, [this] { return noticeRow(model_); }),
                divider(DrawerStyle::divider), body.expand())
      .expand()
      .fill(DrawerStyle::surface)
      .id(QlmUiSurface::outputsRoot);
}

View OutputsDrawer::header() {
  using enum OutputsDrawerTab;
  const auto showsScreens = [this] { return tab_() == screens; };
  const auto tabs = segmented<OutputsDrawerTab>(
      {{screens, "Screens", "outputs-tab-screens"}, {transitions, "Transitions", "outputs-tab-transitions"}}, tab_,
      [this](OutputsDrawerTab tab) { tab_ = tab; });
  // The words sum up the rows and the colour comes from the worst of them, so one output in
  // trouble colours the whole line.
  const auto summary = text([this] { return healthSummary(model_.rows()); }, tokens::textRowTitle,
                            [this] { return healthInk(worstHealth(model_.rows()), DrawerStyle::secondary); });
  const auto identify = button("Identify", [this] { model_.identifyScreens(); })
                            .icon("identify")
                            .id(QlmUiElement::outputsIdentify)
                            .label("Identify screens")
                            .help("Show a big number on every screen for 3 seconds, to tell them apart");
  // Summary and Identify concern the screens and are hidden on the other tab. The close button
  // calls onClose through this, so a handler set after the view was built is still the one that
  // runs.
  return row({.spacing = 18, .padding = {16, 10}}, tabs.id("outputs-tabs").rigid(),
             summary.id("outputs-health-summary").visible(showsScreens), spacer(),
             row({.spacing = 12}, identify.visible(showsScreens),
                 overlayCloseButton("Close screens (Esc)", "outputs-close", [this] { onClose(); })));
}

View OutputsDrawer::screensTab() {
  // An output id of 0 stands for no selection. Switching on the id builds a new detail for another
  // output, while changes within the same output are left to the detail itself.
  const auto detail = switchOn(model_.selectedID, [this](std::uint64_t output) {
    return output == 0 ? emptyDetail(model_) : screenDetailView(model_, output, layersOpen_);
  });
  const auto refreshFrames = [this] { model_.liveFrames.refreshLiveFrames(); };
  // The timer first fires after a full interval, so without this call a newly opened tab would
  // show old pictures until then.
  refreshFrames();
  return masterDetail(screensList(model_, gate_), detail, {.share = 0.42, .narrowest = 330, .widest = 520})
      .every(LiveFrames::refreshInterval, refreshFrames);
}

}  // namespace qlm
