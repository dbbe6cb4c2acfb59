/*
 * Works out output names and mixes samples for the batch tasks. The name functions split a base
 * name into fields, edit its boundary list and join the fields again, returning the input name
 * when it lacks the needed fields. mix_background levels the noise first, then chooses which
 * buffer receives the sum, using mix_offset for a longer noise.
 */
#include "batch/JoinAndMix.h"

#include "batch/LabelFileName.h"

#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdlib>

namespace {

// A base name is already without folder and extension: a '.' inside it is
// part of a field.
LabelFileName from_base(const QString &base)
{
    LabelFileName name;
    name.fields = LabelFileName::split_fields(base);
    return name;
}

} // namespace

QString joined_base_name(const QString &source_base, const QString &back_base)
{
    if (back_base.isEmpty())
        return source_base;
    LabelFileName source = from_base(source_base);
    const LabelFileName back = from_base(back_base);
    if (!source.is_labelled() || !back.is_labelled())
        return source_base;
    QVector<qint64> times = BoundaryList::parse_integers(source.times());
    QVector<qint64> added = BoundaryList::parse_integers(back.times());
    if (times.size() < 2 || added.size() < 2)
        return source_base;

    // The shift must be read before the last entry goes, as it is the source's full length. Source
    // 0-100-250-300 and back 0-80-200 give 0-100-250-380-500: the tail 250-300 and the back file's
    // first 80 samples become one segment.
    const qint64 shift = times.last();
    added.removeFirst();
    if (times.size() % 2 == 0)
        times.removeLast();
    for (qint64 x : added)
        times.append(x + shift);
    source.set_field(LabelFileName::Times, BoundaryList::print(times));
    return source.base_name();
}

QString mixfull_base_name(const QString &base, u64 back_count)
{
    LabelFileName name = from_base(base);
    if (!name.has_times())
        return base;
    QStringList entries = name.times().split(QLatin1Char('-'));
    // 0-500-1000 with back_count 1600 becomes 0-500-1600. Splitting yields at least one entry even
    // for empty text, so last() has an element to replace.
    entries.last() = QString::number(back_count);
    name.set_field(LabelFileName::Times, entries.join(QLatin1Char('-')));
    return name.base_name();
}

QString noise_file_path(const QString &dst, int left, u64 count)
{
    // One substitution pass: a '%' in the folder's name stays text.
    return QStringLiteral("%1/label-%2_%3__%4-%5_.wav")
        .arg(dst, QString::number(left), QStringLiteral("噪音"), QString::number(0),
             QString::number(count));
}

u64 mix_offset(u64 source_count, u64 noise_count, int r1, int r2)
{
    // Keeps the unsigned difference below from wrapping and the modulus from being zero.
    if (noise_count <= source_count)
        return 0;
    const u64 product = u64(std::max(r1, 0)) * u64(std::max(r2, 0));
    // The remainder stays below the difference, so enough noise is left to cover the source:
    // counts 1000 and 1500 with draws 30 and 70 give 2100 mod 500 = 100.
    return product % (noise_count - source_count);
}

int mix_random()
{
    // The smallest range a C runtime guarantees, so that the product of two
    // draws fits a signed 32-bit integer.
    return std::rand() % 32768;
}

bool mix_background(std::int16_t *source, u64 source_count, std::int16_t *noise, u64 noise_count,
                    int mix_mode, const std::function<int()> &random)
{
    const double source_level = audio_level_above_mean(source, source_count);
    // Measured over no more samples than the source has, but the gain is applied to the whole
    // noise. Levels 1000 for the source and 800 for the noise give a gain of 500 / 800 = 0.625.
    const double noise_level = audio_level_above_mean(noise, std::min(source_count, noise_count));
    // A NaN level (silence, nothing stands out) compares false: no gain.
    if (noise_level > source_level * 0.5)
        audio_apply_gain(noise, noise_count, source_level * 0.5 / noise_level);

    if (mix_mode == MixFull && noise_count >= source_count) {
        audio_mix(source, source_count, noise, noise_count);
        return true;
    }
    u64 offset = 0;
    if (noise_count > source_count) {
        const int r1 = random();
        const int r2 = random();
        offset = mix_offset(source_count, noise_count, r1, r2);
    }
    audio_mix(noise + offset, noise_count - offset, source, source_count);
    return false;
}
