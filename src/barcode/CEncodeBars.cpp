#include "CEncodeBars.h"

namespace lw {

namespace {

constexpr std::size_t kMaxFields = 10;
constexpr std::size_t kMaxFieldLength = 30;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isLetter(char c)
{
    return isUpper(c) || (c >= 'a' && c <= 'z');
}

char toUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// 6-bit values of the full alphabet (C_Table); -1 for characters outside it.
int cValue(char c)
{
    static constexpr int digits[10] = {42, 48, 49, 50, 52, 53, 54, 56, 57, 58};
    static constexpr int upper[26] = {0,  1,  2,  4,  5,  6,  8,  9,  10, 16, 17, 18, 20,
                                      21, 22, 24, 25, 26, 32, 33, 34, 36, 37, 38, 40, 41};
    static constexpr int lower[26] = {11, 12, 13, 14, 15, 19, 23, 27, 28, 29, 30, 31, 35,
                                      39, 43, 44, 45, 46, 47, 51, 55, 59, 60, 61, 62, 63};
    if (c == ' ') {
        return 3;
    }
    if (c == '#') {
        return 7;
    }
    if (isDigit(c)) {
        return digits[c - '0'];
    }
    if (isUpper(c)) {
        return upper[c - 'A'];
    }
    if (c >= 'a' && c <= 'z') {
        return lower[c - 'a'];
    }
    return -1;
}

// Z_Table: the C_Table without lower-case letters.
int zValue(char c)
{
    return (c >= 'a' && c <= 'z') ? -1 : cValue(c);
}

// D_Table: 4-bit digit values.
int dValue(char c)
{
    static constexpr int digits[10] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12};
    if (c == ' ') {
        return 3;
    }
    return isDigit(c) ? digits[c - '0'] : -1;
}

int base38Value(char c)
{
    if (isDigit(c)) {
        return c - '0';
    }
    if (c == ' ') {
        return 10;
    }
    if (c == '#') {
        return 11;
    }
    if (isLetter(c)) {
        return 12 + (toUpper(c) - 'A');
    }
    return -1;
}

// m_nCharXlate.
int charXlate(char c)
{
    if (isDigit(c)) {
        return c - '0';
    }
    if (isLetter(c)) {
        return 10 + (toUpper(c) - 'A');
    }
    return c == ' ' ? 36 : 63;
}

// Letter index of the postcode compression: I and J share one index.
int postcodeLetterIndex(char c)
{
    const int index = c - 'A';
    return c >= 'J' ? index - 1 : index;
}

// Value of a civic character: a digit its value, a space 10.
int civicValue(char c)
{
    return isDigit(c) ? c - '0' : 10;
}

// Value of an address-line character after the civic digits.
int addressValue(char c)
{
    if (isUpper(c)) {
        return c - 'A';
    }
    if (isDigit(c)) {
        return 26 + (c - '0');
    }
    if (c == ' ') {
        return 36;
    }
    return c == '#' ? 37 : 0;
}

unsigned __int128 decimalValue(const std::string &digits)
{
    unsigned __int128 value = 0;
    for (char c : digits) {
        value = value * 10 + unsigned(c - '0');
    }
    return value;
}

int intOf(const std::string &digits)
{
    return int(decimalValue(digits));
}

std::string padRight(std::string text, std::size_t width)
{
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// Primitive polynomials of GF(2^m), m = 1 to 8, as bit masks including x^m.
constexpr int kPrimitive[9] = {0, 0x3, 0x7, 0xB, 0x13, 0x25, 0x43, 0x89, 0x11D};

} // namespace

CEncodeBars::CEncodeBars()
{
    FinalConstruct();
}

CEncodeBars::~CEncodeBars()
{
    FinalRelease();
}

void CEncodeBars::FinalConstruct()
{
    m_barCount = 0;
    m_n = m_k = m_m = 0;
    m_fieldMax = 0;
    m_antilog.clear();
    m_log.clear();
    m_generator.clear();
}

void CEncodeBars::FinalRelease()
{
    m_antilog.clear();
    m_log.clear();
    m_generator.clear();
}

std::int32_t CEncodeBars::SetErrorInfo(std::uint32_t code)
{
    m_lastError = code;
    return std::int32_t(code);
}

void CEncodeBars::clearFields()
{
    m_fieldCount = 0;
    m_dci = 0;
    m_subtype = 0;
    m_dataSymbols = 0;
    m_extraByte = -1;
    m_postalCode.clear();
    m_addressLine.clear();
    m_symbols.fill(0);
}

// ---- Reed-Solomon over GF(2^m) ---------------------------------------------------------------

std::int32_t CEncodeBars::InitEncoder(unsigned n, unsigned k, unsigned m)
{
    if (n > 256) {
        return SetErrorInfo(NTooLarge);
    }
    if (k >= n || k > 240) {
        return SetErrorInfo(KInvalid);
    }
    if (m < 1 || m > 8) {
        return SetErrorInfo(MInvalid);
    }
    m_n = n;
    m_k = k;
    m_m = m;
    m_fieldMax = (1 << m) - 1;
    GenerateGF_Tables();
    ComputeGenPoly();
    m_barCount = 0;
    return 1;
}

void CEncodeBars::GenerateGF_Tables()
{
    const int size = m_fieldMax + 1;
    m_antilog.assign(std::size_t(2 * size), 0);
    m_log.assign(std::size_t(size), 0);
    int value = 1;
    for (int i = 0; i < m_fieldMax; ++i) {
        m_antilog[std::size_t(i)] = value;
        m_log[std::size_t(value)] = i;
        value <<= 1;
        if (value & size) {
            value ^= kPrimitive[m_m];
        }
    }
    // The second half repeats the first so that a sum of two logarithms needs no reduction.
    for (int i = m_fieldMax; i < 2 * size; ++i) {
        m_antilog[std::size_t(i)] = m_antilog[std::size_t(i - m_fieldMax)];
    }
}

int CEncodeBars::GMult(int a, int b) const
{
    if (a == 0 || b == 0 || m_log.empty()) {
        return 0;
    }
    return m_antilog[std::size_t(m_log[std::size_t(a)] + m_log[std::size_t(b)])];
}

int CEncodeBars::GInv(int a) const
{
    if (a == 0 || m_log.empty()) {
        return 0;
    }
    return m_antilog[std::size_t(m_fieldMax - m_log[std::size_t(a)])];
}

void CEncodeBars::ComputeGenPoly()
{
    const unsigned checks = m_n - m_k;
    m_generator.assign(1, 1);
    for (unsigned i = 1; i <= checks; ++i) {
        const int root = m_antilog[std::size_t(i % unsigned(m_fieldMax))];
        // Multiply by (x + root): constant term first.
        std::vector<int> next(m_generator.size() + 1, 0);
        for (std::size_t j = 0; j < m_generator.size(); ++j) {
            next[j + 1] ^= m_generator[j];
            next[j] ^= GMult(m_generator[j], root);
        }
        m_generator = std::move(next);
    }
}

std::uint32_t CEncodeBars::EncodeData()
{
    const unsigned checks = m_n - m_k;
    for (unsigned i = 0; i < m_k; ++i) {
        if (m_symbols[i] > m_fieldMax) {
            return SymbolTooLarge;
        }
    }
    // Remainder of data(x) * x^(n-k) divided by the generator; parity[0] the highest power.
    std::vector<int> parity(checks, 0);
    for (unsigned i = 0; i < m_k; ++i) {
        const int feedback = m_symbols[i] ^ parity[0];
        for (unsigned j = 0; j + 1 < checks; ++j) {
            parity[j] = parity[j + 1] ^ GMult(feedback, m_generator[checks - 1 - j]);
        }
        parity[checks - 1] = GMult(feedback, m_generator[0]);
    }
    for (unsigned j = 0; j < checks; ++j) {
        m_symbols[m_k + j] = std::uint8_t(parity[j]);
    }
    return 0;
}

// ---- Encoding --------------------------------------------------------------------------------

std::int32_t CEncodeBars::Encode4State(const std::string &data)
{
    m_barCount = 0;
    clearFields();
    if (m_n == 0 || m_k == 0 || m_m == 0) {
        return SetErrorInfo(NotInitialized);
    }
    if (const std::uint32_t error = VerifyDataString(data)) {
        return SetErrorInfo(error);
    }
    // A DCI whose data does not fit the encoder's k would lose its tail to the check symbols.
    if (m_dataSymbols > int(m_k)) {
        return SetErrorInfo(TooManyDataSymbols);
    }
    if (const std::uint32_t error = EncodeData()) {
        return SetErrorInfo(error);
    }
    m_barCount = std::int16_t(3 * m_n + 4 + (m_extraByte >= 0 ? 4 : 0));
    return 1;
}

std::int32_t CEncodeBars::get_Number4StateBars(std::int16_t *count) const
{
    if (count) {
        *count = m_barCount;
    }
    return 1;
}

std::vector<std::uint8_t> CEncodeBars::bars() const
{
    std::vector<std::uint8_t> out;
    if (m_barCount == 0) {
        return out;
    }
    out.reserve(std::size_t(m_barCount));
    out.push_back(1);
    out.push_back(3);
    for (unsigned i = 0; i < m_n; ++i) {
        const int s = m_symbols[i];
        out.push_back(std::uint8_t((s >> 4) & 3));
        out.push_back(std::uint8_t((s >> 2) & 3));
        out.push_back(std::uint8_t(s & 3));
    }
    if (m_extraByte >= 0) {
        for (int shift = 6; shift >= 0; shift -= 2) {
            out.push_back(std::uint8_t((m_extraByte >> shift) & 3));
        }
    }
    out.push_back(1);
    out.push_back(3);
    return out;
}

std::int32_t CEncodeBars::Get4StateBars(std::uint8_t *bars) const
{
    if (!bars) {
        return std::int32_t(NotInitialized);
    }
    const std::vector<std::uint8_t> values = this->bars();
    if (values.empty()) {
        bars[0] = 0;
        return 1;
    }
    std::copy(values.begin(), values.end(), bars);
    return 1;
}

std::vector<std::uint8_t> CEncodeBars::symbols() const
{
    return std::vector<std::uint8_t>(m_symbols.begin(), m_symbols.begin() + m_n);
}

std::uint32_t CEncodeBars::VerifyDataString(const std::string &data)
{
    std::vector<std::string> fields(1);
    for (char c : data) {
        if (c == ',') {
            if (fields.size() == kMaxFields) {
                return TooManyFields;
            }
            fields.emplace_back();
            continue;
        }
        fields.back().push_back(c);
        if (fields.back().size() > kMaxFieldLength) {
            return FieldTooLong;
        }
    }
    m_fieldCount = int(fields.size());

    const std::string &dciField = fields[0];
    if (dciField.empty() || dciField.size() > 2 || !isDigit(dciField[0]) ||
        (dciField.size() == 2 && !isDigit(dciField[1]))) {
        return InvalidDci;
    }
    m_dci = intOf(dciField);
    switch (m_dci) {
    case 1:
    case 11:
        return Process_DCI01(fields);
    case 2:
    case 12:
        return Process_DCI02(fields);
    case 39:
        return Process_DCI39(fields);
    case 40:
        return Process_DCI40(fields);
    case 41:
    case 42:
        return Process_DCI41(fields);
    case 53:
        return Process_DCI53(fields);
    case 54:
        return Process_DCI54(fields);
    default:
        return m_dci < 64 ? UnsupportedDci : InvalidDci;
    }
}

std::uint32_t CEncodeBars::Process_DCI01(const std::vector<std::string> &f)
{
    if (f.size() != 4) {
        return Dci01FieldCount;
    }
    if (!VerifyPostalCode(f[1], m_postalCode)) {
        return PostalCodeInvalid;
    }
    if (!VerifyAL(f[2], f[3])) {
        return AddressLineInvalid;
    }
    m_symbols[0] = std::uint8_t(m_dci);
    CompressPC(m_postalCode, 1);
    CompressAL(5);
    m_dataSymbols = 12;
    return 0;
}

std::uint32_t CEncodeBars::Process_DCI02(const std::vector<std::string> &f)
{
    if (f.size() != 6) {
        return Dci02FieldCount;
    }
    if (!VerifyPostalCode(f[1], m_postalCode)) {
        return PostalCodeInvalid;
    }
    if (!VerifyAL(f[2], f[3])) {
        return AddressLineInvalid;
    }
    std::string productType;
    std::string customer;
    if (!VerifyProductType5(f[4], productType)) {
        return ProductTypeInvalid;
    }
    if (!VerifyNumerics(f[5], 15, customer)) {
        return NumericInvalid;
    }
    m_symbols[0] = std::uint8_t(m_dci);
    CompressPC(m_postalCode, 1);
    CompressAL(5);
    CompressCI(productType, customer, 12);
    m_dataSymbols = 22;
    return 0;
}

std::uint32_t CEncodeBars::Process_DCI39(const std::vector<std::string> &f)
{
    if (f.size() != 3) {
        return Dci39FieldCount;
    }
    const char kind = f[1].empty() ? '\0' : toUpper(f[1][0]);
    if (!isDigit(kind) && !isUpper(kind)) {
        return Dci39Kind;
    }
    const std::string &data = f[2];
    m_symbols[0] = std::uint8_t(m_dci);
    m_symbols[1] = std::uint8_t(zValue(kind));
    if (isUpper(kind)) {
        if (data.size() > 30) {
            return Dci39DataLonger30;
        }
        for (char c : data) {
            if (dValue(c) < 0) {
                return InvalidCharacter;
            }
        }
        CompressSI(padRight(data, 30), 2);
    } else if (kind == '3') {
        if (data.size() > 20) {
            return Dci39DataLonger20;
        }
        for (char c : data) {
            if (cValue(c) < 0) {
                return InvalidCharacter;
            }
        }
        if (!VerifyPostalCode(data.substr(0, 6), m_postalCode)) {
            return PostalCodeInvalid;
        }
        const std::string padded =
            padRight(m_postalCode + (data.size() > 6 ? data.substr(6) : std::string()), 20);
        for (int i = 0; i < 20; ++i) {
            m_symbols[std::size_t(2 + i)] = std::uint8_t(cValue(padded[std::size_t(i)]));
        }
    } else {
        if (data.size() > 20) {
            return Dci39DataLonger20;
        }
        std::string upper;
        for (char c : data) {
            if (zValue(toUpper(c)) < 0) {
                return InvalidCharacter;
            }
            upper.push_back(toUpper(c));
        }
        const std::string padded = padRight(upper, 20);
        for (int i = 0; i < 20; ++i) {
            m_symbols[std::size_t(2 + i)] = std::uint8_t(zValue(padded[std::size_t(i)]));
        }
    }
    m_dataSymbols = 22;
    return 0;
}

std::uint32_t CEncodeBars::Process_DCI40(const std::vector<std::string> &f)
{
    if (f.size() < 3) {
        return Dci40FewFields;
    }
    const std::string &sub = f[1];
    if (sub.empty() || sub.size() > 2 || !isDigit(sub[0]) ||
        (sub.size() == 2 && !isDigit(sub[1]))) {
        return Dci40Subtype;
    }
    m_subtype = intOf(sub);
    if (m_subtype < 1 || m_subtype > 16) {
        return Dci40Subtype;
    }

    // The subtype's fields packed into one number of at most 66 bits (11 symbols); the low
    // bits name the subtype (6 for subtype 1, 4 for the others).
    unsigned __int128 work = 0;
    if (m_subtype == 1) {
        if (f.size() != 5) {
            return Dci40FieldCount;
        }
        if (!VerifyPostalCode(f[2], m_postalCode) || m_postalCode[0] != 'X') {
            return PostalCodeInvalid;
        }
        std::string productType;
        std::string customer;
        if (!VerifyProductType(f[3], productType)) {
            return Dci40ProductType;
        }
        if (!VerifyCustomerInformation(f[4], customer)) {
            return Dci40CustomerInfo;
        }
        const std::string digits{m_postalCode[1], m_postalCode[3], m_postalCode[5]};
        work = decimalValue(digits + customer);
        work = (work << 5) | unsigned(m_postalCode[2] - 'A');
        work = (work << 5) | unsigned(m_postalCode[4] - 'A');
        work = (work << 6) | unsigned(intOf(productType));
        work = (work << 6) | unsigned(m_subtype);
    } else if (m_subtype <= 4) {
        if (f.size() != 4) {
            return Dci40FieldCount;
        }
        if (!VerifyPostalCode(f[2], m_postalCode)) {
            return PostalCodeInvalid;
        }
        std::string number;
        if (!VerifyNumerics(f[3], 11, number)) {
            return NumericInvalid;
        }
        const std::string digits{m_postalCode[1], m_postalCode[3], m_postalCode[5]};
        work = decimalValue(digits + number);
        for (int i = 0; i < 6; i += 2) {
            work = (work << 5) | unsigned(m_postalCode[std::size_t(i)] - 'A');
        }
        work = (work << 4) | unsigned(m_subtype);
    } else if (m_subtype <= 7) {
        if (f.size() != 4) {
            return Dci40FieldCount;
        }
        std::string poci;
        if (!VerifyPOCI(f[2], poci)) {
            return PostOfficeCodeInvalid;
        }
        std::string number;
        if (!VerifyNumerics(f[3], 3, number)) {
            return NumericInvalid;
        }
        if (intOf(number) >= 128) {
            return Dci40NumberTooLarge;
        }
        m_postalCode = poci.substr(0, 6);
        const std::string digits{poci[1], poci[3], poci[5]};
        work = decimalValue(number + digits);
        for (int i = 0; i < 6; i += 2) {
            work = (work << 5) | unsigned(poci[std::size_t(i)] - 'A');
        }
        for (std::size_t i = 6; i < 11; ++i) {
            work = (work << 6) | unsigned(charXlate(poci[i]));
        }
        work = (work << 4) | unsigned(m_subtype);
    } else if (m_subtype <= 10) {
        if (f.size() != 3) {
            return Dci40FieldCount;
        }
        std::string number;
        if (!VerifyNumerics(f[2], 18, number)) {
            return NumericInvalid;
        }
        work = (decimalValue(number) << 4) | unsigned(m_subtype);
    } else if (m_subtype <= 13) {
        if (f.size() != 3) {
            return Dci40FieldCount;
        }
        if (f[2].size() > 11) {
            return Dci40DataLonger11;
        }
        const std::string data = padRight(f[2], 11);
        for (char c : data) {
            const int v = base38Value(c);
            if (v < 0) {
                return InvalidCharacter;
            }
            work = work * 38 + unsigned(v);
        }
        work = (work << 4) | unsigned(m_subtype);
    } else {
        if (f.size() != 3) {
            return Dci40FieldCount;
        }
        if (f[2].size() > 10) {
            return Dci40DataLonger10;
        }
        const std::string data = padRight(f[2], 10);
        for (char c : data) {
            const int v = cValue(c);
            if (v < 0) {
                return InvalidCharacter;
            }
            work = (work << 6) | unsigned(v);
        }
        work = (work << 4) | unsigned(m_subtype);
    }
    m_symbols[0] = std::uint8_t(m_dci);
    writeWorkNumber(work, 1, 11);
    m_dataSymbols = 12;
    return 0;
}

std::uint32_t CEncodeBars::Process_DCI41(const std::vector<std::string> &f)
{
    if (f.size() != 4) {
        return Dci41FieldCount;
    }
    if (!VerifyPostalCode(f[1], m_postalCode)) {
        return PostalCodeInvalid;
    }
    if (f[2].size() != 1) {
        return Dci41Character;
    }
    const char c = f[2][0];
    if (m_dci == 42 && c != 'D' && c != 'F' && c != 'U' && c != 'W') {
        return Dci41Character;
    }
    if (cValue(c) < 0) {
        return Dci41Character;
    }
    std::string number;
    if (!VerifyNumerics(f[3], 3, number)) {
        return NumericInvalid;
    }
    if (intOf(number) >= 256) {
        return Dci41NumberTooLarge;
    }
    m_symbols[0] = std::uint8_t(m_dci);
    CompressPC(m_postalCode, 1);
    m_symbols[5] = std::uint8_t(cValue(c));
    m_extraByte = intOf(number);
    m_dataSymbols = 6;
    return 0;
}

std::uint32_t CEncodeBars::VerifyCountryAndPostcode(const std::vector<std::string> &f,
                                                    std::string &country, std::string &postcode)
{
    if (!VerifyCountryCode(f[1], country)) {
        return CountryCodeInvalid;
    }
    const bool valid =
        country == "US" ? VerifyUSPC(f[2], postcode) : VerifyForeignPC(f[2], postcode);
    if (!valid) {
        return ForeignPostalCodeInvalid;
    }
    return 0;
}

std::uint32_t CEncodeBars::Process_DCI53(const std::vector<std::string> &f)
{
    if (f.size() != 5) {
        return Dci53FieldCount;
    }
    std::string country;
    std::string postcode;
    if (const std::uint32_t error = VerifyCountryAndPostcode(f, country, postcode)) {
        return error;
    }
    std::string productType;
    std::string customer;
    if (!VerifyProductType5(f[3], productType)) {
        return ProductTypeInvalid;
    }
    if (!VerifyNumerics(f[4], 15, customer)) {
        return NumericInvalid;
    }
    m_symbols[0] = std::uint8_t(m_dci);
    CompressForeignOrUS(country, postcode, 1);
    CompressCI(productType, customer, 12);
    m_dataSymbols = 22;
    return 0;
}

std::uint32_t CEncodeBars::Process_DCI54(const std::vector<std::string> &f)
{
    if (f.size() != 3) {
        return Dci54FieldCount;
    }
    std::string country;
    std::string postcode;
    if (const std::uint32_t error = VerifyCountryAndPostcode(f, country, postcode)) {
        return error;
    }
    m_symbols[0] = std::uint8_t(m_dci);
    CompressForeignOrUS(country, postcode, 1);
    m_dataSymbols = 12;
    return 0;
}

// ---- Field checks ----------------------------------------------------------------------------

bool CEncodeBars::VerifyPostalCode(const std::string &text, std::string &out) const
{
    out.clear();
    for (char c : text) {
        if (!isLetter(c) && !isDigit(c)) {
            continue;
        }
        const bool wantLetter = out.size() % 2 == 0;
        if (out.size() == 6 || wantLetter != isLetter(c)) {
            out.clear();
            return false;
        }
        out.push_back(toUpper(c));
    }
    if (out.size() != 6) {
        out.clear();
        return false;
    }
    return true;
}

bool CEncodeBars::IsSpaces(const std::string &text)
{
    for (char c : text) {
        if (c != ' ') {
            return false;
        }
    }
    return true;
}

bool CEncodeBars::VerifyAL(const std::string &civic, const std::string &unit)
{
    m_addressLine.clear();
    if (civic.size() > 4 || unit.size() > 5) {
        return false;
    }
    std::string civicBuffer(4, ' ');
    std::string unitBuffer(5, ' ');
    const bool civicBlank = IsSpaces(civic);
    const bool unitBlank = IsSpaces(unit);

    // Fills a buffer from the right with the characters of `text` from `first` on.
    auto fillUnit = [&unitBuffer](const std::string &text, std::size_t first, bool upper) {
        std::size_t slot = unitBuffer.size();
        for (std::size_t i = text.size(); i > first; --i) {
            const char c = upper ? toUpper(text[i - 1]) : text[i - 1];
            if (zValue(c) < 0) {
                return false;
            }
            unitBuffer[--slot] = c;
        }
        return true;
    };
    auto fillCivic = [&civicBuffer](const std::string &text, bool unitFollows) {
        const char last = toUpper(text.back());
        if (zValue(last) < 0 || (unitFollows && last >= '4' && last <= '9')) {
            return false;
        }
        civicBuffer[3] = last;
        std::size_t slot = 3;
        for (std::size_t i = text.size() - 1; i > 0; --i) {
            const char c = text[i - 1];
            if (c == ' ') {
                continue;
            }
            if (!isDigit(c)) {
                return false;
            }
            civicBuffer[--slot] = c;
        }
        return true;
    };

    if (civicBlank) {
        if (unit.empty()) {
            return false;
        }
        const char first = toUpper(unit[0]);
        if (first != 'R' && first != 'B') {
            return false;
        }
        unitBuffer[0] = first;
        if (!fillUnit(unit, 1, false)) {
            return false;
        }
    } else if (unitBlank) {
        if (!fillCivic(civic, false)) {
            return false;
        }
    } else {
        if (!fillCivic(civic, true) || !fillUnit(unit, 0, true)) {
            return false;
        }
    }
    m_addressLine = civicBuffer + unitBuffer;
    return true;
}

bool CEncodeBars::VerifyNumerics(const std::string &text, std::size_t width, std::string &out)
{
    out.assign(width, '0');
    if (text.size() > width) {
        return false;
    }
    for (char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    out.replace(width - text.size(), text.size(), text);
    return true;
}

bool CEncodeBars::VerifyProductType(const std::string &text, std::string &out)
{
    return VerifyNumerics(text, 2, out) && intOf(out) < 64;
}

bool CEncodeBars::VerifyProductType5(const std::string &text, std::string &out)
{
    return VerifyNumerics(text, 4, out) && intOf(out) < 1024;
}

bool CEncodeBars::VerifyCustomerInformation(const std::string &text, std::string &out)
{
    return VerifyNumerics(text, 10, out);
}

bool CEncodeBars::VerifyPOCI(const std::string &text, std::string &out) const
{
    out.clear();
    if (text.size() < 6 || text.size() > 11) {
        return false;
    }
    std::string postcode;
    if (!VerifyPostalCode(text.substr(0, 6), postcode)) {
        return false;
    }
    std::string result = postcode;
    for (std::size_t i = 6; i < text.size(); ++i) {
        const char c = text[i];
        if (!isLetter(c) && !isDigit(c) && c != ' ') {
            return false;
        }
        result.push_back(toUpper(c));
    }
    out = padRight(result, 11);
    return true;
}

bool CEncodeBars::VerifyCountryCode(const std::string &text, std::string &out)
{
    out.clear();
    if (text.size() != 2) {
        return false;
    }
    for (char c : text) {
        if (zValue(toUpper(c)) < 0) {
            return false;
        }
        out.push_back(toUpper(c));
    }
    return true;
}

bool CEncodeBars::VerifyUSPC(const std::string &text, std::string &out)
{
    out.clear();
    if (text.empty() || text.size() > 11) {
        return false;
    }
    for (char c : text) {
        if (dValue(c) < 0) {
            return false;
        }
    }
    out = padRight(text, 11);
    return true;
}

bool CEncodeBars::VerifyForeignPC(const std::string &text, std::string &out)
{
    out.clear();
    if (text.empty() || text.size() > 9) {
        return false;
    }
    std::string upper;
    for (char c : text) {
        if (zValue(toUpper(c)) < 0) {
            return false;
        }
        upper.push_back(toUpper(c));
    }
    out = padRight(upper, 9);
    return true;
}

// ---- Compressions ----------------------------------------------------------------------------

void CEncodeBars::writeWorkNumber(unsigned __int128 work, int firstSymbol, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        m_symbols[std::size_t(firstSymbol + i)] = std::uint8_t(work & 63);
        work >>= 6;
    }
}

void CEncodeBars::CompressPC(const std::string &postcode, int firstSymbol)
{
    unsigned value = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const char letter = postcode[std::size_t(2 * pair)];
        const char digit = postcode[std::size_t(2 * pair + 1)];
        value = value * 256 + unsigned(postcodeLetterIndex(letter) * 10 + (digit - '0'));
    }
    writeWorkNumber(value, firstSymbol, 4);
}

