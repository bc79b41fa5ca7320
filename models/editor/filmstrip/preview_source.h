// How an editor offers its slides to the filmstrip, which knows nothing else of it. Main thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "platform/signal.h"

namespace qlm {

// Stands for a list of values and equals only a key made of equal ones: `PreviewKey::of(slide, theme)`.
// A value is a message, a text, a number, another key, or an optional of any of these.
class PreviewKey {
 public:
  [[nodiscard]] static PreviewKey of(const auto&... values) {
    PreviewKey key;
    (key.add(values), ...);
    return key;
  }

  auto operator<=>(const PreviewKey&) const = default;

 private:
  void add(const google::protobuf::Message& message);
  void add(const QString& text) { append('t', text.toStdString()); }
  void add(std::integral auto number) { append('n', std::to_string(number)); }
  void add(const PreviewKey& key) { append('k', key.bytes_); }
  template <class T>
  void add(const std::optional<T>& value) {
    value ? add(*value) : append('-', {});
  }
  void append(char kind, const std::string& content);

  std::string bytes_;
};

// One thumbnail as the views draw it.
struct SongPreviewThumb {
  // The only slide of something that has just one picture.
  [[nodiscard]] static SongPreviewThumb lone(QImage picture) {
    return {.picture = std::move(picture), .isCurrent = true};
  }

  int index = 0;
  // The section that the slide was cut from (zero for none), and which of its pieces this is.
  std::uint32_t sectionId = 0;
  int chunk = 0;
  int chunks = 1;
  QString section;
  // The filmstrip fills in the rest. Null until drawn.
  QImage picture;
  pb::PreviewRole drawnRole = pb::PREVIEW_ROLE_AUDIENCE;
  bool isCurrent = false;

  [[nodiscard]] QString number() const { return QString::number(index + 1); }
  [[nodiscard]] bool opensSection() const { return chunk == 0 && !section.isEmpty(); }
  bool operator==(const SongPreviewThumb&) const = default;
};

struct PreviewSlide {
  // Must change with anything drawn on the slide: a picture moves to wherever its key turns up.
  PreviewKey key;
  SongPreviewThumb thumb;
  // The picture changes with time.
  bool ticks = false;
  // The key of the slide as drawn without one of its elements, given by the element's index: the
  // same key for any words that element holds, where nothing else drawn on the slide depends on
  // them. Answers nothing where something might (and is left empty by sources that cannot tell), so
  // that the whole key stands.
  std::function<std::optional<PreviewKey>(std::uint32_t element)> keyWithout;
};

// The plan of one reading of the slides.
struct PreviewRead {
  using Slides = google::protobuf::RepeatedPtrField<pb::DerivedSlide>;

  pb::DocumentRef document;
  // None for the song's default.
  std::optional<std::uint32_t> arrangement;
  // Sent right after the slides are listed, for text that the source needs beside them.
  std::optional<pb::Request> text;
  // The playlist whose theme a passage is drawn under; zero for the library's default.
  std::uint64_t themePlaylist = 0;
  // Runs on the main thread, and only while the source is still shown. The answer to `text` is
  // missing when that request failed.
  std::function<std::vector<PreviewSlide>(const Slides&, const std::optional<pb::Response>& text)> take;
};

struct PreviewCursor {
  // An index into the slides of the last read, or -1.
  int current = -1;
  // The slide's section is left out of the chosen arrangement.
  bool unsung = false;

  bool operator==(const PreviewCursor&) const = default;
};

enum class PreviewLookChange : std::uint8_t {
  theme,    // Every picture is stale.
  outputs,  // Only stage pictures are.
};

class PreviewSource : public QObject {
 public:
  // The document, its slides or the current one may have changed; heard on the next turn.
  Signal<> changes;
  Signal<PreviewLookChange> lookChanges;

  // None once the editor has gone.
  [[nodiscard]] virtual std::optional<pb::DocumentRef> document() const = 0;
  // No picture is drawn for a list of slides older than this.
  [[nodiscard]] virtual std::uint64_t revision() const = 0;
  // Everything that decides the list of slides: it is read again exactly when this differs.
  [[nodiscard]] virtual PreviewKey readState() const = 0;
  virtual PreviewRead makeRead() = 0;

  // Brings the current slide up to date with the editor, just before `cursor` is asked.
  virtual void noteCursor() {}
  [[nodiscard]] virtual PreviewCursor cursor() const = 0;
  // Both are given only indices of the last read, and `open` only after `select`.
  virtual bool select(int index) = 0;
  virtual bool open(int index) = 0;

  // What else a stage picture shows, such as a note.
  [[nodiscard]] virtual std::optional<PreviewKey> stageContext() const { return std::nullopt; }
  // When false only the large picture follows the stage role.
  [[nodiscard]] virtual bool drawsStageThumbnails() const { return true; }
  [[nodiscard]] virtual bool offersStage() const { return true; }
};

}  // namespace qlm
