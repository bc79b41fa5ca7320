// Seats the media deck in the dock. The application owns it. Main thread only.
#pragma once

#include "app/library/dock/deck.h"

namespace qlm {

class CompanionDockController;
class MediaDeckModel;
class MediaThumbnailLoader;

class MediaDockDeck final : public Deck {
 public:
  MediaDockDeck(MediaDeckModel& model, MediaThumbnailLoader& thumbnails, CompanionDockController& dock)
      : model_(model), thumbnails_(thumbnails), dock_(dock) {}

  [[nodiscard]] QWidget* view() override;
  void arrive(const QString& query) override;
  void setQuery(const QString& query) override;

 private:
  MediaDeckModel& model_;
  MediaThumbnailLoader& thumbnails_;
  CompanionDockController& dock_;
};

}  // namespace qlm
