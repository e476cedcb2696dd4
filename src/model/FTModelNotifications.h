#pragma once
// The four notifications through which the model tells the document window that something it
// shows may have changed. Each function enqueues one notice on the default notification queue
// (NotificationQueue::shared()) with the window controller as sender, so the queue's default
// coalescing applies: a notice of the same name and sender still waiting absorbs the new one.
// The window controller observes all four with itself as sender. Main thread only.

#include "NotificationQueue.h"

#include <QString>

namespace lw {

class CFTComponent;

inline const QString kFTSelectionOfObjectsChanged = QStringLiteral("FTSelectionOfObjectsChanged");
inline const QString kFTDocViewBoundsMayBeChanged = QStringLiteral("FTDocViewBoundsMayBeChanged");
inline const QString kFTNextStepForCheckSpelling = QStringLiteral("FTNextStepForCheckSpelling");
inline const QString kFTMaybeChangeTextWrapping = QStringLiteral("FTMaybeChangeTextWrapping");
// User-info key of "FTNextStepForCheckSpelling": the checked object as a `void *` value.
inline const QString kFTCheckedKey = QStringLiteral("checked");

// `windowController` is an identity only (may be null). The model's callers pass ASAP or Now.
void postFTSelectionOfObjectsChanged(const void *windowController,
                                     NotificationQueue::PostingStyle style);
void postDocViewBoundsMayBeChanged(const void *windowController,
                                   NotificationQueue::PostingStyle style);
void postFTMaybeChangeTextWrapping(const void *windowController,
                                   NotificationQueue::PostingStyle style);
// Posted when idle, with {"checked": the object} as user info.
void postFTNextStepForCheckSpelling(const CFTComponent *checked, const void *windowController);

// The checked object of a "FTNextStepForCheckSpelling" notice; null when it carries none.
const CFTComponent *checkedComponentOfNotification(const Notification &notification);

} // namespace lw
