#pragma once
// CustomFormatStore: the user's custom address formats, the setting "CustomAddressFormat" (an
// array of descriptions {"FormatName", "Date", merge-field key -> {"Row", "Column"}}) of one
// `UserDefaults`. Every call rereads the setting; every change is written to disk at once. A
// format's name is free text and never becomes a path. The defaults must outlive the store.

#include "PropertyList.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lw {

class UserDefaults;

class CustomFormatStore
{
public:
    explicit CustomFormatStore(UserDefaults &defaults);

    // The stored descriptions; empty when the setting is missing or not a list.
    QList<PropertyList> formats() const;
    // The setting holds something that is not a list (it reads as empty and the next change
    // replaces it).
    bool isDamaged() const;
    QString nameAt(int index) const; // empty outside the list

    // `base` alone when no stored name begins with it, else `base` followed by one more than
    // the largest number read right after it in those names (0 for none).
    static QString nextUntitledName(const QList<PropertyList> &formats, const QString &base);

    // Appends {"FormatName": the next untitled name, "Date": now}; answers its index, -1 when
    // the settings could not be written.
    int add(const QString &base, const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Puts `description` in place of the entry at `index`; false outside the list or when the
    // settings could not be written.
    bool replace(int index, const PropertyList &description);
    // Removes the entry at `index` and answers the row to select then (the same index, the
    // last row when past the end, -1 when the list is empty or `index` is outside it).
    int remove(int index);

    // The reason the last change failed, empty after a success.
    QString lastError() const { return m_error; }

private:
    bool store(const QList<PropertyList> &formats);

    UserDefaults &m_defaults;
    QString m_error;
};

} // namespace lw
