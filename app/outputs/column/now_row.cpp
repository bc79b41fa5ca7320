/*
 * Shows what is on air as a header line with a clock, and below it either a video's transport or a
 * tray of countdown buttons. A countdown takes precedence over a video, and the two predicates at
 * the top settle that for the views below. Values are read from the controller through lambdas and
 * presses go back to it, so the only state held here is whether each of the two trays is open.
 */
#include "app/kit/controls/video_hairline.h"
#include "app/kit/kit.h"
#include "app/outputs/column/column_parts.h"
#include "models/assistant/ui_elements.h"
#include "models/live/countdown/console_timers_model.h"

namespace qlm {
using namespace ui;
namespace {

using Controller = OutputColumnController;

bool showsCountdown(const Controller& controller) { return controller.model->now.countdown.has_value(); }
// With a countdown and a video both on air this answers false, so the transport never appears
// beside a countdown.
bool showsVideo(const Controller& controller) { return !showsCountdown(controller) && controller.model->transport(); }

// These two answer a blank value for the moment between the thing's going and its view's.
TransportReadout readout(const Controller& controller) {
  return controller.transportReadout().value_or(TransportReadout());
}
CountdownPickerRow countdown(const Controller& controller) {
  return controller.model->now.countdown.value_or(CountdownPickerRow());
}

// The lambda holds a copy of the State, and so does whatever shows the tray. Copies share one
// value, which is how a press here opens a tray built elsewhere.
Button moreButton(const QString& identifier, const State<bool>& isOpen) {
  return iconButton("more", "More", [isOpen] { isOpen.set(!isOpen()); }, 22).id(identifier);
}

View tray(const State<bool>& isOpen, Builder content) {
  return when(isOpen, std::move(content)).transition(MotionTransition::fade, MotionToken::popIn, MotionToken::popOut);
}

// Lambdas here outlive the call. Capturing with [&] works for controller because it is itself a
// reference to a longer-lived object, but locals such as video and press must be captured by value
// or they would dangle.
View transportTray(Controller& controller) {
  const auto seek = [&](const QString& title, const char* name, TransportPress press) {
    return button(title, [&controller, press] { controller.pressTransport(press); })
        .look(smallButtonLook)
        .id(QlmUiElement::outputColumnTransport(name));
  };
  // Read afresh at each use, with a blank transport as the fallback, since the video can go while
  // the tray is still on screen.
  const auto video = [&] { return controller.model->transport().value_or(VideoTransport()); };
  const auto soundHelp = [video] { return video().audio ? "This screen plays sound" : "This screen is silent"; };
  return row({.spacing = 6}, seek("−15 s", "back15", VideoTransport::back15),
             seek("+15 s", "forward15", VideoTransport::forward15), seek("Last 10 s", "last10", VideoTransport::lastTen),
             spacer(),
             iconButton([video] { return video().audio ? "sound-on" : "sound-off"; }, soundHelp,
                        [&] { controller.toggleSound(); }, smallButtonLook.height)
                 .id(QlmUiElement::outputColumnTransport("sound")),
             button("Clear", [&] { controller.clearVideo(); })
                 .look(smallButtonLook)
                 .id(QlmUiElement::outputColumnTransport("clear"))
                 .visible([video] { return clearCommand(video().playhead.layer).has_value(); }))
      .id("output-column-transport-hover");
}

// The tray's state belongs to this view and is separate from the countdown tray's in nowRowView,
// so opening one leaves the other alone.
View videoTransportView(Controller& controller) {
  const State<bool> isTrayOpen(false);
  const auto isPlaying = [&] { return readout(controller).isPlaying; };
  const auto play = iconButton([isPlaying] { return isPlaying() ? "media-pause" : "media-play"; },
                               [isPlaying] { return isPlaying() ? "Pause" : "Play"; },
                               [&] { controller.pressPlayPauseKey(PlayPauseKey::toggle); }, 22);
  // The track shows the readout's fraction and hands a new one back when scrubbed. While canScrub
  // is false it is disabled, and its help text gives the reason.
  const auto track = videoHairline([&] { return readout(controller).fraction; }, 4,
                                   [&](double fraction) { controller.scrubTransport(fraction); });
  return column({.spacing = 6, .align = Align::fill},
                row({.spacing = 8}, play.id(QlmUiElement::outputColumnTransport("play")),
                    track.height(14)
                        .id(QlmUiElement::outputColumnTransport("track"))
                        .enabled([&] { return readout(controller).canScrub; })
                        .help([&] { return readout(controller).canScrub ? "" : "Length not known yet"; }),
                    moreButton(QlmUiElement::outputColumnTransport("more"), isTrayOpen))
                    .id("output-column-transport-level0"),
                tray(isTrayOpen, [&] { return transportTray(controller); }))
      .id("output-column-transport");
}

// The start button's id is a lambda because it contains the timer's number, which changes when
// another countdown comes on air.
View countdownTray(Controller& controller) {
  return row({.spacing = 6},
             button([&] { return ConsoleTimersModel::startPauseTitle(countdown(controller)); },
                    [&] { controller.toggleCountdown(); })
                 .look(smallButtonLook)
                 .id([&] { return QlmUiElement::consoleTimerStart(QString::number(countdown(controller).timer)); })
                 .visible([&] { return ConsoleTimersModel::showsStartPause(countdown(controller)); }),
             button(ConsoleTimersModel::addMinuteTitle, [&] { controller.addMinute(); })
                 .look(smallButtonLook)
                 .id("output-column-now-add-minute"))
      .id("output-column-now-countdown-tray");
}

// The header's clock as one value, so that its text, colour and help are decided together in
// clockFace.
struct ClockFace {
  QString text;
  QColor ink;
  QString help;
};

ClockFace clockFace(const Controller& controller) {
  if (const auto face = controller.countdownFace()) {
    // The help is left empty, as a countdown has none to give.
    return {face->clock, face->isOver ? tokens::accentAmber : tokens::textPrimary};
  }
  const TransportReadout video = readout(controller);
  // Amber for a video needs both flags. If isSoon is set but the readout is not counting down, the
  // tertiary colour below wins.
  const QColor counting = video.isSoon ? tokens::accentAmber : tokens::textPrimary;
  return {video.time, video.isCountdown ? counting : tokens::textTertiary, video.glyphHelp};
}

View header(Controller& controller, const State<bool>& isTrayOpen) {
  const auto name = [&] { return controller.model->nowRow().name; };
  const auto fact = [&] {
    const auto face = controller.countdownFace();
    return face ? face->fact : controller.model->nowRow().fact;
  };
  // The idle state is recognised by comparing the name with the model's own constant, so the text
  // itself can change without breaking this.
  const auto nameInk = [name] {
    return name() == OutputColumnModel::nothingOnAir ? tokens::textSecondary : tokens::textPrimary;
  };
  return row({.spacing = 8, .align = Align::baseline},
             text(name, tokens::textName, nameInk, Weight::semibold).id("output-column-now-name"),
             text(fact, tokens::textBody, tokens::textSecondary).id("output-column-now-fact").visible([fact] {
               return !fact().isEmpty();
             }),
             spacer(),
             text([&] { return clockFace(controller).text; }, tokens::textBigPlay,
                  [&] { return clockFace(controller).ink; }, Weight::bold)
                 .tabular()
                 .rigid()
                 .id("output-column-now-value")
                 .help([&] { return clockFace(controller).help; })
                 .visible([&] { return showsCountdown(controller) || showsVideo(controller); }),
             moreButton("output-column-now-more", isTrayOpen).at(Qt::AlignVCenter).visible([&] {
               return showsCountdown(controller);
             }));
}

}  // namespace

View nowRowView(OutputColumnController& controller) {
  const State<bool> isTrayOpen(false);
  return column({.spacing = 6, .align = Align::fill}, header(controller, isTrayOpen),
                videoTransportView(controller).visible([&] { return showsVideo(controller); }),
                tray(isTrayOpen, [&] { return countdownTray(controller); }))
      .id("output-column-now")
      .effect([&controller, isTrayOpen] {
        // The More button hides when the countdown goes, so a tray left open could not be closed
        // by hand. Resetting it also means that the next countdown starts with its tray shut.
        if (!showsCountdown(controller)) isTrayOpen.set(false);
      });
}

}  // namespace qlm
