/*
 * Shows one of four cards, chosen by the kind of the model's current row, and swaps it when that
 * kind changes. Within a card, the lambdas read listen.row() again, so text, progress and
 * availability can change without a new card. The buttons only call the model; the next card
 * appears once the model reports another kind. The model, the heard strip's model and the dock
 * state are held by reference and must outlive the view.
 */
#include "app/listen/listen_slot_view.h"

#include "app/kit/kit.h"
#include "app/kit/theme/listen_style.h"
#include "app/listen/heard_strip_view.h"
#include "app/listen/listen_blocks.h"
#include "app/listen/listen_dock_style.h"
#include "app/listen/listen_panel.h"
#include "models/listen/listen_model.h"

namespace qlm {

using namespace ui;

namespace {

// The media picker's secondary button: white on dark grey.
const ButtonLook continueLook{.font = {11},
                              .height = 26,
                              .padding = {11, 0},
                              .radius = 6,
                              .normal = {rgb(0x2C2C2C), white(0.14), white()},
                              .hovered = {.border = white(0.25)},
                              .pressed = {rgb(0x2C2C2C, 0.85)}};

// The card stays when set-up is not available: the button is disabled at half opacity and its
// caption changes from the set-up title to the after-service one, so the user sees why it does not
// answer.
View offerCard(ListenModel& listen) {
  const auto available = [&listen] { return listen.row().available; };
  return dockCard(DockCardKind::off,
                  row({.spacing = 10, .padding = {12, 6, 6, 6}}, icon("sound-on", 14).ink(ListenStyle::tertiary),
                      text(ListenModel::offerText, 13, ListenStyle::secondary).expandX(),
                      dockButton([available] {
                        return QString(available() ? ListenModel::setUpListenTitle : ListenModel::afterServiceTitle);
                      },
                                 DockButtonKind::outlined, [&listen] { listen.openSetup(); })
                          .enabled(available)
                          .disabledOpacity(0.5)
                          .id("listen-set-up")))
      .entrance()
      .id("listen-offer");
}

// Continue calls the same openSetup() as the offer does; the card passes no page, so where the
// set-up goes on is the model's business. The bar shows only while the row has progress, and the
// fallback of 0 covers a reading taken without any.
View resumeCard(ListenModel& listen) {
  // Asks for the row on each call and does not keep one from when the card was built, which would
  // freeze the text and the bar.
  const auto shown = [&listen] { return listen.row(); };
  return listenCard(
             column({.spacing = 6, .padding = {12, 9}, .align = Align::fill},
                    row({.spacing = 10}, icon("sound-on", 14).ink(ListenStyle::secondary),
                        text([shown] { return shown().text; }, 12.5, ListenStyle::secondary).expandX(),
                        button("Continue", [&listen] { listen.openSetup(); })
                            .look(continueLook)
                            .rigid()
                            .visible([shown] { return shown().available; })
                            .id("listen-continue"),
                        // While something is on air the button waits, and the note says for what.
                        listenLiveNote().rigid().visible([shown] { return !shown().available; })),
                    listenProgressBar([shown] { return shown().progress.value_or(0); })
                        .visible([shown] { return shown().progress.has_value(); })))
      .id("listen-resume");
}

// The gear and the panel it opens share panelOpen, which the caller owns, so the bar can be made
// anew without losing it.
View offBar(ListenModel& listen, const State<bool>& panelOpen) {
  return dockCard(DockCardKind::off,
                  row({.spacing = 8, .padding = 6}, icon("sound-on", 14).ink(ListenStyle::tertiary).margin({6, 0, 0, 0}),
                      spacer(), listenGearButton(listen, panelOpen),
                      dockButton(ListenModel::startListeningTitle, DockButtonKind::primary,
                                 [&listen] { listen.startListening(); })
                          .id("listen-start")))
      .entrance()
      .id("listen-off-bar");
}

}  // namespace

View listenSlotView(ListenModel& listen, HeardStripModel& heard, ListenDockState& dock) {
  // Made outside the switch and kept in its lambda, so an off bar built after a change of kind
  // gets this same state and not a fresh one set to false.
  const State<bool> panelOpen(false);
  return switchOn([&listen] { return listen.row().kind; },
                  [&listen, &heard, &dock, panelOpen](ListenRow::Kind kind) -> QWidget* {
                    switch (kind) {
                      case ListenRow::Kind::offer: return offerCard(listen);
                      case ListenRow::Kind::resuming: return resumeCard(listen);
                      case ListenRow::Kind::off: return offBar(listen, panelOpen);
                      case ListenRow::Kind::strip: return heardStripView(listen, heard, dock);
                    }
                    // Reached only by a kind outside the four above, and then the slot is given no
                    // widget.
                    return nullptr;
                  })
      .expandX()
      .id("listen-slot");
}

}  // namespace qlm
