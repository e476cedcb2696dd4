#pragma once
// Shows a fraction held in the model (0 to 1) as a whole percentage ("25%") and stores a typed
// percentage as a fraction again; values outside 0 to 100 % are refused. Owned by its creator
// (or its QObject parent).

#include "CCNumberFormatter.h"

namespace lw {

class CCPercentFormatter : public CCNumberFormatter
{
    Q_OBJECT
public:
    explicit CCPercentFormatter(QObject *parent = nullptr);
};

} // namespace lw
