#include "CAddressFormatWrapper.h"

namespace lw {

std::shared_ptr<CAddressFormatWrapper>
CAddressFormatWrapper::addressFormatWithAddressFormat(const CAddressFormat *format)
{
    if (!format)
        return nullptr;
    std::unique_ptr<CAddressFormat> copy(format->clone());
    if (!copy)
        return nullptr;
    return std::make_shared<CAddressFormatWrapper>(std::move(copy));
}

} // namespace lw
