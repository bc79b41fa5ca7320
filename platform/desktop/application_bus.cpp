/*
 * Both ends of the hand-over between two copies of the program. The serving side takes the bus
 * name, then registers an object that checks each Open call and passes its local files to the
 * callback. The sending side makes sure that the name has an owner, sends the same call and waits
 * for the answer. The object is a child of the caller's context, and its destruction gives up the
 * path and the name.
 */
#include "platform/desktop/application_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>

namespace qlm {
namespace {

constexpr const char* applicationInterface = "org.freedesktop.Application";
// Bounds what a caller can hand over in one message.
constexpr qsizetype maxFilesPerOpen = 64;
// The sender is blocked for at most these 3 seconds; after that the hand-over counts as failed.
constexpr int handOverTimeoutMs = 3000;

const QString introspection = R"(<interface name="org.freedesktop.Application">
  <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
  <method name="Open">
    <arg type="as" name="uris" direction="in"/>
    <arg type="a{sv}" name="platform_data" direction="in"/>
  </method>
  <method name="ActivateAction">
    <arg type="s" name="action_name" direction="in"/>
    <arg type="av" name="parameter" direction="in"/>
    <arg type="a{sv}" name="platform_data" direction="in"/>
  </method>
</interface>
)";

class ApplicationObject final : public QDBusVirtualObject {
 public:
  explicit ApplicationObject(std::function<void(const QList<QUrl>&)> open, QObject* parent)
      : QDBusVirtualObject(parent), open_(std::move(open)) {}

  QString introspect(const QString&) const override { return introspection; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // False tells Qt that the message was not handled, and the caller then gets an error from Qt.
    if (message.interface() != applicationInterface) return false;
    const auto reply = [&](const QDBusMessage& answer) {
      connection.send(answer);
      return true;
    };
    if (message.member() == "Activate" || message.member() == "ActivateAction")
      return reply(message.createReply());
    if (message.member() != "Open") return false;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.isEmpty() || !arguments.front().canConvert<QStringList>())
      return reply(message.createErrorReply(QDBusError::InvalidArgs, "Open takes a list of URIs."));
    const QStringList uris = arguments.front().toStringList();
    // Refused as a whole: 64 URIs pass, and with 65 none is opened.
    if (uris.size() > maxFilesPerOpen)
      return reply(message.createErrorReply(QDBusError::LimitsExceeded, "Too many files in one Open."));
    QList<QUrl> files;
    for (const QString& uri : uris) {
      const QUrl url(uri);
      // Only local files are taken: the running copy opens nothing from the network.
      if (url.isLocalFile()) files.append(url);
    }
    // Runs before the reply goes out, so its time counts against the sender's timeout. The list is
    // empty when no URI was a local file.
    open_(files);
    return reply(message.createReply());
  }

 private:
  std::function<void(const QList<QUrl>&)> open_;
};

}  // namespace

bool serveApplicationBus(QObject* context, std::function<void(const QList<QUrl>&)> open) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  if (!bus.registerService(applicationBusName)) return false;
  auto* object = new ApplicationObject(std::move(open), context);
  if (!bus.registerVirtualObject(applicationBusPath, object)) {
    // Without this the name would stay taken with no object behind it, and later copies would hand
    // their files to nobody.
    bus.unregisterService(applicationBusName);
    delete object;
    return false;
  }
  // By the time this signal comes the object is mostly destroyed, so the lambda captures nothing
  // and fetches the bus afresh.
  QObject::connect(object, &QObject::destroyed, [] {
    QDBusConnection session = QDBusConnection::sessionBus();
    session.unregisterObject(applicationBusPath);
    session.unregisterService(applicationBusName);
  });
  return true;
}

bool handToRunningCopy(const QList<QUrl>& files) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(applicationBusName)) return false;
  QStringList uris;
  for (const QUrl& file : files) uris.append(file.toString(QUrl::FullyEncoded));
  QDBusMessage call = QDBusMessage::createMethodCall(applicationBusName, applicationBusPath, applicationInterface, "Open");
  // The empty map fills platform_data, the second argument of Open in the introspection text.
  call << uris << QVariantMap();
  const QDBusMessage answer = bus.call(call, QDBus::Block, handOverTimeoutMs);
  return answer.type() == QDBusMessage::ReplyMessage;
}

}  // namespace qlm
