// What the collection export and import share: the kinds of item, the fixed words and the words made
// from numbers, and the rows that their sheets list. Plain values and pure functions; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/qlm-proto/messages.h"
#include "models/client/refusal.h"

namespace qlm {

// Ordered as the export picker's groups.
enum class CollectionItemKind : int { theme = 0, show, playlist, transition, song, passage };

[[nodiscard]] std::optional<CollectionItemKind> collectionItemKind(int raw);

// One document that the export can carry.
struct CollectionPickRow {
  CollectionPickRow() = default;
  // A blank name (spaces and tabs) becomes the kind's word; any other is kept as it is.
  CollectionPickRow(CollectionItemKind kind, std::uint64_t documentId, const QString& name, bool isChecked = false);

  CollectionItemKind kind = CollectionItemKind::theme;
  std::uint64_t documentId = 0;
  QString name;
  bool isChecked = false;

  // "2-4711": the kind's number, a hyphen, the document's id.
  [[nodiscard]] QString id() const;
  [[nodiscard]] QString kindText() const;

  bool operator==(const CollectionPickRow&) const = default;
};

struct CollectionPickGroup {
  CollectionItemKind kind = CollectionItemKind::theme;
  QString heading;
  std::vector<CollectionPickRow> rows;

  bool operator==(const CollectionPickGroup&) const = default;
};

// One document of an import's preview.
struct CollectionPreviewRow {
  CollectionItemKind kind = CollectionItemKind::theme;
  QString name;
  // The author picked it, rather than something needing it.
  bool picked = false;
  QString outcome;

  [[nodiscard]] bool isCopy() const;
  [[nodiscard]] bool isSame() const;

  bool operator==(const CollectionPreviewRow&) const = default;
};

// One thing an import cannot bring, and what to do about it.
struct CollectionAttention {
  QString name;
  QString fix;

  bool operator==(const CollectionAttention&) const = default;
};

namespace CollectionText {

inline const QString fileExtension = "qlmcollection";
inline const QString fileTypeName = "Quillmere collection";
inline const QString liveReason = "Not available while a playlist is live. Go dark first.";
inline const QString liveAction = "waits until the wall is dark";
inline const QString newWord = "New";
inline const QString sameWord = "Already here";
inline const QString copyWord = "Arrives as a copy";

[[nodiscard]] QString kindWord(CollectionItemKind kind);
[[nodiscard]] QString plural(CollectionItemKind kind);
[[nodiscard]] QString outcomeWord(int outcome);
[[nodiscard]] pb::DocumentRef reference(CollectionItemKind kind, std::uint64_t id);
[[nodiscard]] std::optional<CollectionItemKind> kindOf(const pb::DocumentRef& reference);
// Powers of 1000: "999 bytes", "1.5 KB", "12 MB", never beyond TB.
[[nodiscard]] QString size(std::uint64_t bytes);
[[nodiscard]] QString items(std::uint64_t count);
// "3 items and 2 media files (4.5 MB)".
[[nodiscard]] QString exportSummary(const pb::ExportDocumentResponse& answer);
// Whether a path names a collection file, whatever the case of its extension.
[[nodiscard]] bool isCollectionPath(const QString& path);
// What a sheet says of a refused request: the refusal's own sentence, or a plain one if it has none.
[[nodiscard]] QString refusalSentence(const CommandRefusal& refusal);
// How far a job has come, from 0 to 1; a job that does not know its total stands at 0.
[[nodiscard]] double jobFraction(const pb::JobProgress& report);

}  // namespace CollectionText

}  // namespace qlm
