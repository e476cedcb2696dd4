#include "TextTagValue.h"

#include <atomic>

namespace lw {

namespace {

quint64 nextIdentity()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace

TextTagValue::TextTagValue() : m_identity(nextIdentity()) {}

TextTagValue::TextTagValue(int tag) : m_tag(tag), m_identity(nextIdentity()) {}

} // namespace lw
