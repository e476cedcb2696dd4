// The Canada Post 4-state encoder against its own rules: the address recogniser, the DCI
// checks and their error codes, the compressions worked by hand, and the Reed-Solomon check
// symbols verified by an independent syndrome computation over GF(64).
#include "CEncodeBars.h"
#include "CanadaPostAddressInfo.h"

#include <gtest/gtest.h>

#include <array>

using namespace lw;

namespace {

// GF(64) from x^6 + x + 1, alpha = 2, written out separately from the encoder.
struct Gf64 {
    std::array<int, 64> exp{};
    std::array<int, 64> log{};
    Gf64()
    {
        int v = 1;
        for (int i = 0; i < 63; ++i) {
            exp[std::size_t(i)] = v;
            log[std::size_t(v)] = i;
            v <<= 1;
            if (v & 64) {
                v ^= 0x43;
            }
        }
    }
    int mul(int a, int b) const
    {
        if (a == 0 || b == 0) {
            return 0;
        }
        return exp[std::size_t((log[std::size_t(a)] + log[std::size_t(b)]) % 63)];
    }
    // The codeword as a polynomial (symbol 0 the highest power) evaluated at alpha^i.
    int syndrome(const std::vector<std::uint8_t> &symbols, int i) const
    {
        const int x = exp[std::size_t(i % 63)];
        int value = 0;
        for (std::uint8_t s : symbols) {
            value = mul(value, x) ^ s;
        }
        return value;
    }
};

std::int32_t signedCode(std::uint32_t code)
{
    return std::int32_t(code);
}

std::int32_t encodeCanadaPostEncoder(const std::string &data, unsigned n = 16, unsigned k = 12)
{
    CEncodeBars encoder;
    EXPECT_EQ(encoder.InitEncoder(n, k, 6), 1);
    return encoder.Encode4State(data);
}

} // namespace

TEST(CanadaPostEncoder, GeneratorPolynomialAndSetupErrors)
{
    CEncodeBars encoder;
    ASSERT_EQ(encoder.InitEncoder(16, 12, 6), 1);
    EXPECT_EQ(encoder.generatorPolynomial(), (std::vector<int>{48, 17, 29, 30, 1}));
    EXPECT_EQ(encoder.GMult(encoder.GInv(37), 37), 1);

    struct Case {
        unsigned n, k, m;
        std::uint32_t error;
    };
    const Case cases[] = {
        {257, 12, 6, CEncodeBars::NTooLarge}, {16, 16, 6, CEncodeBars::KInvalid},
        {256, 241, 8, CEncodeBars::KInvalid}, {16, 12, 0, CEncodeBars::MInvalid},
        {16, 12, 9, CEncodeBars::MInvalid},
    };
    for (const Case &c : cases) {
        CEncodeBars e;
        const std::int32_t result = e.InitEncoder(c.n, c.k, c.m);
        EXPECT_EQ(result, signedCode(c.error)) << c.n << " " << c.k << " " << c.m;
        EXPECT_LT(result, 0);
        EXPECT_EQ(e.lastError(), c.error);
    }
    CEncodeBars uninitialised;
    EXPECT_EQ(uninitialised.Encode4State("1,K1A0B1, 240,     "),
              signedCode(CEncodeBars::NotInitialized));
}

TEST(CanadaPostEncoder, RecognisesAddressLines)
{
    const std::string postcode = "K1A 0B1";
    const std::pair<const char *, const char *> cases[] = {
        {"24 Sussex Drive", "1,K1A 0B1, 240,     "},
        {"RR 5", "1,K1A 0B1,    ,R   5"},
        {"PO Box 1234", "1,K1A 0B1,    ,B1234"},
        {"po box 1234", "1,K1A 0B1,    ,B1234"},
        {"Box 1234", "1,K1A 0B1,    ,B1234"},
        {"P.O. Box 1234", "1,K1A 0B1"},
        {"PO Box", "1,K1A 0B1"},
        // More than three characters cannot be carried: passed on whole for the encoder to
        // refuse, never cut to another number.
        {"1234 Main St", "1,K1A 0B1,12340,     "},
        {"12345 Yonge St", "1,K1A 0B1,123450,     "},
        {"999 Rue X", "1,K1A 0B1,9990,     "},
        {"15 Main St Unit 3", "1,K1A 0B1, 150,    3"},
        {"24,Sussex\tDrive", "1,K1A 0B1, 240,     "},
        {"24 Sussex Drive\nUnit 5", "1,K1A 0B1, 240,     "},
        {"Main", "1,K1A 0B1"},
        {"Main Street", "1,K1A 0B1"},
        {"", "1,K1A 0B1"},
    };
    for (const auto &[street, expected] : cases) {
        EXPECT_EQ(recognizeAddressInfo(1, postcode, street), expected) << street;
    }
    EXPECT_EQ(rightShift("12345", 3), "345");
    EXPECT_EQ(rightShift("5", 4), "   5");
}

