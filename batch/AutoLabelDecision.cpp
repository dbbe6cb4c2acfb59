#include "batch/AutoLabelDecision.h"

#include "batch/LabelFileName.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <limits>

namespace {

bool is_mode(int mode, std::initializer_list<AutoLabelMode> modes)
{
    for (const AutoLabelMode m : modes) {
        if (mode == int(m))
            return true;
    }
    return false;
}

// Modes whose primary array A starts as the VAD curve.
bool vad_is_primary(int mode)
{
    using M = AutoLabelMode;
    return is_mode(mode, {M::VadSad, M::VadLabelRight, M::Vad, M::VadLabelLeft, M::VadDiffSad});
}

// Modes whose primary array A is the file's own label.
bool label_is_primary(int mode)
{
    using M = AutoLabelMode;
    return is_mode(mode, {M::SadLabelStrict, M::LabelHuman, M::VadCheck, M::SadDiffLabel,
                          M::SadFindLabelSilence, M::SadFindLabelVoice, M::SadLabelLoose,
                          M::VadLeftSadRightDiffLabel, M::SadCheckLabelBothLeft,
                          M::SadCheckLabelEndLeft, M::SadDiffLabelSingle});
}

// Modes that compare A and B boundary by boundary.
bool uses_boundary_test(int mode)
{
    using M = AutoLabelMode;
    return is_mode(mode, {M::VadSad, M::VadLabelRight, M::SadLabelStrict, M::SadDiffLabel,
                          M::VadLabelLeft, M::SadFindLabelSilence, M::SadFindLabelVoice,
                          M::SadLabelLoose, M::VadDiffSad, M::VadLeftSadRightDiffLabel,
                          M::SadCheckLabelBothLeft, M::SadCheckLabelEndLeft,
                          M::SadDiffLabelSingle});
}

qint64 truncated(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double limit = 9.2e18;
    return static_cast<qint64>(std::trunc(std::max(-limit, std::min(limit, x))));
}

// A tolerance below 0 would accept every count once read unsigned.
quint64 sample_tolerance(qint64 value)
{
    return value > 0 ? quint64(value) : 0;
}

// Runs the detector over [start, start + count), clipped to the signal; a
// range from a name may reach past the end or be negative. An empty range
// finds no speech, as the detector answers for no samples.
int detect_clipped(const AutoLabelInput &in, qint64 start, qint64 count)
{
    const qint64 n = qint64(std::min<quint64>(in.signal_samples, quint64(std::numeric_limits<qint64>::max())));
    const qint64 begin = std::max<qint64>(0, std::min(start, n));
    const qint64 end = std::min(start + std::max<qint64>(count, 0), n);
    if (end <= begin || !in.detect)
        return -1;
    return in.detect(quint64(begin), quint64(end - begin));
}

// The segment check of modes 4 and 5 on the segment that ends at boundary i:
// true when the detector contradicts the label (speech segment without
// speech, non-speech segment with speech). Mode 4 looks only at the first
// 2400 samples of a speech segment and, when that finds speech in a segment
// longer than 5600 samples, decides by its last 3200 samples instead.
bool segment_contradicts(const AutoLabelInput &in, const QVector<double> &a, int i, bool human)
{
    const bool speech = i % 2 == 0;
    const qint64 start = truncated(a[i - 1]);
    const qint64 length = truncated(a[i] - a[i - 1]);
    const qint64 looked = human && speech ? std::min<qint64>(length, 2400) : length;
    int found = detect_clipped(in, start, looked);
    if (human && found == 1 && a[i] - a[i - 1] > 5600)
        found = detect_clipped(in, truncated(a[i]) - 3200, 3200);
    return speech ? found != 1 : found == 1;
}

// A: the primary boundary array of a mode.
QVector<double> primary_boundaries(int mode, const AutoLabelInput &in, const QVector<double> &label)
{
    using M = AutoLabelMode;
    if (label_is_primary(mode))
        return label;
    QVector<double> a = vad_is_primary(mode) ? in.vad_x : QVector<double>();
    if (mode == int(M::VadLabelRight) && label.size() == a.size()) {
        for (int i = 1; i < a.size(); i += 2)
            a[i] = label[i];  // speech starts from the label
    } else if (mode == int(M::VadLabelLeft) && label.size() == a.size()) {
        for (int i = 2; i < a.size(); i += 2)
            a[i] = label[i];  // speech ends from the label
    }
    return a;
}

// B: the check array of a mode.
QVector<double> check_boundaries(int mode, const AutoLabelInput &in)
{
    using M = AutoLabelMode;
    if (mode == int(M::LabelHuman) || mode == int(M::Vad))
        return QVector<double>();
    if (mode == int(M::VadCheck))
        return in.vad_x;
    QVector<double> b = in.sad_x;
    if (mode == int(M::VadLeftSadRightDiffLabel)) {
        const QVector<double> &c = in.vad_x;
        if (c.size() != b.size())
            return QVector<double>();
        for (int i = 1; i < b.size(); i += 2)
            b[i] = c[i];  // speech starts from the VAD curve
    }
    return b;
}

// The boundary walk: tests boundaries 1 .. |A|-1 until one disagrees. Only
// called while the arrays have agreed in size, where the mode compares them.
bool walk_disagrees(int mode, int threshold, const AutoLabelInput &in, const QVector<double> &a,
                    const QVector<double> &b)
{
    using M = AutoLabelMode;
    const double tolerance = threshold;
    for (int i = 1; i < a.size(); ++i) {
        if (uses_boundary_test(mode) || mode == int(M::VadCheck)) {
            // A difference equal to the tolerance agrees.
            if (i >= b.size() || std::fabs(a[i] - b[i]) > tolerance)
                return true;
            if (mode == int(M::VadCheck) && segment_contradicts(in, a, i, false))
                return true;
        } else if (mode == int(M::LabelHuman)) {
            if (segment_contradicts(in, a, i, true))
                return true;
        } else if (mode == int(M::Sad) || mode == int(M::Vad)) {
            return true;
        }
    }
    return false;
}

// Modes that write a combination of A and B on agreement.
bool uses_merged_list(int mode)
{
    using M = AutoLabelMode;
    return is_mode(mode, {M::SadLabelStrict, M::SadLabelLoose, M::SadCheckLabelBothLeft,
                          M::SadCheckLabelEndLeft, M::VadLeftSadRightDiffLabel});
}

// The list written on agreement in those modes; A and B are equally long.
QString merged_times(int mode, const QVector<double> &a, const QVector<double> &b)
{
    using M = AutoLabelMode;
    QVector<double> x(a.size());
    for (int i = 1; i < a.size(); ++i) {
        const bool start = i % 2 == 1;
        const double lower = b[i] < a[i] ? b[i] : a[i];
        const double upper = b[i] > a[i] ? b[i] : a[i];
        double v = a[i];
        if (mode == int(M::SadLabelStrict))
            v = start ? upper : lower;  // the intersection of the two
        else if (mode == int(M::SadLabelLoose))
            v = start ? lower : upper;  // the union of the two
        else if (mode == int(M::SadCheckLabelBothLeft))
            v = lower;
        else if (mode == int(M::SadCheckLabelEndLeft))
            v = start ? a[i] : lower;  // the label's starts, the earlier ends
        else if (mode == int(M::VadLeftSadRightDiffLabel))
            v = b[i];
        x[i] = v;
    }
    return BoundaryList::print(x);  // x[0] is 0
}

// The sound type: the agreement or the disagreement title, where a labelled
// file without titles keeps its own type.
QString sound_type(const AutoLabelSettings &s, const LabelFileName &name, const QVector<double> &a,
                   const QVector<double> &b, bool disagree)
{
    const bool labelled = name.is_labelled();
    if (disagree) {
        if (s.noise_title.isEmpty())
            return labelled ? name.type() : QString();
        const bool other_count = !a.isEmpty() && !b.isEmpty() && a.size() != b.size();
        return other_count ? s.noise_title + QLatin1Char('!') : s.noise_title;
    }
    if (!s.voice_title.isEmpty())
        return s.voice_title;
    return labelled && !name.type().isEmpty() ? name.type() : QStringLiteral("voice");
}

}  // namespace

