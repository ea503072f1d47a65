#include "platform/dbus/editor.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QList>
#include <functional>
#include <utility>
#include <vector>

#include "host/busy_editor.h"
#include "host/call_wait.h"
#include "host/failure.h"
#include "platform/dbus/call.h"
#include "platform/dbus/protocol.h"
#include "platform/dbus/via_reads.h"

namespace quorvane::platform {
namespace {

bool IsLongMember(const char* member) {
  return qstrcmp(member, "DocumentExportASCII") == 0 ||
         qstrcmp(member, "DocumentImportNetList") == 0;
}

// The members that put the editor back as a run found it. On a broken
// session they are still sent, without waiting: a frozen editor that wakes
// up then finds itself unlocked and in its own unit.
bool RestoresEditor(const char* member) {
  return qstrcmp(member, "ApplicationUnlockserver") == 0 || qstrcmp(member, "DocumentSetUnit") == 0;
}

// What every object of one attach shares: where the editor is, whether the
// session is broken, and the handles that objects gave up, returned in
// batches so that dropping a large enumeration costs a few messages instead
// of one per via.
//
// The first 462 (gone, or no answer in time) breaks the session: every later
// call fails at once, so a frozen editor costs one timeout rather than one
// per via, and the next ConnectToLayout attaches afresh.
class Link {
 public:
  Link(EditorAddress editor, const host::CallTimeouts& timeouts, unsigned readsInFlight)
      : editor_(std::move(editor)), timeouts_(timeouts), readsInFlight_(readsInFlight) {}
  ~Link() { Flush(false); }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  QDBusMessage Call(const char* member, const QVariantList& args = {}) {
    const bool restores = RestoresEditor(member);
    if (broken_) {
      if (restores) Queue(member, args);
      throw Failure::EditorUnavailable();
    }
    if (restores) ++queued_->handed;
    try {
      QDBusMessage reply =
          CallEditor(editor_, dbus::kAutomationPath, dbus::kAutomationInterface, member, args,
                     TimeoutOf(member), restores ? Answered() : nullptr);
      if (restores) Answered()(true);
      return reply;
    } catch (const Failure& f) {
      if (f.number() == err::kServerUnavailable) broken_ = true;
      // Given up on, its answer comes later (see Answered); otherwise its
      // end is known now, or never.
      if (restores) {
        if (f.busy()) {
          --queued_->handed;  // turned away undone; the busy wait asks again
        } else if (f.description() == host::kGivenUpText) {
          queued_->unwaited = true;
        } else {
          queued_->failed = true;
        }
      }
      throw;
    }
  }

  // Reads the vias with calls in flight; one at a time when so set or when
  // the session is already broken (every read then fails at once anyway).
  // A via of another attach is read through its own members.
  void ReadVias(const QList<qulonglong>& handles, host::ViaReadPlan& plan) {
    if (ReadBusViasInFlight(editor_, handles, plan, readsInFlight_, timeouts_.normalMs)) {
      broken_ = true;
    }
  }
  bool ReadsOneAtATime() const { return broken_ || readsInFlight_ <= 1; }

  void Adopt() noexcept { ++live_; }

  // See host::Application::WhenQueuedCallsAnswered; on this thread's loop.
  void WhenQueuedAnswered(std::function<void()> done) {
    if (!queued_->unwaited || queued_->failed) return;
    if (queued_->AllAnswered()) return done();
    queued_->waiting.push_back(std::move(done));
  }

  std::string Identity() const { return EditorIdentity(editor_); }
  bool HasEnded(const std::string& identity) const { return IdentityEnded(editor_, identity); }

  void Drop(qulonglong handle) noexcept {
    --live_;
    try {
      dropped_.append(handle);
      // With the last object gone (a run has ended) the editor gets every
      // handle back before anyone can ask it how many it still holds.
      if (live_ == 0) {
        Flush(true);
      } else if (dropped_.size() >= kBatch) {
        Flush(false);
      }
    } catch (...) {
      // A handle not returned only costs the editor a little memory.
    }
  }

 private:
  static constexpr qsizetype kBatch = 1024;

  int TimeoutOf(const char* member) const {
    if (IsLongMember(member)) return timeouts_.longMs;
    if (qstrcmp(member, "ApplicationName") == 0) return timeouts_.livenessMs;
    return timeouts_.normalMs;
  }