// A civic number is encoded as written or not at all.
TEST(CanadaPostEncoder, CivicNumbersTheFieldCannotCarryGiveNoBars)
{
    struct Case {
        const char *street;
        bool encodes;
    };
    const Case cases[] = {
        {"24 Sussex Drive", true}, {"999 Rue X", true},     {"7 Elm Road", true},
        {"1234 Main St", false},   {"12345 Yonge St", false}, {"0024 Main St", false},
        {"24A Main St", false},    {"1000 Rue X", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.street);
        CEncodeBars encoder;
        ASSERT_EQ(encoder.InitEncoder(16, 12, 6), 1);
        const int answer = encoder.Encode4State(recognizeAddressInfo(1, "K1A 0B1", c.street));
        EXPECT_EQ(answer == 1, c.encodes);
        if (!c.encodes) {
            EXPECT_EQ(encoder.lastError(), CEncodeBars::AddressLineInvalid);
            EXPECT_TRUE(encoder.bars().empty());
        }
    }
}

TEST(CanadaPostEncoder, SussexDriveEncodesToFiftyTwoBars)
{
    CEncodeBars encoder;
    ASSERT_EQ(encoder.InitEncoder(16, 12, 6), 1);
    ASSERT_EQ(encoder.Encode4State(recognizeAddressInfo(1, "K1A 0B1", "24 Sussex Drive")), 1);
    EXPECT_EQ(encoder.postalCode(), "K1A0B1");
    EXPECT_EQ(encoder.addressLine(), " 240     ");

    // Worked by hand: K1 A0 B1 -> 91, 0, 11 -> 5963787 = (22, 48, 0, 11) in base 64; the
    // address line 10 + 11*2 + 121*4 + 1331*(26 + 36*(38 + ... + 38^5)) in base 64.
    const std::vector<std::uint8_t> symbols = encoder.symbols();
    ASSERT_EQ(symbols.size(), 16u);
    const std::vector<std::uint8_t> data = {1, 22, 48, 0, 11, 56, 47, 29, 3, 22, 17, 10};
    EXPECT_EQ(std::vector<std::uint8_t>(symbols.begin(), symbols.begin() + 12), data);
    const Gf64 field;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(field.syndrome(symbols, i), 0) << "root alpha^" << i;
    }

    std::int16_t count = 0;
    encoder.get_Number4StateBars(&count);
    EXPECT_EQ(count, 52);
    std::vector<std::uint8_t> bars(std::size_t(count), 0xFF);
    ASSERT_EQ(encoder.Get4StateBars(bars.data()), 1);
    EXPECT_EQ(bars, encoder.bars());
    EXPECT_EQ(bars[0], 1);
    EXPECT_EQ(bars[1], 3);
    EXPECT_EQ(bars[50], 1);
    EXPECT_EQ(bars[51], 3);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(bars[2 + 3 * i] * 16 + bars[3 + 3 * i] * 4 + bars[4 + 3 * i], symbols[i]);
    }
}

