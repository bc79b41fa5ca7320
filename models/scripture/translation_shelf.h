// The installed Bible translations, and the questions that need only their codes and books. Plain
// values; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct ScriptureTranslation {
  // In lower case, as a reference holds it.
  QString code;
  QString name;
  // By canonical number, named in the translation's own language. Empty when unknown.
  std::map<std::uint32_t, QString> books;
  bool isPartial = false;

  [[nodiscard]] bool holds(std::uint32_t book) const { return books.empty() || books.contains(book); }
  [[nodiscard]] QString label() const { return code.toUpper(); }
  [[nodiscard]] QString displayName() const { return name.isEmpty() ? label() : name; }
  bool operator==(const ScriptureTranslation&) const = default;
};

// Says that a translation lacks the book being read, and offers those that have it.
struct ScriptureBookMissing {
  static constexpr int otherLimit = 3;

  QString book;
  QString code;
  QString name;
  bool isPartial = false;
  std::optional<QString> back;
  QStringList others;

  [[nodiscard]] QString title() const;
  // These two are empty when there is nothing to say.
  [[nodiscard]] QString subtitle() const;
  [[nodiscard]] QString backTitle() const;
  [[nodiscard]] static QString chipNote(const QString& book, const QString& code);

  bool operator==(const ScriptureBookMissing&) const = default;
};

struct TranslationShelf {
  // In the engine's order.
  std::vector<ScriptureTranslation> translations;

  [[nodiscard]] static TranslationShelf from(const pb::ListTranslationsResponse& answer);

  // Null when it is not installed.
  [[nodiscard]] const ScriptureTranslation* find(const QString& code) const;
  // A translation that is not installed is not known to lack anything.
  [[nodiscard]] bool lacks(const QString& code, std::uint32_t book) const;
  // From the first translation that names it, trying the preferred ones first.
  [[nodiscard]] std::optional<QString> bookName(std::uint32_t book, const QStringList& preferred) const;
  // The way back leads to `lastWithBook` if that holds the book.
  [[nodiscard]] std::optional<ScriptureBookMissing> bookMissing(const QString& code, std::uint32_t book,
                                                                const QString& lastWithBook) const;

  // The installed code that ends a text of several words, such as "John 3:16 KJV".
  [[nodiscard]] std::optional<QString> typedCode(const QString& text) const;
  [[nodiscard]] QString withoutCode(const QString& text) const;
  // Exchanges the typed code, if there is one.
  [[nodiscard]] QString retranslated(const QString& text, const QString& code) const;

  bool operator==(const TranslationShelf&) const = default;
};

}  // namespace qlm
