// The labelled-file name, its boundary list, the label-table line and the
// corpus layout: the one definition every reader and writer uses.
//
// A recording carries its label in its file name,
//   id _ type _ gender _ times _ content [_ more] extension
// for example "label-4_人声__0-8000-24000-32000_.wav". The id is "label-" and a
// number (copies and transcript segments append "-" and a number), gender is "",
// "男", "女" or "中性", times is the BoundaryList and content free text.
//
// Plain functions of strings: safe on any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

// Sample rate of every boundary position, samples per second.
constexpr int kLabelSampleRate = 8000;

class LabelFileName
{
public:
    enum Field { Id = 0, Type = 1, Gender = 2, Times = 3, Content = 4 };

    static const QString &prefix();  // "label-"

    // The part of path after its last '/' (the whole path without one).
    static QString file_name_of(const QString &path);
    // The file name of path up to its last '.'; all of it without a '.'.
    static QString base_name_of(const QString &path);
    // The file name of path from its last '.' on, the dot included
    // (".wav"); empty without a '.'.
    static QString extension_of(const QString &path);
    // text split at every '_', empty fields kept.
    static QStringList split_fields(const QString &text);
    // True when text begins with "label-" (case-sensitive).
    static bool text_has_prefix(const QString &text);
    // True when text begins with "label-" and splits into five or more fields.
    static bool is_labelled_text(const QString &text);

    // Splits a path or file name: the base name's fields and the extension.
    static LabelFileName parse(const QString &path);

    // "%1_%2_%3_%4_%5%6": a name built from its five fields and an extension.
    static QString build(const QString &id, const QString &type, const QString &gender,
                         const QString &times, const QString &content,
                         const QString &extension = QString());
    // A name built from scratch by a batch writer, gender and content empty:
    // "label-%1_%2__%3_.wav" with the number (or number text), type and times.
    static QString scratch_name(const QString &number, const QString &type,
                                const QString &times, const QString &extension = ".wav");

    // The older six-field form (the file name, extension included, begins
    // with "label-" and splits into exactly six fields): the name with its
    // field at index 2 dropped. Returns false, leaving out alone, otherwise.
    static bool convert_six_fields(const QString &file_name, QString *out);

    // Fields of the base name; empty when the name is empty.
    QStringList fields;
    QString extension;

    bool has_prefix() const;
    // "label-" and at least five fields.
    bool is_labelled() const;
    // "label-" and at least four fields: the fields up to times are there.
    bool has_times() const;

    // Field i, or empty when the name has none at i.
    QString field(int i) const;
    QString id() const { return field(Id); }
    QString type() const { return field(Type); }
    QString gender() const { return field(Gender); }
    QString times() const { return field(Times); }
    QString content() const { return field(Content); }
    // Sets field i; a name with fewer fields is first padded with empty ones.
    void set_field(int i, const QString &value);

    QString base_name() const;  // the fields joined with '_'
    QString file_name() const;  // base_name() + extension
};

// The times field: boundary positions in samples, decimal integers without a
// sign joined by '-', first 0, last the signal's end. Segment k, from x[k] to
// x[k+1], is speech when k is odd.
class BoundaryList
{
public:
    // Every '-'-separated entry as a floating-point number; text that is no
    // number (also "inf" and "nan") reads 0, so an empty text is the
    // one-entry list 0.
    static QVector<double> parse(const QString &times);
    // The same with 64-bit integer entries.
    static QVector<qint64> parse_integers(const QString &times);

    // Every value with its fraction dropped, in plain decimal, joined by '-'.
    static QString print(const QVector<double> &x);
    static QString print(const std::vector<double> &x);
    static QString print(const QVector<qint64> &x);
    // One value as the list prints it.
    static QString print_value(double x);

    static bool is_speech_segment(int k) { return k % 2 == 1; }
};

// One line of a label table,
//   "train\t%1\t%2\t%3\t%4\tautomatic\tpus\toriginal\n"
// with the recording name, start and end in seconds and "S" or "NS".
class LabelTabLine
{
public:
    enum ZeroLengthPairs { KeepZeroLength, SkipZeroLength };

    // The recording name of a file: its base name, without folder and extension.
    static QString recording_name(const QString &path);
    // A sample position at 8000 Hz as seconds with three decimals ("1.500").
    static QString seconds_text(double samples);
    // A line from ready-made time texts and label text.
    static QString line(const QString &recording, const QString &start, const QString &end,
                        const QString &label);
    // A line from positions in samples; label "S" when speech, else "NS".
    static QString line(const QString &recording, double start_samples, double end_samples,
                        bool speech);
    // One line per neighbouring pair of x, in order, "S" for odd pair
    // indices. SkipZeroLength leaves pairs of equal values out; the others
    // keep the label of their position.
    static QStringList lines_from_boundaries(const QString &recording, const QVector<double> &x,
                                             ZeroLengthPairs zero_length);
};

// Where a corpus keeps its files, relative to its root folder.
class CorpusLayout
{
public:
    static const QString &audio_folder();  // "audio"
    static const QString &table_relative(); // "sad/label.tab"
    // root + "/audio/" + recording + ".wav"
    static QString audio_path(const QString &root, const QString &recording);
    // root + "/sad/label.tab"
    static QString table_path(const QString &root);
    // The audio of a table's recording: table folder + "/../audio/" + recording + ".wav".
    static QString audio_for_table(const QString &table, const QString &recording);
};
