#pragma once
// CEncodeBars: the Canada Post 4-state bar code encoder. It takes a data string of up to 10
// comma-separated fields of up to 30 characters (field 1 the data content identifier, DCI),
// checks and normalises the fields of its DCI (1, 2, 11, 12, 39, 40, 41, 42, 53, 54), packs them
// into m-bit symbols, appends Reed-Solomon check symbols over GF(2^m) and expands every symbol
// into three bars: 0 full bar, 1 ascender, 2 descender, 3 tracker.
//
// One object per encoder setup; InitEncoder first, then any number of Encode4State calls (each
// starts afresh). The field tables and the generator polynomial belong to the object. Failures
// are error codes (below), kept as the last error and returned as negative 32-bit values.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lw {

class CEncodeBars
{
public:
    enum ErrorCode : std::uint32_t {
        NTooLarge = 0x8004FFFF,                // n above 256
        KInvalid = 0x80050000,                 // k not below n, or above 240
        MInvalid = 0x80050001,                 // m outside 1 to 8
        NotInitialized = 0x80050002,           // encoding before InitEncoder
        FieldTooLong = 0x80050004,             // a field longer than 30 characters
        TooManyFields = 0x80050005,            // more than 10 fields
        UnsupportedDci = 0x80050006,           // unsupported DCI below 64
        InvalidDci = 0x80050007,               // DCI not one or two digits, or 64 and above
        Dci40FewFields = 0x80050008,           // DCI 40 with fewer than 3 fields
        Dci40Subtype = 0x80050009,             // DCI 40 subtype not 1 to 16
        PostalCodeInvalid = 0x8005000A,        // postcode invalid
        Dci40ProductType = 0x8005000B,         // DCI 40 product type invalid
        Dci40CustomerInfo = 0x8005000C,        // DCI 40 customer information invalid
        SymbolTooLarge = 0x8005000D,           // a data symbol too large for m bits
        NumericInvalid = 0x80050013,           // numeric field invalid
        PostOfficeCodeInvalid = 0x80050014,    // post-office postcode invalid
        Dci40FieldCount = 0x80050016,          // DCI 40 field count wrong for the subtype
        Dci40NumberTooLarge = 0x80050017,      // DCI 40 number 128 or above
        Dci41FieldCount = 0x80050018,          // DCI 41/42 field count not 4
        Dci41Character = 0x80050019,           // DCI 41/42 character field invalid
        Dci41NumberTooLarge = 0x8005001A,      // DCI 41/42 number 256 or above
        Dci53FieldCount = 0x8005001B,          // DCI 53 field count not 5
        CountryCodeInvalid = 0x8005001C,       // country code invalid
        ForeignPostalCodeInvalid = 0x8005001D, // US or foreign postcode invalid
        ProductTypeInvalid = 0x8005001E,       // product type invalid
        Dci54FieldCount = 0x8005001F,          // DCI 54 field count not 3
        Dci01FieldCount = 0x80050020,          // DCI 1/11 field count not 4
        AddressLineInvalid = 0x80050021,       // civic number or unit invalid
        Dci02FieldCount = 0x80050022,          // DCI 2/12 field count not 6
        Dci39FieldCount = 0x80050023,          // DCI 39 field count not 3
        Dci39Kind = 0x80050024,                // DCI 39 kind invalid
        Dci39DataLonger20 = 0x80050025,        // DCI 39 data longer than 20
        Dci39DataLonger30 = 0x80050026,        // DCI 39 data longer than 30
        InvalidCharacter = 0x80050027,         // invalid character in a data field
        Dci40DataLonger11 = 0x80050028,        // DCI 40 data longer than 11
        Dci40DataLonger10 = 0x80050029,        // DCI 40 data longer than 10
        TooManyDataSymbols = 0x8005002A,       // the DCI's data symbols do not fit in k
    };

    CEncodeBars();
    ~CEncodeBars();
    CEncodeBars(const CEncodeBars &) = delete;
    CEncodeBars &operator=(const CEncodeBars &) = delete;

