/*
 * Draws the panel that says how the shown video plays and offers what can be done about it. Every
 * part reads the same callout function, which asks the model anew: the phase decides which
 * buttons, links and progress bar are visible, and the texts come from its fields. Presses go
 * straight to the model, apart from replacing the file, which is the caller's action.
 */
#include "app/media/editor/media_play_callout.h"

#include "app/kit/kit.h"
#include "models/media/editor/media_editor_model.h"
#include "models/media/editor/media_preview.h"

namespace qlm {
namespace {

using namespace ui;
using Phase = MediaPlayCallout::Phase;
using Callout = Value<MediaPlayCallout>;

// Holds a copy of `callout`, so the result can be kept by a view after the caller's own variables
// are gone.
Value<bool> isIn(const Callout& callout, Phase phase) {
  return [=] { return callout().phase == phase; };
}

Button smallButton(const QString& title, const char* id, Action action) {
  return button(title, std::move(action)).font(tokens::textBody, Weight::medium).height(22).id(id);
}

Button linkButton(const QString& title, const char* id, Action action) {
  return button(title, std::move(action)).look(looks::link).font(tokens::textBody).id(id).margin({0, 2, 0, 0});
}

// The row hides itself when it has nothing to offer, as its padding would otherwise still take
// room. That is why the three conditions are named: each serves both its buttons and the row.
View choices(MediaEditorModel& media, const Callout& callout, Action replaceFile) {
  const auto offersConvert = isIn(callout, Phase::offersConvert);
  // Governs two buttons, since an offer to optimize can also be declined with Keep as is. Convert
  // has no such partner.
  const auto offersOptimize = isIn(callout, Phase::offersOptimize);
  // Independent of the phase, so Replace can stand beside the other buttons or alone.
  const auto offersReplace = [=] { return callout().offersReplace; };
  return row({.spacing = 8, .padding = {0, 4, 0, 0}},
             smallButton("Convert", "media-editor-callout-convert", [&] { media.convertShown(); }).visible(offersConvert),
             smallButton("Optimize", "media-editor-callout-optimize", [&] { media.optimizeShown(); }).visible(offersOptimize),
             smallButton("Keep as is", "media-editor-callout-keep", [&] { media.keepShownAsIs(); }).visible(offersOptimize),
             smallButton(replaceFileTitle, "media-editor-callout-replace", std::move(replaceFile))
                 .visible(offersReplace)
                 .enabled([&] { return !media.replaceFileHeld(); })
                 .help([&] { return media.replaceFileHeld().value_or(QString()); }))
      .visible([=] { return offersConvert() || offersOptimize() || offersReplace(); });
}

// The progress bar and Cancel show only while copying, and Use original only once copied. The note
// and the reason depend on their own text instead, so they can appear in any phase. The bar takes
// a fraction: 45 percent becomes 0.45.
View textColumn(MediaEditorModel& media, const Callout& callout, Action replaceFile) {
  return column({.spacing = 3},
                text([=] { return callout().heading; }, tokens::textName, tokens::textPrimary, Weight::semibold)
                    .id("media-editor-callout-heading"),
                text([=] { return callout().reason; }, tokens::textBody, tokens::textSecondary).wrap().visible([=] {
                  return !callout().reason.isEmpty();
                }),
                progressBar([=] { return callout().percent / 100.0; })
                    .id("media-editor-optimize-progress")
                    .ink(tokens::accentBlue)
                    .margin({0, 3})
                    .visible(isIn(callout, Phase::copying)),
                choices(media, callout, std::move(replaceFile)),
                text([=] { return callout().note.value_or(QString()); }, tokens::textBody, tokens::accentAmber)
                    .id("media-editor-callout-note")
                    .margin({0, 2, 0, 0})
                    .visible([=] { return callout().note.has_value(); }),
                linkButton("Cancel", "media-editor-callout-cancel", [&] { media.cancelOptimizeShown(); })
                    .visible(isIn(callout, Phase::copying)),
                linkButton("Use original", "media-editor-callout-use-original", [&] { media.useShownOriginal(); })
                    .visible(isIn(callout, Phase::copied)))
      .expandX();
}

}  // namespace

// Bound rather than rebuilt, so that Cancel stays under the pointer while the progress ticks.
View mediaPlayCalloutView(MediaEditorModel& media, Action replaceFile) {
  // The default callout stands in when the model has none, so the bindings below can still be read
  // while the panel is hidden.
  const Callout callout = [&] { return media.playCallout().value_or(MediaPlayCallout()); };
  // Scales the hue's own alpha rather than replacing it: a hue of alpha 0.5 at strength 0.1 gives
  // 0.05. The inner function reads the callout again, so fill and border change together when the
  // warning comes or goes.
  const auto tint = [=](double strength) {
    return [=] {
      const QColor hue = callout().warns() ? tokens::accentAmber : tokens::textTertiary;
      return withAlpha(hue, hue.alphaF() * strength);
    };
  };
  // The caution icon turns transparent instead of hiding, which keeps its width and so keeps the
  // text from shifting sideways.
  return row({.spacing = 8, .padding = 10, .align = Align::start},
             icon("caution", 13).ink(tokens::accentAmber).opacity([=] { return callout().warns() ? 1.0 : 0.0; }),
             textColumn(media, callout, std::move(replaceFile)))
      .id("media-editor-play-callout")
      .fill(tint(0.1))
      .border(tint(0.35))
      .radius(tokens::radiusControl)
      .visible([&] { return media.playCallout().has_value(); });
}

}  // namespace qlm
