// Plain rewrites behind the segment edits of the main window: the boundary
// lists of a labelled name after trimming, expanding, splitting and copying
// an excerpt, and the sample arithmetic of those edits. Positions are samples
// at 8000 Hz. No widget and no file, so tests call them directly.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <vector>

namespace SegmentEdits {

// The '_'-separated fields of a list text (extension included in the last);
// labelled when it begins with "label-" and has five or more fields, and
// field 3 is then the boundary list.
QStringList nameFields(const QString &text);
bool isLabelled(const QString &text);
// text with its field 3 replaced by times.
QString withTimes(const QString &text, const QString &times);

// The entries of a boundary list, each read as an unsigned 32-bit number
// (text that is no number reads 0).
QVector<std::uint64_t> readTimes(const QString &times);
QString printTimes(const QVector<std::uint64_t> &times);

// The list after the samples [s, e) are removed. A boundary at s (s > 0) and
// one at e go, so the removed segment's neighbours merge; one at e that was
// the last becomes s, the new end. Removing the first segment keeps an empty
// non-speech segment in front, so the kinds keep their order. When some
// boundary lies strictly inside (s, e) (the edited curve is not the name's
// own), every boundary is mapped instead: inside ones to s, later ones moved
// down by e - s, which keeps each segment's kind.
QString trimTimes(const QString &times, std::uint64_t s, std::uint64_t e);

// The list of an expanded signal: extra added to every boundary greater
// than s.
QString expandTimes(const QVector<quint64> &x, std::uint64_t s, std::uint64_t extra);

// The lists of the two files of a split at sample f: the head keeps the
// boundaries up to f and ends at f; the tail starts at 0 and takes the later
// ones moved down by f, with an empty non-speech segment first when f lies in
// a speech segment. The tail's list is empty when no boundary exceeds f.
void splitTimes(const QString &times, std::uint64_t f, QString *head, QString *tail);

// An excerpt around segment k of the curve x for copying: segments k - 1, k
// and k + 1 (segments 0 and 1 for k = 0), with its own boundary list
// starting at 0. False when the curve has fewer than three points or no
// segment k.
struct Excerpt
{
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    QString times;
};
bool copyExcerpt(const QVector<quint64> &x, int k, Excerpt *excerpt);

// Name of copy i: field 0 followed by "-i".
QString copyName(const QStringList &fields, int i);

// The samples without [s, e); e within count.
std::vector<std::int16_t> withoutRange(const std::int16_t *samples, std::uint64_t count,
                                       std::uint64_t s, std::uint64_t e);

// The most samples a 16-bit mono WAV file holds: its data size is a 32-bit
// number behind a 36-byte header.
constexpr std::uint64_t MaxWavSamples = (0xFFFFFFFFull - 36) / 2;

// Samples added when the c samples of a segment are repeated f times in
// place of once; false when the signal of count samples would grow beyond
// MaxWavSamples.
bool expansionExtra(std::uint64_t count, std::uint64_t c, std::int64_t f, std::uint64_t *extra);

// The samples with [s, s + c) repeated f times in place (f of 1 or more,
// s + c within count, and the result within MaxWavSamples).
std::vector<std::int16_t> expanded(const std::int16_t *samples, std::uint64_t count,
                                   std::uint64_t s, std::uint64_t c, std::int64_t f);

} // namespace SegmentEdits
