#include "platform/dbus/call.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <limits>
#include <optional>

#include "host/call_wait.h"

#include "host/failure.h"
#include "platform/dbus/protocol.h"

namespace quorvane::platform {
namespace {

const QString kDaemon = QStringLiteral("org.freedesktop.DBus");
const QString kDaemonPath = QStringLiteral("/org/freedesktop/DBus");

// Asks the bus daemon, which answers even when the editor is frozen.
QDBusMessage AskDaemon(const QDBusConnection& connection, const char* member, const QString& name,
                       int timeoutMs) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kDaemon, kDaemonPath, kDaemon, QLatin1String(member));
  call.setAutoStartService(false);
  call << name;
  return connection.call(call, QDBus::Block, timeoutMs);
}

// The daemon's word on whether a name has an owner; nullopt when it gave
// none (no answer, or not the answer asked for).
std::optional<bool> NameOwned(const QDBusConnection& connection, const QString& name,
                              int timeoutMs) {
  const QDBusMessage reply = AskDaemon(connection, "NameHasOwner", name, timeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("b")) {
    return std::nullopt;
  }
  return reply.arguments().constFirst().toBool();
}

bool HasOwner(const QDBusConnection& connection, const QString& name, int timeoutMs) {
  return NameOwned(connection, name, timeoutMs).value_or(false);
}

// The daemon's id of the bus; empty when it gave none.
QString BusId(const QDBusConnection& connection, int timeoutMs) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kDaemon, kDaemonPath, kDaemon, QStringLiteral("GetId"));
  const QDBusMessage id = connection.call(call, QDBus::Block, timeoutMs);
  if (id.type() == QDBusMessage::ReplyMessage && id.signature() == QLatin1String("s")) {
    return id.arguments().constFirst().toString();
  }
  return QString();
}

// What every identity on one bus starts with.
std::string BusPrefix(const QString& busId) { return "bus:" + busId.toStdString() + "/"; }

Failure EditorFailure(const QString& message) {
  // "<number>\t<description>"; the description may itself hold tabs.
  const qsizetype tab = message.indexOf(QLatin1Char('\t'));
  bool ok = false;
  const int number = tab > 0 ? message.left(tab).toInt(&ok) : 0;
  if (!ok) {
    return Failure::AutomationError(message.toStdString());
  }
  return Failure(number, message.mid(tab + 1).toStdString());
}

Failure Translate(const EditorAddress& editor, const QDBusMessage& reply, int timeoutMs) {
  const QString name = reply.errorName();
  if (name == QLatin1String(dbus::kErrorName)) return EditorFailure(reply.errorMessage());
  if (name == QLatin1String(dbus::kBusyErrorName)) return Failure::EditorBusy("the editor is busy");
  const QDBusError::ErrorType type = QDBusError(reply).type();
  if (type == QDBusError::NoReply || type == QDBusError::Timeout || type == QDBusError::TimedOut) {
    // No answer: either the editor went away while we waited, or it is alive
    // and stuck. Only the daemon can tell which.
    if (HasOwner(editor.connection, editor.owner, editor.timeoutMs)) {
      return Failure::EditorTimedOut(timeoutMs);
    }
    return Failure::EditorUnavailable();
  }
  if (type == QDBusError::ServiceUnknown || type == QDBusError::Disconnected ||
      name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
    return Failure::EditorUnavailable();
  }
  return Failure::AutomationError(name.toStdString() + ": " + reply.errorMessage().toStdString());
}

QDBusMessage MakeCall(const EditorAddress& editor, const char* path, const char* interface,
                      const char* member, const QVariantList& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      editor.owner, QLatin1String(path), QLatin1String(interface), QLatin1String(member));
  call.setAutoStartService(false);
  call.setArguments(args);
  return call;
}

// Waits for the reply, asking every few dozen milliseconds whether the call
// is to be given up on (Cancel, a stop signal); false when it was.
bool WaitForReply(QDBusPendingCall& pending) {
  if (pending.isFinished()) return true;
  const auto started = std::chrono::steady_clock::now();
  const auto waited = [started] { return std::chrono::steady_clock::now() - started; };
  bool givenUp = false;
  {
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &givenUp, &waited] {
      if (host::GiveUpWaiting(waited())) {
        givenUp = true;
        loop.quit();
      }
    });
    poll.start(host::GiveUpScope::kPollMs);
    if (!pending.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // QCoreApplication::exit ends every loop of the thread, this one too, and
  // no new one runs: the call still gets its answer, its timeout or its
  // giving up, just without repaints.
  while (!givenUp && !pending.isFinished()) {
    if (host::GiveUpWaiting(waited())) {
      givenUp = true;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!pending.isFinished()) QThread::msleep(2);
  }
  return !givenUp;
}