  // Sent unwaited; the answers, when they come, are counted for
  // WhenQueuedAnswered.
  void Queue(const char* member, const QVariantList& args) {
    ++queued_->handed;
    queued_->unwaited = true;
    SendToEditorAnswered(editor_, dbus::kAutomationPath, dbus::kAutomationInterface, member, args,
                         Answered());
  }

  // Counts how one put back call ended.
  std::function<void(bool)> Answered() {
    return [queued = queued_](bool replied) {
      if (replied) {
        ++queued->answered;
      } else {
        queued->failed = true;
      }
      if (!queued->AllAnswered() || queued->failed) return;
      for (auto& done : std::exchange(queued->waiting, {})) done();
    };
  }

  void Flush(bool wait) noexcept {
    if (dropped_.isEmpty()) return;
    const QVariantList args{QVariant::fromValue(dropped_)};
    dropped_.clear();
    try {
      if (wait && !broken_) {
        CallEditor(editor_, dbus::kAutomationPath, dbus::kAutomationInterface, "Release", args,
                   timeouts_.livenessMs);
      } else {
        SendToEditor(editor_, dbus::kAutomationPath, dbus::kAutomationInterface, "Release", args);
      }
    } catch (...) {
    }
  }

  EditorAddress editor_;
  host::CallTimeouts timeouts_;
  unsigned readsInFlight_;
  bool broken_ = false;
  long live_ = 0;
  QList<qulonglong> dropped_;
  // Shared with the answers still to come, which may outlive this.
  struct Queued {
    int handed = 0;    // put back calls made
    int answered = 0;  // ... and replied to
    bool unwaited = false;
    bool failed = false;
    std::vector<std::function<void()>> waiting;
    bool AllAnswered() const { return answered == handed; }
  };
  std::shared_ptr<Queued> queued_ = std::make_shared<Queued>();
};

using LinkPtr = std::shared_ptr<Link>;

QVariant H(qulonglong handle) { return QVariant::fromValue(handle); }
QVariant N(std::int16_t value) { return QVariant::fromValue(static_cast<short>(value)); }
QVariant S(const std::string& text) { return QVariant::fromValue(QString::fromStdString(text)); }

std::string AsString(const QDBusMessage& reply) {
  return ReplyValue(reply, "s").toString().toStdString();
}
std::int32_t AsInt32(const QDBusMessage& reply) { return ReplyValue(reply, "i").toInt(); }
std::int16_t AsInt16(const QDBusMessage& reply) {
  return static_cast<std::int16_t>(ReplyValue(reply, "n").value<short>());
}
double AsDouble(const QDBusMessage& reply) { return ReplyValue(reply, "d").toDouble(); }
qulonglong AsHandle(const QDBusMessage& reply) { return ReplyValue(reply, "t").toULongLong(); }

// An object the editor handed out; gives its handle back when dropped.
class Remote {
 public:
  Remote(LinkPtr link, qulonglong handle) : link_(std::move(link)), handle_(handle) {
    link_->Adopt();
  }
  ~Remote() { link_->Drop(handle_); }
  Remote(const Remote&) = delete;
  Remote& operator=(const Remote&) = delete;

 protected:
  QDBusMessage Call(const char* member) { return link_->Call(member, {H(handle_)}); }
  QDBusMessage Call(const char* member, const QVariant& a) {
    return link_->Call(member, {H(handle_), a});
  }
  QDBusMessage Call(const char* member, const QVariant& a, const QVariant& b) {
    return link_->Call(member, {H(handle_), a, b});
  }
  const LinkPtr& link() const { return link_; }
  qulonglong handle() const { return handle_; }

