/*
 * Turns byte counts, engine states and the publisher's own fields into the words the translations
 * window shows. The functions keep no state: each takes plain values or a message and returns
 * text, with the fixed phrases coming from the header. Where nothing should be shown they return
 * no value or an empty string, so a caller has to check before laying out a line. Several build on
 * one another, as the section summary does on the size and the source note on the host.
 */
#include "models/scripture/packs/translation_packs_text.h"

#include <QStringList>
#include <cmath>
#include <cstdio>

#include "models/scripture/packs/translation_packs_values.h"

namespace qlm::TranslationPacksText {
namespace {

using State = pb::TranslationPack::State;
using Catalogue = pb::TranslationPacksStatus::Catalogue;

// A middle dot with a space on each side. The download state, section summary, sheet subtitle and
// copied credits share it, so a change here alters all four.
const QString separator = QStringLiteral(" \u00B7 ");

// Text of nothing but white space counts as no text, so a blank detail from the engine does not
// leave an empty line.
std::optional<QString> trimmed(const QString& text) {
  QString result = text.trimmed();
  if (result.isEmpty()) return std::nullopt;
  return result;
}

// The buffer has room to spare: the largest 64-bit count gives "18446744073.7 GB", 16 characters
// and the closing zero.
QString decimal(double value, const char* unit) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.1f %s", value, unit);
  return QString::fromLatin1(buffer);
}

}  // namespace

