/*
 * Finds the nearest pupil by scoring each candidate with the edit distance between folded names
 * and then whether the class differs, and keeping the smallest score. The pupil itself should not
 * be in the list, as it would score a perfect match.
 */
#include "pupil_match.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace quillsum {
namespace {

QString Folded(const QString& text) {
    return text.simplified().toCaseFolded();
}

// The letters to insert, remove or change to make one text the other.
int Distance(const QString& a, const QString& b) {
    // One row of the edit-distance table, reused for each letter of a. For "ana" against "anna" it
    // goes from 0 1 2 3 4 to 3 2 1 1 1, and the last entry, 1, is the distance.
    std::vector<int> row(static_cast<std::size_t>(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i) + 1;
        for (qsizetype j = 0; j < b.size(); ++j) {
            const auto k = static_cast<std::size_t>(j) + 1;
            const int changed = diagonal + (a[i] == b[j] ? 0 : 1);
            // Saves the old entry before it is overwritten; the next column needs it as its
            // diagonal.
            diagonal = row[k];
            row[k] = std::min({row[k] + 1, row[k - 1] + 1, changed});
        }
    }
    return row.back();
}

}  // namespace

std::optional<std::size_t> ClosestPupil(const TPupil& pupil, const std::vector<TPupil>& others) {
    const QString name = Folded(pupil.Name);
    const QString className = Folded(pupil.Class);
    std::optional<std::size_t> best;
    std::tuple<int, bool> bestKey;
    for (std::size_t i = 0; i < others.size(); ++i) {
        const std::tuple<int, bool> key{Distance(name, Folded(others[i].Name)),
                                        Folded(others[i].Class) != className};
        // False sorts before true, so at equal distance the same class wins: for "Anna" in 4a,
        // "Hanna" in 4a (1, false) beats "Anne" in 4b (1, true). The strict comparison keeps the
        // earlier of two equals.
        if (!best || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

}  // namespace quillsum
