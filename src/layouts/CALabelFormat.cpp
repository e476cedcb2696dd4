#include "CALabelFormat.h"

#include "SizeGroups.h"

#include <algorithm>

namespace lw {

QString CALabelFormat::getSizeGroup()
{
    if (_sizeGroup.isNull()) {
        // Kept even when the size changes later: the group names what the label was made as.
        _sizeGroup = getSizeGroupNameForSize(std::max(_width, _height), std::min(_width, _height),
                                             _labelType);
    }
    return _sizeGroup;
}

void CALabelFormat::setSizeGroup(const QString &name)
{
    _sizeGroup = name;
}

void CALabelFormat::rotateFoldLines()
{
    _foldLines = lw::rotateFoldLines(_labelType, _foldLines);
}

void CALabelFormat::calculateNewFoldLinesWidth(float delta)
{
    _foldLines = lw::calculateNewFoldLinesWidth(_labelType, _foldLines, delta);
}

void CALabelFormat::calculateNewFoldLinesHeigth(float delta)
{
    _foldLines = lw::calculateNewFoldLinesHeigth(_labelType, _foldLines, delta);
}

} // namespace lw