// Adding 500 before the whole-number division rounds to the nearest KB: 1,499 bytes give "1 KB"
// and 1,500 give "2 KB". Anything from 1 to 499 bytes would round to 0, so it is shown as "1 KB".
// From 999,500 the same sum would reach "1000 KB", so the text moves on to "1.0 MB" there.
QString size(std::uint64_t bytes) {
  if (bytes == 0) return {};
  if (bytes < 500) return QStringLiteral("1 KB");
  if (bytes < 999'500) return QString::number((bytes + 500) / 1000) + QStringLiteral(" KB");
  if (bytes < 1'000'000) return QStringLiteral("1.0 MB");
  if (bytes < 1'000'000'000) return decimal(static_cast<double>(bytes) / 1'000'000.0, "MB");
  return decimal(static_cast<double>(bytes) / 1'000'000'000.0, "GB");
}

int percent(float progress) {
  if (!std::isfinite(progress) || progress <= 0.0F) return 0;
  const float scaled = std::min(progress, 1.0F) * 100.0F;
  return static_cast<int>(std::nearbyint(scaled));
}

QString state(const pb::TranslationPack& pack) { return state(pack.state(), pack.progress()); }

QString state(State state, float progress) {
  switch (state) {
    case pb::TranslationPack::STATE_AVAILABLE: return QStringLiteral("Not installed");
    case pb::TranslationPack::STATE_INSTALLED: return QStringLiteral("Installed");
    case pb::TranslationPack::STATE_UPDATE_AVAILABLE: return QStringLiteral("Update available");
    case pb::TranslationPack::STATE_DOWNLOADING:
      return QStringLiteral("Downloading") + separator + QString::number(percent(progress)) + QStringLiteral("%");
    case pb::TranslationPack::STATE_FAILED: return QStringLiteral("Did not install");
    case pb::TranslationPack::STATE_REVOKED: return QStringLiteral("Withdrawn by its publisher");
    case pb::TranslationPack::STATE_NEEDS_OWNER: return QStringLiteral("Not available yet");
    case pb::TranslationPack::STATE_CONFLICT: return QStringLiteral("A file with this name is already on the shelf");
    default: return unknownState;
  }
}

// In other states a detail the engine sent is left out, even when it has text.
std::optional<QString> detail(const pb::TranslationPack& pack) {
  if (pack.state() != pb::TranslationPack::STATE_FAILED && pack.state() != pb::TranslationPack::STATE_CONFLICT)
    return std::nullopt;
  return trimmed(QString::fromStdString(pack.detail()));
}

QString catalogue(Catalogue catalogue) {
  switch (catalogue) {
    case pb::TranslationPacksStatus::CATALOGUE_NOT_CHECKED: return QStringLiteral("Not checked yet.");
    case pb::TranslationPacksStatus::CATALOGUE_CHECKING: return QStringLiteral("Checking the translation list\u2026");
    case pb::TranslationPacksStatus::CATALOGUE_CURRENT: return QStringLiteral("Up to date.");
    case pb::TranslationPacksStatus::CATALOGUE_CACHED: return QStringLiteral("Showing the list from the last check.");
    case pb::TranslationPacksStatus::CATALOGUE_UNREACHABLE:
      return QStringLiteral("Could not reach the translation list. Check the connection and try again.");
    case pb::TranslationPacksStatus::CATALOGUE_REFUSED:
      return QStringLiteral("The translation list did not verify, so nothing from it was used.");
    case pb::TranslationPacksStatus::CATALOGUE_NOT_CONFIGURED:
      return QStringLiteral("This version of Quillmere has no translation list yet.");
    default: return unknownCatalogue;
  }
}

std::optional<QString> catalogueDetail(const pb::TranslationPacksStatus& status) {
  switch (status.catalogue()) {
    case pb::TranslationPacksStatus::CATALOGUE_UNREACHABLE:
    case pb::TranslationPacksStatus::CATALOGUE_REFUSED:
    case pb::TranslationPacksStatus::CATALOGUE_NOT_CONFIGURED: return trimmed(QString::fromStdString(status.detail()));
    default: return std::nullopt;
  }
}

QString sectionSummary(std::int64_t count, std::uint64_t bytes) {
  QString summary = QStringLiteral("On this computer") + separator + QString::number(count);
  if (const QString shown = size(bytes); !shown.isEmpty()) summary += separator + shown;
  return summary;
}

// Letter case and outer spaces do not matter, so " Partial " matches. A full canon, an empty field
// or an unfamiliar word gives no note.
std::optional<QString> canonNote(const QString& canon) {
  const QString word = canon.trimmed().toLower();
  if (word == u"deuterocanon") return QStringLiteral("Includes deuterocanon");
  if (word == u"partial") return QStringLiteral("Some books");
  return std::nullopt;
}

QString printCapAsk(std::uint32_t cap) {
  return QStringLiteral("At most ") + QString::number(cap) + QString::fromLatin1(cap == 1 ? " verse goes" : " verses go") +
         QStringLiteral(" into any one handout or PDF.");
}

// Empty parts are dropped before joining, so an unknown size leaves no doubled separator: "web",
// "" and " Example Press " give "WEB · from Example Press". The publisher is tested after trimming
// because "from " alone would count as a part.
QString sheetSubtitle(const QString& code, const QString& size, const QString& publisher) {
  QStringList parts;
  for (const QString& part : {code.toUpper(), size,
                              publisher.trimmed().isEmpty() ? QString() : "from " + publisher.trimmed()}) {
    if (!part.isEmpty()) parts << part;
  }
  return parts.join(separator);
}

std::optional<QString> host(const QString& homepage) {
  const QString text = homepage.trimmed();
  if (text.isEmpty()) return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  QString taken = url.isValid() && !url.host().isEmpty() ? url.host() : text;
  if (taken.startsWith(u"www.")) taken = taken.mid(4);
  return taken;
}

std::optional<QString> sourceNote(const QString& homepage) {
  const auto shown = host(homepage);
  if (!shown) return std::nullopt;
  return "Comes from " + *shown + " and is checked as it downloads.";
}

std::optional<QUrl> link(const QString& text) {
  // Strict mode rejects a malformed address, where Qt's default tolerant mode would try to repair
  // it. Text without a scheme fails the https test below.
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty()) return std::nullopt;
  return url;
}

QString addTitleFor(const QString& size) { return size.isEmpty() ? addTitle : addTitle + ", " + size; }
QString currentlyNote(const QString& code) { return "Currently " + code.toUpper() + "."; }
QString removeQuestion(const QString& code) { return "Remove " + code.toUpper() + "?"; }
QString codeLabel(const QString& code) { return code.toUpper(); }
QString credit(const QString& line) { return line.trimmed(); }
QString licence(const pb::TranslationTerms& terms) { return QString::fromStdString(terms.licence_id()).trimmed(); }

// Keeps the order it is given and puts a blank line between credits. A credit without text is its
// heading line alone.
QString creditsText(const std::vector<TranslationCredit>& credits) {
  QStringList blocks;
  for (const TranslationCredit& credit : credits) {
    QString block = credit.name + separator + credit.codeLabel;
    if (!credit.text.isEmpty()) block += "\n" + credit.text;
    blocks << block;
  }
  return blocks.join("\n\n");
}

}  // namespace qlm::TranslationPacksText
