#pragma once
// The merge-field kinds (`textCategory`) and the labelled-value kinds (`addressType`) with
// every value the address code gives meaning. Documents, custom address formats and settings
// store them as plain integers, so they stay ints (see FTModelTypes.h); the application layer
// maps them to their stored keys.

#include "FTModelTypes.h"

namespace lw {

// textCategory values. -1 (textCategoryNone) and 128 (textCategoryPlainText) are in
// FTModelTypes.h.
inline constexpr textCategory textCategoryFullName = 1; // first and last name composed
inline constexpr textCategory textCategoryCompany = 2;
inline constexpr textCategory textCategoryReserved3 = 3;
inline constexpr textCategory textCategoryJobTitle = 4;
inline constexpr textCategory textCategoryStreet = 5;
inline constexpr textCategory textCategoryPlaceLine = 6; // city, state, ZIP, country composed
inline constexpr textCategory textCategoryPhone = 7;
inline constexpr textCategory textCategoryFax = 8;
inline constexpr textCategory textCategoryMobile = 9;
inline constexpr textCategory textCategoryEmail = 10;
inline constexpr textCategory textCategoryHomePage = 11;
inline constexpr textCategory textCategoryReserved12 = 12;
inline constexpr textCategory textCategoryCity = 13;
inline constexpr textCategory textCategoryState = 14;
inline constexpr textCategory textCategoryZIP = 15;
inline constexpr textCategory textCategoryCountry = 16;
inline constexpr textCategory textCategoryFirstName = 17;
inline constexpr textCategory textCategoryLastName = 18;
inline constexpr textCategory textCategoryPrefix = 19;
inline constexpr textCategory textCategoryDepartment = 20;
inline constexpr textCategory textCategoryCustom1 = 21;
inline constexpr textCategory textCategoryCustom2 = 22;
inline constexpr textCategory textCategoryCustom3 = 23;
inline constexpr textCategory textCategorySuffix = 24;
inline constexpr textCategory textCategoryCounter = 25;
inline constexpr textCategory textCategoryFileData = 26;
inline constexpr textCategory textCategoryIPhotoTitle = 27;
inline constexpr textCategory textCategoryCustom4 = 28; // to textCategoryCustom9 = 33
inline constexpr textCategory textCategoryCustom9 = 33;
inline constexpr textCategory textCategoryApertureTitle = 40;
inline constexpr textCategory textCategoryPhotosTitle = 41;
inline constexpr textCategory textCategoryAnniversary = 100;
inline constexpr textCategory textCategoryBirthday = 101;
inline constexpr textCategory textCategoryOtherDate = 102;
inline constexpr textCategory textCategoryPager = 103;
inline constexpr textCategory textCategoryAddress = 104;    // country part of a format
inline constexpr textCategory textCategoryFormatRoot = 105; // root of a template/custom format
inline constexpr textCategory textCategoryBarcode = 106;    // postal barcode
inline constexpr textCategory textCategoryNickName = 107;
inline constexpr textCategory textCategoryMiddleName = 108;
inline constexpr textCategory textCategoryMaidenName = 109;
inline constexpr textCategory textCategoryMotherName = 110; // related names 110 to 121, in
inline constexpr textCategory textCategoryFatherName = 111; // the order of the labels
inline constexpr textCategory textCategoryParentName = 112;
inline constexpr textCategory textCategorySisterName = 113;
inline constexpr textCategory textCategoryBrotherName = 114;
inline constexpr textCategory textCategoryChildName = 115;
inline constexpr textCategory textCategoryFriendName = 116;
inline constexpr textCategory textCategorySpouseName = 117;
inline constexpr textCategory textCategoryPartnerName = 118;
inline constexpr textCategory textCategoryAssistantName = 119;
inline constexpr textCategory textCategoryManagerName = 120;
inline constexpr textCategory textCategoryOtherName = 121;
inline constexpr textCategory textCategoryAIM = 122;
inline constexpr textCategory textCategoryJabber = 123;
inline constexpr textCategory textCategoryMSN = 124;
inline constexpr textCategory textCategoryICQ = 125;
inline constexpr textCategory textCategoryYahoo = 126;
inline constexpr textCategory textCategoryNote = 127;
inline constexpr textCategory textCategoryDateTime = 129; // smart fields 129 to 135
inline constexpr textCategory textCategoryReserved130 = 130;
inline constexpr textCategory textCategoryPageNumber = 131;
inline constexpr textCategory textCategoryPageCount = 132;
inline constexpr textCategory textCategoryPage = 133;
inline constexpr textCategory textCategoryNoKind = 134; // a list sorted by it keeps its order
inline constexpr textCategory textCategoryPersonalData = 135;

// addressType values: which labelled value of a contact is meant.
inline constexpr addressType addressTypePrimary = 0;
inline constexpr addressType addressTypeWork = 1;
inline constexpr addressType addressTypeHome = 2;
inline constexpr addressType addressTypeOther = 3;

} // namespace lw
