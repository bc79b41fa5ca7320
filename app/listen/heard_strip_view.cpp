/*
 * Assembles the strip of what Listen has heard: a header or a lost-signal warning, the rows, and a
 * line for notices. While the dock is being searched it can fold into a single row with the newest
 * suggestion. The parts share one `Strip`, whose bindings read the models and the dock directly,
 * so a change there reaches the header, rows and card without being passed along. Folding is
 * worked out from that state each time; only the wish to unfold is stored, and it is cleared when
 * the search ends. A timer has the model prune its suggestions.
 */
#include "app/listen/heard_strip_view.h"

#include "app/kit/kit.h"
#include "app/kit/theme/listen_style.h"
#include "app/listen/heard_row_view.h"
#include "app/listen/listen_dock_style.h"
#include "app/listen/listen_panel.h"
#include "models/listen/heard_strip_model.h"
#include "models/listen/listen_model.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int headerHeight = 36;
constexpr int foldedHeight = 40;
constexpr int fadeHeight = 28;
constexpr QColor listeningDotColour = rgb(0x30D158);
constexpr QColor pausedDotColour = white(0.62);

// Copied freely into the lambdas below. The copies refer to the same models and share the same
// three states, so `unfolded` set through one copy is seen by `isFolded` on another. The models
// and the dock state must outlive the view.
struct Strip {
  ListenModel& listen;
  HeardStripModel& heard;
  ListenDockState& dock;
  State<bool> unfolded{false};
  State<bool> panelOpen{false};
  State<double> width{0.0};

  // Every condition has to hold. While searching with three suggestions the strip folds, but
  // pausing or losing the signal brings the full header back, and with no suggestions there is no
  // row to fold into.
  [[nodiscard]] bool isFolded() const {
    return dock.isSearching() && !unfolded() && !heard.suggestions->empty() && !listen.isPaused() &&
           !listen.stripHeaderIsAttention();
  }
  // The width is 0 until the card has first been resized, so the header's layout is worked out
  // again once the real width arrives.
  [[nodiscard]] ListenDockBar bar() const { return {width(), int(heard.suggestions->size())}; }
  [[nodiscard]] DockCardKind kind() const {
    // Lost is tested first, so a strip that is both lost and paused shows as lost.
    if (listen.stripHeaderIsAttention()) return DockCardKind::lost;
    return listen.isPaused() ? DockCardKind::paused : DockCardKind::listening;
  }
};

// The count comes from the rows the model keeps behind `suggestions`, so read those first to follow it.
int queueable(const HeardStripModel& heard) {
  std::ignore = heard.suggestions();
  return heard.queueableCount();
}

View queueAllButton(HeardStripModel& heard) {
  // The button appears from two queueable suggestions on, as a single one can be added from its
  // own row. The label and the visibility both go through `queueable`, so they change together.
  return dockButton([&heard] { return QString("Queue all %1").arg(queueable(heard)); }, DockButtonKind::quiet,
                    [&heard] { std::ignore = heard.queueAll(); })
      .help("Add every suggestion to the playlist, in the order heard.")
      .visible([&heard] { return queueable(heard) >= 2; })
      .id("heard-queue-all");
}

View header(const Strip& strip) {
  ListenModel& listen = strip.listen;
  // The microphone button and the spacer take turns: exactly one of them is visible, whatever the
  // width.
  const auto microphone = [strip] { return strip.bar().showsMicrophone; };
  return row({.spacing = 8, .padding = {0, 0, 2, 0}},
             listeningPill(listen, [strip] { return !strip.bar().pillShowsWord; }),
             dockMicrophoneButton([&listen] { return ListenDockBar::microphoneName(listen.channelLabel()); },
                                  [open = strip.panelOpen] { open.set(!open()); })
                 .visible(microphone),
             spacer().visible([microphone] { return !microphone(); }), queueAllButton(strip.heard),
             listenGearButton(listen, strip.panelOpen))
      .minHeight(headerHeight);
}

View lostHeader(const Strip& strip) {
  ListenModel& listen = strip.listen;
  // Stands in the same place as the ordinary header and has the same least height. It keeps the
  // gear, so the panel can still be opened, and leaves out the pause pill and the queue button.
  return row({.spacing = 8, .padding = {0, 0, 2, 0}}, icon("listen-lost", 16).ink(ListenStyle::lost).size(30),
             text([&listen] { return listen.stripHeader(); }, 12, ListenStyle::lostText, Weight::semibold)
                 .wrap(2)
                 .expandX()
                 .id("heard-header"),
             listenGearButton(listen, strip.panelOpen))
      .minHeight(headerHeight);
}

