#pragma once
// The user's settings: typed values kept as property-list values in one XML property list
// (Paths::defaultsFile()). Registered defaults answer keys the user never set; the typed
// accessors that take a default write it the first time they find the key missing, so the
// file shows every setting the program has used. Saves are atomic (QSaveFile).
//
// One shared instance (`shared()`), created on first use and saved when the application ends;
// tests may build their own on a file.
//
// Changes are saved a moment after they are made (many changes make one write) and when the
// object is destroyed. A file that cannot be read as a property list is copied aside as
// "<file>.damaged" with a warning, and the settings start empty; it is never overwritten
// unless that copy was made. `changed(key)` fires when the value `object(key)` answers
// changes; a typed getter storing its fallback does not fire it (nobody saw another value).
//
// Settings files written by earlier programs hold numbers and flags in neighbouring types,
// so the typed getters convert: integer <-> real (a real is truncated toward zero), a boolean
// as 0/1, a numeric string as its number; `boolean` also takes "YES"/"NO"/"TRUE"/"FALSE" in
// any case and numbers (non-zero is true); `string` takes integers and reals as their text
// and booleans as "1"/"0". A value that does not convert answers the fallback, unstored.
//
// Lives in the thread that created it (the GUI thread for `shared()`); use it from there.

#include "PropertyList.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace lw {

class UserDefaults : public QObject
{
    Q_OBJECT
public:
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    static UserDefaults &shared();

    QString filePath() const;

    // Defaults that answer keys missing from the user's values; never written to the file.
    void registerDefaults(const PropertyList &dictionary);

    // The user's value, else the registered default, else Null.
    PropertyList object(const QString &key) const;
    bool contains(const QString &key) const; // the user's own values only
    void setObject(const QString &key, const PropertyList &value); // Null removes
    void remove(const QString &key);

    // Typed access. The variants with `fallback` store the fallback when neither the user's
    // values nor the registered defaults hold the key ("write the default value the first time").
    QString string(const QString &key, const QString &fallback = {});
    qint64 integer(const QString &key, qint64 fallback = 0);
    double real(const QString &key, double fallback = 0.0);
    bool boolean(const QString &key, bool fallback = false);
    QByteArray data(const QString &key, const QByteArray &fallback = {});
    // Null when missing or of another type; never stored.
    PropertyList array(const QString &key);
    PropertyList dictionary(const QString &key);

    void setString(const QString &key, const QString &v);
    void setInteger(const QString &key, qint64 v);
    void setReal(const QString &key, double v);
    void setBoolean(const QString &key, bool v);
    void setData(const QString &key, const QByteArray &v);

    // Writes the file now; answers false (and keeps the old file) when writing fails.
    bool save();
    // Rereads the file, dropping unsaved changes.
    void reload();
    // True while changes wait for the next automatic save.
    bool hasUnsavedChanges() const;

signals:
    // Emitted after a key's stored value changed.
    void changed(const QString &key);

private:
    struct Private;
    Private *d;
};

} // namespace lw
