#pragma once
// Calling the editor over the session bus, for the bus client and for tools
// beside it (the test support's control client). Qt-facing; the product's
// logic sees only platform/dbus/editor.h.
//
// Every call goes to the unique bus name the editor had when it was found, so
// a restarted editor is never mistaken for the one attached before; every
// call has auto-start off and an explicit timeout.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>
#include <functional>

namespace quorvane {
class Failure;
}  // namespace quorvane

namespace quorvane::platform {

struct EditorAddress {
  QDBusConnection connection{QString()};
  QString owner;  // unique name, e.g. ":1.42"
  QString busId;  // the bus daemon's id: the owner's name is unique on it alone
  // For questions to the bus daemon, and calls that name no timeout.
  int timeoutMs = 5000;
};

// The editor's identity on the bus: the bus's id and the owner's unique name.
std::string EditorIdentity(const EditorAddress& editor);

// True when identity names a unique name on this editor's bus that the bus
// daemon no longer knows: a daemon never hands a unique name out twice, so
// that editor has ended. Anything else (a live name, a well-known one,
// another bus's, no answer) proves nothing and is false.
bool IdentityEnded(const EditorAddress& editor, const std::string& identity);

// The same proof from the session bus alone, for a process that holds no
// attach of that editor (the put back helper). True also when the session
// bus itself has gone: its daemon took every connection on it along, the
// editor's too. No answer, a live name or another bus's identity: false.
bool SessionBusIdentityEnded(const std::string& identity, int timeoutMs);

// Finds the running owner of the editor's well-known name by asking the bus
// daemon; never activates or starts anything. Throws Failure 429 when no
// editor owns the name (or there is no session bus), 5 when the process has
// no QCoreApplication.
EditorAddress FindEditor(int timeoutMs);

// One call that returns with its reply, at most timeoutMs (editor.timeoutMs
// when negative). The wait runs a local event loop that leaves user input
// queued, so a window stays painted while a long export runs, but nothing
// can be clicked into the middle of a run. An error reply is thrown as
// Failure: the editor's own failures with its number and text, a vanished
// editor as 462 "The remote server machine does not exist or is
// unavailable", an editor that does not answer in time as 462 "The editor
// did not answer within N ms", a call given up on (host::GiveUpScope) as
// 462 "The call to the editor was given up".
// givenUp, when set, hears later (as SendToEditorAnswered tells) how a call
// given up on ended after all, within its timeout.
QDBusMessage CallEditor(const EditorAddress& editor, const char* path, const char* interface,
                        const char* member, const QVariantList& args = {}, int timeoutMs = -1,
                        const std::function<void(bool replied)>& givenUp = {});

// The Failure an answer that is not a reply stands for, as CallEditor throws
// it; for callers that collect answers themselves.
Failure ReplyFailure(const EditorAddress& editor, const QDBusMessage& reply, int timeoutMs);

// Sends without waiting for any answer; failures are ignored.
void SendToEditor(const EditorAddress& editor, const char* path, const char* interface,
                  const char* member, const QVariantList& args);

// Sends without a time limit and tells answered, from the event loop of the
// calling thread, whether the editor replied (true) or failed the call.
void SendToEditorAnswered(const EditorAddress& editor, const char* path, const char* interface,
                          const char* member, const QVariantList& args,
                          std::function<void(bool replied)> answered);

// The only result of a reply, when the reply's signature is exactly the one
// given; otherwise Failure 440.
QVariant ReplyValue(const QDBusMessage& reply, const char* signature);
void ExpectEmptyReply(const QDBusMessage& reply);

}  // namespace quorvane::platform
