/*
 * Works out what an output's card shows from its row, the number of configured outputs and the
 * latest still. The constructor settles the mask, fault and frame once, and the methods turn these
 * into texts, tags and button titles. With a single configured output there is nothing to route,
 * so tags and the button give way to a note.
 */
#include "models/outputs/settings/output_card_content.h"

#include <algorithm>

#include "models/outputs/output_layers.h"
#include "models/outputs/settings/screens_panel.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using Content = OutputCardContent;

// Being unplugged comes first and hides missing slides. Only audience outputs are faulted for
// lacking the slide layer.
std::optional<Content::Fault> faultOf(const OutputRow& row, std::uint32_t layers) {
  if (row.connection == OutputConnection::disconnected) return Content::Fault::disconnected;
  if (row.kind == pb::OUTPUT_KIND_AUDIENCE && !maskCarries(layers, pb::LAYER_KIND_SLIDE)) {
    return Content::Fault::notCarryingSlides;
  }
  return std::nullopt;
}

Content::Frame frameOf(const OutputRow& row, std::uint32_t layers, const QImage& liveFrame) {
  if (row.connection == OutputConnection::disconnected && row.standingInOn.isEmpty())
    return Content::Blank::noSignal;
  Content::Bands bands = layersOf(layers);
  // Checked before the live frame, so an output that carries no layers is dark even if a still has
  // arrived.
  if (bands.empty()) return Content::Blank::dark;
  if (!liveFrame.isNull()) return liveFrame;
  std::ranges::reverse(bands);
  return bands;
}

}  // namespace

// fault and frame read the `layers` member, so it must stay declared before them: members are
// initialised in order of declaration, not in the order of this list.
OutputCardContent::OutputCardContent(const OutputRow& row, std::size_t configuredOutputs,
                                     const QImage& liveFrame)
    : displayName(row.name.isEmpty() ? qformat("Screen {}", row.slot) : screenWord(row.name)),
      layers(carriedMask(row, configuredOutputs)),
      carriesEverything(configuredOutputs == 1),
      fault(faultOf(row, layers)),
      frame(frameOf(row, layers, liveFrame)) {}

QImage OutputCardContent::picture() const {
  const auto* live = std::get_if<QImage>(&frame);
  return live ? *live : QImage();
}

std::optional<QString> OutputCardContent::faultText() const {
  return fault.transform(
      [](Fault kind) { return QString(kind == Fault::disconnected ? "Unplugged" : "No slides"); });
}

std::optional<QString> OutputCardContent::faultHelp(const QString& screenName) const {
  return fault.transform([&](Fault kind) -> QString {
    if (kind == Fault::disconnected) return joinNonEmpty({"Unplugged", screenWord(screenName)}, ": ");
    return displayName +
           " is not showing slides, so songs and passages will not appear on it. Turn the Slide layer back "
           "on below.";
  });
}

std::optional<QString> OutputCardContent::routingNote() const {
  return carriesEverything ? std::optional(ScreensPanel::soleOutputNote) : std::nullopt;
}

std::vector<OutputCardContent::LayerTag> OutputCardContent::tags(bool expanded) const {
  std::vector<LayerTag> tags;
  if (carriesEverything) return tags;
  // Expanded, the tags cover every routable layer and isOn tells them apart; collapsed, each one
  // is on.
  for (const pb::LayerKind layer : layersOf(expanded ? everyRoutableLayer : layers)) {
    tags.push_back({layer, maskCarries(layers, layer)});
  }
  return tags;
}

std::optional<QString> OutputCardContent::moreTitle(bool expanded) const {
  if (carriesEverything) return std::nullopt;
  if (expanded) return "Done";
  // Inverting the mask leaves the layers that are not carried: two of them give "+2", and none
  // gives no button.
  const std::size_t uncarried = layersOf(~layers).size();
  return uncarried ? std::optional(qformat("+{}", uncarried)) : std::nullopt;
}

}  // namespace qlm
