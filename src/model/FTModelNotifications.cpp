#include "FTModelNotifications.h"

#include "CFTComponent.h"

namespace lw {

namespace {

void enqueue(const QString &name, const void *windowController,
             NotificationQueue::PostingStyle style, const QVariantMap &userInfo = {})
{
    Notification n;
    n.name = name;
    n.sender = windowController;
    n.userInfo = userInfo;
    NotificationQueue::shared().enqueue(n, style);
}

} // namespace

void postFTSelectionOfObjectsChanged(const void *windowController,
                                     NotificationQueue::PostingStyle style)
{
    enqueue(kFTSelectionOfObjectsChanged, windowController, style);
}

void postDocViewBoundsMayBeChanged(const void *windowController,
                                   NotificationQueue::PostingStyle style)
{
    enqueue(kFTDocViewBoundsMayBeChanged, windowController, style);
}

void postFTMaybeChangeTextWrapping(const void *windowController,
                                   NotificationQueue::PostingStyle style)
{
    enqueue(kFTMaybeChangeTextWrapping, windowController, style);
}

void postFTNextStepForCheckSpelling(const CFTComponent *checked, const void *windowController)
{
    QVariantMap userInfo;
    userInfo.insert(kFTCheckedKey,
                    QVariant::fromValue(const_cast<void *>(static_cast<const void *>(checked))));
    enqueue(kFTNextStepForCheckSpelling, windowController,
            NotificationQueue::PostingStyle::WhenIdle, userInfo);
}

const CFTComponent *checkedComponentOfNotification(const Notification &notification)
{
    const QVariant value = notification.userInfo.value(kFTCheckedKey);
    if (value.typeId() != QMetaType::VoidStar) {
        return nullptr;
    }
    return static_cast<const CFTComponent *>(value.value<void *>());
}

} // namespace lw