TEST(CanadaPostEncoder, ChecksumCatchesEverySingleSymbolChange)
{
    CEncodeBars encoder;
    ASSERT_EQ(encoder.InitEncoder(16, 12, 6), 1);
    const Gf64 field;
    const char *const streets[] = {"RR 5", "PO Box 1234", "15 Main St Unit 3", "999 Rue X"};
    for (const char *street : streets) {
        SCOPED_TRACE(street);
        ASSERT_EQ(encoder.Encode4State(recognizeAddressInfo(1, "h0h 0h0", street)), 1);
        std::vector<std::uint8_t> symbols = encoder.symbols();
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(field.syndrome(symbols, i), 0);
        }
        symbols[3] ^= 1;
        EXPECT_NE(field.syndrome(symbols, 1), 0);
    }
}

TEST(CanadaPostEncoder, ErrorCodesForBadInput)
{
    const std::string tooLong(31, '1');
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"1,K1A 0B1", CEncodeBars::Dci01FieldCount},
        {"1,K1A,0B1, 240,     ", CEncodeBars::Dci01FieldCount}, // comma in the postcode
        {"1,K1A 0B1X, 240,     ", CEncodeBars::PostalCodeInvalid},
        {"1,K1A 0B, 240,     ", CEncodeBars::PostalCodeInvalid},
        {"1,1KA 0B1, 240,     ", CEncodeBars::PostalCodeInvalid},
        {"1,K1A 0B1,24A0,     ", CEncodeBars::AddressLineInvalid},
        {"1,K1A 0B1,    ,X   5", CEncodeBars::AddressLineInvalid},
        {"1,K1A 0B1, 249,    3", CEncodeBars::AddressLineInvalid},
        {"1,K1A 0B1,    ,     ", CEncodeBars::AddressLineInvalid},
        {"1,K1A 0B1,12345,     ", CEncodeBars::AddressLineInvalid},
        {"1," + tooLong, CEncodeBars::FieldTooLong},
        {"1,2,3,4,5,6,7,8,9,10,11", CEncodeBars::TooManyFields},
        {"7,K1A 0B1", CEncodeBars::UnsupportedDci},
        {"64,K1A 0B1", CEncodeBars::InvalidDci},
        {"123,K1A 0B1", CEncodeBars::InvalidDci},
        {"a,K1A 0B1", CEncodeBars::InvalidDci},
        {",K1A 0B1", CEncodeBars::InvalidDci},
        {"2,K1A 0B1, 240,     ,12", CEncodeBars::Dci02FieldCount},
        {"2,K1A 0B1, 240,     ,1024,1", CEncodeBars::ProductTypeInvalid},
        {"2,K1A 0B1, 240,     ,12,1234567890123456", CEncodeBars::NumericInvalid},
        {"39,A", CEncodeBars::Dci39FieldCount},
        {"39,,123", CEncodeBars::Dci39Kind},
        {"39,$,123", CEncodeBars::Dci39Kind},
        {"39,A,12a", CEncodeBars::InvalidCharacter},
        {"39,5," + std::string(21, 'A'), CEncodeBars::Dci39DataLonger20},
        {"39,3,1A1A1A", CEncodeBars::PostalCodeInvalid},
        {"40,1", CEncodeBars::Dci40FewFields},
        {"40,17,1", CEncodeBars::Dci40Subtype},
        {"40,0,1", CEncodeBars::Dci40Subtype},
        {"40,2,K1A0B1", CEncodeBars::Dci40FieldCount},
        {"40,1,K1A0B1,12,1", CEncodeBars::PostalCodeInvalid}, // subtype 1 needs an X postcode
        {"40,1,X1A0B1,64,1", CEncodeBars::Dci40ProductType},
        {"40,1,X1A0B1,12,12345678901", CEncodeBars::Dci40CustomerInfo},
        {"40,5,K1A0B1,128", CEncodeBars::Dci40NumberTooLarge},
        {"40,5,K1A,12", CEncodeBars::PostOfficeCodeInvalid},
        {"40,12,ABCDEFGHIJKL", CEncodeBars::Dci40DataLonger11},
        {"40,12,ABC$", CEncodeBars::InvalidCharacter},
        {"40,15,ABCDEFGHIJK", CEncodeBars::Dci40DataLonger10},
        {"41,K1A0B1,D", CEncodeBars::Dci41FieldCount},
        {"41,K1A0B1,DD,1", CEncodeBars::Dci41Character},
        {"42,K1A0B1,A,1", CEncodeBars::Dci41Character},
        {"41,K1A0B1,D,1234", CEncodeBars::NumericInvalid},
        {"41,K1A0B1,D,256", CEncodeBars::Dci41NumberTooLarge},
        {"53,US,12345,1", CEncodeBars::Dci53FieldCount},
        {"53,U$,12345,1,1", CEncodeBars::CountryCodeInvalid},
        {"53,USA,12345,1,1", CEncodeBars::CountryCodeInvalid},
        {"54,US,1234A", CEncodeBars::ForeignPostalCodeInvalid},
        {"54,FR,7500800000", CEncodeBars::ForeignPostalCodeInvalid},
        {"54,FR", CEncodeBars::Dci54FieldCount},
        // The address block's encoder carries 12 data symbols; DCI 2 needs 22.
        {"2,K1A 0B1, 240,     ,12,1", CEncodeBars::TooManyDataSymbols},
    };
    for (const auto &[data, error] : cases) {
        EXPECT_EQ(encodeCanadaPostEncoder(data), signedCode(error)) << data;
    }
}

