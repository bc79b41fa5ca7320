/*
 * Turns section labels into the names, marks and numbers shown for them, and builds labels from a
 * kind. One constant table serves both ways: an enumerator indexes it, while a raw value or a
 * label's arm is searched for. Headings are worked out from the whole list of sections, since a
 * number depends on the order and on how many sections share the kind. The marks of an arrangement
 * then index those headings.
 */
#include "models/song/section_vocabulary.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "models/song/song_texts.h"

namespace qlm {
namespace {

using Kind = SongSectionKind;
using Label = pb::SectionLabel;

// In the order of the enumeration, which is not that of the label's arms.
constexpr auto kinds = std::to_array<SongSectionKindInfo>({
    {Kind::intro, Label::kIntro, "intro", "Intro", "I"},
    {Kind::verse, Label::kVerse, "verse", "Verse", "V", "verse"},
    {Kind::preChorus, Label::kPreChorus, "preChorus", "Pre-Chorus", "PC", "pre_chorus"},
    {Kind::chorus, Label::kChorus, "chorus", "Chorus", "C", "chorus"},
    {Kind::bridge, Label::kBridge, "bridge", "Bridge", "B", "bridge"},
    {Kind::tag, Label::kTag, "tag", "Tag", "T"},
    {Kind::outro, Label::kOutro, "outro", "Outro", "O"},
    {Kind::custom, Label::kCustom, "custom", "Part", "P"},
});

// Compares the value with one column of each row. No row holds the arm of an unset label, so such
// a label gets no kind.
std::optional<Kind> kindWhere(auto column, const auto& value) {
  const auto found = std::ranges::find_if(kinds, [&](const auto& kind) { return value == kind.*column; });
  return found == kinds.end() ? std::nullopt : std::optional(found->kind);
}

QString spelt(const SongSectionHeading& heading, const char* SongSectionKindInfo::* name,
              const QString& separator, const QString& unknown) {
  // A custom name wins in the short form too, where it appears in full. An empty one falls through
  // to "Part" or "P".
  if (heading.customName && !heading.customName->isEmpty()) return *heading.customName;
  if (!heading.kind) return unknown;
  const QString word = SongSectionKinds::info(*heading.kind).*name;
  // The only chorus carries number 0 and must read "Chorus", hence the check of isSolo besides
  // that of the number.
  return heading.number && !heading.isSolo ? word + separator + QString::number(*heading.number) : word;
}

}  // namespace

// The enumerator's value is the index, so a new kind needs its row at the same position in the
// table.
const SongSectionKindInfo& SongSectionKinds::info(Kind kind) { return kinds[std::to_underlying(kind)]; }

std::optional<Kind> SongSectionKinds::fromRawValue(const QString& rawValue) {
  return kindWhere(&SongSectionKindInfo::rawValue, rawValue);
}

std::optional<Kind> SongSectionKinds::of(const Label& label) {
  return kindWhere(&SongSectionKindInfo::arm, label.kind_case());
}

std::optional<std::uint32_t> SongSectionKinds::number(const Label& label) {
  switch (label.kind_case()) {
    case Label::kVerse: return label.verse().number();
    case Label::kPreChorus: return label.pre_chorus().number();
    case Label::kChorus: return label.chorus().number();
    case Label::kBridge: return label.bridge().number();
    default: return std::nullopt;
  }
}

Label SongSectionKinds::label(Kind kind, std::uint32_t number, const QString& name) {
  Label made;
  switch (kind) {
    // Calling the mutable accessor is what selects the arm. Without it, a kind that has no field
    // to set would leave the label unset.
    case Kind::intro: made.mutable_intro(); break;
    case Kind::verse: made.mutable_verse()->set_number(number); break;
    case Kind::preChorus: made.mutable_pre_chorus()->set_number(number); break;
    case Kind::chorus: made.mutable_chorus()->set_number(number); break;
    case Kind::bridge: made.mutable_bridge()->set_number(number); break;
    case Kind::tag: made.mutable_tag(); break;
    case Kind::outro: made.mutable_outro(); break;
    case Kind::custom: made.mutable_custom()->set_name(name.isEmpty() ? info(kind).displayName : utf8(name));
  }
  return made;
}

QString SongSectionHeading::text() const {
  return spelt(*this, &SongSectionKindInfo::displayName, " ", "Section");
}

QString SongSectionHeading::shortText() const {
  return spelt(*this, &SongSectionKindInfo::shortName, {}, "?");
}

QString SongSectionHeading::paletteToken() const {
  // The raw value becomes part of the token, as in "mg.section.preChorus", so respelling it
  // changes the token as well.
  return qformat("mg.section.{}", kind ? SongSectionKinds::info(*kind).rawValue : "unknown");
}

std::vector<SongSectionHeading> SongSectionNumbering::headings(const LyricSections& sections) {
  // Totals need a pass of their own, because the first verse can't know whether another follows.
  // Verse, Chorus, Verse gives the verses 1 and 2, and the chorus 0 with isSolo set.
  std::map<std::optional<Kind>, std::uint32_t> totals, seen;
  for (const auto& section : sections) ++totals[SongSectionKinds::of(section.label())];

  std::vector<SongSectionHeading> made;
  for (const auto& section : sections) {
    auto& heading = made.emplace_back(SongSectionKinds::of(section.label()));
    // The heading of an unknown kind stays in the list, so that headings keep the same indexes as
    // sections.
    if (!heading.kind) continue;
    heading.isSolo = totals[heading.kind] == 1;
    if (SongSectionKinds::info(*heading.kind).isNumbered())
      heading.number = heading.isSolo ? 0 : ++seen[heading.kind];
    if (section.label().has_custom()) heading.customName = qs(section.label().custom().name());
  }
  return made;
}

QStringList SongSectionNumbering::shortMarks(const pb::Arrangement& arrangement,
                                             const LyricSections& sections) {
  const auto known = headings(sections);
  QStringList marks;
  // Steps are section indexes and may repeat: for Verse, Chorus, Verse, the sequence 0, 1, 2, 1
  // gives V1, C, V2, C.
  for (const auto step : arrangement.sequence())
    marks.append((isIndexOf(step, known) ? known[step] : SongSectionHeading{}).shortText());
  return marks;
}

bool SongSectionInstruction::isInstruction(const QStringList& lines) {
  const auto isDirection = [](const QString& line) {
    const auto words = line.trimmed();
    return words.isEmpty() || (words.startsWith(u'(') && words.endsWith(u')'));
  };
  // The first test turns away an empty or wholly blank list, which the second would accept. Blank
  // lines among directions do no harm: "(Softly)" and an empty line pass, while "(Softly) we sing"
  // fails.
  return !std::ranges::all_of(lines, isBlank) && std::ranges::all_of(lines, isDirection);
}

QStringList linesOf(const pb::LyricSection& section) { return stringList(section.lines()); }

QString firstLine(const pb::LyricSection& section) {
  for (const auto& line : section.lines()) {
    if (auto words = qs(line).trimmed(); !words.isEmpty()) return words;
  }
  return {};
}

}  // namespace qlm
