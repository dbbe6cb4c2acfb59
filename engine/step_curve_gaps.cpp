#include "engine/step_curve_gaps.h"

#include <cmath>
#include <cstddef>

void step_curve_merge_short_gaps(std::vector<double>& xs, std::vector<double>& ys, long long min_gap) {
    const std::size_t size = xs.size();
    const double limit = static_cast<double>(min_gap);
    // One pass that compacts in place: a point is read before anything is
    // written over it, so every pause is measured on the curve as it came in,
    // exactly as removing the pairs from the highest index down would.
    std::size_t out = 0;
    for (std::size_t r = 0; r < size;) {
        const std::size_t i = r + 1;  // the speech start after the end at r
        if (r % 2 == 0 && i >= 3 && i + 2 <= size && std::trunc(xs[i] - xs[r]) < limit) {
            r += 2;
            continue;
        }
        xs[out] = xs[r];
        ys[out] = ys[r];
        ++out;
        ++r;
    }
    xs.resize(out);
    ys.resize(out);
}
