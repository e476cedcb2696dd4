#pragma once
// PostalBarcodeData: the state and logic of an address block's postal barcode member apart
// from its text, geometry and archive: the merged ZIP, country and street, the postal kind and
// its placeholder label, the Intelligent Mail tracking fields with the per-piece serial number,
// the cached Intelligent Mail and Canada Post bars, the size of the bars' box and their drawing.
// The member (a design object) owns one by value and forwards its merges, resets, advances,
// size requests and drawing to it. Lengths are points, y growing downward.
//
// The Intelligent Mail settings come from a source function read afresh whenever the tracking
// fields are rebuilt (by default the settings' defaults); the default country is a code.

#include "CDDString.h"
#include "OneCodeSettings.h"
#include "OneCodeTracking.h"

#include <QByteArray>
#include <QRectF>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

namespace lw {

// Kinds of postal bars.
enum barcodeType : int {
    BarcodeTypeNone = 0,
    BarcodeTypeUSA = 1, // POSTNET, or Intelligent Mail when the member's flag is set
    BarcodeTypeRM4SCC = 2,
    BarcodeTypeCPC = 3,
};

// Where the bars stand.
enum barcodeLocation : int {
    BarcodeLocationAbove = 0,
    BarcodeLocationBelow = 1,
    BarcodeLocationSeparate = 2,
};

// POSTNET bars of a text: 5 per digit + 7, or 0 when there is no digit.
int calcBarcodeWidth(const CDDString &text);
// RM4SCC bars of a text: 4 per digit or letter + 6, or 0 when there is none.
int calc_RM4SCC_BarcodeWidth(const CDDString &text);

class PostalBarcodeData
{
public:
    using SettingsSource = std::function<OneCodeSettings()>;

    // What the member shows.
    enum class Appearance { Nothing, Label, Bars };

    // The box the member takes: the bars' box, or the label's own size when `useLabel` is set.
    struct Extent {
        bool useLabel = true;
        QSizeF size;
    };

    struct DrawResult {
        Appearance appearance = Appearance::Nothing;
        QSizeF barsSize; // when bars were drawn
    };

    // Text categories the member takes from a merge.
    static constexpr int kCategoryStreet = 5;
    static constexpr int kCategoryZip = 15;
    static constexpr int kCategoryCountry = 16;

    // Box of the Intelligent Mail bars: 65 bars and one pitch either side, bars 2 points from
    // the top and bottom.
    static constexpr double kOneCodeBoxWidth = 67 * 3.2;
    static constexpr double kOneCodeBoxHeight = 11.88 + 4;
    static constexpr double kPostnetBoxHeight = 13;
    static constexpr double kRm4sccBoxHeight = 18.26;
    static constexpr double kCpcBoxHeight = 14.62;

    PostalBarcodeData();

    void setSettingsSource(SettingsSource source);
    void setDefaultCountry(const QString &code) { m_defaultCountry = code; }
    OneCodeSettings settings() const;

    // A merged value (the member has already checked the role): ZIP (15), country (16) or
    // street (5); other categories store nothing. Rebuilds the Intelligent Mail fields when
    // the flag is set.
    void setMergedValue(int category, const QString &value);
    const CDDString &zipText() const { return m_zipText; }
    const CDDString &countryText() const { return m_countryText; }
    const CDDString &streetText() const { return m_streetText; }

    int getBarcodeType() const { return m_type; }
    // Stores the type (dropping cached bars when it changes) and sets the label.
    void setBarcodeType(int type);
    bool isUSAOneCodeBarcodeType() const { return m_isIntelligentMail; }
    void setUSAOneCodeBarcodeType(bool on) { m_isIntelligentMail = on; }
    // The code of the merged country, or the default country when it names none.
    CDDString getCountryCode() const;
    // 1 for "us", 2 for "uk", 3 for "ca", else 0.
    static int barcodeTypeForCountryCode(const QString &code);
    // The type an address format gives: 0 without a country part, 1 for a custom format, else
    // by the country part's name.
    static int barcodeTypeForFormat(bool hasCountryPart, bool isCustomFormat,
                                    const QString &countryPartName);

    int GetLocation() const { return m_location; }
    void SetLocation(int location) { m_location = location; }
    bool IsAddressPanelMember() const;
    double GetPaddedTopSizeY() const;
    double GetPaddedBottomSizeY() const;
    // Shown only for a recipient's field that is not hidden and has a postal kind.
    bool isEnabled(int fieldMode, bool isRecipient) const;

    // The label's strings-table key ("vm") and its text.
    const QString &labelKey() const { return m_labelKey; }
    QString labelText() const;

    // Serial numbers of a print run.
    void Reset();
    void SetValue(int n);
    void Update_OneCode_Data();
    void UpdateSerialNumber();
    bool Check_OneCode_Data() const;
    const OneCodeTracking &tracking() const { return m_tracking; }

    // Cached bars: 65 letters (Intelligent Mail) or the Canada Post bar values.
    void InvalidateCodeBars();
    void CacheCodeBars();
    void Cache_OneCode_CodeBars();
    void Cache_CPC_CodeBars();
    const QByteArray &codeBars() const { return m_codeBars; }
    int codeBarCount() const { return int(m_codeBars.size()); }

    // The size the member takes (ExpandByText), filling the cache where the kind needs it.
    Extent extent();
    // The new origin x that keeps the anchored edge in place when the width changes
    // (alignment 0 left, 1 centre, 2 right).
    static double alignedOriginX(double originX, double oldWidth, double newWidth, int alignment);

    // What Draw shows, drawing the bars when there are any with the box at `origin`; the
    // caller draws the label when the answer says so.
    DrawResult draw(QPainter &painter, QPointF origin, bool forOutput);
    Appearance appearance(bool forOutput);
    // The box of the widest bars the kind draws for a contact's postcode (a ZIP+4 code, a UK
    // postcode of seven characters): what an address block must leave room for. Empty for no
    // kind.
    QSizeF widestBars() const;
    // The bars' ink within their box: left and top, the box's padding (the bars start one
    // pitch in, 2 points below the top and end 2 points above the bottom).
    QRectF inkOf(const QRectF &box) const;

private:
    void setLabelKey(const QString &key) { m_labelKey = key; }

    SettingsSource m_settingsSource;
    QString m_defaultCountry;
    int m_location = BarcodeLocationBelow;
    bool m_isIntelligentMail = false;
    QString m_labelKey;
    CDDString m_zipText;
    CDDString m_countryText;
    CDDString m_streetText;
    int m_type = BarcodeTypeNone;
    QByteArray m_codeBars;
    OneCodeTracking m_tracking;
};

} // namespace lw
