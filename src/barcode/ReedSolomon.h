#pragma once
// ReedSolomon: systematic Reed-Solomon encoder over GF(2^m) for the Data Matrix error
// correction (GF(256) with the field polynomial 301, generator roots alpha^1 … alpha^n).
//
// Each object holds its own field and generator tables, so encoders on different threads
// (printing, PDF export) never share state. Symbols are ints below 2^symsize.

#include <vector>

namespace lw {

class ReedSolomon
{
public:
    // Builds the log and antilog tables of the field whose polynomial is `poly` (301 for
    // Data Matrix: symsize 8, logmod 255).
    void initGaloisField(int poly);
    // Builds the generator of `nsym` error-correction symbols with the roots
    // alpha^index … alpha^(index + nsym - 1). Needs initGaloisField first.
    void initCode(int nsym, int index);
    // Remainder of data(x)·x^rlen divided by the generator: result[rlen - 1] is the highest
    // coefficient, the one written first. `result` holds rlen entries.
    void encode(int length, const unsigned char *data, unsigned char *result) const;

    int symbolSize() const { return symsize; }
    int errorSymbols() const { return rlen; }

private:
    int gfpoly = 0;
    int symsize = 0;
    int logmod = 0;
    int rlen = 0;
    std::vector<int> log;
    std::vector<int> alog;
    std::vector<int> rspoly;
};

} // namespace lw
