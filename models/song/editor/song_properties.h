// Edits of a song's title, credits, key, tempo, tags and theme. A part of the song editor; main
// thread only.
//
// Each answers whether an edit was applied. Quick changes of one single value undo together.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/song/song_page.h"
#include "platform/published.h"

namespace qlm {

class SongEditorViewModel;

class SongProperties {
 public:
  explicit SongProperties(SongEditorViewModel& editor) : editor_(editor) {}

  bool setTitle(const QString& title);
  bool setCopyright(const QString& copyright);
  bool setCcli(const QString& number);
  // These three send nothing for the value that the song has.
  bool setTempo(std::uint32_t beatsPerMinute);
  bool setTimeSignature(const QString& signature);
  bool setCreditPlacement(pb::CreditPlacement placement);
  // For the properties that are typed. An unchanged list of authors counts as applied.
  bool commitProperty(SongPropertyField field, const QString& text);

  bool setAuthors(const QStringList& authors);
  bool addAuthor(const QString& typed);
  bool removeAuthor(int index);
  bool setTags(const QStringList& tags);
  bool addTag(const QString& typed);
  bool removeTag(int index);

  bool setKey(const QString& key);
  bool clearKey();
  // The side of the song's key, or the side last chosen while it has none.
  [[nodiscard]] bool keyPickerIsMinor() const;
  bool chooseKeyMinor(bool minor);
  bool pickKeyRoot(const QString& root);

  // Zero leaves the song to the library's default.
  bool setTheme(std::uint64_t theme);
  [[nodiscard]] std::vector<pb::ListThemesResponse::ThemeSummary> themeChoices() const;
  [[nodiscard]] std::optional<std::uint64_t> libraryDefaultTheme() const;

 private:
  SongEditorViewModel& editor_;
  Published<bool> unsetKeyMinor_;
};

}  // namespace qlm
