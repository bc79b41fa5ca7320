// Puts the church's members' link where the room can scan it: one show, "Follow along", whose one
// slide says "Scan to follow along" (with the church's name) above a large QR code of the link. The
// show is made once, remembered in the library's settings, brought up to date whenever it is used,
// and added at the top of a playlist, or only saved to Shows. A toast offers to take the addition
// back, and only while that addition is still the playlist's last step. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

class ToastModel;

struct ComingPlaylistRow {
  std::uint64_t id = 0;
  QString name;
  QString dayText;
  bool operator==(const ComingPlaylistRow&) const = default;
};

class FollowAlongModel : public QObject {
 public:
  static constexpr auto settingsKey = "sync.follow_along_show";
  static constexpr auto showTitle = "Follow along";
  static constexpr auto scanLine = "Scan to follow along";
  static constexpr auto addTitle = "Add to playlist";
  static constexpr auto saveToShowsTitle = "Save to Shows only";
  static constexpr auto savedAction = "saved to Shows";

  struct OpenPlaylist {
    std::uint64_t id = 0;
    QString name;
  };

  struct Callbacks {
    std::function<std::optional<OpenPlaylist>()> openPlaylist;
    std::function<std::vector<pb::ListPlaylistsResponse::PlaylistSummary>()> playlists;
    // Adds the show at the top of the open playlist; answers whether it did.
    std::function<bool(std::uint64_t show)> insertAtTop;
    std::function<std::int64_t()> now;
  };

  FollowAlongModel(CoreClient& core, Callbacks callbacks, ToastModel* toast);

  Published<std::optional<QString>> addedTo;
  Published<std::optional<QString>> notice;

  [[nodiscard]] std::optional<OpenPlaylist> target() const;
  [[nodiscard]] QString buttonTitle() const;
  [[nodiscard]] std::vector<ComingPlaylistRow> comingPlaylists() const;

  void addToOpenPlaylist(const QString& url, const QString& church);
  void add(std::uint64_t playlist, const QString& url, const QString& church);
  void saveToShows(const QString& url, const QString& church);

  // The show as written; the slide's layout gives the code its frame.
  [[nodiscard]] static pb::Show show(const QString& url, const QString& church);
  [[nodiscard]] static bool holds(const google::protobuf::RepeatedPtrField<pb::PlaylistItem>& items,
                                  std::uint64_t show);

 private:
  struct Remembered {
    std::uint64_t show = 0;
    std::uint64_t slide = 0;
  };
  template <pb::RequestBody Body>
  std::optional<pb::AnswerTo<Body>> send(Body body, bool quiet);
  [[nodiscard]] std::optional<Remembered> rememberedShow();
  [[nodiscard]] std::optional<std::uint64_t> ensureShow(const QString& url, const QString& church);
  [[nodiscard]] std::optional<pb::Playlist> playlist(std::uint64_t id);
  void landed(std::uint64_t playlist, const QString& name);

  CoreClient& core_;
  Callbacks callbacks_;
  ToastModel* toast_;
};

}  // namespace qlm