    // n symbols in all, k of them data, m bits per symbol: builds GF(2^m) and the generator
    // polynomial (x + a)(x + a^2)...(x + a^(n-k)). 1, or an error code.
    std::int32_t InitEncoder(unsigned n, unsigned k, unsigned m);
    // Verifies, compresses and encodes a data string. 1, or an error code.
    std::int32_t Encode4State(const std::string &data);
    // The bar count of the last successful encoding. 1.
    std::int32_t get_Number4StateBars(std::int16_t *count) const;
    // Writes the bars of the last successful encoding (get_Number4StateBars of them; a single 0
    // when there are none). 1, or an error code for a null array.
    std::int32_t Get4StateBars(std::uint8_t *bars) const;
    // The same bars as a vector (empty when there are none).
    std::vector<std::uint8_t> bars() const;

    std::uint32_t lastError() const { return m_lastError; }
    int dci() const { return m_dci; }
    int subtype() const { return m_subtype; }
    int fieldCount() const { return m_fieldCount; }
    // The normalised fields of the last data string.
    const std::string &postalCode() const { return m_postalCode; }
    // Civic number (4 characters) followed by the unit (5).
    const std::string &addressLine() const { return m_addressLine; }
    // Symbols of the last encoding, symbol 0 first (n of them).
    std::vector<std::uint8_t> symbols() const;
    // The generator polynomial's coefficients, constant term first.
    const std::vector<int> &generatorPolynomial() const { return m_generator; }

    // Field arithmetic of the current setup (0 before InitEncoder).
    int GMult(int a, int b) const;
    int GInv(int a) const;

private:
    void FinalConstruct();
    void FinalRelease();
    std::int32_t SetErrorInfo(std::uint32_t code);
    void clearFields();

    std::uint32_t VerifyDataString(const std::string &data);
    std::uint32_t Process_DCI01(const std::vector<std::string> &f);
    std::uint32_t Process_DCI02(const std::vector<std::string> &f);
    std::uint32_t Process_DCI39(const std::vector<std::string> &f);
    std::uint32_t Process_DCI40(const std::vector<std::string> &f);
    std::uint32_t Process_DCI41(const std::vector<std::string> &f);
    std::uint32_t Process_DCI53(const std::vector<std::string> &f);
    std::uint32_t Process_DCI54(const std::vector<std::string> &f);

    bool VerifyPostalCode(const std::string &text, std::string &out) const;
    bool VerifyAL(const std::string &civic, const std::string &unit);
    static bool VerifyNumerics(const std::string &text, std::size_t width, std::string &out);
    static bool VerifyProductType(const std::string &text, std::string &out);
    static bool VerifyProductType5(const std::string &text, std::string &out);
    static bool VerifyCustomerInformation(const std::string &text, std::string &out);
    bool VerifyPOCI(const std::string &text, std::string &out) const;
    static bool VerifyCountryCode(const std::string &text, std::string &out);
    static bool VerifyUSPC(const std::string &text, std::string &out);
    static bool VerifyForeignPC(const std::string &text, std::string &out);
    static bool IsSpaces(const std::string &text);
    // Country code in f[1] and a US or foreign postal code in f[2]; 0 or the error code.
    static std::uint32_t VerifyCountryAndPostcode(const std::vector<std::string> &f,
                                                  std::string &country, std::string &postcode);

    void CompressPC(const std::string &postcode, int firstSymbol);
    void CompressAL(int firstSymbol);
    void CompressCI(const std::string &productType, const std::string &customer, int firstSymbol);
    void CompressSI(const std::string &data, int firstSymbol);
    void CompressForeignOrUS(const std::string &countryCode, const std::string &postcode,
                             int firstSymbol);
    void writeWorkNumber(unsigned __int128 work, int firstSymbol, int count);

    void GenerateGF_Tables();
    void ComputeGenPoly();
    std::uint32_t EncodeData();

    std::uint32_t m_lastError = 0;
    std::int16_t m_barCount = 0;
    int m_fieldCount = 0;
    int m_dci = 0;
    int m_subtype = 0;
    int m_dataSymbols = 0;
    int m_extraByte = -1; // DCI 41 and 42: the number after the symbols

    std::string m_postalCode;
    std::string m_addressLine;

    std::array<std::uint8_t, 256> m_symbols{};
    unsigned m_n = 0;
    unsigned m_k = 0;
    unsigned m_m = 0;
    int m_fieldMax = 0; // 2^m - 1
    std::vector<int> m_antilog;
    std::vector<int> m_log;
    std::vector<int> m_generator;
};

} // namespace lw
