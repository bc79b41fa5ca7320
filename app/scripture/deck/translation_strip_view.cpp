/*
 * Lays the translations out as chips in one row and folds those that find no room into a menu. The
 * fold is worked out afresh from the shelf, the selected translation and the row's width whenever
 * the chips, the selection, the menu or a press needs it, so they agree on which chip stands
 * where. The resize handler feeds the width back into that fold. Chip presses, menu lines and
 * arrow keys end in the same pick callback. The deck is held by reference and must outlive the
 * view.
 */
#include "app/scripture/deck/translation_strip_view.h"

#include "app/kit/kit.h"
#include "app/kit/view/claimed_keys.h"
#include "models/scripture/deck/scripture_deck_model.h"
#include "models/scripture/translation_strip.h"

namespace qlm {

using namespace ui;

namespace {

using Translations = std::vector<ScriptureTranslation>;

// The chips' track has this much of its own round them.
constexpr int trackInsets = 4;
constexpr int menuWidth = 260;

// Copied into the view's closures, so `width` has to be a State: what the resize handler sets
// through its copy is read through the others.
struct Strip {
  const ScriptureDeckModel& deck;
  TranslationPick pick;
  State<int> width;
  Action onManage;

  [[nodiscard]] bool manages() const { return static_cast<bool>(onManage); }

  // Weighs the chips' widths against what is left of the row, so a row 300 wide offers 296. The
  // width starts at 0, which leaves -4 until the first resize. The selected position is the count
  // of labels gathered before it, and stays empty when the translation is not on the shelf.
  [[nodiscard]] TranslationStripFold fold() const {
    QStringList labels;
    std::optional<int> selected;
    // One translation needs no chip: the strip then only leads to managing them.
    if (deck.shelf->translations.size() > 1) {
      for (const ScriptureTranslation& translation : deck.shelf->translations) {
        if (translation.code == deck.translation()) selected = static_cast<int>(labels.size());
        labels << translation.label();
      }
    }
    return TranslationStripFold::fold(static_cast<int>(labels.size()), selected,
                                      {.chip = segmentWidth(labels),
                                       .more = segmentWidth({TranslationStripText::more}),
                                       .idle = manages() ? segmentWidth({TranslationStripText::overflow}) : 0,
                                       .available = width() - trackInsets});
  }

  // Positions index the shelf as it is now, unchecked, so they must come from a fold of that same
  // shelf.
  [[nodiscard]] Translations at(const std::vector<int>& positions) const {
    Translations translations;
    for (const int position : positions) translations.push_back(deck.shelf->translations[position]);
    return translations;
  }

  [[nodiscard]] std::vector<Segment> chips() const {
    std::vector<Segment> chips;
    for (const ScriptureTranslation& translation : at(fold().shown))
      chips.push_back({.label = translation.label(), .note = deck.missingBookNote(translation.code)});
    return chips;
  }

  // When the selected translation is not among the shown chips, this gives their count, one past
  // the last chip.
  [[nodiscard]] int selectedChip() const {
    const Translations shown = at(fold().shown);
    return static_cast<int>(std::ranges::find(shown, deck.translation(), &ScriptureTranslation::code) - shown.begin());
  }

  // Steps through the whole shelf rather than the shown chips, so the arrows also reach folded
  // translations. Without a code to go to, nothing is picked.
  void step(int by) const {
    if (const auto code = TranslationStripFold::step(deck.shelf(), deck.translation(), by)) pick(*code);
  }
};

// A translation with a missing-book note is dimmed and gives the note as its tooltip, but can
// still be chosen.
View menuLine(const ScriptureTranslation& translation, const QString& missingNote, Action choose) {
  const bool isDim = !missingNote.isEmpty();
  const View line = row(
      {.spacing = 8, .padding = {8, 0}},
      text(translation.label(), tokens::textName, isDim ? tokens::libraryText4 : tokens::textPrimary, Weight::semibold)
          .width(44),
      text(translation.name, tokens::textName, isDim ? tokens::libraryText4 : tokens::textTertiary), spacer(12));
  return pressable(line, std::move(choose))
      .height(26)
      .radius(tokens::radiusBadge)
      .hoverFill(tokens::libraryHover)
      .help(missingNote)
      .id("scripture-translation-menu-translation-" + translation.code);
}

View foldedMenu(const Strip& strip, const Action& close) {
  const auto line = [&](const ScriptureTranslation& translation) {
    // The press holds copies of the pick and the code, since `translation` refers into a vector
    // that lives only while the menu is built.
    return menuLine(translation, strip.deck.missingBookNote(translation.code),
                    [close, pick = strip.pick, code = translation.code] {
                      close();
                      pick(code);
                    });
  };
  const Translations folded = strip.at(strip.fold().folded);
  const auto manageLine = [&] {
    return pressable(text(TranslationStripText::manage, tokens::textName, rgb(0x6AA6EC)).padding({8, 0}),
                     [close, manage = strip.onManage] {
                       close();
                       manage();
                     })
        .height(26)
        .radius(tokens::radiusBadge)
        .hoverFill(tokens::libraryHover)
        .id("scripture-translation-menu-manage");
  };
  // The divider parts the folded translations from the managing line, so it is left out when
  // either is absent.
  return column({.padding = 5, .align = Align::fill}, each(folded, line),
                strip.manages() && !folded.empty() ? divider().margin({0, 4}) : View(),
                strip.manages() ? manageLine() : View())
      .minWidth(menuWidth);
}

}  // namespace

View translationStrip(const ScriptureDeckModel& deck, const TranslationPick& pick, Action onManage) {
  const Strip strip{deck, pick, State<int>(0), std::move(onManage)};
  const State<bool> isMenuOpen(false);
  const Action closeMenu = [isMenuOpen] { isMenuOpen.set(false); };

  // The trailing button shows the `more` text while chips are folded, the `overflow` text when it
  // leads only to managing, and otherwise none. The menu needs both the open flag and something to
  // list. A pressed chip's index is looked up in the same fold that made the chips.
  const View chips =
      segmented([strip] { return strip.chips(); }, [strip] { return strip.selectedChip(); },
                [strip](int chip) { strip.pick(strip.at(strip.fold().shown).at(chip).code); },
                {.trailing =
                     [strip] {
                       if (strip.fold().isFolded()) return TranslationStripText::more;
                       return strip.manages() ? TranslationStripText::overflow : QString();
                     },
                 .trailingName = TranslationStripText::moreName,
                 .trailingId = "scripture-deck-translation-more",
                 .onTrailing = [isMenuOpen] { isMenuOpen.set(!isMenuOpen()); }})
          .popoverWhile([=] { return isMenuOpen() && (strip.fold().isFolded() || strip.manages()); },
                        [=] { return rebuild([=] { return foldedMenu(strip, closeMenu); }); },
                        {.id = "scripture-deck-translation-menu",
                         .alignment = DropdownAlignment::trailing,
                         .onClose = closeMenu,
                         .takesKey = false})
          .id("scripture-deck-translations");
  claimKey(chips, Qt::Key_Left, [strip] { strip.step(-1); });
  claimKey(chips, Qt::Key_Right, [strip] { strip.step(1); });

  return row(chips, spacer())
      .onResize([strip](QSize size) { strip.width.set(size.width()); })
      .visible([&deck, manages = strip.manages()] { return manages || deck.shelf->translations.size() > 1; })
      .id("scripture-deck-translation-row");
}

}  // namespace qlm
