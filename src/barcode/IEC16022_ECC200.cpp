#include "IEC16022_ECC200.h"

#include "ReedSolomon.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace lw {

const IEC16022_ECC200::SymbolSize IEC16022_ECC200::ecc200matrix[] = {
    {10, 10, 10, 10, 3, 3, 5},
    {12, 12, 12, 12, 5, 5, 7},
    {14, 14, 14, 14, 8, 8, 10},
    {16, 16, 16, 16, 12, 12, 12},
    {18, 18, 18, 18, 18, 18, 14},
    {20, 20, 20, 20, 22, 22, 18},
    {22, 22, 22, 22, 30, 30, 20},
    {24, 24, 24, 24, 36, 36, 24},
    {26, 26, 26, 26, 44, 44, 28},
    {32, 32, 16, 16, 62, 62, 36},
    {36, 36, 18, 18, 86, 86, 42},
    {40, 40, 20, 20, 114, 114, 48},
    {44, 44, 22, 22, 144, 144, 56},
    {48, 48, 24, 24, 174, 174, 68},
    {52, 52, 26, 26, 204, 102, 42},
    {64, 64, 16, 16, 280, 140, 56},
    {72, 72, 18, 18, 368, 92, 36},
    {80, 80, 20, 20, 456, 114, 48},
    {88, 88, 22, 22, 576, 144, 56},
    {96, 96, 24, 24, 696, 174, 68},
    {104, 104, 26, 26, 816, 136, 56},
    {120, 120, 20, 20, 1050, 175, 68},
    {132, 132, 22, 22, 1304, 163, 62},
    {144, 144, 24, 24, 1558, 156, 62},
    {0, 0, 0, 0, 0, 0, 0},
};

const int IEC16022_ECC200::switchcost[EncCount][EncCount] = {
    {0, 1, 1, 1, 1, 2}, // from ASCII
    {1, 0, 2, 2, 2, 3}, // from C40
    {1, 2, 0, 2, 2, 3}, // from Text
    {1, 2, 2, 0, 2, 3}, // from X12
    {1, 2, 2, 2, 0, 3}, // from EDIFACT
    {0, 1, 1, 1, 1, 0}, // from Base 256
};

