/*
 * Takes labelled file names apart and puts them together, converts boundary lists between text and
 * numbers, and builds label table lines and corpus paths. A name is a row of fields joined by '_',
 * one of which holds boundaries joined by '-'. Parsing keeps empty fields and entries, because
 * meaning depends on position: a field's index tells what it is, and a segment's index tells
 * speech from non-speech. Bad numbers become 0 instead of being dropped, for the same reason.
 */
#include "batch/LabelFileName.h"

#include <cmath>
#include <limits>

// ------------------------------------------------------------ LabelFileName

const QString &LabelFileName::prefix()
{
    static const QString text = QStringLiteral("label-");
    return text;
}

QString LabelFileName::file_name_of(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString LabelFileName::base_name_of(const QString &path)
{
    const QString name = file_name_of(path);
    // The search runs on the file name, so a dot in a folder name does not count. The last dot
    // decides: "a.b/x.y.wav" gives "x.y".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString LabelFileName::extension_of(const QString &path)
{
    const QString name = file_name_of(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot stays with the extension, so base name plus extension restores the file name
    // exactly.
    return dot < 0 ? QString() : name.mid(dot);
}

QStringList LabelFileName::split_fields(const QString &text)
{
    // "label-3_a__0-800_" gives five fields, the third and fifth empty. Dropping the empty ones
    // would move the boundary list to another index.
    return text.split(QLatin1Char('_'), Qt::KeepEmptyParts);
}

bool LabelFileName::text_has_prefix(const QString &text)
{
    return text.startsWith(prefix(), Qt::CaseSensitive);
}

bool LabelFileName::is_labelled_text(const QString &text)
{
    return text_has_prefix(text) && split_fields(text).size() >= 5;
}

LabelFileName LabelFileName::parse(const QString &path)
{
    LabelFileName name;
    const QString base = base_name_of(path);
    // Splitting empty text would give one empty field; the check leaves fields empty for a name
    // without a base.
    if (!base.isEmpty())
        name.fields = split_fields(base);
    name.extension = extension_of(path);
    return name;
}

QString LabelFileName::build(const QString &id, const QString &type, const QString &gender,
                             const QString &times, const QString &content,
                             const QString &extension)
{
    // The multi-argument arg() replaces all markers in one pass, so a value containing "%1" is not
    // expanded again.
    return QStringLiteral("%1_%2_%3_%4_%5%6")
        .arg(id, type, gender, times, content, extension);
}

QString LabelFileName::scratch_name(const QString &number, const QString &type,
                                    const QString &times, const QString &extension)
{
    return build(prefix() + number, type, QString(), times, QString(), extension);
}

// Expects a name without folder. An extension, if present, stays inside the last part, and *out is
// written only when true is returned.
bool LabelFileName::convert_six_fields(const QString &file_name, QString *out)
{
    if (!text_has_prefix(file_name))
        return false;
    QStringList parts = split_fields(file_name);
    if (parts.size() != 6)
        return false;
    parts.removeAt(Gender);
    *out = parts.join(QLatin1Char('_'));
    return true;
}

bool LabelFileName::has_prefix() const
{
    return !fields.isEmpty() && text_has_prefix(fields.first());
}

bool LabelFileName::is_labelled() const
{
    return has_prefix() && fields.size() >= 5;
}

bool LabelFileName::has_times() const
{
    // Four fields are enough to reach the boundary list; is_labelled() also asks for the content
    // field after it.
    return has_prefix() && fields.size() >= 4;
}

QString LabelFileName::field(int i) const
{
    // An index outside the list reads as empty text, so callers can ask for fields a short name
    // does not have.
    return i >= 0 && i < fields.size() ? fields.at(i) : QString();
}

void LabelFileName::set_field(int i, const QString &value)
{
    if (i < 0)
        return;
    // Pads with empty fields up to i: setting index 3 in a name of two fields leaves index 2 empty
    // and the size at 4.
    while (fields.size() <= i)
        fields.append(QString());
    fields[i] = value;
}

QString LabelFileName::base_name() const
{
    return fields.join(QLatin1Char('_'));
}

QString LabelFileName::file_name() const
{
    return base_name() + extension;
}

// ------------------------------------------------------------- BoundaryList

QVector<double> BoundaryList::parse(const QString &times)
{
    // '-' is always the separator, so no entry can be negative: "0--500" reads as 0, 0, 500.
    const QStringList entries = times.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    QVector<double> x;
    x.reserve(entries.size());
    for (const QString &entry : entries) {
        // 0 for text that is no number; "inf" and "nan" are no sample position.
        const double value = entry.toDouble();
        x.append(std::isfinite(value) ? value : 0.0);
    }
    return x;
}

// Stricter than parse(): an entry such as "12.5" is no integer and becomes 0 here, while parse()
// keeps 12.5.
QVector<qint64> BoundaryList::parse_integers(const QString &times)
{
    const QStringList entries = times.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    QVector<qint64> x;
    x.reserve(entries.size());
    for (const QString &entry : entries)
        x.append(entry.toLongLong());
    return x;
}

QString BoundaryList::print_value(double x)
{
    // Curves hold sample positions; anything outside 64 bits is no position.
    if (!std::isfinite(x))
        return QStringLiteral("0");
    // Slightly below 2^63, about 9.223e18. Casting a double outside the 64-bit range is undefined,
    // so the value is clamped before the cast.
    const double limit = 9.2e18;
    const double clamped = x > limit ? limit : (x < -limit ? -limit : x);
    // The fraction is cut off, not rounded: 1599.9 prints as 1599.
    return QString::number(static_cast<qint64>(std::trunc(clamped)));
}

template <typename Values>
static QString print_values(const Values &x)
{
    QStringList entries;
    entries.reserve(int(x.size()));
    for (const auto value : x)
        entries.append(BoundaryList::print_value(double(value)));
    return entries.join(QLatin1Char('-'));
}

QString BoundaryList::print(const QVector<double> &x)
{
    return print_values(x);
}

QString BoundaryList::print(const std::vector<double> &x)
{
    return print_values(x);
}

QString BoundaryList::print(const QVector<qint64> &x)
{
    // Integers are printed directly and not through print_value(), since a double cannot hold
    // every integer above 2^53.
    QStringList entries;
    entries.reserve(x.size());
    for (const qint64 value : x)
        entries.append(QString::number(value));
    return entries.join(QLatin1Char('-'));
}

// ------------------------------------------------------------- LabelTabLine

QString LabelTabLine::recording_name(const QString &path)
{
    return LabelFileName::base_name_of(path);
}

QString LabelTabLine::seconds_text(double samples)
{
    // QString::number uses '.' whatever the system locale, so the table text does not vary between
    // machines.
    return QString::number(samples / kLabelSampleRate, 'f', 3);
}

QString LabelTabLine::line(const QString &recording, const QString &start, const QString &end,
                           const QString &label)
{
    return QStringLiteral("train\t%1\t%2\t%3\t%4\tautomatic\tpus\toriginal\n")
        .arg(recording, start, end, label);
}

QString LabelTabLine::line(const QString &recording, double start_samples, double end_samples,
                           bool speech)
{
    return line(recording, seconds_text(start_samples), seconds_text(end_samples),
                speech ? QStringLiteral("S") : QStringLiteral("NS"));
}

QStringList LabelTabLine::lines_from_boundaries(const QString &recording, const QVector<double> &x,
                                                ZeroLengthPairs zero_length)
{
    QStringList lines;
    // n boundaries make n - 1 segments; a list of no or one entry makes no line. Writing j + 1 on
    // the left also keeps the test right for an empty list.
    for (int j = 0; j + 1 < x.size(); ++j) {
        // A skipped pair still advances j, so the segments after it keep their labels: for 0-0-800
        // the pair 0-800 is still segment 1.
        if (zero_length == SkipZeroLength && x[j] == x[j + 1])
            continue;
        lines.append(line(recording, x[j], x[j + 1], BoundaryList::is_speech_segment(j)));
    }
    return lines;
}

// ------------------------------------------------------------- CorpusLayout

const QString &CorpusLayout::audio_folder()
{
    static const QString text = QStringLiteral("audio");
    return text;
}

const QString &CorpusLayout::table_relative()
{
    static const QString text = QStringLiteral("sad/label.tab");
    return text;
}

QString CorpusLayout::audio_path(const QString &root, const QString &recording)
{
    return root + QLatin1Char('/') + audio_folder() + QLatin1Char('/') + recording
        + QStringLiteral(".wav");
}

QString CorpusLayout::table_path(const QString &root)
{
    return root + QLatin1Char('/') + table_relative();
}

// Finds the audio from the table's own location, one folder up: "r/sad/label.tab" and "x" give
// "r/sad/../audio/x.wav". A table path without a slash is taken as lying in the working folder.
QString CorpusLayout::audio_for_table(const QString &table, const QString &recording)
{
    const int slash = table.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : table.left(slash);
    return folder + QStringLiteral("/../") + audio_folder() + QLatin1Char('/') + recording
        + QStringLiteral(".wav");
}