View rowList(const Strip& strip) {
  HeardStripModel& heard = strip.heard;
  // A row that leaves fades out where it stood: the list hears of the change before it rebuilds.
  auto shown = std::make_shared<std::map<std::uint64_t, QPointer<QWidget>>>();
  const auto list = forEach(column({.spacing = 2, .align = Align::fill}), heard.suggestions, &HeardSuggestion::id,
                            [&heard, shown](const HeardSuggestion& suggestion) {
                              // The actions and bindings keep the id and not a position or the
                              // suggestion, because a new arrival on top moves the others down
                              // while their rows live on.
                              const std::uint64_t id = suggestion.id;
                              const View row = heardRowView(
                                  suggestion,
                                  [&heard, id] {
                                    // The front of the list is the newest. The check for an empty
                                    // list comes first because this binding may still run after
                                    // the last suggestion has gone, and `front()` on an empty
                                    // vector is undefined.
                                    return !heard.suggestions->empty() && heard.suggestions->front().id == id;
                                  },
                                  [&heard, id] { return heard.armedID() == id; },
                                  {.select = [&heard, id](std::optional<int> candidate) { heard.select(id, candidate); },
                                   .take = [&heard, id] { std::ignore = heard.takePick(id); },
                                   .queue = [&heard, id] { std::ignore = heard.queue(id); },
                                   .dismiss = [&heard, id] { std::ignore = heard.dismiss(id); }})
                                                   .entrance();
                              (*shown)[id] = row.get();
                              return row;
                            });
  heard.suggestions.onChange(list.get(), [shown](const std::vector<HeardSuggestion>& now) {
    // With rows 7, 8 and 9 shown and 8 and 9 still in the list, 7 is faded and forgotten. The
    // entry goes even when there is nothing to fade: the QPointer is null once its widget has been
    // deleted, and a hidden row needs no farewell.
    std::erase_if(*shown, [&now](const auto& entry) {
      if (std::ranges::find(now, entry.first, &HeardSuggestion::id) != now.end()) return false;
      if (entry.second && entry.second->isVisible()) fadeOutSnapshot(entry.second);
      return true;
    });
  });
  return list;
}

View scrolledRows(const Strip& strip) {
  HeardStripModel& heard = strip.heard;
  const ScrollView scroller = scrollView(rowList(strip));
  // Lies over the lower edge of the list and lets clicks through to the rows beneath it.
  const auto fade = box()
                        .gradient(Gradient{withAlpha(ListenStyle::card, 0), ListenStyle::card})
                        .height(fadeHeight)
                        .expandX()
                        .passThrough()
                        .floating()
                        .at(Qt::AlignBottom);
  ScrollArea* area = scroller.get();
  // A new suggestion on top brings the list back to the top.
  scroller.effect([&heard, area, newest = std::make_shared<std::uint64_t>(0)] {
    const auto& suggestions = heard.suggestions();
    // Runs on each change of the list, so it compares the front id with the last one seen. With 9,
    // 8 and 7 listed, losing 7 leaves the scroll position alone, while 10 arriving on top resets
    // it. The id sits behind a shared pointer so that it lasts from one run to the next.
    if (suggestions.empty() || suggestions.front().id == *newest) return;
    *newest = suggestions.front().id;
    area->scrollTo(0, true);
  });
  // As tall as it may be, short of the deck above needing the room in a small window.
  return overlay({.align = Align::fill}, scroller.id("heard-stack-scroller"), fade)
      .maxHeight(heardScrollHeight)
      .minHeight(heardScrollMinimum)
      .expandY();
}

View rowStack(const Strip& strip) {
  // Switches on the comparison and not on the count itself, so the list needs to change its form
  // only when it crosses `heardRowsWithoutScroll`, not with each suggestion.
  return switchOn([&heard = strip.heard] { return heard.suggestions->size() > std::size_t(heardRowsWithoutScroll); },
                  [strip](bool scrolls) -> QWidget* {
                    if (scrolls) return scrolledRows(strip);
                    // Laid out whole, unless a small window leaves less room than that.
                    return scrollView(rowList(strip)).fitsContent().minHeight(heardScrollMinimum);
                  })
      .opacity(animated([&listen = strip.listen] { return listen.isPaused() ? 0.5 : 1.0; }))
      .visible([&heard = strip.heard] { return !heard.suggestions->empty(); });
}