TEST(CanadaPostEncoder, OtherDataContentIdentifiers)
{
    struct Case {
        std::string data;
        unsigned n;
        unsigned k;
        int bars;
    };
    const Case cases[] = {
        {"11,k1a 0b1, 150,    3", 16, 12, 52},
        {"41,K1A0B1,D,255", 16, 12, 56}, // the number follows the symbols as four bars
        {"42,K1A0B1,W,7", 16, 12, 56},
        {"54,US,12345", 16, 12, 52},
        {"54,fr,75008", 16, 12, 52},
        {"40,1,X1A0B1,12,1234567890", 16, 12, 52},
        {"40,3,K1A0B1,12345678901", 16, 12, 52},
        {"40,6,K1A0B1AB 12,127", 16, 12, 52},
        {"40,9,123456789012345678", 16, 12, 52},
        {"40,12,abc# 123", 16, 12, 52},
        {"40,16,Zz09 #", 16, 12, 52},
        {"2,K1A 0B1, 240,     ,1023,123456789012345", 28, 22, 88},
        {"12,K1A 0B1,    ,B1234,7,42", 28, 22, 88},
        {"39,A,123 456", 28, 22, 88},
        {"39,3,K1A0B1 rest", 28, 22, 88},
        {"39,7,ABC #9", 28, 22, 88},
        {"53,US,12345678901,1,1", 28, 22, 88},
        {"53,DE,D10115,0,0", 28, 22, 88},
    };
    const Gf64 field;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        CEncodeBars encoder;
        ASSERT_EQ(encoder.InitEncoder(c.n, c.k, 6), 1);
        ASSERT_EQ(encoder.Encode4State(c.data), 1) << std::hex << encoder.lastError();
        EXPECT_EQ(encoder.bars().size(), std::size_t(c.bars));
        const std::vector<std::uint8_t> symbols = encoder.symbols();
        for (unsigned i = 1; i <= c.n - c.k; ++i) {
            EXPECT_EQ(field.syndrome(symbols, int(i)), 0);
        }
    }

    // DCI 41: the number as the four bars before the stop bars.
    CEncodeBars encoder;
    ASSERT_EQ(encoder.InitEncoder(16, 12, 6), 1);
    ASSERT_EQ(encoder.Encode4State("41,K1A0B1,D,27"), 1); // 27 = 00 01 10 11
    const std::vector<std::uint8_t> bars = encoder.bars();
    EXPECT_EQ(std::vector<std::uint8_t>(bars.end() - 6, bars.end() - 2),
              (std::vector<std::uint8_t>{0, 1, 2, 3}));

    // A US ZIP for DCI 54: D values 1 2 4 / 5 6 3 / 3 3 3 / 3 3 (digits 1-5, then spaces).
    ASSERT_EQ(encoder.Encode4State("54,US,12345"), 1);
    const std::vector<std::uint8_t> s = encoder.symbols();
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + 3, s.begin() + 12),
              (std::vector<std::uint8_t>{4, 36, 21, 35, 12, 51, 12, 58, 7}));
}