const QStringList &auto_label_mode_texts()
{
    static const QStringList texts{
        QStringLiteral("vad+sad"),
        QStringLiteral("vad+label+right"),
        QStringLiteral("sad"),
        QStringLiteral("sad+label+严格"),
        QStringLiteral("label+human"),
        QStringLiteral("vad+check"),
        QStringLiteral("vad"),
        QStringLiteral("rename"),
        QStringLiteral("sad+diff+lable"),
        QStringLiteral("vad+label+left"),
        QStringLiteral("sad找出lable错误静音"),
        QStringLiteral("sad找出lable错误声音"),
        QStringLiteral("sad+label+宽松"),
        QStringLiteral("vad+diff+sad"),
        QStringLiteral("vadleft+sadright+diff+lable"),
        QStringLiteral("sad核对label(2边靠左)"),
        QStringLiteral("sad核对label(结尾靠左)"),
        QStringLiteral("sad+diff+lable(单个)"),
        QStringLiteral("trim+min+silence"),
    };
    return texts;
}

bool auto_label_loads_audio(int mode)
{
    return !is_mode(mode, {AutoLabelMode::Rename, AutoLabelMode::TrimMinSilence});
}

bool auto_label_needs_vad_curve(int mode)
{
    return vad_is_primary(mode)
        || is_mode(mode, {AutoLabelMode::VadCheck, AutoLabelMode::VadLeftSadRightDiffLabel});
}