// Tells answered from this thread's event loop how the call ended.
void Watch(const QDBusPendingCall& pending, std::function<void(bool replied)> answered) {
  auto* watcher = new QDBusPendingCallWatcher(pending);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                   [answered = std::move(answered)](QDBusPendingCallWatcher* done) {
                     answered(!done->isError());
                     done->deleteLater();
                   });
}

}  // namespace

std::string EditorIdentity(const EditorAddress& editor) {
  return BusPrefix(editor.busId) + editor.owner.toStdString();
}

bool IdentityEnded(const EditorAddress& editor, const std::string& identity) {
  if (editor.busId.isEmpty() || !editor.connection.isConnected()) return false;
  const std::string bus = BusPrefix(editor.busId);
  if (!identity.starts_with(bus)) return false;
  const QString owner = QString::fromStdString(identity.substr(bus.size()));
  if (!owner.startsWith(QLatin1Char(':')) || owner == editor.owner) return false;
  // No answer proves nothing either.
  const std::optional<bool> owned = NameOwned(editor.connection, owner, editor.timeoutMs);
  return owned.has_value() && !*owned;
}

bool SessionBusIdentityEnded(const std::string& identity, int timeoutMs) {
  EditorAddress bus;
  bus.connection = QDBusConnection::sessionBus();
  bus.timeoutMs = timeoutMs;
  if (!bus.connection.isConnected()) return true;
  bus.busId = BusId(bus.connection, timeoutMs);
  return IdentityEnded(bus, identity);
}

EditorAddress FindEditor(int timeoutMs) {
  if (!QCoreApplication::instance()) {
    throw Failure(err::kInvalidCall, "The bus client needs a QCoreApplication");
  }
  EditorAddress editor;
  editor.connection = QDBusConnection::sessionBus();
  editor.timeoutMs = timeoutMs;
  if (!editor.connection.isConnected()) throw Failure::NoEditor();
  const QString service = QLatin1String(dbus::kService);
  if (!HasOwner(editor.connection, service, timeoutMs)) throw Failure::NoEditor();
  const QDBusMessage reply = AskDaemon(editor.connection, "GetNameOwner", service, timeoutMs);
  // The owner may have gone between the two questions.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("s")) {
    throw Failure::NoEditor();
  }
  editor.owner = reply.arguments().constFirst().toString();
  // The owner's name is unique only on its own bus: the bus's id goes with it.
  editor.busId = BusId(editor.connection, timeoutMs);
  return editor;
}

QDBusMessage CallEditor(const EditorAddress& editor, const char* path, const char* interface,
                        const char* member, const QVariantList& args, int timeoutMs,
                        const std::function<void(bool replied)>& givenUp) {
  if (!editor.connection.isConnected()) throw Failure::EditorUnavailable();
  if (timeoutMs < 0) timeoutMs = editor.timeoutMs;
  QDBusPendingCall pending =
      editor.connection.asyncCall(MakeCall(editor, path, interface, member, args), timeoutMs);
  if (!WaitForReply(pending)) {
    if (givenUp) Watch(pending, givenUp);
    throw Failure(err::kServerUnavailable, host::kGivenUpText);
  }
  const QDBusMessage reply = pending.reply();
  if (reply.type() == QDBusMessage::ReplyMessage) return reply;
  throw ReplyFailure(editor, reply, timeoutMs);
}

Failure ReplyFailure(const EditorAddress& editor, const QDBusMessage& reply, int timeoutMs) {
  if (reply.type() == QDBusMessage::ErrorMessage) return Translate(editor, reply, timeoutMs);
  return Failure::EditorUnavailable();
}

void SendToEditor(const EditorAddress& editor, const char* path, const char* interface,
                  const char* member, const QVariantList& args) {
  if (!QCoreApplication::instance() || !editor.connection.isConnected()) return;
  editor.connection.send(MakeCall(editor, path, interface, member, args));
}

void SendToEditorAnswered(const EditorAddress& editor, const char* path, const char* interface,
                          const char* member, const QVariantList& args,
                          std::function<void(bool replied)> answered) {
  if (!QCoreApplication::instance() || !editor.connection.isConnected()) {
    answered(false);
    return;
  }
  // However long the editor sleeps: the answer, or the daemon's word that
  // it has gone, comes some time.
  Watch(editor.connection.asyncCall(MakeCall(editor, path, interface, member, args),
                                    std::numeric_limits<int>::max()),
        std::move(answered));
}

QVariant ReplyValue(const QDBusMessage& reply, const char* signature) {
  if (reply.signature() != QLatin1String(signature) || reply.arguments().size() != 1) {
    throw Failure::AutomationError("the editor answered '" + reply.signature().toStdString() +
                                   "' where '" + signature + "' was expected");
  }
  return reply.arguments().constFirst();
}

void ExpectEmptyReply(const QDBusMessage& reply) {
  if (!reply.arguments().isEmpty()) {
    throw Failure::AutomationError("the editor answered '" + reply.signature().toStdString() +
                                   "' where nothing was expected");
  }
}

}  // namespace quorvane::platform
