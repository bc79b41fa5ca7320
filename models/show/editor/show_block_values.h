// The blocks of a show's text slide as the words editor and the side panel show them: beside its
// words a slide holds at most one background, lower third, QR code, countdown, audio cue and
// transition of its own. Plain values; any thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/live/countdown/countdown_row.h"

namespace qlm {

// In the order in which rows are listed.
enum class ShowBlockKind : std::uint8_t { background, lowerThird, qr, countdown, audio, transition };
inline constexpr std::array allShowBlockKinds{ShowBlockKind::background, ShowBlockKind::lowerThird,
                                              ShowBlockKind::qr,         ShowBlockKind::countdown,
                                              ShowBlockKind::audio,      ShowBlockKind::transition};
[[nodiscard]] QString rawValue(ShowBlockKind kind);
[[nodiscard]] std::optional<ShowBlockKind> showBlockKind(const QString& raw);
// The first four are elements of the slide; audio and transition are properties of the slide itself.
[[nodiscard]] bool isElementKind(ShowBlockKind kind);
// The stored block line of a kind, and back. Unspecified and unknown kinds have no block.
[[nodiscard]] pb::BlockKind blockLineKind(ShowBlockKind kind);
[[nodiscard]] std::optional<ShowBlockKind> showBlockKind(pb::BlockKind kind);

struct ShowBlockChoice {
  // What is stored and sent.
  QString id;
  // What the operator reads.
  QString title;

  bool operator==(const ShowBlockChoice&) const = default;
};
using ShowBlockChoices = std::vector<ShowBlockChoice>;

struct ShowBlockControl {
  struct Choice {
    ShowBlockChoices choices;
    bool operator==(const Choice&) const = default;
  };
  // Preset swatches, whose ids are colour texts.
  struct Colour {
    ShowBlockChoices choices;
    bool operator==(const Colour&) const = default;
  };
  struct Text {
    bool operator==(const Text&) const = default;
  };

  std::variant<Choice, Colour, Text> control = Text{};

  [[nodiscard]] static ShowBlockControl choice(ShowBlockChoices choices) {
    return {Choice{std::move(choices)}};
  }
  [[nodiscard]] static ShowBlockControl colour(ShowBlockChoices choices) {
    return {Colour{std::move(choices)}};
  }
  [[nodiscard]] static ShowBlockControl text() { return {Text{}}; }
  [[nodiscard]] bool isText() const { return std::holds_alternative<Text>(control); }
  // Of a choice or a colour; none for free text.
  [[nodiscard]] const ShowBlockChoices* choices() const;
  bool operator==(const ShowBlockControl&) const = default;
};

struct ShowBlockSetting {
  // The setting's key, and the last part of its edit path.
  QString id;
  QString label;
  ShowBlockControl control;
  // In the form of the choices' ids, a colour text or the free text.
  QString value;

  bool operator==(const ShowBlockSetting&) const = default;
};

struct ShowBlockRow {
  ShowBlockKind kind{};
  QString icon;
  QString title;
  // Words joined by " · ".
  QString summary;
  std::vector<ShowBlockSetting> settings;
  // A countdown row's live timer, once the row is placed among the words.
  std::optional<CountdownPickerRow> countdown;

  [[nodiscard]] const ShowBlockSetting* setting(const QString& id) const;
  bool operator==(const ShowBlockRow&) const = default;
};

// The block whose settings are open.
struct ShowOpenedBlock {
  int slide = 0;
  ShowBlockKind kind{};

  bool operator==(const ShowOpenedBlock&) const = default;
};

// A block drawn on a slide's thumbnail in the strip: one character, or "+N" for those left out.
struct ShowStripGlyph {
  QString glyph;
  QString label;

  bool operator==(const ShowStripGlyph&) const = default;
};

// A block among the slide's lines.
struct ShowPlacedRow {
  ShowBlockRow row;
  // How many of the slide's word lines are above it.
  int line = 0;
  // Below the last line, or the slide has no line count.
  bool atFoot = false;

  bool operator==(const ShowPlacedRow&) const = default;
};

// The rows drawn together between two word lines.
struct ShowRowBand {
  int slide = 0;
  int line = 0;
  // The line of the whole words text that the band sits above.
  int aboveLine = 0;
  bool isFirst = false;
  std::vector<ShowBlockRow> rows;

  bool operator==(const ShowRowBand&) const = default;
};

// A background or a sound in the slide panel.
struct ShowSlideMediaLine {
  std::uint64_t media = 0;
  QString name;
  bool isVideo = false;

  bool operator==(const ShowSlideMediaLine&) const = default;
};

enum class ShowTidyOutcome : std::uint8_t { tidied, refused, failed };

}  // namespace qlm
