#pragma once
// Small facts about the document model that several layers need: the shape type that a shape
// file of the shape catalog creates, which document types turn their design-element artwork,
// and which archive versions store counter and data-file fields in their old form.

#include <QString>

namespace lw {

// The shape type (`compType` of the box field) named by a shape file: its file name without
// folder and extension ("Circle Sector.pdf" → 45). Unknown names give 1 (rectangle).
int componentTypeByFileName(const QString &path);

// Whether a design element's artwork is turned for a page of this size: for document types 7,
// 18, 20, 21 and 40 when the page is narrower than high, for 23 and 24 when it is wider.
bool designElementPathNeedRotation(double width, double height, int documentType);

// Archives written before this version ("Bundle Version") store counter and data-file fields
// in their old form.
inline constexpr int kFirstVersionWithNewCounterFileFields = 359;
inline bool oldVersionCounterFileFilde(int bundleVersion)
{
    return bundleVersion < kFirstVersionWithNewCounterFileFields;
}

} // namespace lw
