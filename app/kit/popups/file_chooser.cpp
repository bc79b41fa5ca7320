/*
 * Asks the operator for files or folders in a dialog that does not block the caller. The four
 * public functions differ in the file mode they pass to `open`, those for a single path going
 * through `openForOne`. The answer comes later through `chosen`, which is not called when the
 * operator cancels.
 */
#include "app/kit/popups/file_chooser.h"

#include <QFileDialog>

#include "platform/desktop/paths.h"

namespace qlm::ui {
namespace {

// Lists both cases, since matching may be case-sensitive: kind "Audio" with "mp3" and "wav" gives
// "Audio (*.mp3 *.MP3 *.wav *.WAV)".
QString filterOf(const FileChoice& choice) {
  QStringList patterns;
  for (const auto& extension : choice.extensions) patterns << "*." + extension << "*." + extension.toUpper();
  return (choice.kind.isEmpty() ? "Files" : choice.kind) + " (" + patterns.join(' ') + ')';
}

void open(QWidget* near, const FileChoice& choice, QFileDialog::FileMode mode,
          std::function<void(const QStringList&)> chosen) {
  auto* dialog = new QFileDialog(near->window(), choice.title,
                                 choice.folder.isEmpty() ? paths::documentsFolder() : choice.folder);
  dialog->setObjectName("file-chooser");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(mode);
  dialog->setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  if (!choice.extensions.isEmpty()) dialog->setNameFilter(filterOf(choice));
  if (mode == QFileDialog::AnyFile) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets the first extension: "mix" becomes "mix.wav" when "wav"
    // leads the list. With no extensions, nothing is added.
    dialog->setDefaultSuffix(choice.extensions.value(0));
    dialog->selectFile(choice.name);
  }
  if (!choice.acceptTitle.isEmpty()) dialog->setLabelText(QFileDialog::Accept, choice.acceptTitle);
  // `near` is the context of the connection, so `chosen` cannot run once that widget is gone.
  QObject::connect(dialog, &QFileDialog::filesSelected, near,
                   [chosen = std::move(chosen)](const QStringList& files) {
                     if (!files.isEmpty()) chosen(files);
                   });
  // The dialog belongs to the window and would otherwise stay open after `near` is destroyed.
  QObject::connect(near, &QObject::destroyed, dialog, &QDialog::reject);
  dialog->open();
}

void openForOne(QWidget* near, const FileChoice& choice, QFileDialog::FileMode mode,
                std::function<void(const QString&)> chosen) {
  // `front` needs a file in the list, which `open` ensures by dropping empty ones.
  open(near, choice, mode, [chosen = std::move(chosen)](const QStringList& files) { chosen(files.front()); });
}

}  // namespace

void chooseFile(QWidget* near, const FileChoice& choice, std::function<void(const QString&)> chosen) {
  openForOne(near, choice, QFileDialog::ExistingFile, std::move(chosen));
}

void chooseFiles(QWidget* near, const FileChoice& choice, std::function<void(const QStringList&)> chosen) {
  open(near, choice, QFileDialog::ExistingFiles, std::move(chosen));
}

void chooseFolder(QWidget* near, const FileChoice& choice, std::function<void(const QString&)> chosen) {
  openForOne(near, choice, QFileDialog::Directory, std::move(chosen));
}

void chooseSaveFile(QWidget* near, const FileChoice& choice, std::function<void(const QString&)> chosen) {
  // `AnyFile` accepts a name that does not exist yet, and is also what makes `open` set up a save
  // dialog.
  openForOne(near, choice, QFileDialog::AnyFile, std::move(chosen));
}

}  // namespace qlm::ui
