/*
 * Computes new boundary lists, names and sample arrays for edits of a labelled recording. List
 * edits work on plain numbers: readTimes() parses a text where one is given, and printTimes()
 * joins the result with '-'. Segment kinds are not stored but follow from position, even segments
 * being non-speech and odd ones speech, so an edit must keep that parity or insert an empty
 * segment. Samples and lists are changed by separate functions, and a caller has to give both the
 * same positions.
 */
#include "workbench/SegmentEdits.h"

#include "batch/LabelFileName.h"

#include <algorithm>

namespace SegmentEdits {

QStringList nameFields(const QString &text)
{
    return text.split(QLatin1Char('_'));
}

bool isLabelled(const QString &text)
{
    return LabelFileName::is_labelled_text(text);
}

QString withTimes(const QString &text, const QString &times)
{
    QStringList fields = nameFields(text);
    // Text too short to have the field comes back unchanged. Otherwise a_b_c_0-8_d with times 0-4
    // becomes a_b_c_0-4_d.
    if (fields.size() <= LabelFileName::Times)
        return text;
    fields[LabelFileName::Times] = times;
    return fields.join(QLatin1Char('_'));
}

QVector<std::uint64_t> readTimes(const QString &times)
{
    QVector<std::uint64_t> out;
    // Empty text still splits into one empty entry, so it reads as a list holding a single 0.
    for (const QString &entry : times.split(QLatin1Char('-')))
        out.append(entry.toUInt());
    return out;
}

QString printTimes(const QVector<std::uint64_t> &times)
{
    QStringList out;
    for (std::uint64_t t : times)
        out << QString::number(t);
    return out.join(QLatin1Char('-'));
}

QString trimTimes(const QString &text, std::uint64_t s, std::uint64_t e)
{
    const QVector<std::uint64_t> times = readTimes(text);
    // Needs s no greater than e, or the unsigned difference wraps.
    const std::uint64_t cut = e - s;
    QVector<std::uint64_t> out;

    const bool inside = std::any_of(times.begin(), times.end(),
                                    [&](std::uint64_t t) { return t > s && t < e; });
    if (inside) {
        // Keeps the number of boundaries, and with it the parity. Removing 1000 to 2000 from
        // 0-800-1600-4000 gives 0-800-1000-3000.
        for (std::uint64_t t : times)
            out.append(t < s ? t : (t < e ? s : t - cut));
        return printTimes(out);
    }

    // Here s and e are expected to be boundaries themselves. Removing 800 to 2400 from
    // 0-800-2400-4000 drops both and gives 0-2400: two non-speech segments become one.
    for (int i = 0; i < times.size(); ++i) {
        const std::uint64_t t = times[i];
        if (t < s) {
            out.append(t);
        } else if (t == s) {
            if (s > 0 || i > 0)
                continue; // merged away; a later 0 of a list starting 0-0 too
            // A nonzero second entry means the removed first segment was non-speech, so speech now
            // comes first: 0-800-2400-4000 without its first 800 samples becomes 0-0-1600-3200.
            // With 0-0-1600-3200 the speech up to 1600 goes, non-speech follows, and one 0 is
            // enough: 0-1600.
            const std::uint64_t second = times.size() > 1 ? times[1] : 0;
            out.append(0);
            if (second != 0) {
                // The signal now starts with what followed the removed
                // segment: an empty non-speech segment keeps the order.
                out.append(0);
            }
        } else if (t == e) {
            if (i == times.size() - 1) {
                out.append(s);
                break;
            }
        } else {
            out.append(t - cut);
        }
    }
    return printTimes(out);
}

QString expandTimes(const QVector<quint64> &x, std::uint64_t s, std::uint64_t extra)
{
    QVector<std::uint64_t> out;
    // A boundary at s is the start of the repeated segment and stays. With s 800 and extra 1600,
    // 0-800-2400 becomes 0-800-4000.
    for (quint64 v : x)
        out.append(v > s ? v + extra : v);
    return printTimes(out);
}

void splitTimes(const QString &text, std::uint64_t f, QString *head, QString *tail)
{
    const QVector<std::uint64_t> times = readTimes(text);
    QVector<std::uint64_t> h, t;
    for (int i = 0; i < times.size(); ++i) {
        if (times[i] <= f) {
            h.append(times[i]);
            continue;
        }
        // The first boundary past f closes the segment f lies in, so its index tells the kind.
        // Splitting 0-800-2400-4000 at 1000 meets 2400 at index 2, which is speech: the head is
        // 0-800-1000 and the tail 0-0-1400-3000.
        if (t.isEmpty()) {
            t.append(0);
            if (i % 2 == 0)
                t.append(0); // f lies in a speech segment
        }
        t.append(times[i] - f);
    }
    h.append(f);
    *head = printTimes(h);
    *tail = printTimes(t);
}

bool copyExcerpt(const QVector<quint64> &x, int k, Excerpt *excerpt)
{
    if (x.size() < 3 || k < 0 || k + 1 >= x.size())
        return false;
    if (k == 0) {
        excerpt->from = 0;
        excerpt->to = x[2];
        // Each arg() fills the lowest-numbered marker left, so %3 takes the second value. The list
        // is used unshifted, which relies on the curve starting at 0.
        excerpt->times = QStringLiteral("0-%1-%3").arg(x[1]).arg(x[2]);
        return true;
    }
    const std::uint64_t a = x[k - 1];
    // Without a following segment b equals x[k + 1], so b - a would repeat j and is left out. For
    // 0, 800, 2400, 4000, 5600, k = 2 gives 800 to 5600 with 0-0-1600-3200-4800, and k = 3 gives
    // 2400 to 5600 with 0-1600-3200.
    const bool hasNext = k + 2 < x.size();
    const std::uint64_t b = hasNext ? x[k + 2] : x.last();
    const std::uint64_t h = x[k] - a;
    const std::uint64_t j = x[k + 1] - a;
    // An even k starts the excerpt with speech: an empty non-speech segment
    // comes first.
    const QString start = k % 2 == 1 ? QStringLiteral("0") : QStringLiteral("0-0");
    excerpt->from = a;
    excerpt->to = b;
    excerpt->times = hasNext ? QStringLiteral("%1-%2-%3-%4").arg(start).arg(h).arg(j).arg(b - a)
                           : QStringLiteral("%1-%2-%3").arg(start).arg(h).arg(j);
    return true;
}

QString copyName(const QStringList &fields, int i)
{
    QStringList named = fields;
    // The suffix goes on field 0, so the other fields keep their numbers and the boundary list is
    // still found.
    if (!named.isEmpty())
        named[0] += QStringLiteral("-%1").arg(i);
    return named.join(QLatin1Char('_'));
}

std::vector<std::int16_t> withoutRange(const std::int16_t *samples, std::uint64_t count,
                                       std::uint64_t s, std::uint64_t e)
{
    // Needs s <= e <= count, since the pointers are not checked. Of 10 samples, removing 2 to 5
    // leaves 7.
    std::vector<std::int16_t> out(samples, samples + s);
    out.insert(out.end(), samples + e, samples + count);
    return out;
}

bool expansionExtra(std::uint64_t count, std::uint64_t c, std::int64_t f, std::uint64_t *extra)
{
    // Both tests must come first: f - 1 is made unsigned next, and count is subtracted from the
    // maximum.
    if (f < 1 || count > MaxWavSamples)
        return false;
    const std::uint64_t repeats = static_cast<std::uint64_t>(f - 1);
    // Dividing the room left avoids a product that could overflow. With count 10000, c 2000 and f
    // 3 the extra is 4000. On false, extra is not written.
    if (c != 0 && repeats > (MaxWavSamples - count) / c)
        return false;
    *extra = c * repeats;
    return true;
}

std::vector<std::int16_t> expanded(const std::int16_t *samples, std::uint64_t count,
                                   std::uint64_t s, std::uint64_t c, std::int64_t f)
{
    std::vector<std::int16_t> out;
    // An f below 1 would wrap here into a huge reservation, so expansionExtra() has to accept the
    // same values first. Samples 1 2 3 4 5 with s 1, c 2 and f 2 become 1 2 3 2 3 4 5.
    out.reserve(count + c * static_cast<std::uint64_t>(f - 1));
    out.insert(out.end(), samples, samples + s);
    for (std::int64_t i = 0; i < f; ++i)
        out.insert(out.end(), samples + s, samples + s + c);
    out.insert(out.end(), samples + s + c, samples + count);
    return out;
}

} // namespace SegmentEdits
