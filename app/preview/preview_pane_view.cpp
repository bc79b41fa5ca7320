/*
 * Builds the preview pane as a stack of layers on one shared surface. The layers are made once,
 * and those that come and go ask the pane model or the queue's frame whether to show. Presses go
 * the other way: a button asks the model what it offers and passes that to the caller's hook. The
 * surface tells the model its size in pixels, and the quiet player is fed from the queue's frame
 * while the card is on screen.
 */
#include "app/preview/preview_pane_view.h"

#include "app/kit/controls/backdrop_clip.h"
#include "app/kit/kit.h"
#include "app/kit/layout/section.h"
#include "app/media/player/quiet_player.h"
#include "app/preview/pane_views.h"
#include "models/preview/queue/preview_queue_model.h"

namespace qlm {
namespace {

using namespace ui;

// Given both to the caption as its height and to sectionCard, so that the two agree.
constexpr int paneBandHeight = 33;
constexpr int paneInset = 12;
constexpr qreal playChipSize = 9.5;

View wordsCard(const PreviewPaneModel& pane) {
  return column(
             {.spacing = 10, .padding = {16, 0}, .align = Align::center, .justify = Align::center},
             text(pane.firstLine, tokens::textSlide, tokens::textPrimary, Weight::medium).wrap().centered(),
             text(pane.itemTitle, tokens::textBody, tokens::libraryText2, Weight::semibold).visible([&] {
               return !pane.itemTitle->isEmpty();
             }))
      .id("preview-words")
      .fill(black())
      .visible([&] { return pane.showsWords(); });
}

View fallbackNotice(const PreviewPaneModel& pane, const PreviewQueueFrame& frame) {
  // The closures here refer to the model's own objects, so they stay usable after this function
  // returns for as long as the model lives. The empty notice is tested before the checking one.
  // When neither holds the title is empty, and paneNotice puts the warning triangle in its place
  // above the reason.
  const auto title = [&]() -> QString {
    if (pane.showsEmptyNotice()) return "No preview";
    return pane.showsChecking() ? MediaRow::checkingLabel : QString();
  };
  const auto words = [&] {
    return pane.showsEmptyNotice() ? "Pick an item to preview it here." : pane.unavailableText();
  };
  // A quiet video in the frame suppresses the notice, whatever the pane model says.
  return paneNotice({.title = title, .text = words}).id("preview-notice").visible([&] {
    return !frame.quietVideo() &&
           (pane.showsEmptyNotice() || pane.showsChecking() || pane.showsFallbackNotice());
  });
}

// Hands the hook the media item that the pane offers at the moment of the press.
Action withMedia(const PreviewPaneModel& pane,
                 std::optional<std::uint64_t> (PreviewPaneModel::*offer)() const,
                 std::function<void(std::uint64_t)> hook) {
  // Keeps its own copy of the hook, because the hooks struct is gone once previewPaneView returns.
  // The pane is held by reference and has to outlive the button.
  return [&pane, offer, hook = std::move(hook)] {
    // The offer may have lapsed since the button was drawn, and a caller may leave a hook unset.
    // In both cases the press does nothing.
    if (const auto media = (pane.*offer)(); media && hook) hook(*media);
  };
}

View errorNotice(const PreviewPaneModel& pane, const PreviewPaneHooks& hooks) {
  // An empty action title makes paneNotice leave the button out, so the button shows while there
  // is media to open. The title and the press both ask openableMedia, which keeps them in step.
  return paneNotice({.caution = true,
                     .title = [&] { return pane.statusTitle(); },
                     .text = pane.statusLine,
                     .actionTitle = [&] { return pane.openableMedia() ? "Open in Editor" : ""; },
                     .actionId = "preview-open-in-editor",
                     .onAction = withMedia(pane, &PreviewPaneModel::openableMedia, hooks.onOpenInEditor)})
      .id("preview-error")
      .visible([&] { return pane.showsError(); });
}

View playChip(const PreviewPaneModel& pane) {
  const BadgeStyle style{.font = {playChipSize, Weight::regular, Design::mono},
                         .fill = tokens::surfaceBadge,
                         .radius = tokens::radiusTag};
  // An empty chip text hides the chip. The ink is amber except while the media is being optimized,
  // and the reason is given as help.
  return badge([&] { return pane.playChipText(); }, style)
      .id("preview-may-stutter")
      .ink([&] {
        return pane.media->kind == PreviewPicture::Kind::optimizing ? tokens::textBadge : tokens::accentAmber;
      })
      .help([&] { return pane.media->reason; })
      .at(Qt::AlignTop | Qt::AlignRight)
      .margin(8)
      .visible([&] { return !pane.playChipText().isEmpty(); });
}

View optimizeBar(const PreviewPaneModel& pane, const PreviewPaneHooks& hooks) {
  // The bar's visibility and the button's press both rest on optimizeOffer, so the bar is up just
  // while there is an item to hand to the hook.
  return row({.spacing = 10, .padding = {paneInset, 8}},
             text([&] { return pane.media->reason; }, tokens::textTag, tokens::textSecondary).expandX(),
             button("Optimize", withMedia(pane, &PreviewPaneModel::optimizeOffer, hooks.onOptimize))
                 .look(looks::primary)
                 .id("preview-optimize")
                 .rigid())
      .id("preview-optimize-bar")
      .at(Qt::AlignBottom)
      .fill(tokens::surfaceBadge)
      .visible([&] { return pane.optimizeOffer().has_value(); });
}

View surface(PreviewQueueModel& queue, QuietPlayer& player, const PreviewPaneHooks& hooks) {
  PreviewPaneModel& pane = queue.panes.previewPane;
  const PreviewQueueFrame& frame = queue.frame;
  const auto card = previewSurface([&pane](QSize pixels) { pane.resize(pixels); }).id("preview-pane-surface");
  // The order is the stacking order, from back to front. The backdrop lies beneath the picture,
  // and the notices and words lie above it. The player's overlay covers those, while the chip and
  // the optimize bar come last so that a playing video does not hide them.
  card->add(std::initializer_list<QWidget*>{
      picture([&] { return frame.backdropPicture(); }).floating(),
      backdropClip([&] { return frame.backdropClip(); }).floating(),
      picture(pane.image, Fit::contain).id("preview-picture").floating().visible([&] {
        return pane.showsImage();
      }),
      fallbackNotice(pane, frame).floating(),
      errorNotice(pane, hooks).floating(),
      wordsCard(pane).floating(),
      audioPlaceholder([&] { return pane.media->duration; }).floating().visible([&] {
        return pane.showsAudio();
      }),
      player.overlay().floating(),
      playChip(pane).floating(),
      optimizeBar(pane, hooks).floating(),
  });
  return card;
}

}  // namespace

QWidget* previewPaneView(PreviewQueueModel& queue, PreviewPaneHooks hooks) {
  // Shared so that the finished card can keep the player alive. The binding below holds a bare
  // pointer, which is valid because of that keep.
  const auto player = std::make_shared<QuietPlayer>();
  const auto card = sectionCard(
      column({.align = Align::fill}, paneKindLabel("Preview").height(paneBandHeight).margin({paneInset, 0}),
             column({.spacing = 8, .padding = paneInset, .align = Align::fill},
                    surface(queue, *player, hooks), player->controls()),
             spacer()),
      paneBandHeight);
  // The ring goes on the whole section card rather than on the surface. Without a slide it is
  // given an unset colour.
  card->add(
      channelRing([&queue] { return queue.panes.previewPane.hasSlide() ? tokens::accentBlue : QColor(); }));

  // Off screen the player is let go of, so that nothing is decoded for nobody.
  const State<bool> isOnScreen;
  // Follows two things at once, the on-screen state and the frame's video. Either one turning off
  // hands the player an empty optional, and coming back on screen hands it the current video
  // again.
  ui::bind<std::optional<QuietVideo>>(
      card.get(), [&queue, isOnScreen] { return isOnScreen() ? queue.frame.quietVideo() : std::nullopt; },
      [player = player.get()](std::optional<QuietVideo> video) { player->show(std::move(video)); });
  // The setter drives the state that the binding reads, and keep ties the player's life to the
  // card.
  return card.id("preview").onShown(isOnScreen.setter()).keep(player);
}

}  // namespace qlm
