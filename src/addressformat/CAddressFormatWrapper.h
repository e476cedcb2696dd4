#pragma once
// CAddressFormatWrapper: carries an address-format tree as one object through menus (QVariant),
// undo closures and bindings. It always owns its own clone of the tree it was made from and
// deletes it with itself; callers clone `addressFormat()` or use it while the wrapper lives.

#include "CAddressFormat.h"

#include <QMetaType>

#include <memory>

namespace lw {

class CAddressFormatWrapper
{
public:
    // A wrapper holding a clone of `format`; null for a null tree (or one that cannot clone).
    static std::shared_ptr<CAddressFormatWrapper>
    addressFormatWithAddressFormat(const CAddressFormat *format);

    explicit CAddressFormatWrapper(std::unique_ptr<CAddressFormat> format)
        : m_format(std::move(format))
    {
    }
    CAddressFormatWrapper(const CAddressFormatWrapper &) = delete;
    CAddressFormatWrapper &operator=(const CAddressFormatWrapper &) = delete;

    CAddressFormat *addressFormat() const { return m_format.get(); }

private:
    std::unique_ptr<CAddressFormat> m_format;
};

using CAddressFormatWrapperPtr = std::shared_ptr<CAddressFormatWrapper>;

} // namespace lw

Q_DECLARE_METATYPE(lw::CAddressFormatWrapperPtr)
