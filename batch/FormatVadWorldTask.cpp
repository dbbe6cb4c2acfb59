#include "batch/FormatVadWorldTask.h"

#include "batch/LabelFileName.h"
#include "batch/SafeRename.h"
#include "engine/sad_engine.h"

#include <QFile>

#include <cstdlib>
#include <vector>

namespace {

// The folder a file's new name goes into: the destination, or the source's
// own folder.
QString output_folder(const QString &path, const QString &dst)
{
    if (!dst.isEmpty())
        return dst;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        return path.left(slash);
    // "/x.wav" lives in the root; a bare "x.wav" in the working folder.
    return slash == 0 ? QString() : QStringLiteral(".");
}

// Gives source the name target unless another file already has it; true when
// the file now carries that name.
bool move_to(const QString &source, const QString &target)
{
    if (source == target || SafeRename::same_file(source, target))
        return true;
    return SafeRename::rename_no_replace(source, target);
}

// ".wav" in any letter case.
bool is_wav_extension(const QString &extension)
{
    return extension.compare(QLatin1String(".wav"), Qt::CaseInsensitive) == 0;
}

QVector<double> to_qvector(const std::vector<double> &x)
{
    return QVector<double>(x.begin(), x.end());
}

}  // namespace

FormatVadWorldTask::FormatVadWorldTask(FileProcessTask *owner, VadHandle *vad_handle, int mode,
                                       const QString &titles, int diff_threshold,
                                       int correct_vad_mode, int correct_flags, int sad_correct)
    : FileQueueTask(owner),
      vad_handle(vad_handle),
      mode(mode),
      diff_threshold(diff_threshold),
      correct_vad_mode(correct_vad_mode),
      correct_flags(correct_flags),
      sad_correct(sad_correct)
{
    AutoLabelSettings settings;
    settings.set_titles(titles);
    noise_title = settings.noise_title;
    voice_title = settings.voice_title;
}

FormatVadWorldTask::~FormatVadWorldTask()
{
    // Normally freed at the end of run(); a task that never ran frees it here.
    vad_free(vad_handle);
}

AutoLabelSettings FormatVadWorldTask::settings() const
{
    AutoLabelSettings s;
    s.mode = mode;
    s.noise_title = noise_title;
    s.voice_title = voice_title;
    s.diff_threshold = diff_threshold;
    return s;
}

void FormatVadWorldTask::run_ended()
{
    vad_free(vad_handle);
    vad_handle = nullptr;
}

QString FormatVadWorldTask::handle_file(const QString &path, int left)
{
    // One copy of the destination for every decision about this file.
    const QString dst = owner->dst_copy();
    const QString out_folder = output_folder(path, dst);
    if (!auto_label_loads_audio(mode))
        return rename_only(path, out_folder, left);
    return label_audio(path, dst, out_folder, left);
}

QString FormatVadWorldTask::rename_only(const QString &path, const QString &out_folder, int left)
{
    const QString base = auto_label_rename_base(settings(), LabelFileName::base_name_of(path), left);
    // A WAV file gets ".wav". The content is not converted, so a file of
    // another format keeps its own extension: the loader picks its decoder by
    // the extension, and an MP3 file named ".wav" could no longer be read.
    const QString extension = LabelFileName::extension_of(path);
    const QString target = out_folder + QLatin1Char('/') + base
        + (is_wav_extension(extension) ? QStringLiteral(".wav") : extension);
    return move_to(path, target) ? target : QString();
}

QString FormatVadWorldTask::label_audio(const QString &path, const QString &dst,
                                        const QString &out_folder, int left)
{
    u64 count = 0;
    std::int16_t *samples = audio_load_mono(QFile::encodeName(path).constData(), &count, 8000, 0);
    if (!samples || count == 0) {
        std::free(samples);
        vad_reset(vad_handle);
        return QString();
    }

    AutoLabelInput in;
    in.base_name = LabelFileName::base_name_of(path);
    in.left = left;
    in.signal_samples = count;
    if (vad_handle && auto_label_needs_vad_curve(mode)) {
        std::vector<double> xs, ys;
        vad_step_curve(vad_handle, samples, count, 0, 0, xs, ys, correct_vad_mode, correct_flags);
        in.vad_x = to_qvector(xs);
    }
    if (auto_label_needs_sad_curve(mode)) {
        std::vector<double> xs, ys;
        const int min_gap = vad_handle ? vad_min_silence_ms(vad_handle) * vad_samples_per_ms(vad_handle) : 0;
        sad_step_curve(8000, samples, count, xs, ys, sad_correct != 0,
                       vad_handle ? vad_mode(vad_handle) : 0,
                       vad_handle ? vad_threshold(vad_handle) : 0, min_gap);
        in.sad_x = to_qvector(xs);
    }
    in.detect = [samples](quint64 start, quint64 length) {
        return sad_detect(samples + start, length, 8000, 1, nullptr, nullptr);
    };

    const AutoLabelDecision decision = decide_auto_label(settings(), in);
    const QString target = out_folder + QLatin1Char('/') + decision.new_base_name + QStringLiteral(".wav");

    bool written = false;
    const bool rewrite = !is_wav_extension(LabelFileName::extension_of(path)) || !dst.isEmpty();
    if (rewrite) {
        auto save = [samples, count](const QString &file) {
            return audio_save_wav_s16(QFile::encodeName(file).constData(), samples, count, 8000, 1);
        };
        // Only the source itself may be replaced; any other file of that
        // name stays and this file keeps its own name.
        const bool onto_source = SafeRename::same_file(path, target);
        written = onto_source ? SafeRename::rewrite_file(target, save)
                              : SafeRename::write_new_file(target, save);
        if (written && dst.isEmpty() && !onto_source)
            QFile::remove(path);
    } else {
        written = move_to(path, target);
    }

    std::free(samples);
    vad_reset(vad_handle);
    return written ? target : QString();
}
