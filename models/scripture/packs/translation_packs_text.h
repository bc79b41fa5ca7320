// Every word of the translations window, and the rules that turn sizes, states and the publisher's
// fields into words. Pure; any thread.
#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

// A declaration is enough here, since the type appears only in a vector taken by reference; the
// source file includes the definition.
struct TranslationCredit;

namespace TranslationPacksText {

// These strings are single objects shared by the whole program and built during static
// initialisation, so a static object in another source file must not read them from its
// constructor.
inline const QString dialogTitle = "Translations";
inline const QString dialogSubtitle = "Checked as they download, then work offline.";
inline const QString emptyShelf = "No translations are on this computer.";
inline const QString checkTitle = "Check for updates";
inline const QString readyToAdd = "Ready to add";
inline const QString creditsLink = "Scripture credits";
inline const QString closeLabel = "Close";
inline const QString checkedToday = "Checked today";
// What `catalogue` falls back to for a value it has no sentence for.
inline const QString unknownCatalogue = "The translation list's state is not known.";
inline const QString addTitle = "Add";
inline const QString updateTitle = "Update";
inline const QString cancelTitle = "Cancel";
inline const QString removeTitle = "Remove";
// This and `addedTitle` are also the titles of the badges for bundled and added translations.
inline const QString includedTitle = "Included";
inline const QString addedTitle = "Added";
inline const QString makeDefaultTitle = "Make default";
inline const QString defaultTag = "Default";
inline const QString detailsTitle = "Details";
inline const QString creditNote = "Shows a credit line on screen";
inline const QString onScreenNote = "On screen now";
// What `state` falls back to for a value it has no words for.
inline const QString unknownState = "Status not known";
inline const QString removeConsequence = "Playlist items that use it show nothing until it is added again.";
inline const QString keepTitle = "Keep";
inline const QString doneTitle = "Done";
inline const QString asksTitle = "What the publisher asks";
inline const QString showsUpTitle = "Where it shows up";
inline const QString termsLink = "Read the publisher's terms";
inline const QString setDefaultTitle = "Set as default translation";
// This ask and the next three are picked by `TranslationAsk::of` from the publisher's terms: this
// one when a credit is required, the yearly report when the reporting field is not blank, and the
// export one when export is not allowed. `keepAsk` is added whatever the terms say.
inline const QString creditAsk = "A short thank-you line appears on the credits page, with a link back to the publisher.";
inline const QString reportAsk =
    "Once a year we tell the publisher how many churches added this translation. Nothing about your church is sent.";
inline const QString exportAsk = "Stays on screen. It is not used in handouts, PDFs or anything you send out.";
inline const QString keepAsk = "Yours to keep. It never expires and never needs the internet again.";
inline const QString creditsTitle = "Scripture credits";
inline const QString backLabel = "Back";
inline const QString mustAppearHeading = "Must appear on handouts and PDFs";
inline const QString publicDomainHeading = "Public domain";
inline const QString wordingTitle = "Wording";
inline const QString hideWordingTitle = "Hide";
inline const QString copyCreditsTitle = "Copy credits";
inline const QString copiedTitle = "Copied";
inline const QString creditsFooter = "Updates itself whenever you add or remove a translation.";
// Compared as well as shown: `TranslationCredit::showsWording` offers no wording for a credit
// whose text is exactly this, so a credit written with a different full stop or case would count
// as having wording.
inline const QString publicDomainText = "Public domain.";

// Decimal units, always with a point: "4.2 MB". Empty for 0.
[[nodiscard]] QString size(std::uint64_t bytes);
// 0 to 100; NaN and anything below 0 give 0.
[[nodiscard]] int percent(float progress);
[[nodiscard]] QString state(const pb::TranslationPack& pack);
// `progress` is a fraction from 0 to 1 and is read only while downloading: 0.5 gives "Downloading
// · 50%".
[[nodiscard]] QString state(pb::TranslationPack::State state, float progress);
// Only for a pack that failed or conflicts.
[[nodiscard]] std::optional<QString> detail(const pb::TranslationPack& pack);
[[nodiscard]] QString catalogue(pb::TranslationPacksStatus::Catalogue catalogue);
// Only when the list was unreachable, refused or not configured, and only if the engine sent more
// than white space.
[[nodiscard]] std::optional<QString> catalogueDetail(const pb::TranslationPacksStatus& status);
// The size is left out when `bytes` is 0: 3 and 4,200,000 give "On this computer · 3 · 4.2 MB",
// while 3 and 0 stop after the count.
[[nodiscard]] QString sectionSummary(std::int64_t count, std::uint64_t bytes);
[[nodiscard]] std::optional<QString> canonNote(const QString& canon);
// Expects a cap above 0. `TranslationAsk::of` takes 0 to mean no cap and makes no such ask.
[[nodiscard]] QString printCapAsk(std::uint32_t cap);
// `size` is text already made by the function of that name, not a number of bytes.
[[nodiscard]] QString sheetSubtitle(const QString& code, const QString& size, const QString& publisher);
// The host of a homepage, without a leading "www.".
[[nodiscard]] std::optional<QString> host(const QString& homepage);
[[nodiscard]] std::optional<QString> sourceNote(const QString& homepage);
// Only an https address with a host: nothing else a publisher writes may be opened.
[[nodiscard]] std::optional<QUrl> link(const QString& text);
// An empty size gives the plain "Add"; otherwise the text reads like "Add, 4.2 MB".
[[nodiscard]] QString addTitleFor(const QString& size);
[[nodiscard]] QString currentlyNote(const QString& code);
[[nodiscard]] QString removeQuestion(const QString& code);
// Capitals are for display only; Qt's conversion does not depend on the user's locale.
[[nodiscard]] QString codeLabel(const QString& code);
[[nodiscard]] QString credit(const QString& line);
// A blank licence gives an empty string, not a missing value.
[[nodiscard]] QString licence(const pb::TranslationTerms& terms);
// What "Copy credits" puts on the clipboard.
[[nodiscard]] QString creditsText(const std::vector<TranslationCredit>& credits);

}  // namespace TranslationPacksText

}  // namespace qlm