bool auto_label_needs_sad_curve(int mode)
{
    return auto_label_loads_audio(mode)
        && !is_mode(mode, {AutoLabelMode::LabelHuman, AutoLabelMode::VadCheck, AutoLabelMode::Vad});
}

void AutoLabelSettings::set_titles(const QString &titles)
{
    noise_title.clear();
    voice_title.clear();
    if (titles.isEmpty())
        return;
    const QStringList parts = titles.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (parts.size() >= 2) {
        noise_title = parts.at(0);
        voice_title = parts.at(1);
    } else {
        noise_title = titles;
    }
}

AutoLabelDecision decide_auto_label(const AutoLabelSettings &s, const AutoLabelInput &in)
{
    using M = AutoLabelMode;
    const int mode = s.mode;

    LabelFileName name;
    if (LabelFileName::text_has_prefix(in.base_name))
        name.fields = LabelFileName::split_fields(in.base_name);
    const QVector<double> label = name.has_times() ? BoundaryList::parse(name.times())
                                                   : QVector<double>();

    QVector<double> a = primary_boundaries(mode, in, label);
    const QVector<double> b = check_boundaries(mode, in);
    // Mode 4 checks the label alone; a file without one has nothing to confirm.
    bool disagree = mode == int(M::LabelHuman) ? a.isEmpty() : a.size() != b.size();
    if (b.size() == 2 || mode == int(M::Sad))
        a = b;  // no speech for the check detector, or its curve is the answer
    disagree = disagree || walk_disagrees(mode, s.diff_threshold, in, a, b);

    const quint64 tolerance = sample_tolerance(s.diff_threshold);
    if (mode == int(M::SadDiffLabel))
        disagree = !boundaries_agree(b, a, quint64(a.size() / 2) * tolerance, 0);
    else if (mode == int(M::SadFindLabelSilence))
        disagree = !boundaries_agree(b, a, tolerance, 1);
    else if (mode == int(M::SadFindLabelVoice))
        disagree = !boundaries_agree(b, a, tolerance, 2);

    AutoLabelDecision d;
    d.disagreement = disagree;
    if (mode == int(M::VadDiffSad))
        d.times = label.isEmpty() ? QString() : name.times();
    else if (!disagree && uses_merged_list(mode) && a.size() == b.size())
        d.times = merged_times(mode, a, b);
    else
        d.times = BoundaryList::print(a);
    d.type = b.size() == 2 ? QStringLiteral("noise") : sound_type(s, name, a, b, disagree);

    if (name.is_labelled()) {
        name.set_field(LabelFileName::Times, d.times);
        name.set_field(LabelFileName::Type, d.type);
        d.new_base_name = name.base_name();
    } else {
        d.new_base_name = LabelFileName::scratch_name(QString::number(in.left), d.type, d.times,
                                                      QString());
    }
    return d;
}

QString auto_label_rename_base(const AutoLabelSettings &s, const QString &base_name, int left)
{
    if (!LabelFileName::text_has_prefix(base_name))
        return QString::number(left);

    LabelFileName name;
    name.fields = LabelFileName::split_fields(base_name);
    if (s.mode == int(AutoLabelMode::TrimMinSilence) && name.fields.size() >= 4) {
        QStringList entries = name.times().split(QLatin1Char('-'), Qt::KeepEmptyParts);
        // The pause before speech segment i runs from entry i-1 to entry i.
        QVector<int> short_pauses;
        for (int i = 3; i <= entries.size() - 2; i += 2) {
            if (truncated(entries[i].toDouble() - entries[i - 1].toDouble()) < s.diff_threshold)
                short_pauses.append(i);
        }
        for (int k = short_pauses.size() - 1; k >= 0; --k) {
            const int i = short_pauses[k];
            entries.removeAt(i);
            entries.removeAt(i - 1);  // the two speech segments become one
        }
        name.fields[LabelFileName::Times] = entries.join(QLatin1Char('-'));
        if (!short_pauses.isEmpty() && !s.noise_title.isEmpty())
            name.fields[LabelFileName::Type] = s.noise_title;
    } else if (s.mode == int(AutoLabelMode::Rename) && name.fields.size() >= 2) {
        name.fields[LabelFileName::Type] = s.noise_title;
    }
    return name.base_name();
}
