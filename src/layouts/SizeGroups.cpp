#include "SizeGroups.h"

#include "FTDocumentTypes.h"
#include "LayoutValues.h"

#include <span>

namespace lw {

namespace {

// One class of sizes: the smallest shorter side of the class (millimetres) and, within the
// class, the aspect ratio longer / shorter that the group stands for.
struct SizeGroupEntry {
    int group;
    float boundMm;
    float ratio;
};

constexpr SizeGroupEntry kLabelGroups[] = {
    {1, 12.0f, 3.0f},    {2, 12.0f, 3.5f},    {3, 16.5f, 1.0f},    {3, 16.5f, 1.5f},
    {4, 16.5f, 2.0f},    {5, 16.5f, 2.5f},    {6, 16.5f, 3.0f},    {7, 16.5f, 4.0f},
    {11, 25.4f, 1.0f},   {11, 25.4f, 2.0f},   {12, 25.4f, 2.5f},   {13, 25.4f, 3.0f},
    {14, 25.4f, 3.5f},   {15, 25.4f, 4.0f},   {16, 33.0f, 1.2f},   {16, 33.0f, 1.5f},
    {17, 33.0f, 2.0f},   {18, 33.0f, 2.5f},   {19, 33.0f, 3.0f},   {21, 50.8f, 1.0f},
    {21, 50.8f, 1.75f},  {22, 50.8f, 2.0f},   {23, 50.8f, 3.0f},   {24, 66.0f, 0.7f},
    {24, 66.0f, 1.0f},   {25, 66.0f, 1.25f},  {29, 88.0f, 1.0f},   {29, 88.0f, 1.43f},
    {26, 120.0f, 0.5f},  {26, 120.0f, 0.75f}, {27, 120.0f, 1.6f},  {28, 180.0f, 0.6f},
    {28, 180.0f, 0.77f}, {30, 180.0f, 1.3f},  {30, 1000.0f, 1.0f},
};

constexpr SizeGroupEntry kEnvelopeGroups[] = {
    {51, 78.0f, 1.4f},  {52, 78.0f, 1.75f},  {53, 78.0f, 2.0f},     {54, 78.0f, 2.33f},
    {55, 99.0f, 0.8f},  {55, 99.0f, 1.0f},   {56, 99.0f, 1.28f},    {57, 99.0f, 1.5f},
    {58, 99.0f, 2.0f},  {59, 99.0f, 2.3f},   {60, 152.0f, 0.8f},    {60, 152.0f, 1.0f},
    {61, 152.0f, 1.4f}, {62, 152.0f, 1.55f}, {62, 10000.0f, 1.55f},
};

constexpr SizeGroupEntry kPostcardGroups[] = {
    {81, 78.0f, 1.4f},
    {81, 10000.0f, 1.55f},
};

std::span<const SizeGroupEntry> tableFor(documentType type)
{
    if (type == documentTypeEnvelope) {
        return kEnvelopeGroups;
    }
    if (type == documentTypePostcard) {
        return kPostcardGroups;
    }
    return kLabelGroups;
}

} // namespace

int getSizeGroupType(float first, float second, documentType type)
{
    const float a = toFloat(double(first) / 72.0 * 25.4);
    // The extra 0.1 mm lets a side equal to a bound count for that bound's class.
    const float b = toFloat(double(second) / 72.0 * 25.4 + 0.1);
    const float shorter = b > a ? a : b;
    const float longer = b > a ? b : a;
    const float q = toFloat(double(longer) / double(shorter));

    const std::span<const SizeGroupEntry> table = tableFor(type);
    const int n = int(table.size());
    int i = 0;
    while (i < n && table[i].boundMm < shorter) {
        ++i;
    }
    int j = i - 1;
    while (j >= 0 && table[j].ratio > q) {
        --j;
    }
    if (j < 0) {
        return table[i > 0 ? i - 1 : 0].group;
    }
    if (j + 1 < n && table[j + 1].ratio > q && (q - table[j].ratio) > (table[j + 1].ratio - q)) {
        return table[j + 1].group;
    }
    return table[j].group;
}

QString getSizeGroupNameForSize(float first, float second, documentType type)
{
    const int group = getSizeGroupType(first, second, type);
    if (group >= 1 && group <= 10) {
        return QStringLiteral("Return%1").arg(group);
    }
    if (group >= 11 && group <= 20) {
        return QStringLiteral("Mailing%1").arg(group - 10);
    }
    if (group >= 21 && group <= 50) {
        return QStringLiteral("Shipping%1").arg(group - 20);
    }
    if (group >= 51 && group <= 80) {
        return QStringLiteral("Envelope%1").arg(group - 50);
    }
    if (group == 81) {
        return QStringLiteral("Postcard1");
    }
    return {};
}

} // namespace lw