View foldedRow(const Strip& strip) {
  HeardStripModel& heard = strip.heard;
  // The row goes as soon as the strip unfolds; until then a binding may still read an empty strip.
  const auto first = [&heard] {
    // The blank suggestion holds one blank candidate, so that `picked` below has something to
    // index.
    return heard.suggestions->empty() ? HeardSuggestion{.candidates = {{}}} : heard.suggestions->front();
  };
  const auto picked = [first] {
    // `first` returns a copy, which is held here while it is indexed. The candidate is then
    // returned by value, since a reference into the local would dangle.
    const HeardSuggestion shown = first();
    return shown.candidates.at(std::size_t(shown.pick));
  };
  // The size is made an int before 1 is taken off, so an empty list gives -1 and not a huge
  // unsigned number. Three suggestions show "+2", and the button is hidden below 1.
  const auto more = [&heard] { return int(heard.suggestions->size()) - 1; };
  const auto anyCheckHidden = [&heard] {
    const auto& all = heard.suggestions();
    return std::any_of(std::next(all.begin()), all.end(), [](const HeardSuggestion& s) { return s.isCheck; });
  };
  // The click reads the first suggestion when it happens, so it selects whatever is newest by then
  // and not what was there when the row was built.
  const auto body =
      column({.spacing = 1},
             text([picked] { return picked().caption; }, 13,
                  [first] { return first().isCheck ? ListenStyle::attentionText : ListenStyle::primary; },
                  Weight::semibold),
             text([picked] { return picked().text; }, 11, ListenStyle::tertiary)
                 .visible([picked] { return !picked().text.isEmpty(); }))
          .expandX()
          .onClick([first, &heard](const Click&) { heard.select(first().id); });
  const auto unfold =
      pressable(row({.spacing = 4}, text([more] { return QString("+%1").arg(more()); }),
                    dot(ListenStyle::attention, 6).visible(anyCheckHidden)),
                [unfolded = strip.unfolded] { unfolded.set(true); })
          .look(dockButtonLook(DockButtonKind::quiet))
          .help("Show every suggestion")
          .label([more] { return QString("%1 more just heard").arg(more()); })
          .visible([more] { return more() >= 1; })
          .id("heard-unfold");
  // The pill is always compact here, to leave the width to the passage.
  return row({.spacing = 8}, listeningPill(strip.listen, true), listenGearButton(strip.listen, strip.panelOpen), body,
             unfold,
             dockButton("Show", DockButtonKind::outlined, [first, &heard] { std::ignore = heard.takePick(first().id); })
                 .id("heard-folded-show"))
      .minHeight(foldedHeight)
      .id("heard-folded");
}

View noticeLine(const Strip& strip) {
  const auto notice = [&heard = strip.heard, &listen = strip.listen] {
    // A notice from the heard strip hides one from Listen, which shows again once the first is
    // gone.
    return heard.notice().has_value() ? heard.notice() : listen.notice();
  };
  // The text is bound even while the line is hidden, so a missing notice has to yield an empty
  // string.
  return text([notice] { return notice().value_or(QString()); }, 11, ListenStyle::attentionText)
      .wrap()
      .padding({8, 0, 8, 6})
      .visible([notice] { return notice().has_value(); })
      .id("heard-notice");
}

}  // namespace

// In the compact form only the word is hidden. The colour still tells listening from paused, and
// the label and the help still name the state or the action.
Button listeningPill(ListenModel& listen, Value<bool> compact) {
  const auto paused = [&listen] { return listen.isPaused(); };
  const auto ink = [paused] { return paused() ? ListenStyle::tertiary : ListenStyle::listening; };
  const auto face = row({.spacing = 7},
                        listeningDot([paused] { return paused() ? pausedDotColour : listeningDotColour; },
                                     [paused] { return !paused(); })
                            .size(7),
                        text([paused] { return paused() ? QString(ListenModel::pausedHeader) : QString("Listening"); })
                            .font(11, Weight::semibold)
                            .rigid()
                            .visible([compact] { return !compact(); }));
  return pressable(face, [&listen] { listen.togglePause(); })
      .look([ink, compact] {
        // The fill is the ink at 14% opacity. When pressed, fill and ink are both scaled by 0.85,
        // so the fill falls to 0.119. The compact pill has 12 of side padding instead of 10, as it
        // holds only the dot.
        return ButtonLook{.height = 30,
                          .padding = {compact() ? 12 : 10, 0},
                          .radius = 6,
                          .normal = {withAlpha(ink(), 0.14), QColor(), ink()},
                          .pressed = {withAlpha(ink(), 0.14 * 0.85), QColor(), withAlpha(ink(), 0.85)}};
      })
      .rigid()
      .help([paused] { return paused() ? QString("Resume listening") : QString("Pause listening"); })
      .label([paused] { return paused() ? QString("Paused. Resume listening") : QString("Listening. Pause listening"); })
      .id("listen-pause-pill");
}

View heardStripView(ListenModel& listen, HeardStripModel& heard, ListenDockState& dock) {
  const Strip strip{listen, heard, dock};
  // The outer switch chooses folded or full and the inner one only the header, so losing the
  // signal in the full strip swaps the header and leaves the rows below it standing. The notice
  // line is outside both and shows in either form.
  const auto content =
      column({.spacing = 2, .padding = 5, .align = Align::fill},
             switchOn([strip] { return strip.isFolded(); },
                      [strip](bool folded) -> QWidget* {
                        if (folded) return foldedRow(strip);
                        return column({.spacing = 2, .align = Align::fill},
                                      switchOn([&listen = strip.listen] { return listen.stripHeaderIsAttention(); },
                                               [strip](bool lost) { return lost ? lostHeader(strip) : header(strip); }),
                                      rowStack(strip));
                      }),
             noticeLine(strip));
  // Forgetting the wish to unfold when the search ends lets the next search start folded again.
  dock.isSearching.onChange(content.get(), [unfolded = strip.unfolded](bool searching) {
    if (!searching) unfolded.set(false);
  });
  // The card's measured width goes back into the shared state, from which `bar` decides what fits
  // in the header.
  return dockCard([strip] { return strip.kind(); }, content)
      .onResize([width = strip.width](QSize size) { width.set(size.width()); })
      .every(Seconds(heardPruneSeconds), [&heard] { std::ignore = heard.prune(); })
      .id("heard-strip");
}

}  // namespace qlm
