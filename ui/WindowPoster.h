#pragma once

#include "jobs/JobPoster.h"

class QObject;

namespace tarvel {

// The poster through which jobs hand their results to a window: each call is queued to
// `receiver`'s thread, after the events already waiting there, and dropped if `receiver` has gone
// by the time it would run. The runner that posts through it must go before `receiver` does (a
// member of it does), so that no worker posts to a receiver being destroyed.
JobPoster windowPoster(QObject& receiver);

}  // namespace tarvel
