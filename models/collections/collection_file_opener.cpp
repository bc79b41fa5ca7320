/*
 * Narrows incoming URLs and paths to local collection files, then hands each to the installed
 * handler or queues it until there is one. Deferred work runs through the later function given at
 * construction, so its supplier decides when the next turn comes.
 */
#include "models/collections/collection_file_opener.h"

#include <QPointer>

#include "models/collections/collection_text.h"
#include "platform/main_queue.h"

namespace qlm {

CollectionFileOpener::CollectionFileOpener(Later later) : later_(std::move(later)) {
  if (!later_) later_ = [this](std::function<void()> task) { postToMain(this, std::move(task)); };
}

void CollectionFileOpener::deliver(const QList<QUrl>& urls) {
  for (const QUrl& url : urls)
    if (url.isLocalFile()) deliver(url.toLocalFile());
}

void CollectionFileOpener::deliver(const QString& path) {
  if (!CollectionText::isCollectionPath(path)) return;
  if (open_)
    open_(path);
  else
    waiting_.append(path);
}

void CollectionFileOpener::install(std::function<void(const QString&)> open) {
  open_ = std::move(open);
  QStringList taken = std::exchange(waiting_, {});
  if (taken.isEmpty()) return;
  // The task owns copies of the handler and the list, so it needs nothing from this object when it
  // runs.
  later_([open = open_, taken] {
    for (const QString& path : taken) open(path);
  });
}

void CollectionFileOpener::releaseHeld() {
  if (!held) return;
  // Emptying held before the task is queued makes a second call in the same turn do nothing.
  const QString path = *std::exchange(held, std::nullopt);
  later_([self = QPointer(this), path] {
    if (self) self->deliver(path);
  });
}

std::optional<QString> droppedCollection(const QList<QUrl>& urls) {
  for (const QUrl& url : urls)
    if (url.isLocalFile() && CollectionText::isCollectionPath(url.toLocalFile())) return url.toLocalFile();
  return std::nullopt;
}

}  // namespace qlm
