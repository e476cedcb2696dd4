#include "ReedSolomon.h"

#include <algorithm>

namespace lw {

void ReedSolomon::initGaloisField(int poly)
{
    gfpoly = poly;
    symsize = 0;
    while ((poly >> (symsize + 1)) != 0) {
        ++symsize;
    }
    logmod = (1 << symsize) - 1;
    log.assign(std::size_t(logmod) + 1, 0);
    alog.assign(std::size_t(logmod), 0);
    int p = 1;
    for (int v = 0; v < logmod; ++v) {
        alog[std::size_t(v)] = p;
        log[std::size_t(p)] = v;
        p <<= 1;
        if (p & (1 << symsize)) {
            p ^= poly;
        }
    }
    log[0] = logmod; // log(0) is undefined; never read for a zero symbol
}

void ReedSolomon::initCode(int nsym, int index)
{
    rlen = std::max(nsym, 0);
    rspoly.assign(std::size_t(rlen) + 1, 0);
    rspoly[0] = 1;
    // Multiply by (x + alpha^root) for each root in turn.
    for (int i = 1; i <= rlen; ++i, ++index) {
        rspoly[std::size_t(i)] = 1;
        for (int k = i - 1; k > 0; --k) {
            int c = rspoly[std::size_t(k)];
            if (c) {
                c = alog[std::size_t((log[std::size_t(c)] + index) % logmod)];
            }
            rspoly[std::size_t(k)] = c ^ rspoly[std::size_t(k - 1)];
        }
        rspoly[0] = alog[std::size_t((log[std::size_t(rspoly[0])] + index) % logmod)];
    }
}

void ReedSolomon::encode(int length, const unsigned char *data, unsigned char *result) const
{
    if (rlen == 0) {
        return;
    }
    std::fill(result, result + rlen, 0);
    for (int i = 0; i < length; ++i) {
        const int m = result[rlen - 1] ^ data[i];
        for (int k = rlen - 1; k > 0; --k) {
            int term = 0;
            if (m && rspoly[std::size_t(k)]) {
                term =
                    alog[std::size_t((log[std::size_t(m)] + log[std::size_t(rspoly[k])]) % logmod)];
            }
            result[k] = (unsigned char)(result[k - 1] ^ term);
        }
        int term = 0;
        if (m && rspoly[0]) {
            term = alog[std::size_t((log[std::size_t(m)] + log[std::size_t(rspoly[0])]) % logmod)];
        }
        result[0] = (unsigned char)term;
    }
}

} // namespace lw
