/*
 * Builds the deck's stateless pieces: the resting lists of recent and playlist readings, the
 * header button and the notice for a book the translation lacks. The resting lists pull their rows
 * from the callbacks in ScriptureRestSource and send clicks back through its pick and add. Both
 * lists build their lines with restRow(), which reads its published entry through closures, so a
 * changed entry updates the line in place. The recent list also keeps a clock of its own, so that
 * ages move on without new data.
 */
#include "app/scripture/deck/scripture_tab_views.h"

#include "app/kit/kit.h"

namespace qlm {

using namespace ui;

namespace {

using RestRow = ScriptureRest::Row;

// Fixed, so a row keeps its height whether or not its words are found.
constexpr int restRowHeight = 40;
// The age and the add button share it.
constexpr int trailingSlot = 26;
constexpr Seconds ageTick{30};

// The two looks differ in colour alone, so a button that turns primary keeps its size.
constexpr ButtonLook headerLook(bool isPrimary) {
  return {.font = {tokens::textRowTitle, Weight::semibold},
          .height = scriptureButtonHeight,
          .padding = {12, 0},
          .normal = isPrimary ? Look{tokens::accentBlue, transparent, tokens::textPrimary}
                              : Look{transparent, tokens::borderMedium, tokens::libraryText2}};
}

constexpr ButtonLook tabChipLook{.font = {tokens::textRowTitle},
                                 .height = scriptureButtonHeight,
                                 .padding = {11, 0},
                                 .radius = capsule,
                                 .normal = {.fill = tokens::pageChip, .ink = tokens::libraryText2},
                                 .hovered = {.fill = tokens::pageChipHover, .ink = tokens::libraryText1}};

View ageOrAdd(const Published<RestRow>& entry, const Published<bool>& isHovered, Action add) {
  // One value drives both fades: at 0.25 the age is at 0.75 opacity and the add button at 0.25.
  // They share a slot of fixed size, so hovering never shifts the words.
  const auto hover = animated([&isHovered] { return isHovered() ? 1.0 : 0.0; }, MotionToken::hover);
  return overlay(text([&entry] { return entry->time; }, tokens::textBody, tokens::libraryText4)
                     .at(Qt::AlignRight | Qt::AlignVCenter)
                     .opacity([hover] { return 1 - hover(); }),
                 iconButton("add", ScriptureAddButton::addTitle, std::move(add), trailingSlot, 11)
                     .border(tokens::pageLine2)
                     .opacity(hover)
                     .id("scripture-rest-add"))
      .size(trailingSlot);
}

View restRow(const Published<RestRow>& entry, const ScriptureRestSource& source, const QString& id,
             QWidget* mark) {
  // Copies the callback out of source, which may be gone by the time the closure runs. The entry
  // is held by reference and must outlive the row.
  const auto words = [&entry, wordsOf = source.words] { return wordsOf(entry->query); };
  return hoverable([&](const Published<bool>& isHovered) {
    const View line = row(
        {.spacing = 9, .padding = {10, 0, 6, 0}}, mark,
        text([&entry] { return entry->reference; }, tokens::textName, tokens::libraryText1, Weight::medium)
            .rigid(),
        text(words, tokens::textRowTitle, tokens::libraryText3).expandX(),
        dot(tokens::accentRed, 7).label("On screen").visible([&entry] { return entry->isOnScreen; }),
        ageOrAdd(entry, isHovered, [&entry, add = source.add] { add(RestRow(entry())); }));
    // Hands over a copy of the row, because picking it changes the query and with that possibly
    // the list that owns the entry. The spoken label drops the words when they are empty and is
    // then just the reference.
    return pressable(line, [&entry, pick = source.pick] { pick(RestRow(entry())); })
        .height(restRowHeight)
        .radius(tokens::radiusControl)
        .hoverFill(tokens::libraryHover)
        .label([&entry, words] { return joinNonEmpty({entry->reference, words()}, ", "); })
        .id(id);
  });
}

// The heading hides together with its rows. The aside may be null, as it is for the recent list.
View restSection(const QString& heading, QWidget* aside, QWidget* rows, Value<bool> isShown) {
  return column({.align = Align::fill},
                row({.spacing = 8, .padding = {10, 12, 10, 4}},
                    text(heading, tokens::textRowTitle, tokens::libraryText3, Weight::semibold).rigid(), spacer(),
                    aside),
                rows)
      .visible(std::move(isShown));
}

View recentSection(const ScriptureRestSource& source) {
  // Rows are computed from this time, so setting it recomputes the ages. It is set every 30
  // seconds and again whenever the section is shown or hidden, so a reopened list does not start
  // with old ages.
  const State<QDateTime> now(mainScheduler().wallNow());
  const auto tick = [now] { now.set(mainScheduler().wallNow()); };
  const auto rows = [now, recent = source.recent] { return recent(now()); };
  const auto list = column({.align = Align::fill}).id("scripture-rest-recent");
  forEach(list, rows, &RestRow::id, [source, list](const Published<RestRow>& entry) {
    const View line = restRow(entry, source, "scripture-rest-recent-row", icon("time", 12).ink(tokens::libraryText3));
    // Rows built while the list is hidden appear without motion, so the first fill does not
    // animate. One that joins a visible list rises in.
    return list->isVisible() ? line.entrance(MotionToken::fade, MotionTransition::rise) : line;
  });
  return restSection(ScriptureRest::recentHeading, nullptr, list, [rows] { return !rows().empty(); })
      .every(ageTick, tick)
      .onShown([tick](bool) { tick(); });
}

// Needs no clock of its own: the rows are read from the source without a time. They carry no icon
// in front.
View playlistSection(const ScriptureRestSource& source) {
  const View name =
      text(source.playlistName, tokens::textRowTitle, tokens::libraryText4).id("scripture-rest-playlist-name");
  const View list = forEach(column({.align = Align::fill}).id("scripture-rest-playlist"), source.playlist,
                            &RestRow::id, [source](const Published<RestRow>& entry) {
                              return restRow(entry, source, "scripture-rest-playlist-row", nullptr);
                            });
  return restSection(ScriptureRest::playlistHeading, name, list,
                     [rows = source.playlist] { return !rows().empty(); });
}

}  // namespace

Button scriptureHeaderButton(Value<QString> title, Value<bool> isPrimary, Action press) {
  // The look is a closure, so the button recolours when isPrimary changes.
  const Button header = button(title, std::move(press)).look([isPrimary] { return headerLook(isPrimary()); });
  return header.disabledOpacity(0.4).rigid();
}

View scriptureRestView(const ScriptureRestSource& source) {
  // The spacer takes up the spare height and keeps short lists at the top.
  return scrollView(column({.align = Align::fill}, recentSection(source), playlistSection(source), spacer()))
      .id("scripture-rest");
}

View scriptureBookMissingView(const ScriptureBookMissing& missing, const TranslationPick& pick) {
  std::vector<QWidget*> choices;
  if (const auto back = missing.back) {
    // The way back comes first and is the one primary button. The closures copy the pick callback
    // and the code, since they run long after both parameters have gone.
    choices.push_back(
        scriptureHeaderButton(missing.backTitle(), true, [=] { pick(*back); }).id("scripture-book-missing-back"));
  }
  // The code is shown in capitals but picked as it stands: "kjv" reads KJV and passes "kjv".
  for (const QString& code : missing.others)
    choices.push_back(
        button(code.toUpper(), [=] { pick(code); }).look(tabChipLook).id("scripture-book-missing-" + code));

  // The subtitle shows only for a partial translation, and the row of buttons disappears when
  // there is nothing to choose.
  return column({.spacing = 10, .padding = {12, 14}, .align = Align::fill},
                text(missing.title(), tokens::textRowTitle, tokens::textPrimary, Weight::semibold).wrap(),
                text(missing.subtitle(), tokens::textRowTitle, tokens::textTertiary).wrap().visible(missing.isPartial),
                flow({.spacing = 6}, choices).visible(!choices.empty()))
      .border(tokens::borderSubtle)
      .dashed()
      .radius(tokens::radiusTile)
      .id("scripture-book-missing");
}

}  // namespace qlm
