#pragma once
// The value of the text attribute "FTTextList": one list of a text. Every item marker of the
// list refers to the same list object, so this is a handle: copies share the object (a change of
// its type is seen by all of them) and == compares identity. Main thread only.
//
// List types: 0 none, 1 numbered, 2 lettered (base 25, letters A to Y), 3 bullet, 4 dash.

#include <QMetaType>
#include <QString>

#include <memory>

namespace lw {

class TextListValue
{
public:
    enum ListType { None = 0, Numbered = 1, Lettered = 2, Bullet = 3, Dash = 4 };

    TextListValue(); // a new list of type None
    explicit TextListValue(int listType);

    int listType() const;
    void setListType(int type);

    // The marker text of item n (0-based): "\t1.\t", "\tA.\t", "\t\u2022\t", "\t-\t", or ""
    // for type None and unknown types.
    QString marker(int n) const;

    bool operator==(const TextListValue &o) const { return d == o.d; }
    bool operator!=(const TextListValue &o) const { return d != o.d; }

private:
    struct Data {
        int listType = None;
    };
    std::shared_ptr<Data> d;
};

} // namespace lw

Q_DECLARE_METATYPE(lw::TextListValue)
