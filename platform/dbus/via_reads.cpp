#include "platform/dbus/via_reads.h"

#include <dbus/dbus.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/call_wait.h"
#include "host/failure.h"
#include "platform/dbus/protocol.h"

namespace quorvane::platform {
namespace {

using host::ViaMember;
using Clock = std::chrono::steady_clock;

// How long the window may go without a repaint while answers are awaited.
constexpr auto kPaintInterval = std::chrono::milliseconds(20);

const char* BusMember(ViaMember member) {
  switch (member) {
    case ViaMember::kStartLayer:
      return "ViaStartLayer";
    case ViaMember::kEndLayer:
      return "ViaEndLayer";
    case ViaMember::kPositionX:
      return "ViaPositionX";
    case ViaMember::kPositionY:
      return "ViaPositionY";
    case ViaMember::kDrillSize:
      return "ViaDrillSize";
    case ViaMember::kName:
      return "ViaName";
  }
  return "";
}

const char* SignatureOf(ViaMember member) {
  switch (member) {
    case ViaMember::kStartLayer:
    case ViaMember::kEndLayer:
      return "i";
    case ViaMember::kName:
      return "s";
    default:
      return "d";
  }
}

// The reading's own connection to the bus. Its calls go to the editor's
// unique name like every other call; closed with the reading, so an answer
// that comes after a reading gave up on it is never read by anyone.
class PrivateBus {
 public:
  PrivateBus() {
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (connection_) dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  }
  ~PrivateBus() {
    if (!connection_) return;
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  DBusConnection* get() const { return connection_; }

 private:
  DBusConnection* connection_ = nullptr;
};

struct MessageRef {
  explicit MessageRef(DBusMessage* m) : message(m) {}
  ~MessageRef() {
    if (message) dbus_message_unref(message);
  }
  MessageRef(const MessageRef&) = delete;
  MessageRef& operator=(const MessageRef&) = delete;
  DBusMessage* message;
};

// One call in flight and the via it belongs to.
struct Slot {
  bool active = false;
  std::size_t via = 0;
  ViaMember member = ViaMember::kStartLayer;
  dbus_uint32_t serial = 0;
  Clock::time_point deadline;
};

class Reader {
 public:
  Reader(const EditorAddress& editor, const QList<qulonglong>& handles, host::ViaReadPlan& plan,
         unsigned window, int timeoutMs)
      : editor_(editor),
        owner_(editor.owner.toStdString()),
        handles_(handles),
        plan_(plan),
        slots_(window),
        timeoutMs_(timeoutMs) {}

  bool Run() {
    if (!bus_.get()) {
      // No connection of its own: the first via meets the bus as gone.
      if (!handles_.isEmpty() && plan_.Next(0)) plan_.Failed(0, Failure::EditorUnavailable());
      unavailable_ = true;
      return true;
    }
    for (Slot& slot : slots_) {
      if (!StartNextVia(slot)) break;
    }
    lastPaint_ = Clock::now();
    while (active_ > 0) {
      if (!TakeAnswers()) return unavailable_;
      if (active_ == 0) break;
      if (!Wait()) return unavailable_;
    }
    return unavailable_;
  }

 private:
  void Send(Slot& slot, std::size_t via, ViaMember member) {
    DBusMessage* call = dbus_message_new_method_call(owner_.c_str(), dbus::kAutomationPath,
                                                     dbus::kAutomationInterface, BusMember(member));
    if (!call) throw Failure(err::kOutOfMemory, "Out of memory");
    MessageRef owned(call);
    dbus_message_set_auto_start(call, FALSE);
    const dbus_uint64_t handle = handles_[static_cast<qsizetype>(via)];
    dbus_uint32_t serial = 0;
    if (!dbus_message_append_args(call, DBUS_TYPE_UINT64, &handle, DBUS_TYPE_INVALID) ||
        !dbus_connection_send(bus_.get(), call, &serial)) {
      throw Failure(err::kOutOfMemory, "Out of memory");
    }
    slot = {true, via, member, serial, Clock::now() + std::chrono::milliseconds(timeoutMs_)};
    ++active_;
  }

  bool StartNextVia(Slot& slot) {
    while (next_ < static_cast<std::size_t>(handles_.size())) {
      const std::size_t via = next_++;
      if (const std::optional<ViaMember> member = plan_.Next(via)) {
        Send(slot, via, *member);
        return true;
      }
    }
    return false;
  }

  // Hands every answer already in to the plan; false when the reading ends.
  bool TakeAnswers() {
    while (DBusMessage* raw = dbus_connection_pop_message(bus_.get())) {
      MessageRef message(raw);
      const int type = dbus_message_get_type(raw);
      if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN && type != DBUS_MESSAGE_TYPE_ERROR) continue;
      const dbus_uint32_t serial = dbus_message_get_reply_serial(raw);
      for (Slot& slot : slots_) {
        if (slot.active && slot.serial == serial) {
          if (!Take(slot, raw)) return false;
          break;
        }
      }
    }
    return true;
  }

