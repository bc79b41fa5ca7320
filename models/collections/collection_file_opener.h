// Where collection files arrive from outside the window: passed at launch, opened from the file
// manager while the program runs, or dropped on the window. Paths that come before the handler is
// installed wait for it; one path may be held while a playlist is live. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace qlm {

class CollectionFileOpener final : public QObject {
 public:
  using Later = std::function<void(std::function<void()>)>;

  // The default hands deferred work to the main queue.
  explicit CollectionFileOpener(Later later = {});

  // Keeps only file URLs that name collections.
  void deliver(const QList<QUrl>& urls);
  void deliver(const QString& path);
  // Hands everything that waited to the new handler on the next turn of the main queue.
  void install(std::function<void(const QString&)> open);
  // Passes the held path through the handler again, on the next turn.
  void releaseHeld();

  // A later hold replaces an earlier one.
  std::optional<QString> held;

  [[nodiscard]] const QStringList& waiting() const { return waiting_; }

 private:
  Later later_;
  std::function<void(const QString&)> open_;
  QStringList waiting_;
};

// The first collection among dropped URLs, in their order.
[[nodiscard]] std::optional<QString> droppedCollection(const QList<QUrl>& urls);

}  // namespace qlm
