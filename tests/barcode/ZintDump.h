#pragma once
// Reads the bar patterns of zint's "--dump" output (one row of hex digits per module row), so
// tests can compare the postal bar sequences with zint's, bar for bar.

#include <QString>

#include <string>
#include <vector>

namespace postaltest {

// The module rows zint dumps for `data` in `symbology` (-b); empty when zint fails.
std::vector<std::vector<bool>> zintRows(int symbology, const QString &data);

// Four-state symbols (three rows: ascender, tracker, descender; a bar on every other column):
// "F", "A", "D", "T" per bar.
std::string zintFourState(int symbology, const QString &data);

// POSTNET (two rows: the tall part, then every bar): true for a tall bar.
std::vector<bool> zintPostnet(const QString &data);

// FIM (one row, two columns per position): the positions that carry a bar.
std::vector<int> zintFimPositions(const QString &kind);

} // namespace postaltest
