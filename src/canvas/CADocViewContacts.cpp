// CADocView: contacts applied to the document. A contact chosen in a contacts view, or vCard
// data or a ".vcf" file dropped on the canvas, becomes the current person of the active role
// as one undo step "CHANGE_PERSON"; the role's address objects take the format of the
// person's country. Unreadable vCard data is refused with a message and changes nothing.
#include "CADocView.h"

#include "CADocument.h"
#include "CCDropHandler.h"
#include "CFTCoreView.h"
#include "Pasteboard.h"
#include "Strings.h"
#include "VCardCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>

namespace lw {

namespace {

const QStringList &vCardTypes()
{
    static const QStringList types{Pasteboard::kPersonsType, QStringLiteral("text/vcard"),
                                   QStringLiteral("text/x-vcard"),
                                   QStringLiteral("text/directory")};
    return types;
}

QString vCardType(const Pasteboard &board)
{
    for (const QString &type : vCardTypes()) {
        if (board.hasType(type)) {
            return type;
        }
    }
    return {};
}

// The first dropped path whose extension is exactly "vcf"; empty when none.
QString vCardFile(const Pasteboard &board)
{
    if (!board.hasFileNames()) {
        return {};
    }
    for (const QString &path : board.fileNames()) {
        if (QFileInfo(path).suffix() == QLatin1String("vcf")) {
            return path;
        }
    }
    return {};
}

constexpr qint64 kMaxVCardFileBytes = 16 * 1024 * 1024;

} // namespace

CADocument *CADocView::contactsDocument() const
{
    return dynamic_cast<CADocument *>(document());
}

bool CADocView::activeToFrom() const
{
    const CADocument *doc = contactsDocument();
    if (!doc) {
        return true;
    }
    return doc->activeToFrom(coreView() ? coreView()->selection() : CFTComponent::ComponentList());
}

bool CADocView::changePersonWithPerson(const std::optional<Person> &person, bool toFrom)
{
    CADocument *doc = contactsDocument();
    if (!doc || !person) {
        return false;
    }
    doc->changeCurrentPerson(person, toFrom);
    selectionChanged();
    update();
    return true;
}

Qt::DropAction CADocView::dragOperationForDraggingInfo(const QMimeData *data,
                                                       const QPointF &widgetPoint)
{
    if (data && contactsDocument()) {
        const Pasteboard board(data);
        if (!vCardType(board).isEmpty() || !vCardFile(board).isEmpty()) {
            return Qt::CopyAction;
        }
    }
    return CCDocView::dragOperationForDraggingInfo(data, widgetPoint);
}

bool CADocView::concludeDragOperation(const QMimeData *data, const QPointF &widgetPoint)
{
    if (!data || !contactsDocument()) {
        return CCDocView::concludeDragOperation(data, widgetPoint);
    }
    const Pasteboard board(data);
    QByteArray cards;
    QString source;
    if (const QString type = vCardType(board); !type.isEmpty()) {
        cards = board.data(type);
        if (cards.isEmpty()) {
            return CCDocView::concludeDragOperation(data, widgetPoint);
        }
    } else if (const QString path = vCardFile(board); !path.isEmpty()) {
        source = QFileInfo(path).fileName();
        QFile file(path);
        if (file.size() > kMaxVCardFileBytes || !file.open(QIODevice::ReadOnly)) {
            refuseContact(source);
            return false;
        }
        cards = file.readAll();
    } else {
        return CCDocView::concludeDragOperation(data, widgetPoint);
    }
    const QList<Person> persons = VCardCodec::read(cards);
    if (persons.isEmpty()) {
        refuseContact(source);
        return false;
    }
    return changePersonWithPerson(persons.first(), activeToFrom());
}

void CADocView::refuseContact(const QString &source)
{
    if (!dropHandler()) {
        return;
    }
    const QString message = Strings::vm(QStringLiteral("The contact could not be read."));
    const QString reason =
        source.isEmpty()
            ? Strings::vm(QStringLiteral("The dropped data holds no readable vCard."))
            : Strings::vm(QStringLiteral("The file “%1” holds no readable vCard.")).arg(source);
    dropHandler()->refuseDrop(message, reason);
}

} // namespace lw