namespace {

using E = IEC16022_ECC200;

constexpr int kEccPolynomial = 301;

// Codewords with a meaning of their own.
constexpr int kLatchC40 = 230;
constexpr int kLatchBase256 = 231;
constexpr int kUpperShift = 235;
constexpr int kLatchX12 = 238;
constexpr int kLatchText = 239;
constexpr int kLatchEDIFACT = 240;
constexpr int kUnlatch = 254;
constexpr int kPad = 129;
constexpr int kEdifactUnlatchValue = 31;
constexpr int kEdifactUnlatchCodeword = kEdifactUnlatchValue << 2;
// Longest Base 256 run the two-codeword length field can announce.
constexpr int kMaxBase256Run = 1555;

const char kC40Basic[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char kTextBasic[] = " 0123456789abcdefghijklmnopqrstuvwxyz";
const char kX12Set[] = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\r*>";
const char kShift2Set[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_";
const char kC40Shift3[] = "`abcdefghijklmnopqrstuvwxyz{|}~\177";
const char kTextShift3[] = "`ABCDEFGHIJKLMNOPQRSTUVWXYZ{|}~\177";

void logFailure(const QString &message, QString *error)
{
    qWarning().noquote() << message;
    if (error) {
        *error = message;
    }
}

// Resizes `v` to n zeroed entries; logs instead of ending the process when memory runs out.
template <class T> bool safemalloc(std::vector<T> &v, std::size_t n, QString *error)
{
    try {
        v.assign(n, T());
        return true;
    } catch (const std::bad_alloc &) {
        logFailure(QString::asprintf("Malloc(%lld) failed", static_cast<long long>(n * sizeof(T))),
                   error);
        return false;
    }
}

bool isDigitIEC16022ECC200(int c)
{
    return c >= '0' && c <= '9';
}

bool isEdifact(int c)
{
    return c >= 32 && c <= 94;
}

bool isX12(int c)
{
    return c != 0 && std::strchr(kX12Set, c) != nullptr;
}

// Index of a byte in a 7-bit set; -1 when absent (NUL is never a member).
int indexIn(const char *set, int c)
{
    if (c == 0 || c > 127) {
        return -1;
    }
    const char *hit = std::strchr(set, c);
    return hit ? int(hit - set) : -1;
}

bool isC40Like(int enc)
{
    return enc == E::EncC40 || enc == E::EncText || enc == E::EncX12;
}

int encodationOfLetter(char letter)
{
    const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
    if (upper == 0) {
        return -1;
    }
    const char *hit = std::strchr(E::encchr, upper);
    return hit ? int(hit - E::encchr) : -1;
}

// C40 or Text values of one byte (2 to 4 of them), or false for a byte the set cannot hold.
bool c40TextValues(int enc, int c, int *values, int *count)
{
    int n = 0;
    if (c >= 128) {
        values[n++] = 1;  // shift 2
        values[n++] = 30; // upper shift
        c -= 128;
    }
    const char *basic = enc == E::EncC40 ? kC40Basic : kTextBasic;
    const char *shift3 = enc == E::EncC40 ? kC40Shift3 : kTextShift3;
    int index = indexIn(basic, c);
    if (index >= 0) {
        values[n++] = index + 3;
    } else if (c < 32) {
        values[n++] = 0;
        values[n++] = c;
    } else if ((index = indexIn(kShift2Set, c)) >= 0) {
        values[n++] = 1;
        values[n++] = index;
    } else if ((index = indexIn(shift3, c)) >= 0) {
        values[n++] = 2;
        values[n++] = index;
    } else {
        return false;
    }
    *count = n;
    return true;
}

// Number of C40/Text values of one byte, as the encoder writes them.
int c40TextValueCount(int enc, int c)
{
    int values[4];
    int count = 0;
    return c40TextValues(enc, c, values, &count) ? count : 0;
}

// Codewords the bytes [from, to) take in ASCII encodation.
int asciiCost(const unsigned char *s, int from, int to)
{
    int cost = 0;
    for (int i = from; i < to;) {
        if (isDigitIEC16022ECC200(s[i]) && i + 1 < to && isDigitIEC16022ECC200(s[i + 1])) {
            cost += 1;
            i += 2;
        } else {
            cost += s[i] >= 128 ? 2 : 1;
            ++i;
        }
    }
    return cost;
}

// Writes the codewords of one data string under one encodation string. The reader's view of
// the end of the symbol decides some steps: with one codeword left a C40/Text/X12 reader and
// with fewer than three an EDIFACT reader fall back to ASCII by themselves, so the encoder
// neither writes an unlatch there nor starts an EDIFACT group it would not read.
class CodewordWriter
{
public:
    CodewordWriter(unsigned char *t, int room, const QByteArray &data, const QByteArray &encoding)
        : m_t(t), m_room(room), m_s(reinterpret_cast<const unsigned char *>(data.constData())),
          m_sl(int(data.size())), m_enc(encoding.constData())
    {
    }

    bool run(int *used, QString *error)
    {
        m_error = error;
        while (m_sp < m_sl) {
            const int left = m_room - m_tp;
            if ((isC40Like(m_current) && left == 1 && asciiCost(m_s, m_sp, m_sl) == 1) ||
                (m_current == E::EncEDIFACT && left <= 2 && asciiCost(m_s, m_sp, m_sl) <= left)) {
                m_current = E::EncASCII;
                if (!asciiRun(m_sl)) {
                    return false;
                }
                break;
            }
            const int e = encodationOfLetter(m_enc[m_sp]);
            bool ok = false;
            switch (e) {
            case E::EncASCII:
                ok = asciiStep(m_sp + 1 < m_sl &&
                               encodationOfLetter(m_enc[m_sp + 1]) == E::EncASCII);
                break;
            case E::EncC40:
            case E::EncText:
            case E::EncX12:
                ok = tripletRun(e);
                break;
            case E::EncEDIFACT:
                ok = edifactStep();
                break;
            case E::EncBase256:
                ok = base256Step();
                break;
            default:
                fail(QString::asprintf("Unknown encoding %c", m_enc[m_sp]));
                return false;
            }
            if (!ok) {
                return false;
            }
        }
        if (used) {
            *used = m_tp;
        }
        finish();
        return true;
    }

private:
    bool put(int codeword)
    {
        if (m_tp >= m_room) {
            return false;
        }
        m_t[m_tp++] = (unsigned char)codeword;
        return true;
    }

    // Base 256 codewords are randomised by their position (from 1).
    bool put255(int value)
    {
        const int position = m_tp + 1;
        return put((value + ((149 * position) % 255) + 1) % 256);
    }

    void fail(const QString &message) { logFailure(message, m_error); }

    // Ends the current encodation before another one starts.
    bool leaveFor(int target)
    {
        if (m_current == target) {
            return true;
        }
        if (isC40Like(m_current)) {
            if (!put(kUnlatch)) {
                return false;
            }
        } else if (m_current == E::EncEDIFACT && m_room - m_tp >= 3) {
            if (!put(kEdifactUnlatchCodeword)) {
                return false;
            }
        }
        m_current = E::EncASCII;
        return true;
    }

    bool asciiStep(bool mayPair)
    {
        if (!leaveFor(E::EncASCII)) {
            return false;
        }
        const int c = m_s[m_sp];
        if (mayPair && isDigitIEC16022ECC200(c) && isDigitIEC16022ECC200(m_s[m_sp + 1])) {
            m_sp += 2;
            return put(130 + (c - '0') * 10 + (m_s[m_sp - 1] - '0'));
        }
        ++m_sp;
        if (c >= 128) {
            return put(kUpperShift) && put(c - 127);
        }
        return put(c + 1);
    }

    bool asciiRun(int end)
    {
        while (m_sp < end) {
            if (!asciiStep(m_sp + 1 < end)) {
                return false;
            }
        }
        return true;
    }

    bool appendValues(int e, int c, std::vector<int> &values)
    {
        if (e == E::EncX12) {
            const int index = c < 128 ? indexIn(kX12Set, c) : -1;
            if (index < 0) {
                fail(QString::asprintf("Cannot encode char 0x%02X in X12", c));
                return false;
            }
            values.push_back((index + 3) % 40);
            return true;
        }
        int v[4];
        int count = 0;
        if (!c40TextValues(e, c, v, &count)) {
            fail(QString::asprintf("Could not encode 0x%02X, should not happen", c));
            return false;
        }
        values.insert(values.end(), v, v + count);
        return true;
    }

    bool putTriplet(int a, int b, int c)
    {
        const int v = 1600 * a + 40 * b + c + 1;
        return put(v >> 8) && put(v & 0xFF);
    }

    // One run of bytes marked for C40, Text or X12. Values go out in triplets; values left
    // at the end of the run are not written as values: from the first byte whose values are
    // not all written (taking back triplets that hold only part of a byte's values) the bytes
    // go out in ASCII after an unlatch.
    bool tripletRun(int e)
    {
        int runEnd = m_sp;
        while (runEnd < m_sl && encodationOfLetter(m_enc[runEnd]) == e) {
            ++runEnd;
        }
        const int tpBefore = m_tp;
        const int encBefore = m_current;
        std::vector<int> values;
        std::vector<int> owners;
        values.reserve(std::size_t(runEnd - m_sp) * 2);
        owners.reserve(values.capacity());
        std::size_t written = 0;
        for (int i = m_sp; i < runEnd; ++i) {
            if (!appendValues(e, m_s[i], values)) {
                return false;
            }
            owners.resize(values.size(), i);
            while (values.size() - written >= 3) {
                if (m_current != e) {
                    const int latch =
                        e == E::EncC40 ? kLatchC40 : (e == E::EncText ? kLatchText : kLatchX12);
                    if (!leaveFor(e) || !put(latch)) {
                        return false;
                    }
                    m_current = e;
                }
                if (!putTriplet(values[written], values[written + 1], values[written + 2])) {
                    return false;
                }
                written += 3;
            }
        }
        m_sp = runEnd;
        const std::size_t pending = values.size() - written;
        if (pending == 0) {
            return true;
        }
        // Two values at the very end of a symbol with two codewords left: complete the
        // triplet with a shift; the symbol ends there.
        if (pending == 2 && runEnd == m_sl && m_current == e && e != E::EncX12 &&
            m_room - m_tp == 2) {
            return putTriplet(values[written], values[written + 1], 0);
        }
        while (written > 0 && owners[written - 1] == owners[written]) {
            written -= 3;
            m_tp -= 2;
        }
        if (written == 0) {
            m_tp = tpBefore;
            m_current = encBefore;
        }
        m_sp = owners[written];
        if (m_current == e) {
            if (m_room - m_tp == 1 && asciiCost(m_s, m_sp, m_sl) == 1) {
                m_current = E::EncASCII;
                return asciiRun(m_sl);
            }
            if (!put(kUnlatch)) {
                return false;
            }
            m_current = E::EncASCII;
        }
        return asciiRun(runEnd);
    }

    // Up to four bytes marked for EDIFACT, six bits each; fewer than four end with the unlatch
    // value and return to ASCII.
    bool edifactStep()
    {
        int k = 0;
        while (k < 4 && m_sp + k < m_sl && encodationOfLetter(m_enc[m_sp + k]) == E::EncEDIFACT) {
            const int c = m_s[m_sp + k];
            if (!isEdifact(c)) {
                fail(QString::asprintf("Cannot encode char 0x%02X in EDIFACT", c));
                return false;
            }
            ++k;
        }
        int latchCost = 0;
        if (m_current != E::EncEDIFACT) {
            latchCost = isC40Like(m_current) ? 2 : 1;
        }
        if (m_room - m_tp - latchCost < 3) {
            // Too near the end: a reader takes fewer than three codewords as ASCII.
            return asciiRun(m_sp + k);
        }
        if (m_current != E::EncEDIFACT) {
            if (!leaveFor(E::EncEDIFACT) || !put(kLatchEDIFACT)) {
                return false;
            }
        }
        int v[4] = {0, 0, 0, 0};
        for (int i = 0; i < k; ++i) {
            v[i] = m_s[m_sp + i] & 0x3F;
        }
        int count = k;
        if (k < 4) {
            v[count++] = kEdifactUnlatchValue;
        }
        m_sp += k;
        m_current = k < 4 ? E::EncASCII : E::EncEDIFACT;
        if (count == 2) {
            return put(v[0] * 4 + v[1] / 16) && put((v[1] % 16) * 16);
        }
        return put(v[0] * 4 + v[1] / 16) && put((v[1] % 16) * 16 + v[2] / 4) &&
               put((v[2] % 4) * 64 + v[3]);
    }

    bool base256Step()
    {
        int n = 0;
        while (m_sp + n < m_sl && encodationOfLetter(m_enc[m_sp + n]) == E::EncBase256) {
            ++n;
        }
        if (n > kMaxBase256Run) {
            return false; // longer than any symbol holds
        }
        if (!leaveFor(E::EncBase256) || !put(kLatchBase256)) {
            return false;
        }
        bool ok = n <= 249 ? put255(n) : (put255(n / 250 + 249) && put255(n % 250));
        for (int i = 0; ok && i < n; ++i) {
            ok = put255(m_s[m_sp + i]);
        }
        m_sp += n;
        m_current = E::EncASCII;
        return ok;
    }

    void finish()
    {
        if (isC40Like(m_current) && m_room - m_tp >= 2) {
            put(kUnlatch);
        } else if (m_current == E::EncEDIFACT && m_room - m_tp >= 3) {
            put(kEdifactUnlatchCodeword);
        }
        if (m_tp < m_room) {
            put(kPad);
        }
        while (m_tp < m_room) {
            int v = 130 + (149 * (m_tp + 1)) % 253;
            if (v > 254) {
                v -= 254;
            }
            put(v);
        }
    }

    unsigned char *m_t;
    int m_room;
    const unsigned char *m_s;
    int m_sl;
    const char *m_enc;
    int m_tp = 0;
    int m_sp = 0;
    int m_current = E::EncASCII;
    QString *m_error = nullptr;
};

// Cost table of the optimiser: codewords from a position to the end when that position starts
// in an encodation (-1: impossible), and how many bytes from there stay in it.
struct EncCell {
    int t[E::EncCount];
    int s[E::EncCount];
};

struct Continuation {
    int cost = -1;
    int enc = -1;
};

Continuation cheapestFrom(const EncCell &cell, int row, bool withEdifact = true)
{
    Continuation best;
    for (int e = 0; e < E::EncCount; ++e) {
        if (cell.t[e] < 0 || (!withEdifact && e == E::EncEDIFACT)) {
            continue;
        }
        const int cost = cell.t[e] + E::switchcost[row][e];
        if (best.enc < 0 || cost < best.cost) {
            best = {cost, e};
        }
    }
    return best;
}

} // namespace

std::optional<QByteArray> IEC16022_ECC200::encmake(const QByteArray &data, int *used, bool exact)
{
    const int sl = int(data.size());
    if (sl > kMaxOptimisedLength) {
        return std::nullopt;
    }
    if (sl == 0) {
        if (used) {
            *used = 0;
        }
        return QByteArray();
    }
    std::vector<EncCell> enc;
    if (!safemalloc(enc, std::size_t(sl) + 1, nullptr)) {
        return std::nullopt;
    }
    const auto *s = reinterpret_cast<const unsigned char *>(data.constData());
    for (int e = 0; e < EncCount; ++e) {
        enc[std::size_t(sl)].t[e] = 0;
        enc[std::size_t(sl)].s[e] = 0;
    }
    for (int p = sl - 1; p >= 0; --p) {
        EncCell &cell = enc[std::size_t(p)];
        for (int e = 0; e < EncCount; ++e) {
            cell.t[e] = -1;
            cell.s[e] = 0;
        }

        // ASCII
        {
            const int sub = (isDigitIEC16022ECC200(s[p]) && p + 1 < sl && isDigitIEC16022ECC200(s[p + 1])) ? 2 : 1;
            const int own = (sub == 1 && s[p] >= 128) ? 2 : 1;
            const EncCell &next = enc[std::size_t(p + sub)];
            const Continuation c = cheapestFrom(next, EncASCII);
            cell.t[EncASCII] = own + c.cost;
            cell.s[EncASCII] = sub + (c.enc == EncASCII ? next.s[EncASCII] : 0);
        }

        // C40, Text and X12: whole triplets
        for (int e : {int(EncC40), int(EncText), int(EncX12)}) {
            int values = 0;
            int sub = 0;
            bool possible = true;
            while (p + sub < sl) {
                const int c = s[p + sub];
                if (e == EncX12) {
                    if (!isX12(c)) {
                        possible = false;
                        break;
                    }
                    ++values;
                } else {
                    values += c40TextValueCount(e, c);
                }
                ++sub;
                if (values % 3 == 0) {
                    break;
                }
            }
            if (!possible) {
                continue;
            }
            if (values % 3 != 0) {
                if (exact && e != EncX12 && values % 3 == 2) {
                    cell.t[e] = 2 * (values / 3) + 2;
                    cell.s[e] = sub;
                }
                continue;
            }
            const EncCell &next = enc[std::size_t(p + sub)];
            Continuation c = cheapestFrom(next, e);
            if (exact && next.t[EncASCII] == 1 && c.cost > 1) {
                c = {1, EncASCII}; // the reader returns to ASCII for the last codeword
            }
            cell.t[e] = 2 * (values / 3) + c.cost;
            cell.s[e] = sub + (c.enc == e ? next.s[e] : 0);
        }

        // EDIFACT: groups of up to four values; a shorter group ends with its unlatch
        if (isEdifact(s[p])) {
            int best = -1;
            int run = 0;
            const auto consider = [&](int cost, int length, bool replace) {
                if (best < 0 || replace || cost < best) {
                    best = cost;
                    run = length;
                }
            };
            consider(2 + cheapestFrom(enc[std::size_t(p + 1)], EncASCII, false).cost, 1, false);
            if (p + 1 < sl && isEdifact(s[p + 1])) {
                if (p + 2 == sl) {
                    consider(3, 2, best >= 2);
                } else {
                    consider(3 + cheapestFrom(enc[std::size_t(p + 2)], EncASCII, false).cost, 2,
                             false);
                }
                if (p + 2 < sl && isEdifact(s[p + 2])) {
                    if (p + 3 == sl) {
                        consider(3, 3, best >= 3);
                    } else {
                        consider(3 + cheapestFrom(enc[std::size_t(p + 3)], EncASCII, false).cost, 3,
                                 false);
                    }
                    if (p + 3 < sl && isEdifact(s[p + 3])) {
                        const EncCell &next = enc[std::size_t(p + 4)];
                        Continuation c = cheapestFrom(next, EncEDIFACT);
                        if (exact && (next.t[EncASCII] == 1 || next.t[EncASCII] == 2) &&
                            next.t[EncASCII] < c.cost) {
                            c = {next.t[EncASCII], EncASCII};
                        }
                        consider(3 + c.cost, 4 + (c.enc == EncEDIFACT ? next.s[EncEDIFACT] : 0),
                                 false);
                    }
                }
            }
            cell.t[EncEDIFACT] = best;
            cell.s[EncEDIFACT] = run;
        }

        // Base 256
        {
            const EncCell &next = enc[std::size_t(p + 1)];
            const Continuation c = cheapestFrom(next, EncBase256);
            int cost = 1 + c.cost;
            if (c.enc == EncBase256 && next.s[EncBase256] == 249) {
                ++cost; // the length field grows to two codewords
            }
            cell.t[EncBase256] = cost;
            cell.s[EncBase256] = 1 + (c.enc == EncBase256 ? next.s[EncBase256] : 0);
        }
    }

    QByteArray result(sl, 'A');
    int current = EncASCII;
    for (int p = 0; p < sl;) {
        const EncCell &cell = enc[std::size_t(p)];
        int chosen = -1;
        int cost = 0;
        for (int e = 0; e < EncCount; ++e) {
            if (cell.t[e] < 0) {
                continue;
            }
            const int c = cell.t[e] + switchcost[current][e];
            if (chosen < 0 || c < cost || (c == cost && e == current)) {
                chosen = e;
                cost = c;
            }
        }
        if (p == 0 && used) {
            *used = cost;
        }
        const int run = std::max(cell.s[chosen], 1);
        for (int i = 0; i < run && p + i < sl; ++i) {
            result[p + i] = encchr[chosen];
        }
        p += run;
        current = chosen;
        if (chosen == EncEDIFACT && run % 4 != 0) {
            current = EncASCII; // the last group ended with its unlatch
        }
    }
    return result;
}

bool IEC16022_ECC200::ecc200encode(unsigned char *t, int room, const QByteArray &data,
                                   const QByteArray &encoding, int *used, QString *error)
{
    if (encoding.size() < data.size()) {
        logFailure(QStringLiteral("Encoding string too short"), error);
        return false;
    }
    CodewordWriter writer(t, room, data, encoding);
    return writer.run(used, error);
}

void IEC16022_ECC200::ecc200(unsigned char *binary, int bytes, int datablock, int rsblock)
{
    const int blocks = (bytes + 2) / datablock;
    ReedSolomon rs;
    rs.initGaloisField(kEccPolynomial);
    rs.initCode(rsblock, 1);
    std::vector<unsigned char> buf(static_cast<std::size_t>(bytes / blocks) + 1);
    std::vector<unsigned char> ecc(static_cast<std::size_t>(rsblock));
    for (int b = 0; b < blocks; ++b) {
        int n = 0;
        for (int p = b; p < bytes; p += blocks) {
            buf[std::size_t(n++)] = binary[p];
        }
        rs.encode(n, buf.data(), ecc.data());
        int p = rsblock - 1;
        for (int i = b; i < rsblock * blocks; i += blocks) {
            binary[bytes + i] = ecc[std::size_t(p--)];
        }
    }
}

// --- placement (the standard's ECC 200 symbol character placement) ----------------------------

void IEC16022_ECC200::ecc200placementbit(int *array, int NR, int NC, int r, int c, int p, int b)
{
    if (r < 0) {
        r += NR;
        c += 4 - ((NR + 4) % 8);
    }
    if (c < 0) {
        c += NC;
        r += 4 - ((NC + 4) % 8);
    }
    array[r * NC + c] = (p << 3) + b;
}

void IEC16022_ECC200::ecc200placementblock(int *array, int NR, int NC, int r, int c, int p)
{
    ecc200placementbit(array, NR, NC, r - 2, c - 2, p, 7);
    ecc200placementbit(array, NR, NC, r - 2, c - 1, p, 6);
    ecc200placementbit(array, NR, NC, r - 1, c - 2, p, 5);
    ecc200placementbit(array, NR, NC, r - 1, c - 1, p, 4);
    ecc200placementbit(array, NR, NC, r - 1, c - 0, p, 3);
    ecc200placementbit(array, NR, NC, r - 0, c - 2, p, 2);
    ecc200placementbit(array, NR, NC, r - 0, c - 1, p, 1);
    ecc200placementbit(array, NR, NC, r - 0, c - 0, p, 0);
}

void IEC16022_ECC200::ecc200placementcornerA(int *array, int NR, int NC, int p)
{
    ecc200placementbit(array, NR, NC, NR - 1, 0, p, 7);
    ecc200placementbit(array, NR, NC, NR - 1, 1, p, 6);
    ecc200placementbit(array, NR, NC, NR - 1, 2, p, 5);
    ecc200placementbit(array, NR, NC, 0, NC - 2, p, 4);
    ecc200placementbit(array, NR, NC, 0, NC - 1, p, 3);
    ecc200placementbit(array, NR, NC, 1, NC - 1, p, 2);
    ecc200placementbit(array, NR, NC, 2, NC - 1, p, 1);
    ecc200placementbit(array, NR, NC, 3, NC - 1, p, 0);
}

void IEC16022_ECC200::ecc200placementcornerB(int *array, int NR, int NC, int p)
{
    ecc200placementbit(array, NR, NC, NR - 3, 0, p, 7);
    ecc200placementbit(array, NR, NC, NR - 2, 0, p, 6);
    ecc200placementbit(array, NR, NC, NR - 1, 0, p, 5);
    ecc200placementbit(array, NR, NC, 0, NC - 4, p, 4);
    ecc200placementbit(array, NR, NC, 0, NC - 3, p, 3);
    ecc200placementbit(array, NR, NC, 0, NC - 2, p, 2);
    ecc200placementbit(array, NR, NC, 0, NC - 1, p, 1);
    ecc200placementbit(array, NR, NC, 1, NC - 1, p, 0);
}

void IEC16022_ECC200::ecc200placementcornerC(int *array, int NR, int NC, int p)
{
    ecc200placementbit(array, NR, NC, NR - 3, 0, p, 7);
    ecc200placementbit(array, NR, NC, NR - 2, 0, p, 6);
    ecc200placementbit(array, NR, NC, NR - 1, 0, p, 5);
    ecc200placementbit(array, NR, NC, 0, NC - 2, p, 4);
    ecc200placementbit(array, NR, NC, 0, NC - 1, p, 3);
    ecc200placementbit(array, NR, NC, 1, NC - 1, p, 2);
    ecc200placementbit(array, NR, NC, 2, NC - 1, p, 1);
    ecc200placementbit(array, NR, NC, 3, NC - 1, p, 0);
}

void IEC16022_ECC200::ecc200placementcornerD(int *array, int NR, int NC, int p)
{
    ecc200placementbit(array, NR, NC, NR - 1, 0, p, 7);
    ecc200placementbit(array, NR, NC, NR - 1, NC - 1, p, 6);
    ecc200placementbit(array, NR, NC, 0, NC - 3, p, 5);
    ecc200placementbit(array, NR, NC, 0, NC - 2, p, 4);
    ecc200placementbit(array, NR, NC, 0, NC - 1, p, 3);
    ecc200placementbit(array, NR, NC, 1, NC - 3, p, 2);
    ecc200placementbit(array, NR, NC, 1, NC - 2, p, 1);
    ecc200placementbit(array, NR, NC, 1, NC - 1, p, 0);
}

void IEC16022_ECC200::ecc200placement(int *array, int NR, int NC)
{
    int r = 4;
    int c = 0;
    int p = 1;
    do {
        if (r == NR && c == 0) {
            ecc200placementcornerA(array, NR, NC, p++);
        }
        if (r == NR - 2 && c == 0 && NC % 4) {
            ecc200placementcornerB(array, NR, NC, p++);
        }
        if (r == NR - 2 && c == 0 && (NC % 8) == 4) {
            ecc200placementcornerC(array, NR, NC, p++);
        }
        if (r == NR + 4 && c == 2 && !(NC % 8)) {
            ecc200placementcornerD(array, NR, NC, p++);
        }
        // up and to the right
        do {
            if (r < NR && c >= 0 && !array[r * NC + c]) {
                ecc200placementblock(array, NR, NC, r, c, p++);
            }
            r -= 2;
            c += 2;
        } while (r >= 0 && c < NC);
        r += 1;
        c += 3;
        // down and to the left
        do {
            if (r >= 0 && c < NC && !array[r * NC + c]) {
                ecc200placementblock(array, NR, NC, r, c, p++);
            }
            r += 2;
            c -= 2;
        } while (r < NR && c >= 0);
        r += 3;
        c += 1;
    } while (r < NR || c < NC);
    if (!array[NR * NC - 1]) {
        array[NR * NC - 1] = array[NR * NC - NC - 2] = 1;
    }
}

// --- the whole symbol ---------------------------------------------------------------------------

QByteArray IEC16022_ECC200::iec16022ecc200(int *W, int *H, QByteArray *encoding,
                                           const QByteArray &data, int *used, int *capacity,
                                           int *correction, QString *error, QByteArray *codewords)
{
    const int wantW = W ? *W : 0;
    const int wantH = H ? *H : 0;
    std::optional<QByteArray> chosenEncoding;
    if (encoding && !encoding->isEmpty()) {
        chosenEncoding = *encoding;
    }
    std::vector<unsigned char> binary;
    if (!safemalloc(binary, std::size_t(kCodewordBufferSize), error)) {
        return {};
    }
    const SymbolSize *matrix = nullptr;
    int usedCount = 0;
    QString encodeError;

    if (wantW) {
        for (const SymbolSize *m = ecc200matrix; m->W; ++m) {
            if (m->W == wantW && m->H == wantH) {
                matrix = m;
                break;
            }
        }
        if (!matrix) {
            logFailure(QString::asprintf("Invalid size %dx%d", wantW, wantH), error);
            return {};
        }
        if (!chosenEncoding) {
            int count = 0;
            chosenEncoding = encmake(data, &count, true);
            if (chosenEncoding && count != matrix->bytes) {
                chosenEncoding = encmake(data, &count, false);
            }
            if (!chosenEncoding || count > matrix->bytes) {
                logFailure(QString::asprintf("Cannot make barcode fit %dx%d", wantW, wantH), error);
                return {};
            }
        }
    } else {
        const SymbolSize *first = ecc200matrix;
        if (!chosenEncoding) {
            int count = 0;
            chosenEncoding = encmake(data, &count, true);
            if (chosenEncoding) {
                for (const SymbolSize *m = ecc200matrix; m->W; ++m) {
                    if (m->bytes == count) {
                        first = m;
                        break;
                    }
                }
                if (first->bytes != count) {
                    chosenEncoding = encmake(data, &count, false);
                    first = ecc200matrix;
                    while (chosenEncoding && first->W && first->bytes < count) {
                        ++first;
                    }
                }
            }
            if (!chosenEncoding || !first->W) {
                logFailure(QStringLiteral("Cannot find suitable size, barcode too long"), error);
                return {};
            }
        }
        // Try the sizes from the first candidate up; an estimate that came out short, or a
        // given encodation string, moves on to the next size.
        for (const SymbolSize *m = first; m->W && !matrix; ++m) {
            encodeError.clear();
            if (ecc200encode(binary.data(), m->bytes, data, *chosenEncoding, &usedCount,
                             &encodeError)) {
                matrix = m;
            } else if (!encodeError.isEmpty()) {
                if (error) {
                    *error = encodeError;
                }
                return {};
            }
        }
        if (!matrix) {
            logFailure(QStringLiteral("Cannot find suitable size, barcode too long"), error);
            return {};
        }
    }

    if (wantW && !ecc200encode(binary.data(), matrix->bytes, data, *chosenEncoding, &usedCount,
                               &encodeError)) {
        if (!encodeError.isEmpty()) {
            if (error) {
                *error = encodeError;
            }
        } else {
            logFailure(QString::asprintf("Barcode too long for %dx%d", matrix->W, matrix->H),
                       error);
        }
        return {};
    }

    const int w = matrix->W;
    const int h = matrix->H;
    const int FW = matrix->FW;
    const int FH = matrix->FH;
    const int blocks = (matrix->bytes + 2) / matrix->datablock;
    const int correctionCount = blocks * matrix->rsblock;
    ecc200(binary.data(), matrix->bytes, matrix->datablock, matrix->rsblock);

    const int NR = h - 2 * (h / FH);
    const int NC = w - 2 * (w / FW);
    std::vector<int> places;
    if (!safemalloc(places, std::size_t(NR) * std::size_t(NC), error)) {
        return {};
    }
    ecc200placement(places.data(), NR, NC);

    QByteArray grid;
    try {
        grid = QByteArray(qsizetype(w) * h, '\0');
    } catch (const std::bad_alloc &) {
        logFailure(QString::asprintf("Malloc(%d) failed", w * h), error);
        return {};
    }
    char *g = grid.data();
    for (int y = 0; y < h; y += FH) {
        for (int x = 0; x < w; ++x) {
            g[y * w + x] = 1;
        }
        for (int x = 0; x < w; x += 2) {
            g[(y + FH - 1) * w + x] = 1;
        }
    }
    for (int x = 0; x < w; x += FW) {
        for (int y = 0; y < h; ++y) {
            g[y * w + x] = 1;
        }
        for (int y = 0; y < h; y += 2) {
            g[y * w + x + FW - 1] = 1;
        }
    }
    for (int y = 0; y < NR; ++y) {
        for (int x = 0; x < NC; ++x) {
            const int v = places[std::size_t((NR - y - 1) * NC + x)];
            const bool dark =
                v == 1 || (v > 7 && (binary[std::size_t((v >> 3) - 1)] & (1 << (v & 7))));
            if (dark) {
                g[(1 + y + 2 * (y / (FH - 2))) * w + 1 + x + 2 * (x / (FW - 2))] = 1;
            }
        }
    }

    if (W) {
        *W = w;
    }
    if (H) {
        *H = h;
    }
    if (encoding) {
        *encoding = *chosenEncoding;
    }
    if (used) {
        *used = usedCount;
    }
    if (capacity) {
        *capacity = matrix->bytes;
    }
    if (correction) {
        *correction = correctionCount;
    }
    if (codewords) {
        *codewords = QByteArray(reinterpret_cast<const char *>(binary.data()),
                                matrix->bytes + correctionCount);
    }
    return grid;
}

// --- parameter check ----------------------------------------------------------------------------

namespace {

// The leading decimal integer of a text (0 when there is none), as the C library reads it.
int leadingInt(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    return std::atoi(bytes.constData());
}

// ASCII for digit pairs and the last one or two bytes, C40 triplets elsewhere; C40 is left
// only for a run of six or more digits.
QByteArray stampEncoding(const QByteArray &data)
{
    const int n = int(data.size());
    QByteArray result(n, 'A');
    bool inC40 = false;
    int p = 0;
    while (p < n) {
        if (n - p <= 2) {
            break; // the rest stays ASCII
        }
        int digits = 0;
        while (p + digits < n && isDigitIEC16022ECC200(data[p + digits])) {
            ++digits;
        }
        if ((!inC40 && digits >= 2) || (inC40 && digits >= 6)) {
            p += 2; // one digit pair in ASCII
            inC40 = false;
            continue;
        }
        result[p] = result[p + 1] = result[p + 2] = 'C';
        p += 3;
        inC40 = true;
    }
    return result;
}

} // namespace

bool IEC16022_ECC200::checkParameters(int &W, int &H, const QByteArray &data, int &level,
                                      QByteArray &encoding, const QString &size, const QString &ecc,
                                      const QString &format, QString *error)
{
    if (data.isEmpty()) {
        return false;
    }
    if (!size.isEmpty()) {
        W = leadingInt(size);
        const qsizetype x = size.indexOf(QLatin1Char('x'));
        H = x >= 0 ? leadingInt(size.mid(x + 1)) : 0;
        if (!H) {
            W = 0;
        }
    }
    if (!ecc.isEmpty()) {
        level = leadingInt(ecc);
    }
    if (W & 1) {
        if (W != H || W <= 8 || W >= 50) {
            logFailure(QString::asprintf("Invalid size %dx%d", W, H), error);
            return false;
        }
        if (ecc.isEmpty()) {
            level = W > 16 ? 140 : (W > 12 ? 100 : (W > 10 ? 80 : 0));
        }
        if ((level != 0 && level != 50 && level != 80 && level != 100 && level != 140) ||
            (level == 50 && W <= 10) || ((level == 80 || level == 100) && W <= 12) ||
            (level == 140 && W <= 16)) {
            logFailure(QString::asprintf("ECC%03d invalid for %dx%d", level, W, H), error);
            return false;
        }
    } else if (W) {
        if (W < H) {
            std::swap(W, H);
        }
        if (ecc.isEmpty()) {
            level = 200;
        }
        if (level != 200) {
            logFailure(QString::asprintf("ECC%03d invalid for %dx%d", level, W, H), error);
            return false;
        }
    } else if (ecc.isEmpty()) {
        level = 200;
    }
    if (format.startsWith(QLatin1Char('s'), Qt::CaseInsensitive)) {
        if (!W) {
            W = H = 32;
        }
        if (level != 200 || W != 32 || H != 32) {
            qWarning("Stamps must be 32x32");
        }
        if (!encoding.isEmpty()) {
            qWarning("Stamps should use auto encoding");
        } else {
            for (const char c : data) {
                if (!(c == ' ' || isDigitIEC16022ECC200(c) || (c >= 'A' && c <= 'Z'))) {
                    logFailure(QStringLiteral("Has invalid characters for a stamp"), error);
                    return false;
                }
            }
            encoding = stampEncoding(data);
        }
    }
    if ((W & 1) || level < 200) {
        logFailure(QStringLiteral("Not done odd sizes yet, sorry"), error);
        return false;
    }
    return true;
}

} // namespace lw
