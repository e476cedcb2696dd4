#pragma once
// The value of the text attribute "FTTextTag": marks a run as a merge field with an integer tag
// (0 means no field). Like the platform object it stands for, each value made by a constructor
// is a distinct field: copies share its identity, and == compares identity, so two adjacent
// fields with equal tags stay separate runs. isEqualTo compares the tags. Immutable.

#include <QMetaType>

namespace lw {

class TextTagValue
{
public:
    TextTagValue(); // tag 0
    explicit TextTagValue(int tag);

    int tag() const { return m_tag; }
    quint64 identity() const { return m_identity; }

    bool isEqualTo(const TextTagValue &o) const { return m_tag == o.m_tag; }
    bool operator==(const TextTagValue &o) const { return m_identity == o.m_identity; }
    bool operator!=(const TextTagValue &o) const { return !(*this == o); }

private:
    int m_tag = 0;
    quint64 m_identity = 0;
};

} // namespace lw

Q_DECLARE_METATYPE(lw::TextTagValue)