  std::optional<Failure> Read(DBusMessage* reply, ViaMember member, host::ViaValue& value) {
    if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
      const char* text = nullptr;
      if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID)) {
        text = "";
      }
      // The same translation as every other call's error answer.
      return ReplyFailure(
          editor_,
          QDBusMessage::createError(QString::fromUtf8(dbus_message_get_error_name(reply)),
                                    QString::fromUtf8(text)),
          timeoutMs_);
    }
    const char* want = SignatureOf(member);
    const char* got = dbus_message_get_signature(reply);
    if (std::strcmp(got, want) != 0) {
      return Failure::AutomationError(std::string("the editor answered '") + got + "' where '" +
                                      want + "' was expected");
    }
    if (member == ViaMember::kName) {
      const char* text = nullptr;
      dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
      value.text = text ? text : "";
    } else if (*want == 'i') {
      dbus_int32_t n = 0;
      dbus_message_get_args(reply, nullptr, DBUS_TYPE_INT32, &n, DBUS_TYPE_INVALID);
      value.layer = n;
    } else {
      double d = 0;
      dbus_message_get_args(reply, nullptr, DBUS_TYPE_DOUBLE, &d, DBUS_TYPE_INVALID);
      value.number = d;
    }
    return std::nullopt;
  }

  // The answer (or failure) of the slot's call to the plan, and the slot's
  // next call; false when the reading is to end.
  bool Take(Slot& slot, DBusMessage* reply) {
    host::ViaValue value;
    std::optional<Failure> failure;
    try {
      failure = reply ? Read(reply, slot.member, value) : NoAnswer();
    } catch (...) {
      failure = CurrentFailure();
    }
    slot.active = false;
    --active_;
    const std::size_t via = slot.via;
    if (failure) {
      if (failure->number() == err::kServerUnavailable) unavailable_ = true;
      if (plan_.Failed(via, *failure)) return false;
    } else {
      plan_.Answered(via, std::move(value));
    }
    if (const std::optional<ViaMember> again = plan_.Next(via)) {
      Send(slot, via, *again);
    } else {
      StartNextVia(slot);
    }
    return true;
  }

  // No answer within the time: gone or frozen, as the daemon tells.
  Failure NoAnswer() const {
    return ReplyFailure(
        editor_,
        QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoReply"), QString()),
        timeoutMs_);
  }

  // Until something comes in or the oldest call's time is up; the window is
  // repainted meanwhile, user input waits (as for every call, CallEditor).
  bool Wait() {
    Slot* oldest = nullptr;
    for (Slot& slot : slots_) {
      if (slot.active && (!oldest || slot.deadline < oldest->deadline)) oldest = &slot;
    }
    const auto now = Clock::now();
    if (now >= oldest->deadline) return Take(*oldest, nullptr);
    if (!dbus_connection_get_is_connected(bus_.get())) {
      unavailable_ = true;
      plan_.Failed(oldest->via, Failure::EditorUnavailable());
      return false;
    }
    // A Cancel or a stop signal while the editor is silent gives the oldest
    // call up (host::GiveUpScope), as every other call's wait does; asked
    // only once a call has waited a poll, never while answers flow.
    const auto waited = now - (oldest->deadline - std::chrono::milliseconds(timeoutMs_));
    if (waited >= host::GiveUpScope::kPollMs && host::GiveUpWaiting(waited)) {
      unavailable_ = true;
      plan_.Failed(oldest->via, Failure(err::kServerUnavailable, host::kGivenUpText));
      return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(oldest->deadline - now).count() + 1;
    const int waitMs = static_cast<int>(std::min<long long>(left, kPaintInterval.count()));
    dbus_connection_read_write(bus_.get(), waitMs);
    if (Clock::now() - lastPaint_ >= kPaintInterval && QCoreApplication::instance()) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      lastPaint_ = Clock::now();
    }
    return true;
  }

  const EditorAddress& editor_;
  std::string owner_;
  const QList<qulonglong>& handles_;
  host::ViaReadPlan& plan_;
  std::vector<Slot> slots_;
  int timeoutMs_;
  PrivateBus bus_;
  Clock::time_point lastPaint_;
  std::size_t next_ = 0;
  std::size_t active_ = 0;
  bool unavailable_ = false;
};

}  // namespace

bool ReadBusViasInFlight(const EditorAddress& editor, const QList<qulonglong>& handles,
                         host::ViaReadPlan& plan, unsigned window, int timeoutMs) {
  Reader reader(editor, handles, plan, window == 0 ? 1 : window, timeoutMs);
  return reader.Run();
}

}  // namespace quorvane::platform
