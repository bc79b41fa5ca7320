/*
 * Lays out one tab for each segment of the controller's model, with a small picture above a
 * caption. A tab is handed a published segment, and most of its parts read that through closures,
 * so a new picture, a fault or a change of the watched screen shows without building the tab
 * again. Pressing a tab asks the controller to watch its output; a segment without an output shows
 * "Off" and can't be pressed.
 */
#include "app/kit/kit.h"
#include "app/outputs/column/column_parts.h"
#include "models/outputs/output_settings_model.h"

namespace qlm {
using namespace ui;
namespace {

View thumbnailWell(const LiveFrames& frames, const Published<OutputSegment>& segment) {
  // A segment may have no output, and then an empty image leaves the well's own fill to be seen
  // behind the word "Off".
  const auto frame = [&] { return segment->outputId ? frames.picture(*segment->outputId) : QImage(); };
  return overlay(picture(frame, Fit::contain)
                     .label([&] { return segment->title + " picture"; })
                     .assistiveKind(AssistiveKind::preview)
                     .mirrors([&] { return quint64(segment->outputId.value_or(0)); })
                     .aspect(16.0 / 9)
                     .radius(tokens::radiusTag)
                     .fill(tokens::surfaceViewportEmpty)
                     .border([&] { return segment->isWatched ? tokens::accentRed : transparent; }, 1.5),
                 text("Off", tokens::textMeta, tokens::textTertiary).visible([&] { return !segment->outputId; }));
}

View screenTab(OutputColumnController& controller, const Published<OutputSegment>& segment) {
  // Taken once, when the tab is built: the title "Main" gives "output-column-tab-main". The
  // caption's words and the label are fixed in the same way, while fault, weight and colour are
  // read anew.
  const QString name = "output-column-tab-" + segment->title.toLower();
  const auto caption =
      row({.spacing = 4},
          dot(tokens::accentAmber).margin({2, 0, 0, 0}).id(name + "-fault").visible([&] { return segment->hasFault; }),
          text(segment->title, tokens::textMeta,
               [&] { return segment->isWatched ? tokens::textPrimary : tokens::textSecondary; })
              .weight([&] { return segment->isWatched ? Weight::semibold : Weight::regular; }));
  return pressable(column({.spacing = 3}, thumbnailWell(controller.outputSettings.liveFrames, segment), caption),
                   [&] {
                     // The tab is disabled without an output, but the optional is tested again
                     // here because it can change between building and pressing.
                     if (segment->outputId) controller.watchOutput(*segment->outputId);
                   })
      .id(name)
      .label(segment->title)
      .help([&] { return segment->tooltip; })
      .disabledOpacity(1)
      .enabled([&] { return segment->outputId.has_value(); })
      .selected([&] { return segment->isWatched; });
}

}  // namespace

View screenTabsView(OutputColumnController& controller) {
  const auto segments = [&] { return controller.model->segments(); };
  // With as many columns as segments the tabs share a single row: three segments give three
  // columns.
  return forEach(grid({.spacing = 6, .columns = static_cast<int>(segments().size())}), segments, &OutputSegment::id,
                 [&](const Published<OutputSegment>& segment) { return screenTab(controller, segment); })
      .id("output-column-tabs");
}

}  // namespace qlm
