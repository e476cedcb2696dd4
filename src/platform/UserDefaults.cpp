#include "UserDefaults.h"

#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace lw {

namespace {

// Long enough that dragging a slider bound to a setting does not write on every step.
constexpr int kAutosaveDelayMs = 250;

std::optional<qint64> integerFromReal(double v)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<qint64>(v);
}

std::optional<double> realFromString(const QString &s)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(s.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::optional<qint64> integerFromString(const QString &s)
{
    bool ok = false;
    const qint64 v = s.trimmed().toLongLong(&ok, 10);
    if (ok) {
        return v;
    }
    if (const auto r = realFromString(s)) {
        return integerFromReal(*r);
    }
    return std::nullopt;
}

std::optional<qint64> asInteger(const PropertyList &v)
{
    switch (v.type()) {
    case PropertyList::Type::Integer:
        return v.toInteger();
    case PropertyList::Type::Real:
        return integerFromReal(v.toReal());
    case PropertyList::Type::Boolean:
        return v.toBool() ? 1 : 0;
    case PropertyList::Type::String:
        return integerFromString(v.toString());
    default:
        return std::nullopt;
    }
}

std::optional<double> asReal(const PropertyList &v)
{
    switch (v.type()) {
    case PropertyList::Type::Real:
        return v.toReal();
    case PropertyList::Type::Integer:
        return static_cast<double>(v.toInteger());
    case PropertyList::Type::Boolean:
        return v.toBool() ? 1.0 : 0.0;
    case PropertyList::Type::String:
        return realFromString(v.toString());
    default:
        return std::nullopt;
    }
}

std::optional<bool> asBoolean(const PropertyList &v)
{
    switch (v.type()) {
    case PropertyList::Type::Boolean:
        return v.toBool();
    case PropertyList::Type::Integer:
        return v.toInteger() != 0;
    case PropertyList::Type::Real:
        return v.toReal() != 0.0;
    case PropertyList::Type::String: {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 ||
            s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (s.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0 ||
            s.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            return false;
        }
        if (const auto r = realFromString(s)) {
            return *r != 0.0;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> asString(const PropertyList &v)
{
    switch (v.type()) {
    case PropertyList::Type::String:
        return v.toString();
    case PropertyList::Type::Integer:
        return QString::number(v.toInteger());
    case PropertyList::Type::Real:
        return QString::number(v.toReal(), 'g', QLocale::FloatingPointShortest);
    case PropertyList::Type::Boolean:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return std::nullopt;
    }
}

// Writes `bytes` to `path` through a temporary file renamed into place.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create folder %1").arg(folder);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Flush first: QSaveFile::commit() does not report a failure to flush its buffer and
    // would rename a truncated file over the good one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("cannot write: %1").arg(qt_error_string(errno));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QMutex sharedMutex;
UserDefaults *sharedInstance = nullptr;

void destroyShared()
{
    QMutexLocker lock(&sharedMutex);
    delete sharedInstance; // saves pending changes
    sharedInstance = nullptr;
}

} // namespace

struct UserDefaults::Private {
    UserDefaults *q;
    QString path;
    PropertyList values = PropertyList::dictionary();
    PropertyList registered = PropertyList::dictionary();
    QTimer *autosave = nullptr; // a child, so it follows moveToThread
    bool dirty = false;
    // The file on disk could be neither read nor copied aside: writing would destroy it.
    bool saveBlocked = false;

    PropertyList effective(const QString &key) const
    {
        return values.contains(key) ? values.value(key) : registered.value(key);
    }

    void load();
    void markDirty();
    // Stores (or, for Null, removes) the user's value; answers whether it changed.
    bool storeUserValue(const QString &key, const PropertyList &value);
    void setAndNotify(const QString &key, const PropertyList &value);
    // The effective value, storing `fallback` when the key is missing everywhere (then Null).
    PropertyList valueOrStore(const QString &key, const PropertyList &fallback);
};

void UserDefaults::Private::load()
{
    values = PropertyList::dictionary();
    saveBlocked = false;
    QFile file(path);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("UserDefaults: cannot read %s (%s); starting with empty settings and not "
                 "writing over it",
                 qUtf8Printable(path), qUtf8Printable(file.errorString()));
        saveBlocked = true;
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.trimmed().isEmpty()) {
        return; // nothing worth keeping
    }
    QString error;
    const std::optional<PropertyList> read = PropertyList::fromData(bytes, &error);
    if (read && read->isDictionary()) {
        values = *read;
        return;
    }
    if (read) {
        error = QStringLiteral("the top level is not a dictionary");
    }
    const QString keptAs = path + QStringLiteral(".damaged");
    QString copyError;
    if (writeAtomically(keptAs, bytes, &copyError)) {
        qWarning("UserDefaults: %s is damaged (%s); kept a copy as %s and starting with empty "
                 "settings",
                 qUtf8Printable(path), qUtf8Printable(error), qUtf8Printable(keptAs));
    } else {
        qWarning("UserDefaults: %s is damaged (%s) and cannot be copied to %s (%s); starting "
                 "with empty settings and not writing over it",
                 qUtf8Printable(path), qUtf8Printable(error), qUtf8Printable(keptAs),
                 qUtf8Printable(copyError));
        saveBlocked = true;
    }
}

void UserDefaults::Private::markDirty()
{
    dirty = true;
    // The timer needs an event loop in this object's thread; without one the destructor or
    // an explicit save() writes the changes.
    if (QCoreApplication::instance() && QThread::currentThread() == q->thread() &&
        !autosave->isActive()) {
        autosave->start();
    }
}

bool UserDefaults::Private::storeUserValue(const QString &key, const PropertyList &value)
{
    if (value.isNull()) {
        if (!values.contains(key)) {
            return false;
        }
        values.remove(key);
    } else {
        if (values.contains(key) && values.value(key) == value) {
            return false;
        }
        values.insert(key, value);
    }
    markDirty();
    return true;
}

void UserDefaults::Private::setAndNotify(const QString &key, const PropertyList &value)
{
    const PropertyList before = effective(key);
    if (storeUserValue(key, value) && effective(key) != before) {
        emit q->changed(key);
    }
}

PropertyList UserDefaults::Private::valueOrStore(const QString &key, const PropertyList &fallback)
{
    PropertyList v = effective(key);
    if (v.isNull()) {
        storeUserValue(key, fallback);
    }
    return v;
}

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent), d(new Private{this, filePath})
{
    d->autosave = new QTimer(this);
    d->autosave->setSingleShot(true);
    d->autosave->setInterval(kAutosaveDelayMs);
    connect(d->autosave, &QTimer::timeout, this, [this] { save(); });
    d->load();
}

UserDefaults::~UserDefaults()
{
    if (d->dirty) {
        save();
    }
    delete d;
}

UserDefaults &UserDefaults::shared()
{
    QMutexLocker lock(&sharedMutex);
    if (!sharedInstance) {
        sharedInstance = new UserDefaults(Paths::defaultsFile());
        if (QCoreApplication *app = QCoreApplication::instance()) {
            sharedInstance->moveToThread(app->thread());
            qAddPostRoutine(destroyShared);
        }
        static const bool atExitRegistered = [] {
            // Without an application object the post routine never runs.
            std::atexit(destroyShared);
            return true;
        }();
        Q_UNUSED(atExitRegistered);
    }
    return *sharedInstance;
}

QString UserDefaults::filePath() const
{
    return d->path;
}

void UserDefaults::registerDefaults(const PropertyList &dictionary)
{
    if (!dictionary.isDictionary()) {
        qWarning("UserDefaults: registered defaults must be a dictionary");
        return;
    }
    QStringList changedKeys;
    for (const QString &key : dictionary.keys()) {
        const PropertyList before = d->effective(key);
        d->registered.insert(key, dictionary.value(key));
        if (d->effective(key) != before) {
            changedKeys.append(key);
        }
    }
    for (const QString &key : std::as_const(changedKeys)) {
        emit changed(key);
    }
}

PropertyList UserDefaults::object(const QString &key) const
{
    return d->effective(key);
}

bool UserDefaults::contains(const QString &key) const
{
    return d->values.contains(key);
}

void UserDefaults::setObject(const QString &key, const PropertyList &value)
{
    d->setAndNotify(key, value);
}

void UserDefaults::remove(const QString &key)
{
    d->setAndNotify(key, PropertyList());
}

QString UserDefaults::string(const QString &key, const QString &fallback)
{
    const PropertyList v = d->valueOrStore(key, PropertyList::string(fallback));
    return v.isNull() ? fallback : asString(v).value_or(fallback);
}

qint64 UserDefaults::integer(const QString &key, qint64 fallback)
{
    const PropertyList v = d->valueOrStore(key, PropertyList::integer(fallback));
    return v.isNull() ? fallback : asInteger(v).value_or(fallback);
}

double UserDefaults::real(const QString &key, double fallback)
{
    const PropertyList v = d->valueOrStore(key, PropertyList::real(fallback));
    return v.isNull() ? fallback : asReal(v).value_or(fallback);
}

bool UserDefaults::boolean(const QString &key, bool fallback)
{
    const PropertyList v = d->valueOrStore(key, PropertyList::boolean(fallback));
    return v.isNull() ? fallback : asBoolean(v).value_or(fallback);
}

QByteArray UserDefaults::data(const QString &key, const QByteArray &fallback)
{
    const PropertyList v = d->valueOrStore(key, PropertyList::data(fallback));
    return v.type() == PropertyList::Type::Data ? v.toData() : fallback;
}

PropertyList UserDefaults::array(const QString &key)
{
    const PropertyList v = d->effective(key);
    return v.isArray() ? v : PropertyList();
}

PropertyList UserDefaults::dictionary(const QString &key)
{
    const PropertyList v = d->effective(key);
    return v.isDictionary() ? v : PropertyList();
}

void UserDefaults::setString(const QString &key, const QString &v)
{
    setObject(key, PropertyList::string(v));
}

void UserDefaults::setInteger(const QString &key, qint64 v)
{
    setObject(key, PropertyList::integer(v));
}

void UserDefaults::setReal(const QString &key, double v)
{
    setObject(key, PropertyList::real(v));
}

void UserDefaults::setBoolean(const QString &key, bool v)
{
    setObject(key, PropertyList::boolean(v));
}

void UserDefaults::setData(const QString &key, const QByteArray &v)
{
    setObject(key, PropertyList::data(v));
}

bool UserDefaults::save()
{
    d->autosave->stop();
    if (d->saveBlocked) {
        qWarning("UserDefaults: not writing %s: its earlier contents could not be kept",
                 qUtf8Printable(d->path));
        return false;
    }
    QString error;
    if (!writeAtomically(d->path, d->values.toXml(), &error)) {
        qWarning("UserDefaults: cannot save %s: %s", qUtf8Printable(d->path),
                 qUtf8Printable(error));
        return false;
    }
    d->dirty = false;
    return true;
}

void UserDefaults::reload()
{
    d->autosave->stop();
    const PropertyList before = d->values;
    d->load();
    d->dirty = false;

    QStringList keys = before.keys();
    for (const QString &key : d->values.keys()) {
        if (!before.contains(key)) {
            keys.append(key);
        }
    }
    for (const QString &key : std::as_const(keys)) {
        const PropertyList old =
            before.contains(key) ? before.value(key) : d->registered.value(key);
        if (d->effective(key) != old) {
            emit changed(key);
        }
    }
}

bool UserDefaults::hasUnsavedChanges() const
{
    return d->dirty;
}

} // namespace lw
