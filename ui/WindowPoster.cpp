/*
 * Makes a callable that queues each call to the receiver's event loop, even from the receiver's
 * own thread.
 */
#include "WindowPoster.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace tarvel {

JobPoster windowPoster(QObject& receiver) {
    return [target = &receiver](std::function<void()> call) {
        QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
    };
}

}  // namespace tarvel