void CEncodeBars::CompressAL(int firstSymbol)
{
    const std::string &line = m_addressLine;
    std::uint64_t extended = 0;
    for (int i = 8; i >= 3; --i) {
        extended = extended * 38 + std::uint64_t(addressValue(line[std::size_t(i)]));
    }
    const std::uint64_t n = std::uint64_t(civicValue(line[0])) + 11 * civicValue(line[1]) +
                            121 * civicValue(line[2]) + 1331 * extended;
    writeWorkNumber(n, firstSymbol, 7);
}

void CEncodeBars::CompressCI(const std::string &productType, const std::string &customer,
                             int firstSymbol)
{
    const unsigned p = unsigned(intOf(productType));
    std::uint64_t q = 0;
    for (int g = 4; g >= 0; --g) {
        q = q * 1000 + std::uint64_t(intOf(customer.substr(std::size_t(3 * g), 3)));
    }
    constexpr std::uint64_t low48 = std::uint64_t(1) << 48;
    m_symbols[std::size_t(firstSymbol)] = std::uint8_t(p / 16);
    m_symbols[std::size_t(firstSymbol + 1)] = std::uint8_t((p % 16) * 4 + q / low48);
    writeWorkNumber(q % low48, firstSymbol + 2, 8);
}

void CEncodeBars::CompressSI(const std::string &data, int firstSymbol)
{
    unsigned __int128 n = 0;
    for (int t = 9; t >= 0; --t) {
        const std::size_t at = std::size_t(3 * t);
        const unsigned triplet =
            121 * civicValue(data[at]) + 11 * civicValue(data[at + 1]) + civicValue(data[at + 2]);
        n = n * 1331 + triplet;
    }
    for (int i = 0; i < 10; ++i) {
        const unsigned d = unsigned(n % 1444);
        n /= 1444;
        m_symbols[std::size_t(firstSymbol + 2 * i)] = std::uint8_t(d / 38);
        m_symbols[std::size_t(firstSymbol + 2 * i + 1)] = std::uint8_t(d % 38);
    }
}

void CEncodeBars::CompressForeignOrUS(const std::string &countryCode, const std::string &postcode,
                                      int firstSymbol)
{
    std::size_t s = std::size_t(firstSymbol);
    m_symbols[s++] = std::uint8_t(zValue(countryCode[0]));
    m_symbols[s++] = std::uint8_t(zValue(countryCode[1]));
    if (countryCode != "US") {
        for (char c : postcode) {
            m_symbols[s++] = std::uint8_t(zValue(c));
        }
        return;
    }
    int d[11];
    for (int i = 0; i < 11; ++i) {
        d[i] = dValue(postcode[std::size_t(i)]);
    }
    for (int t = 0; t < 9; t += 3) {
        m_symbols[s++] = std::uint8_t(d[t] * 4 + d[t + 1] / 4);
        m_symbols[s++] = std::uint8_t((d[t + 1] % 4) * 16 + d[t + 2]);
    }
    m_symbols[s++] = std::uint8_t(d[9] * 4 + d[10] / 4);
    m_symbols[s++] = std::uint8_t((d[10] % 4) * 16 + 10);
    m_symbols[s] = 7;
}

} // namespace lw
