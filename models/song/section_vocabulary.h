// The one place where the kinds of song section get their names, short marks and numbers. Pure; any
// thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

using LyricSections = google::protobuf::RepeatedPtrField<pb::LyricSection>;

enum class SongSectionKind : std::uint8_t { intro, verse, preChorus, chorus, bridge, tag, outro, custom };

struct SongSectionKindInfo {
  SongSectionKind kind;
  pb::SectionLabel::KindCase arm;
  const char* rawValue;
  const char* displayName;
  const char* shortName;
  // The word by which an edit path names the number; null for a kind that has none.
  const char* numberPathArm = nullptr;

  [[nodiscard]] bool isNumbered() const { return numberPathArm != nullptr; }
};

namespace SongSectionKinds {

[[nodiscard]] const SongSectionKindInfo& info(SongSectionKind kind);
[[nodiscard]] std::optional<SongSectionKind> fromRawValue(const QString& rawValue);
[[nodiscard]] std::optional<SongSectionKind> of(const pb::SectionLabel& label);
// The number stored in the label, which headings ignore.
[[nodiscard]] std::optional<std::uint32_t> number(const pb::SectionLabel& label);
// A kind takes whichever of the two it has a place for.
[[nodiscard]] pb::SectionLabel label(SongSectionKind kind, std::uint32_t number, const QString& name);

}  // namespace SongSectionKinds

struct SongSectionHeading {
  std::optional<SongSectionKind> kind;
  // For a numbered kind: its place among its like, or 0 when it is the only one.
  std::optional<std::uint32_t> number;
  bool isSolo = false;
  std::optional<QString> customName;

  // "Verse 2"
  [[nodiscard]] QString text() const;
  // "V2"
  [[nodiscard]] QString shortText() const;
  [[nodiscard]] QString paletteToken() const;

  bool operator==(const SongSectionHeading&) const = default;
};

namespace SongSectionNumbering {

// One for each section, numbered by the present order.
[[nodiscard]] std::vector<SongSectionHeading> headings(const LyricSections& sections);
// The short mark of each step of an order; "?" for a step that names no section.
[[nodiscard]] QStringList shortMarks(const pb::Arrangement& arrangement, const LyricSections& sections);

}  // namespace SongSectionNumbering

namespace SongSectionInstruction {

// Whether there are words, and all of them are directions in parentheses.
[[nodiscard]] bool isInstruction(const QStringList& lines);

}  // namespace SongSectionInstruction

[[nodiscard]] QStringList linesOf(const pb::LyricSection& section);
// The first line that is not blank, trimmed.
[[nodiscard]] QString firstLine(const pb::LyricSection& section);

}  // namespace qlm