 private:
  LinkPtr link_;
  qulonglong handle_;
};

class BusVia : public host::Via, Remote {
 public:
  using Remote::handle;
  using Remote::link;
  using Remote::Remote;
  std::string Name() override { return AsString(Call("ViaName")); }
  std::int32_t StartLayer() override { return AsInt32(Call("ViaStartLayer")); }
  std::int32_t EndLayer() override { return AsInt32(Call("ViaEndLayer")); }
  double DrillSize() override { return AsDouble(Call("ViaDrillSize")); }
  double PositionX() override { return AsDouble(Call("ViaPositionX")); }
  double PositionY() override { return AsDouble(Call("ViaPositionY")); }
};

class BusViaCollection : public host::ViaCollection, Remote {
 public:
  using Remote::Remote;
  std::int32_t Count() override { return AsInt32(Call("ViasCount")); }
  std::vector<std::shared_ptr<host::Via>> Items() override {
    const auto handles = qdbus_cast<QList<qulonglong>>(ReplyValue(Call("ViasItems"), "at"));
    std::vector<std::shared_ptr<host::Via>> items;
    items.reserve(static_cast<std::size_t>(handles.size()));
    for (qulonglong handle : handles) items.push_back(std::make_shared<BusVia>(link(), handle));
    return items;
  }
  void ReadVias(const std::vector<std::shared_ptr<host::Via>>& items,
                host::ViaReadPlan& plan) override {
    if (link()->ReadsOneAtATime()) return host::ReadViasInTurn(items, plan);
    QList<qulonglong> handles;
    handles.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& item : items) {
      const auto* via = dynamic_cast<const BusVia*>(item.get());
      if (!via || via->link() != link()) return host::ReadViasInTurn(items, plan);
      handles.append(via->handle());
    }
    link()->ReadVias(handles, plan);
  }
};

class BusDesign : public host::Design, Remote {
 public:
  using Remote::Remote;
  std::string FullName() override { return AsString(Call("DocumentFullName")); }
  std::string Name() override { return AsString(Call("DocumentName")); }
  std::int32_t ElectricalLayerCount() override {
    return AsInt32(Call("DocumentElectricalLayerCount"));
  }
  std::int16_t unit() override { return AsInt16(Call("DocumentUnit")); }
  void setUnit(std::int16_t code) override { ExpectEmptyReply(Call("DocumentSetUnit", N(code))); }
  std::shared_ptr<host::ViaCollection> Vias() override {
    return std::make_shared<BusViaCollection>(link(), AsHandle(Call("DocumentVias")));
  }
  std::string LayerName(std::int16_t n) override {
    return AsString(Call("DocumentLayerName", N(n)));
  }
  void ExportASCII(const std::string& path, std::int16_t flags) override {
    ExpectEmptyReply(Call("DocumentExportASCII", S(path), N(flags)));
  }
  void ImportNetList(const std::string& path) override {
    ExpectEmptyReply(Call("DocumentImportNetList", S(path)));
  }
};

class BusApplication : public host::Application {
 public:
  explicit BusApplication(LinkPtr link) : link_(std::move(link)) {}
  std::string Name() override { return AsString(link_->Call("ApplicationName")); }
  std::string GetConfigParamString(const std::string& section, const std::string& key,
                                   const std::string& fallback) override {
    return AsString(
        link_->Call("ApplicationGetConfigParamString", {S(section), S(key), S(fallback)}));
  }
  void lockserver() override { ExpectEmptyReply(link_->Call("ApplicationLockserver")); }
  void unlockserver() override { ExpectEmptyReply(link_->Call("ApplicationUnlockserver")); }
  std::shared_ptr<host::Design> ActiveDocument() override {
    return std::make_shared<BusDesign>(link_, AsHandle(link_->Call("ApplicationActiveDocument")));
  }
  std::string Identity() override { return link_->Identity(); }
  bool HasEnded(const std::string& identity) override { return link_->HasEnded(identity); }
  // The bus daemon delivers what was sent to the editor's name even after
  // the sender has gone.
  bool KeepsQueuedCalls() const override { return true; }
  void WhenQueuedCallsAnswered(std::function<void()> done) override {
    link_->WhenQueuedAnswered(std::move(done));
  }

 private:
  LinkPtr link_;
};

}  // namespace

std::shared_ptr<host::Application> AttachDbusEditor(const host::CallTimeouts& timeouts,
                                                    unsigned readsInFlight) {
  // Sending a list of handles needs its marshalling registered once.
  static const bool registered = [] {
    qDBusRegisterMetaType<QList<qulonglong>>();
    return true;
  }();
  (void)registered;
  return host::WaitWhileBusy(std::make_shared<BusApplication>(std::make_shared<Link>(
                                 FindEditor(timeouts.livenessMs), timeouts, readsInFlight)),
                             std::chrono::milliseconds(timeouts.busyMs));
}

}  // namespace quorvane::platform
