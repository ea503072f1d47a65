#include "platform/com/via_reads.h"

#include <oleauto.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "host/call_wait.h"
#include "platform/com/dispatch.h"

namespace quorvane::platform::com {
namespace {

using host::ViaMember;

const char* ComName(ViaMember member) {
  switch (member) {
    case ViaMember::kStartLayer:
      return "StartLayer";
    case ViaMember::kEndLayer:
      return "EndLayer";
    case ViaMember::kPositionX:
      return "PositionX";
    case ViaMember::kPositionY:
      return "PositionY";
    case ViaMember::kDrillSize:
      return "DrillSize";
    case ViaMember::kName:
      return "Name";
  }
  return "";
}

host::ViaValue ConvertedValueOf(const VARIANT& v, ViaMember member) {
  host::ViaValue value;
  switch (member) {
    case ViaMember::kStartLayer:
    case ViaMember::kEndLayer:
      value.layer = ToInt32(v);
      break;
    case ViaMember::kPositionX:
    case ViaMember::kPositionY:
    case ViaMember::kDrillSize:
      value.number = ToDouble(v);
      break;
    case ViaMember::kName:
      value.text = ToString(v);
      break;
  }
  return value;
}

host::ViaValue ValueOf(const VARIANT& v, ViaMember member) {
  try {
    return ConvertedValueOf(v, member);
  } catch (const Failure& f) {
    if (f.number() != err::kTypeMismatch) throw;
    throw MismatchOf(v, ComName(member));
  }
}

struct Answer {
  std::size_t via = 0;
  host::ViaValue value;
  std::optional<Failure> failure;
};

}  // namespace

// Shared with the pool's jobs, which may outlive the reading.
struct InFlightReads::Inbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Answer> answers;
  std::size_t releasing = 0;
};

InFlightReads::InFlightReads(Session& session, host::ViaReadPlan& plan)
    : session_(session), plan_(plan), inbox_(std::make_shared<Inbox>()) {}

InFlightReads::~InFlightReads() { Drain(); }

void InFlightReads::Submit(IDispatch* proxy, std::size_t via, ViaMember member) {
  const auto deadline = Clock::now() + session_.timeouts().ordinary;
  inFlight_.emplace_back(via, deadline);
  std::optional<DISPID>& id = ids_[static_cast<std::size_t>(member)];
  if (!id) {
    // Looked up once, on the editor thread that keeps the names.
    const char* name = ComName(member);
    try {
      id = session_.Run(session_.timeouts().ordinary, [proxy, name](DispIdCache& ids) {
        return ids.Find(*proxy, Kind::Via, name);
      });
    } catch (...) {
      Answer failed;
      failed.via = via;
      failed.failure = CurrentFailure();
      std::lock_guard lock(inbox_->mutex);
      inbox_->answers.push_back(std::move(failed));
      return;
    }
  }
  // The call holds a reference of its own: a reading given up on may give
  // the batch back while a call the editor never answered still uses it.
  proxy->AddRef();
  session_.pool().Post([inbox = inbox_, proxy, dispid = *id, member, via] {
    Answer answer;
    answer.via = via;
    try {
      Variant result;
      Invoke(*proxy, dispid, kGet, {}, result.get());
      answer.value = ValueOf(*result, member);
    } catch (...) {
      answer.failure = CurrentFailure();
    }
    proxy->Release();
    {
      std::lock_guard lock(inbox->mutex);
      inbox->answers.push_back(std::move(answer));
    }
    inbox->changed.notify_all();
  });
}

bool InFlightReads::ReadBatch(const std::vector<IDispatch*>& proxies, std::size_t first) {
  std::size_t next = 0;
  auto proxyOf = [&](std::size_t via) { return proxies[via - first]; };
  auto startNextVia = [&] {
    while (next < proxies.size()) {
      const std::size_t via = first + next++;
      if (const std::optional<ViaMember> member = plan_.Next(via)) {
        Submit(proxyOf(via), via, *member);
        return;
      }
    }
  };
  for (unsigned k = 0; k < session_.pool().size(); ++k) startNextVia();

  while (!inFlight_.empty()) {
    Answer answer;
    {
      std::unique_lock lock(inbox_->mutex);
      const auto deadline =
          std::min_element(inFlight_.begin(), inFlight_.end(),
                           [](const auto& a, const auto& b) { return a.second < b.second; });
      // In slices, so that a Cancel or a stop signal gives the call that has
      // waited longest up (host::GiveUpScope) long before its time is up.
      const auto started = deadline->second - session_.timeouts().ordinary;
      bool answered = false;
      bool givenUp = false;
      for (;;) {
        const auto slice = std::min<Clock::time_point>(deadline->second,
                                                       Clock::now() + host::GiveUpScope::kPollMs);
        if (inbox_->changed.wait_until(lock, slice, [&] { return !inbox_->answers.empty(); })) {
          answered = true;
          break;
        }
        if (Clock::now() >= deadline->second) break;
        lock.unlock();
        givenUp = host::GiveUpWaiting(Clock::now() - started);
        lock.lock();
        if (givenUp && inbox_->answers.empty()) break;
        givenUp = false;
      }
      if (!answered) {
        // The call that has waited longest took too long, or was given up:
        // the session is over, whatever the others do.
        answer.via = deadline->first;
        answer.failure = givenUp ? Failure(err::kServerUnavailable, host::kGivenUpText)
                                 : Failure::EditorTimedOut(session_.timeouts().ordinary.count());
      } else {
        answer = std::move(inbox_->answers.front());
        inbox_->answers.pop_front();
      }
    }
    inFlight_.erase(std::find_if(inFlight_.begin(), inFlight_.end(),
                                 [&](const auto& f) { return f.first == answer.via; }));
    if (answer.failure) {
      if (answer.failure->number() == err::kServerUnavailable) session_.MarkBroken();
      if (plan_.Failed(answer.via, *answer.failure)) return false;
    } else {
      plan_.Answered(answer.via, std::move(answer.value));
    }
    if (const std::optional<ViaMember> again = plan_.Next(answer.via)) {
      Submit(proxyOf(answer.via), answer.via, *again);
    } else {
      startNextVia();
    }
  }
  return true;
}

void InFlightReads::Release(std::vector<IDispatch*> proxies) {
  {
    std::lock_guard lock(inbox_->mutex);
    inbox_->releasing += proxies.size();
  }
  for (IDispatch* proxy : proxies) {
    session_.pool().Post([inbox = inbox_, proxy] {
      proxy->Release();
      {
        std::lock_guard lock(inbox->mutex);
        --inbox->releasing;
      }
      inbox->changed.notify_all();
    });
  }
}

void InFlightReads::Finish() { Drain(); }

void InFlightReads::Drain() noexcept {
  if (session_.broken()) return;  // a stuck call may hold its thread forever
  const auto deadline = Clock::now() + session_.timeouts().ordinary;
  std::unique_lock lock(inbox_->mutex);
  const bool done = inbox_->changed.wait_until(lock, deadline, [&] {
    for (const Answer& a : inbox_->answers) {
      const auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                                   [&](const auto& f) { return f.first == a.via; });
      if (it != inFlight_.end()) inFlight_.erase(it);
    }
    inbox_->answers.clear();
    return inFlight_.empty() && inbox_->releasing == 0;
  });
  if (!done) session_.MarkBroken();
}

}  // namespace quorvane::platform::com
