// The auto-label worker's decision for one file, apart from any file work:
// from the mode, the detectors' boundary arrays, the file's own label and the
// tolerance it decides agreement or disagreement, the sound type, the boundary
// list and the new base name. Pure functions: safe on any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The index of the main window's auto-label mode list.
enum class AutoLabelMode : int {
    VadSad = 0,                    // "vad+sad"
    VadLabelRight = 1,             // "vad+label+right"
    Sad = 2,                       // "sad"
    SadLabelStrict = 3,            // "sad+label+严格"
    LabelHuman = 4,                // "label+human"
    VadCheck = 5,                  // "vad+check"
    Vad = 6,                       // "vad"
    Rename = 7,                    // "rename"
    SadDiffLabel = 8,              // "sad+diff+lable"
    VadLabelLeft = 9,              // "vad+label+left"
    SadFindLabelSilence = 10,      // "sad找出lable错误静音"
    SadFindLabelVoice = 11,        // "sad找出lable错误声音"
    SadLabelLoose = 12,            // "sad+label+宽松"
    VadDiffSad = 13,               // "vad+diff+sad"
    VadLeftSadRightDiffLabel = 14, // "vadleft+sadright+diff+lable"
    SadCheckLabelBothLeft = 15,    // "sad核对label(2边靠左)"
    SadCheckLabelEndLeft = 16,     // "sad核对label(结尾靠左)"
    SadDiffLabelSingle = 17,       // "sad+diff+lable(单个)"
    TrimMinSilence = 18,           // "trim+min+silence"
};

constexpr int kAutoLabelModeCount = 19;

// The item texts of the mode list, in mode order.
const QStringList &auto_label_mode_texts();

// Modes 7 and 18 rewrite names only and load no audio.
bool auto_label_loads_audio(int mode);
// Whether the mode needs the VAD curve or the SAD curve of the signal; each
// is built at most once per file.
bool auto_label_needs_vad_curve(int mode);
bool auto_label_needs_sad_curve(int mode);

struct AutoLabelSettings
{
    int mode = 0;
    QString noise_title;     // sound type on disagreement
    QString voice_title;     // sound type on agreement; empty means "voice"
    int diff_threshold = 0;  // tolerance, samples

    // titles is "noise_title|voice_title"; one part is the noise title alone.
    void set_titles(const QString &titles);
};

// Neural detection over samples [start, start + count) of the loaded signal:
// 1 for speech, anything else for none. Ranges are always inside the signal.
using SegmentDetector = std::function<int(quint64 start, quint64 count)>;

struct AutoLabelInput
{
    QString base_name;          // the source's file name without folder and extension
    int left = 0;               // the file's running number
    QVector<double> vad_x;      // boundaries of the VAD curve, when the mode needs it
    QVector<double> sad_x;      // boundaries of the SAD curve, when the mode needs it
    quint64 signal_samples = 0; // length of the loaded signal
    SegmentDetector detect;     // for the segment checks of modes 4 and 5
};

struct AutoLabelDecision
{
    bool disagreement = false;
    QString type;           // the sound type written
    QString times;          // the boundary list written
    QString new_base_name;  // the new name without folder and ".wav"
};

// The decision of an audio mode (every mode but 7 and 18).
AutoLabelDecision decide_auto_label(const AutoLabelSettings &settings, const AutoLabelInput &input);

// The new base name in modes 7 ("rename") and 18 ("trim+min+silence").
QString auto_label_rename_base(const AutoLabelSettings &settings, const QString &base_name,
                               int left);

// Sample-by-sample comparison of two boundary arrays up to the larger of their
// last entries. kind 0 counts samples whose state differs, kind 1 samples that
// are speech in sad and non-speech in label, kind 2 the reverse; true when
// the count is at most max_mismatch. False for an empty sad or label array or
// a label ending at 0. Runs in time linear in the arrays' lengths.
bool boundaries_agree(const QVector<double> &sad, const QVector<double> &label,
                      quint64 max_mismatch, int kind);
