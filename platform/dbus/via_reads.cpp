#include "platform/dbus/via_reads.h"

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dbus/protocol.h"

namespace quorvane::platform {
namespace {

using host::ViaMember;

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

host::ViaValue ValueOf(const QDBusMessage& reply, ViaMember member) {
  host::ViaValue v;
  switch (member) {
    case ViaMember::kStartLayer:
    case ViaMember::kEndLayer:
      v.layer = ReplyValue(reply, "i").toInt();
      break;
    case ViaMember::kPositionX:
    case ViaMember::kPositionY:
    case ViaMember::kDrillSize:
      v.number = ReplyValue(reply, "d").toDouble();
      break;
    case ViaMember::kName:
      v.text = ReplyValue(reply, "s").toString().toStdString();
      break;
  }
  return v;
}

// One call in flight and the via it belongs to.
struct Slot {
  std::size_t via = 0;
  ViaMember member = ViaMember::kStartLayer;
  std::uint64_t sent = 0;  // order of sending
  std::optional<QDBusPendingCall> pending;
};

class Reader {
 public:
  Reader(const EditorAddress& editor, const QList<qulonglong>& handles, host::ViaReadPlan& plan,
         unsigned window, int timeoutMs)
      : editor_(editor),
        handles_(handles),
        plan_(plan),
        slots_(window),
        timeoutMs_(timeoutMs),
        path_(QLatin1String(dbus::kAutomationPath)),
        interface_(QLatin1String(dbus::kAutomationInterface)) {
    for (std::size_t m = 0; m < members_.size(); ++m) {
      members_[m] = QLatin1String(BusMember(static_cast<ViaMember>(m)));
    }
  }

  bool Run() {
    for (Slot& slot : slots_) {
      if (!StartNextVia(slot)) break;
    }
    while (active_ > 0) {
      bool any = false;
      for (Slot& slot : slots_) {
        if (!slot.pending || !slot.pending->isFinished()) continue;
        any = true;
        if (!Take(slot)) {
          Abandon();
          return unavailable_;
        }
      }
      if (!any) Wait();
    }
    return unavailable_;
  }

 private:
  void Send(Slot& slot, std::size_t via, ViaMember member) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        editor_.owner, path_, interface_, members_[static_cast<std::size_t>(member)]);
    call.setAutoStartService(false);
    call << QVariant::fromValue(handles_[static_cast<qsizetype>(via)]);
    slot.via = via;
    slot.member = member;
    slot.sent = sent_++;
    slot.pending = editor_.connection.asyncCall(call, timeoutMs_);
    ++active_;
  }

  void Clear(Slot& slot) {
    slot.pending.reset();
    --active_;
  }

  // Gives the slot the first question of the next via that has one.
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

  // Hands the answer to the plan and refills the slot; false when the
  // reading is to end.
  bool Take(Slot& slot) {
    const QDBusMessage reply = slot.pending->reply();
    const std::size_t via = slot.via;
    const ViaMember member = slot.member;
    Clear(slot);
    std::optional<Failure> failure;
    host::ViaValue value;
    if (reply.type() == QDBusMessage::ReplyMessage) {
      try {
        value = ValueOf(reply, member);
      } catch (...) {
        failure = CurrentFailure();
      }
    } else {
      failure = ReplyFailure(editor_, reply, timeoutMs_);
    }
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

  // Until some answer is in; the window stays painted meanwhile, user input
  // waits, as for every call (CallEditor). One editor answers in the order
  // it was asked, so the oldest call is the one to wait for; whatever else
  // has come meanwhile is taken with it.
  void Wait() {
    Slot* oldest = nullptr;
    for (Slot& slot : slots_) {
      if (slot.pending && (!oldest || slot.sent < oldest->sent)) oldest = &slot;
    }
    if (!oldest) return;
    QDBusPendingCallWatcher watcher(*oldest->pending);
    bool woken = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop_, [this, &woken] {
      woken = true;
      loop_.quit();
    });
    if (!oldest->pending->isFinished()) loop_.exec(QEventLoop::ExcludeUserInputEvents);
    // QCoreApplication::exit ends every loop of the thread, this one too:
    // the answer still comes, without repaints.
    if (!woken) oldest->pending->waitForFinished();
  }

  void Abandon() {
    for (Slot& slot : slots_) {
      if (slot.pending) Clear(slot);
    }
  }

  const EditorAddress& editor_;
  const QList<qulonglong>& handles_;
  host::ViaReadPlan& plan_;
  std::vector<Slot> slots_;
  int timeoutMs_;
  QEventLoop loop_;
  QString path_;
  QString interface_;
  std::array<QString, 6> members_;
  std::size_t next_ = 0;
  std::size_t active_ = 0;
  std::uint64_t sent_ = 0;
  bool unavailable_ = false;
};

}  // namespace

bool ReadBusViasInFlight(const EditorAddress& editor, const QList<qulonglong>& handles,
                         host::ViaReadPlan& plan, unsigned window, int timeoutMs) {
  Reader reader(editor, handles, plan, window == 0 ? 1 : window, timeoutMs);
  return reader.Run();
}

}  // namespace quorvane::platform
