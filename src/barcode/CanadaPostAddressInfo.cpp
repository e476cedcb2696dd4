#include "CanadaPostAddressInfo.h"

#include <vector>

namespace lw {

namespace {

// The integer value of a word as C's atoi reads it (0 when it does not start with a number).
long long integerValue(const std::string &word)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        value = value * 10 + (word[i] - '0');
        if (value > 1000000000LL) {
            break; // only "is it zero" matters here
        }
    }
    return negative ? -value : value;
}

bool equalsIgnoringCase(const std::string &a, const char *b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const char c = (a[i] >= 'a' && a[i] <= 'z') ? char(a[i] - 'a' + 'A') : a[i];
        if (c != b[i]) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

std::vector<std::string> wordsOfFirstLine(const std::string &street)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : street) {
        if (c == '\n') {
            break;
        }
        if (c == ' ' || c == ',' || c == '\t') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
            continue;
        }
        word.push_back(c);
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

} // namespace

std::string rightShift(const std::string &text, std::size_t n)
{
    if (text.size() >= n) {
        return text.substr(text.size() - n);
    }
    return std::string(n - text.size(), ' ') + text;
}

std::string recognizeAddressInfo(unsigned dci, const std::string &postcode,
                                 const std::string &street)
{
    std::string result = std::to_string(dci) + "," + postcode;
    const std::vector<std::string> words = wordsOfFirstLine(street);
    if (words.size() < 2) {
        return result;
    }

    char routeKind = 0;
    std::string number;
    if (words[0] == "RR") {
        routeKind = 'R';
        number = words[1];
    } else if (words.size() >= 3 && equalsIgnoringCase(words[0], "PO") &&
               equalsIgnoringCase(words[1], "BOX")) {
        routeKind = 'B';
        number = words[2];
    } else if (equalsIgnoringCase(words[0], "BOX")) {
        routeKind = 'B';
        number = words[1];
    }

    if (routeKind != 0) {
        result += ",    ,";
        result.push_back(routeKind);
        result += rightShift(number, 4);
        return result;
    }
    if (integerValue(words[0]) == 0) {
        return result;
    }
    // The civic field carries three digits. A longer number goes on whole, so the encoder
    // refuses it (as it refuses "24A") instead of encoding another delivery point.
    const std::string &civic = words[0];
    result += "," + (civic.size() > 3 ? civic : rightShift(civic, 3)) + "0,";
    const std::string &last = words.back();
    result += integerValue(last) != 0 ? rightShift(last, 5) : std::string(5, ' ');
    return result;
}

} // namespace lw
