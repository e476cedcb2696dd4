/*
 * Gives the abstract host interface its defaulted destructor, defined out of line.
 */
#include "PageNavigatorHost.h"

namespace lw {

PageNavigatorHost::~PageNavigatorHost() = default;

} // namespace lw
