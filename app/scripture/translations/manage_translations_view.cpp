/*
 * Builds the translations window as one view that shows a page at a time: the list, a pack's sheet
 * or the credits. The model decides which page shows; buttons call the model, and the outer
 * rebuild answers a change of page by building the new one. Within a page, texts and conditions
 * given as closures read the model again when it changes, while the sheet is built from a
 * snapshot. The closures hold the model by reference, so it has to outlive the view. Publishers'
 * links leave through a single function that checks them first.
 */
#include "app/scripture/translations/manage_translations_view.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>

#include "app/scripture/translations/translation_rows.h"
#include "app/scripture/translations/translations_style.h"
#include "models/scripture/packs/translation_packs_model.h"
#include "models/scripture/packs/translation_packs_text.h"

namespace qlm {

using namespace ui;
using namespace translations;
namespace T = TranslationPacksText;

// Answers false in two cases: the address does not pass the check, and then the desktop is never
// asked, or the desktop could not open it.
bool openPublisherLink(const QUrl& url) {
  // A publisher's text reaches the desktop only as an https address with a host.
  const auto safe = T::link(url.toString());
  // What is opened is the address the check answered, not the one passed in. The && also keeps an
  // empty answer from being dereferenced.
  return safe && QDesktopServices::openUrl(*safe);
}

namespace {

// The list and the credits share these bounds, so their scrolling areas keep to the same range of
// heights when one page replaces the other.
constexpr int listMinHeight = 260;
constexpr int listMaxHeight = 460;

// Puts the translations on this computer above those ready to add. Both sections use the same row
// builder with different published rows, and the identifier prefix tells their rows apart. The
// last argument animates changes in the first section alone.
View listPage(TranslationPacksModel& packs) {
  const View installed = column(
      {.spacing = 6, .align = Align::fill},
      row({.spacing = 6, .padding = {0, 0, 0, 2}},
          sectionTitle([&packs] { return packs.sectionSummary(); }).id("manage-translations-summary"),
          spacer(),
          when([&packs] { return packs.checkedNote().has_value(); },
               [&packs] {
                 // The dot stands inside the condition with the note, so no separator is left
                 // hanging when there is no note. value_or covers a reading of the text after the
                 // note has gone but before this row is taken away.
                 return row({.spacing = 6},
                            text([&packs] { return packs.checkedNote().value_or(QString()); }, 12,
                                 ListenStyle::tertiary)
                                .id("manage-translations-checked"),
                            text(QStringLiteral("\u00B7"), 12, ListenStyle::tertiary));
               }),
          linkButton(T::checkTitle, [&packs] { packs.checkForUpdates(); })
              .enabled([&packs] { return packs.canCheck(); })
              .id("manage-translations-check")),
      when([&packs] { return packs.shelf->empty(); },
           [] { return text(T::emptyShelf, 13, ListenStyle::tertiary).padding({0, 8}); }),
      translationRows(packs, packs.listedInstalled, "manage-translations-installed-", true));

  const View available = column(
      {.spacing = 6, .align = Align::fill},
      sectionTitle(T::readyToAdd).padding({0, 12, 0, 2}),
      text([&packs] { return packs.catalogueText(); }, 13, ListenStyle::tertiary)
          .visible([&packs] {
            // Hidden only when both hold. A current catalogue with no rows still needs a sentence
            // in place of the rows, and a catalogue in any other state needs one even above rows.
            return !(packs.status->catalogue() == pb::TranslationPacksStatus::CATALOGUE_CURRENT &&
                     packs.hasAvailableRows());
          })
          .id("manage-translations-catalogue"),
      when([&packs] { return packs.catalogueDetail().has_value(); },
           [&packs] {
             return text([&packs] { return packs.catalogueDetail().value_or(QString()); }, 13,
                         ListenStyle::attentionText)
                 .wrap()
                 .id("manage-translations-catalogue-detail");
           }),
      translationRows(packs, packs.listedAvailable, "manage-translations-available-", false));

  // One scrolling area holds both sections, so they move together and share the height limit.
  const View list = scrollView(column({.spacing = 6, .padding = {18, 14, 18, 32}, .align = Align::fill}, installed,
                                      available))
                        .fitsContent()
                        .minHeight(listMinHeight)
                        .maxHeight(listMaxHeight)
                        .hugY()
                        .id("manage-translations-list");

  // The title, the notice and the credits link stay outside the scrolling area, so they remain in
  // view however long the list grows.
  return column(
      {.align = Align::fill},
      row({.spacing = 12, .padding = {18, 16}},
          text(T::dialogTitle, 16, ListenStyle::primary, Weight::bold).help(T::dialogSubtitle), spacer(),
          cornerButton("close", T::closeLabel, "manage-translations-close", [&packs] { packs.close(); })
              .help("Close (Esc)")),
      thinDivider(), list,
      when([&packs] { return packs.notice().has_value(); },
           [&packs] {
             return text([&packs] { return packs.notice().value_or(QString()); }, 12, ListenStyle::attentionText)
                 .wrap()
                 .padding({18, 0, 18, 8})
                 .id("manage-translations-notice");
           }),
      row({.spacing = 8, .padding = {18, 12}}, spacer(12),
          linkButton(T::creditsLink, [&packs] { packs.showCredits(); }).id("manage-translations-credits")));
}

// The switch has no default, so a compiler can warn when a kind is added without an icon. The
// return after it serves a value that matches no enumerator.
QString askIcon(TranslationAsk::Kind kind) {
  switch (kind) {
    case TranslationAsk::Kind::printCap: return "print-cap";
    case TranslationAsk::Kind::credit: return "details";
    case TranslationAsk::Kind::yearlyReport: return "yearly-report";
    case TranslationAsk::Kind::staysInside: return "locked";
    case TranslationAsk::Kind::keep: return "verified";
  }
  return "details";
}

// Builds the sheet from a snapshot that lives only while the page is being built. Handlers that
// run later therefore copy the code or the link they need and otherwise ask the model, never the
// sheet.
View sheetPage(TranslationPacksModel& packs, const TranslationPackSheet& sheet) {
  // The whole column is left out when there is nothing to ask and no source note. A source note
  // alone still brings the heading with it.
  const View asks =
      sheet.asks.empty() && !sheet.sourceNote
          ? View()
          : column({.spacing = 10, .align = Align::fill}, sectionTitle(T::asksTitle),
                   each(sheet.asks,
                        [](const TranslationAsk& ask) {
                          return card(row({.spacing = 10, .padding = {14, 12}, .align = Align::start},
                                          icon(askIcon(ask.kind), 15).ink(ListenStyle::secondary),
                                          text(ask.text(), 13, ListenStyle::primary).wrap().expandX()),
                                      10);
                        }),
                   sheet.sourceNote ? text(*sheet.sourceNote, 12, ListenStyle::tertiary).wrap() : View())
                .expandX();
  // The default tag and the button that makes it default stand in the same place under the same
  // identifier, as only one of them is ever built.
  const View showsUp = column(
      {.spacing = 10, .align = Align::fill}, sectionTitle(T::showsUpTitle),
      card(row({.spacing = 12, .padding = {14, 12}},
               column({.spacing = 3}, text(T::setDefaultTitle, 13, ListenStyle::primary, Weight::semibold),
                      sheet.defaultNote ? text(*sheet.defaultNote, 12, ListenStyle::tertiary) : View()),
               spacer(8),
               sheet.isDefault
                   ? View(text(T::defaultTag, 12, tagBlue, Weight::semibold).id("translation-pack-default"))
                   : View(styledButton(T::makeDefaultTitle, {.kind = ButtonKind::secondary},
                                       [&packs, code = sheet.code] { packs.setDefault(true, code); })
                              .hugX()
                              .enabled(sheet.canSetDefault)
                              .id("translation-pack-default"))),
           10));
  // This must hold before actionButton is called, since that dereferences the title.
  const bool hasAction = sheet.actionTitle && sheet.action != TranslationPackAction::none;
  const bool isRemove = sheet.action == TranslationPackAction::remove;
  // Captures by reference because it is called only while this page is built. The handler it gives
  // the button keeps just the model, which knows the sheet's action.
  const auto actionButton = [&](ButtonKind kind) {
    return styledButton(*sheet.actionTitle, {.kind = kind, .large = true}, [&packs] { packs.performSheetAction(); })
        .id("translation-pack-action");
  };
  // Adding is the strongest button and updating an outlined one; any other action, such as
  // cancelling, is secondary. Remove does not use this and is given the danger kind below.
  const ButtonKind actionKind = sheet.action == TranslationPackAction::install  ? ButtonKind::filled
                                : sheet.action == TranslationPackAction::update ? ButtonKind::outline
                                                                                : ButtonKind::secondary;
  // Done steps back when there is something to add or update, so that it does not compete with
  // that action. In the other cases Done is the filled button.
  const bool doneIsSecondary =
      sheet.action == TranslationPackAction::install || sheet.action == TranslationPackAction::update;

  // Remove stands at the leading edge beside the terms link, with the spacer between it and Done,
  // while other actions stand next to Done. A disabled Remove gives its reason as help. Both the
  // corner button and Done go back a page and leave the window open.
  return column(
      {.align = Align::fill},
      row({.spacing = 12, .padding = {18, 16, 18, 14}, .align = Align::start},
          column({.spacing = 5}, text(sheet.title, 17, ListenStyle::primary, Weight::bold).wrap(),
                 text(sheet.subtitle, 13, ListenStyle::secondary).wrap())
              .expandX(),
          sheet.badge ? badgeView(*sheet.badge) : View(),
          cornerButton("close", T::closeLabel, "translation-pack-close", [&packs] { packs.back(); })),
      thinDivider(),
      row({.spacing = 18, .padding = {18, 16}, .align = Align::start}, asks, showsUp.expandX()).minHeight(260),
      thinDivider(),
      row({.spacing = 10, .padding = {18, 14}},
          sheet.termsLink ? linkButton(T::termsLink, [url = *sheet.termsLink] { openPublisherLink(url); })
                                .id("translation-pack-terms")
                          : View(),
          hasAction && isRemove
              ? View(actionButton(ButtonKind::danger).enabled(sheet.isActionEnabled()).help(
                    sheet.isActionEnabled() ? QString() : T::onScreenNote))
              : View(),
          spacer(),
          hasAction && !isRemove ? View(actionButton(actionKind)) : View(),
          styledButton(T::doneTitle, {.kind = doneIsSecondary ? ButtonKind::secondary : ButtonKind::filled, .large = true},
                       [&packs] { packs.back(); })
              .id("translation-pack-cancel")))
      .id("translation-pack-" + sheet.code);
}

// Answers a null view when the credit has no link. The label is the host if one can be read from
// the address and the whole address otherwise; the press goes through the same check as other
// publishers' links.
View creditLink(const TranslationCredit& credit) {
  if (!credit.link) return nullptr;
  const QString address = credit.link->toString();
  return linkButton(T::host(address).value_or(address), [url = *credit.link] { openPublisherLink(url); });
}

// The set of opened wordings is made with the page, outside the inner rebuild. A change in the
// credits thus leaves opened wordings open, while leaving the page and returning starts with all
// of them closed.
View creditsPage(TranslationPacksModel& packs) {
  const State<QSet<QString>> openWording;
  // These credits show their wording in full with nothing to open. One with an empty text gets no
  // box but keeps its name and link.
  const auto mustAppear = [](const TranslationCredit& credit) {
    return column({.spacing = 6, .padding = {0, 0, 0, 12}, .align = Align::fill},
                  row({.spacing = 6}, text(credit.name, 13, ListenStyle::primary, Weight::semibold),
                      text(credit.codeLabel, 12, ListenStyle::tertiary), spacer()),
                  credit.text.isEmpty()
                      ? View()
                      : View(row(box().width(2).fill(ListenStyle::attention).expandY(),
                                 text(credit.text, 13, ListenStyle::primary).wrap().expandX().padding({12, 10}))
                                 .fill(rgb(0xFF9F0A, 0.08))
                                 .radius(6)
                                 .clipped()
                                 .id("scripture-credit-" + credit.code)),
                  creditLink(credit));
  };
  // These credits keep their wording folded behind a link, which is offered only when the credit
  // has wording to show.
  const auto publicDomain = [openWording](const TranslationCredit& credit) {
    // The credit belongs to groups that last only for one build, so the closures below carry a
    // copy of the code or of the credit.
    const QString code = credit.code;
    return column(
        {.align = Align::fill},
        row({.spacing = 12, .padding = {0, 7}}, text(credit.codeLabel, 12, ListenStyle::secondary, Weight::bold).width(40),
            text(credit.name, 13, ListenStyle::primary).expandX(),
            credit.showsWording()
                ? View(linkButton([openWording, code] { return openWording().contains(code) ? T::hideWordingTitle : T::wordingTitle; },
                                  [openWording, code] {
                                    // The set is copied, changed and set again, as setting is what
                                    // announces a change. remove answers whether the code was
                                    // there: with "web" open a press takes it out, and the next
                                    // press finds nothing to remove and inserts it.
                                    QSet<QString> open = openWording();
                                    if (!open.remove(code)) open.insert(code);
                                    openWording.set(open);
                                  })
                           .id("scripture-credit-wording-" + code))
                : View()),
        when([openWording, code] { return openWording().contains(code); },
             [credit] {
               // The 52 is the code's width of 40 plus the row's gap of 12, which lines the
               // wording up with the name above it.
               return column({.spacing = 4, .padding = {52, 0, 0, 6}},
                             text(credit.text, 12, ListenStyle::tertiary).wrap().id("scripture-credit-" + credit.code),
                             creditLink(credit));
             })
            .transition());
  };

  // The title and the ink both follow creditsCopied, so they change and return together.
  const View copy =
      styledButton([&packs] { return packs.creditsCopied() ? T::copiedTitle : T::copyCreditsTitle; },
                   {.kind = ButtonKind::secondary},
                   [&packs] {
                     // The model hands over the finished text and this closure writes it to the
                     // clipboard.
                     packs.copyCredits([](const QString& text) { QGuiApplication::clipboard()->setText(text); });
                   })
          .hugX()
          .ink([&packs] { return packs.creditsCopied() ? ListenStyle::listening : ListenStyle::primary; })
          .help(T::creditsFooter)
          .id("scripture-credits-copy");
  // "Copied" lasts a moment after each copy.
  copy.effect([&packs, widget = copy.get()] {
    // The button's widget is the timer's context, so Qt drops the pending call if the page is
    // replaced before the time is up.
    if (packs.creditsCopied())
      QTimer::singleShot(TranslationPacksModel::copiedHold, widget, [&packs] { packs.settleCopied(); });
  });

  return column(
      {.align = Align::fill},
      row({.spacing = 12, .padding = {18, 16}},
          cornerButton("back", T::backLabel, "scripture-credits-back", [&packs] { packs.back(); }),
          text(T::creditsTitle, 16, ListenStyle::primary, Weight::bold), spacer(), copy),
      thinDivider(),
      scrollView(rebuild([&packs, mustAppear, publicDomain] {
        // Reading the groups inside this rebuild limits a change in the credits to the scrolled
        // part; the header and its copy button are kept.
        const TranslationCreditGroups groups = packs.creditGroups();
        const auto heading = [](const QString& title) {
          return text(title, 12, ListenStyle::tertiary, Weight::semibold).padding({0, 14, 0, 6});
        };
        // A heading is built only for a group that has credits, so an empty group leaves no trace.
        return column({.padding = {18, 0, 18, 10}, .align = Align::fill},
                      groups.mustAppear.empty() ? View() : heading(T::mustAppearHeading),
                      each(groups.mustAppear, mustAppear),
                      groups.publicDomain.empty() ? View() : heading(T::publicDomainHeading),
                      each(groups.publicDomain, publicDomain));
      }))
          .fitsContent()
          .minHeight(listMinHeight)
          .maxHeight(listMaxHeight)
          .hugY())
      .id("scripture-credits");
}

}  // namespace

// The sheet is asked for inside the rebuild, so a change in the pack builds its page again from a
// new snapshot. Credits are tested first and the list comes last, as the page that needs nothing
// else.
View manageTranslationsView(TranslationPacksModel& packs) {
  // The pages replace each other at once; a pack page without a sheet falls back to the list.
  return rebuild([&packs]() -> QWidget* {
           const TranslationsPage page = packs.page();
           if (page.kind == TranslationsPage::Kind::credits) return creditsPage(packs);
           if (const auto sheet = packs.packSheet()) return sheetPage(packs, *sheet);
           return listPage(packs);
         })
      .fill(rgb(0x1E1E1E))
      .id("manage-translations");
}

}  // namespace qlm
