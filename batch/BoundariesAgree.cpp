// The sample-by-sample comparison of two boundary arrays, counted a stretch
// of equal states at a time.
#include "batch/AutoLabelDecision.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A forward-only cursor over a boundary array giving the speech state of
// sample k: speech when the first entry above k (from index 1 on) has an even
// index.
class StateCursor
{
public:
    explicit StateCursor(const QVector<double> &x) : m_x(x) {}

    void advance_to(quint64 k)
    {
        const double at = double(k);
        while (m_i < m_x.size() && m_x[m_i] <= at)
            ++m_i;
    }
    bool speech() const { return m_i < m_x.size() && m_i % 2 == 0; }
    // The first sample after the current one at which the state may change,
    // at most n.
    quint64 next_change(quint64 n) const
    {
        if (m_i >= m_x.size())
            return n;
        const double up = std::ceil(m_x[m_i]);
        return up < double(n) ? quint64(up) : n;  // false for NaN as well
    }

private:
    const QVector<double> &m_x;
    int m_i = 1;
};

}  // namespace

bool boundaries_agree(const QVector<double> &sad, const QVector<double> &label,
                      quint64 max_mismatch, int kind)
{
    if (sad.isEmpty() || label.isEmpty() || label.last() == 0)
        return false;
    const double longest = std::max(sad.last(), label.last());
    if (!(longest >= 1))  // also NaN
        return true;
    const quint64 n = longest >= 1.8e19 ? std::numeric_limits<quint64>::max()
                                        : quint64(std::trunc(longest));

    // The states are constant between the cursors' moves, so the samples are
    // counted a stretch at a time.
    StateCursor in_sad(sad);
    StateCursor in_label(label);
    quint64 mismatched = 0;
    for (quint64 k = 0; k < n;) {
        in_sad.advance_to(k);
        in_label.advance_to(k);
        quint64 next = std::min(in_sad.next_change(n), in_label.next_change(n));
        if (next <= k)
            next = k + 1;
        const bool s = in_sad.speech();
        const bool l = in_label.speech();
        const bool counted = (kind == 0 && s != l) || (kind == 1 && s && !l) || (kind == 2 && l && !s);
        if (counted)
            mismatched += next - k;
        k = next;
    }
    return mismatched <= max_mismatch;
}
