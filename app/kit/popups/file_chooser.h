// The desktop's file dialogs. They do not block: the handler runs later, and not at all after a
// cancel or once `near` has gone. Main thread only.
#pragma once

#include <QStringList>
#include <functional>

class QWidget;

namespace qlm::ui {

struct FileChoice {
  QString title;
  QString acceptTitle;     // Of the main button; empty for the desktop's own word.
  QString kind;            // "Pictures"
  QStringList extensions;  // Without dots; empty for any file.
  QString folder;          // Where to start; the documents folder if empty.
  QString name;            // Proposed when saving.
};

void chooseFile(QWidget* near, const FileChoice& choice, std::function<void(const QString&)> chosen);
void chooseFiles(QWidget* near, const FileChoice& choice, std::function<void(const QStringList&)> chosen);
void chooseFolder(QWidget* near, const FileChoice& choice, std::function<void(const QString&)> chosen);
// The first extension is added to a name that has none.
void chooseSaveFile(QWidget* near, const FileChoice& choice, std::function<void(const QString&)> chosen);

}  // namespace qlm::ui
