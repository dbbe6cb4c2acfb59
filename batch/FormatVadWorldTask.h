// The auto-label worker: a thread-pool task that labels the files of a work
// queue with the detectors of its mode and gives each a labelled name, by
// renaming it or by rewriting it as an 8000 Hz WAV file.
#pragma once

#include "batch/AutoLabelDecision.h"
#include "batch/FileProcessTask.h"

#include <QString>

struct VadHandle;

class FormatVadWorldTask : public FileQueueTask
{
public:
    // GUI thread. titles is "noise_title|voice_title"; the task owns
    // vad_handle (made for it with vad_create) and frees it when its run ends.
    // diff_threshold is the tolerance in samples; correct_vad_mode and
    // correct_flags (0 none, 1 starts, 2 ends, 3 both) refine the VAD curve,
    // a non-zero sad_correct the SAD curve.
    FormatVadWorldTask(FileProcessTask *owner, VadHandle *vad_handle, int mode,
                       const QString &titles, int diff_threshold, int correct_vad_mode,
                       int correct_flags, int sad_correct);
    ~FormatVadWorldTask() override;

protected:
    // Pool thread: one file; returns the new path, or empty when the file
    // kept its name and nothing was written.
    QString handle_file(const QString &path, int left) override;
    void run_ended() override;

private:
    AutoLabelSettings settings() const;
    // Modes 7 and 18: a new name from the old one; no audio is read.
    QString rename_only(const QString &path, const QString &out_folder, int left);
    // Every other mode: the detectors, the decision, then a rename or a rewrite.
    QString label_audio(const QString &path, const QString &dst, const QString &out_folder, int left);

    VadHandle *vad_handle;
    int mode;
    QString noise_title;
    QString voice_title;
    int diff_threshold;
    int correct_vad_mode;
    int correct_flags;
    int sad_correct;
};
