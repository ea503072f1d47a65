#pragma once
// The editor's via collection through COM. Items() hands out one light
// object per via; the proxies behind them come from the editor's enumerator
// a batch at a time, and each batch is given back before the next is
// fetched, so that reading the vias in order keeps no more than one batch of
// proxies alive (under Wine every live proxy slows every call).

#include <oaidl.h>

#include <memory>

#include "host/automation.h"
#include "platform/com/session.h"

namespace quorvane::platform::com {

// How many vias one IEnumVARIANT::Next asks for: large enough that the
// enumeration costs little beside the six reads per via, small enough that
// few proxies are alive at a time.
inline constexpr unsigned long kViaBatch = 256;

// Takes over the reference to vias.
std::shared_ptr<host::ViaCollection> MakeViaCollection(std::shared_ptr<Session> session,
                                                       IDispatch* vias);

}  // namespace quorvane::platform::com
