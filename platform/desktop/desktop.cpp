/*
 * Asks the desktop for small things without holding up the caller. Showing a file falls back to
 * opening its folder once an error comes back, and the motion setting is requested once and kept
 * in statics that later calls read.
 */
#include "platform/desktop/desktop.h"

#include <QClipboard>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "platform/desktop/bus_call.h"
#include "platform/log.h"

namespace qlm {
namespace {

constexpr BusService fileManager{"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                 "org.freedesktop.FileManager1"};
constexpr BusService settingsPortal{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                    "org.freedesktop.portal.Settings"};

// The settings portal's Read can answer with a variant inside a variant, so this peels until a
// plain value is left.
QVariant unwrapped(QVariant value) {
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

}  // namespace

void showInFolder(const QString& path) {
  const QFileInfo file(path);
  const QStringList items{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)};
  // The reply comes after this function has returned, so the lambda holds its own copy of the
  // folder.
  callBus(QDBusConnection::sessionBus(), fileManager, "ShowItems", {items, QString()},
          [folder = file.absolutePath()](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ReplyMessage) return;
            if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
              logWarning("no file manager could show {}", folder);
            }
          });
}

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

bool systemReducesMotion() {
  static bool reduces = false;
  static bool asked = false;
  // Set before the call goes out, so a request that fails is not repeated.
  if (!std::exchange(asked, true)) {
    // The setting is the opposite of the answer: animations enabled gives false. An error also
    // gives false.
    callBus(QDBusConnection::sessionBus(), settingsPortal, "Read",
            {"org.gnome.desktop.interface", "enable-animations"}, [](const QDBusMessage& reply) {
              reduces = reply.type() == QDBusMessage::ReplyMessage &&
                        !unwrapped(reply.arguments().value(0)).toBool();
            });
  }
  return reduces;
}

}  // namespace qlm
