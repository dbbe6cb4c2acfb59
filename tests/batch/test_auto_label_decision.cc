// The auto-label decision of every mode on fixed boundary arrays, the
// rename-only modes, and the sample comparison of boundary arrays.
#include "batch/AutoLabelDecision.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

using V = QVector<double>;
using M = AutoLabelMode;

// A detector that hears speech exactly in the given sample ranges and
// records every range it is asked about.
struct FakeDetector {
    std::vector<std::pair<quint64, quint64>> speech;  // [begin, end)
    std::vector<std::pair<quint64, quint64>> asked;   // (start, count)

    // The returned function holds a pointer to this object, so the detector has to outlive every
    // copy of it and must not be moved meanwhile.
    SegmentDetector function()
    {
        return [this](quint64 start, quint64 count) {
            asked.emplace_back(start, count);
            for (const auto &s : speech) {
                // Both ranges are half-open, so touching ends do not overlap. With speech {1000,
                // 3400} a question about (1000, 2400) answers 1, while (0, 1000) and (5800, 3200)
                // answer 0.
                if (start < s.second && start + count > s.first)
                    return 1;
            }
            return 0;
        };
    }
};

// One row of the decision table: inputs first, then the expected decision. Boundary lists start at
// 0 and alternate non-speech and speech, so {0, 800, 1600, 8000} holds speech only from 800 to
// 1600. The signal length of 10000 samples and the left value of 5 are the same for each row and
// set in the test body.
struct Case {
    const char *what;
    M mode;
    const char *base;
    V vad, sad;
    // Measured in samples. In the rows that compare boundaries it limits how far each single one
    // may move, and is inclusive: 900 against 800 agrees at 100, 901 does not. In the rows that
    // count samples it limits the amount of mismatch instead.
    int threshold;
    const char *titles;
    // What the fake detector hears. In the row where human speech fades, the speech segment runs
    // from 1000 to 9000: its first 2400 samples meet {1000, 3400}, but its last 3200 start at 5800
    // and hear nothing, so the row expects disagreement.
    std::vector<std::pair<quint64, quint64>> speech;
    // expected
    bool disagree;
    // Usually the second title on agreement and the first on disagreement, with exceptions the
    // rows pin down. In mode 0 empty titles give voice on agreement, unless the name already has a
    // type, which stays. A SAD list with no speech gives noise even when titles are set. In mode 0
    // a differing boundary count adds an exclamation mark to a non-empty noise title.
    const char *type;
    const char *times;
    // A labelled name keeps its number, third field and tail while type and times are replaced:
    // label-1_t__0-900-1500-8000_c becomes label-1_V__0-900-1600-8000_c. An unlabelled one is
    // built anew with the number 5, taken from left.
    const char *new_base;
};

class DecisionTable : public ::testing::TestWithParam<Case> {};

TEST_P(DecisionTable, DecidesTypeAndBoundaries)
{
    const Case &c = GetParam();
    AutoLabelSettings s;
    s.mode = int(c.mode);
    s.set_titles(QString::fromUtf8(c.titles));
    s.diff_threshold = c.threshold;
    FakeDetector detector;
    detector.speech = c.speech;
    AutoLabelInput in;
    in.base_name = QString::fromUtf8(c.base);
    in.left = 5;
    in.vad_x = c.vad;
    in.sad_x = c.sad;
    in.signal_samples = 10000;
    in.detect = detector.function();

    const AutoLabelDecision d = decide_auto_label(s, in);
    EXPECT_EQ(d.disagreement, c.disagree);
    EXPECT_EQ(d.type, QString::fromUtf8(c.type));
    EXPECT_EQ(d.times, QString::fromUtf8(c.times));
    EXPECT_EQ(d.new_base_name, QString::fromUtf8(c.new_base));
    // Times in a name can exceed the signal, as in the row with 100000 against 10000 samples, so
    // each question must have been clipped. Rows that ask the detector nothing pass this loop
    // trivially.
    for (const auto &range : detector.asked)
        EXPECT_LE(range.first + range.second, in.signal_samples);
}

const V kCurve{0, 800, 1600, 8000};
const V kLabelArr{0, 1000, 5000, 8000};
// Against kLabelArr the speech start is 100 samples late and its end 200 early. A limit of 200 per
// boundary therefore passes and 100 fails. Counted in samples, 100 + 200 = 300 of label speech is
// missed; the SadDiffLabel rows place the limit at a threshold of 150, so for these lists the
// threshold counts double.
const V kSadNear{0, 1100, 4800, 8000};

// Neighbouring rows often differ in one input to fix a limit from both sides, as 150 and 149 or
// 100 and 99 do. The merged-list rows show which boundaries are written on agreement: the strict
// row expects the inner ones, 1100 and 4800, the loose row the outer ones, 1000 and 5000, and the
// both-left row the earlier of each pair, 1000 and 4800.
INSTANTIATE_TEST_SUITE_P(
    Modes, DecisionTable,
    ::testing::Values(
        // 0 vad+sad, as the batch dialog runs it: no titles, tolerance 0.
        Case{"vadsad equal", M::VadSad, "a", kCurve, kCurve, 0, "", {}, false, "voice",
             "0-800-1600-8000", "label-5_voice__0-800-1600-8000_"},
        Case{"vadsad one sample off", M::VadSad, "a", kCurve, {0, 801, 1600, 8000}, 0, "", {}, true, "",
             "0-800-1600-8000", "label-5___0-800-1600-8000_"},
        Case{"vadsad other count", M::VadSad, "a", kCurve, {0, 800, 1600, 4000, 5000, 8000}, 0, "", {},
             true, "", "0-800-1600-8000", "label-5___0-800-1600-8000_"},
        Case{"vadsad labelled keeps type", M::VadSad, "label-2_人声_男_0-10_x", kCurve,
             {0, 801, 1600, 8000}, 0, "", {}, true, "人声", "0-800-1600-8000",
             "label-2_人声_男_0-800-1600-8000_x"},
        Case{"vadsad labelled agrees", M::VadSad, "label-2_人声__0-10_x_more", kCurve, kCurve, 0, "", {},
             false, "人声", "0-800-1600-8000", "label-2_人声__0-800-1600-8000_x_more"},
        // A labelled file without a type gets the agreement type.
        Case{"vadsad labelled without type", M::VadSad, "label-2__男_0-10_x", kCurve, kCurve, 0, "", {}, false,
             "voice", "0-800-1600-8000", "label-2_voice_男_0-800-1600-8000_x"},
        Case{"vadsad no speech", M::VadSad, "a", kCurve, {0, 8000}, 0, "", {}, true, "noise", "0-8000",
             "label-5_noise__0-8000_"},
        Case{"titles, count differs", M::VadSad, "a", {0, 1, 2, 3, 4, 8000}, kCurve, 0, "bad|good", {},
             true, "bad!", "0-1-2-3-4-8000", "label-5_bad!__0-1-2-3-4-8000_"},
        Case{"tolerance reached", M::VadSad, "a", kCurve, {0, 900, 1500, 8000}, 100, "N|V", {}, false,
             "V", "0-800-1600-8000", "label-5_V__0-800-1600-8000_"},
        Case{"tolerance passed", M::VadSad, "a", kCurve, {0, 901, 1600, 8000}, 100, "N|V", {}, true, "N",
             "0-800-1600-8000", "label-5_N__0-800-1600-8000_"},
        // 1 and 9: speech starts, or ends, from the label.
        Case{"label right", M::VadLabelRight, "label-1_t__0-900-1500-8000_c", kCurve,
             {0, 900, 1600, 8000}, 0, "N|V", {}, false, "V", "0-900-1600-8000",
             "label-1_V__0-900-1600-8000_c"},
        Case{"label left", M::VadLabelLeft, "label-1_t__0-900-1500-8000_c", kCurve,
             {0, 800, 1500, 8000}, 0, "N|V", {}, false, "V", "0-800-1500-8000",
             "label-1_V__0-800-1500-8000_c"},
        // 2 sad: the SAD curve is written and always disagrees.
        Case{"sad", M::Sad, "a", {}, {0, 1000, 3000, 8000}, 0, "N|V", {}, true, "N", "0-1000-3000-8000",
             "label-5_N__0-1000-3000-8000_"},
        Case{"sad without a model", M::Sad, "a", {}, {}, 0, "N|V", {}, false, "V", "",
             "label-5_V___"},
        // 3, 12, 15, 16: merged boundaries on agreement.
        Case{"strict", M::SadLabelStrict, "label-1_t__0-1000-5000-8000_", {}, kSadNear, 200, "N|V", {},
             false, "V", "0-1100-4800-8000", "label-1_V__0-1100-4800-8000_"},
        Case{"strict disagrees", M::SadLabelStrict, "label-1_t__0-1000-5000-8000_", {}, kSadNear, 100,
             "N|V", {}, true, "N", "0-1000-5000-8000", "label-1_N__0-1000-5000-8000_"},
        Case{"loose", M::SadLabelLoose, "label-1_t__0-1000-5000-8000_", {}, kSadNear, 200, "N|V", {},
             false, "V", "0-1000-5000-8000", "label-1_V__0-1000-5000-8000_"},
        Case{"both left", M::SadCheckLabelBothLeft, "label-1_t__0-1000-5000-8000_", {}, kSadNear, 200,
             "N|V", {}, false, "V", "0-1000-4800-8000", "label-1_V__0-1000-4800-8000_"},
        Case{"end left", M::SadCheckLabelEndLeft, "label-1_t__0-1000-5000-8000_", {}, kSadNear, 200,
             "N|V", {}, false, "V", "0-1000-4800-8000", "label-1_V__0-1000-4800-8000_"},
        // 4 label+human: a long speech segment is judged by its last 3200 samples.
        Case{"human speech fades", M::LabelHuman, "label-1_t__0-1000-9000-10000_", {}, {}, 0, "N|V",
             {{1000, 3400}}, true, "N", "0-1000-9000-10000", "label-1_N__0-1000-9000-10000_"},
        Case{"human speech throughout", M::LabelHuman, "label-1_t__0-1000-9000-10000_", {}, {}, 0, "N|V",
             {{1000, 9000}}, false, "V", "0-1000-9000-10000", "label-1_V__0-1000-9000-10000_"},
        Case{"human speech in silence", M::LabelHuman, "label-1_t__0-1000-9000-10000_", {}, {}, 0, "N|V",
             {{200, 300}, {1000, 9000}}, true, "N", "0-1000-9000-10000", "label-1_N__0-1000-9000-10000_"},
        // Only the first 2400 samples of a speech segment are asked first.
        Case{"human late speech", M::LabelHuman, "label-1_t__0-1000-9000-10000_", {}, {}, 0, "N|V",
             {{4000, 9000}}, true, "N", "0-1000-9000-10000", "label-1_N__0-1000-9000-10000_"},
        // A long non-speech segment that holds speech is judged by its last 3200 samples too.
        Case{"human silence judged by its end", M::LabelHuman, "label-1_t__0-7000-8000-10000_", {}, {}, 0,
             "N|V", {{100, 200}, {7000, 8000}}, false, "V", "0-7000-8000-10000",
             "label-1_V__0-7000-8000-10000_"},
        Case{"human unlabelled", M::LabelHuman, "a", {}, {}, 0, "N|V", {{0, 10000}}, true, "N", "",
             "label-5_N___"},
        // Ranges from the name are clipped to the 10000 samples of the signal.
        // A speech segment that reaches past the signal has no samples at its end to confirm it.
        Case{"human past the end", M::LabelHuman, "label-1_t__0-1000-90000-100000_", {}, {}, 0, "N|V",
             {{1000, 10000}}, true, "N", "0-1000-90000-100000", "label-1_N__0-1000-90000-100000_"},
        // A speech segment of negative length holds no speech.
        Case{"human decreasing list", M::LabelHuman, "label-1_t__0-5000-1000-8000_", {}, {}, 0, "N|V",
             {}, true, "N", "0-5000-1000-8000", "label-1_N__0-5000-1000-8000_"},
        // 5 vad+check: the boundary test, then the whole segment, no second look.
        Case{"check agrees", M::VadCheck, "label-1_t__0-1000-9000-10000_", {0, 1000, 9000, 10000}, {}, 0,
             "N|V", {{1000, 3400}}, false, "V", "0-1000-9000-10000", "label-1_V__0-1000-9000-10000_"},
        // The whole segment is asked: speech in its middle confirms it.
        Case{"check whole segment", M::VadCheck, "label-1_t__0-1000-9000-10000_", {0, 1000, 9000, 10000},
             {}, 0, "N|V", {{4000, 5000}}, false, "V", "0-1000-9000-10000",
             "label-1_V__0-1000-9000-10000_"},
        Case{"check boundary off", M::VadCheck, "label-1_t__0-1000-9000-10000_", {0, 1200, 9000, 10000},
             {}, 100, "N|V", {{1000, 9000}}, true, "N", "0-1000-9000-10000",
             "label-1_N__0-1000-9000-10000_"},
        Case{"check silent speech", M::VadCheck, "label-1_t__0-1000-9000-10000_", {0, 1000, 9000, 10000},
             {}, 0, "N|V", {}, true, "N", "0-1000-9000-10000", "label-1_N__0-1000-9000-10000_"},
        // 6 vad: the VAD curve, always the disagreement type.
        Case{"vad", M::Vad, "a", {0, 1000000, 2500000, 3000000}, {}, 0, "N|V", {}, true, "N",
             "0-1000000-2500000-3000000", "label-5_N__0-1000000-2500000-3000000_"},
        Case{"vad batch", M::Vad, "x", kCurve, {}, 0, "", {}, true, "", "0-800-1600-8000",
             "label-5___0-800-1600-8000_"},
        // 8, 10, 11: sample counts.
        Case{"diff label within", M::SadDiffLabel, "label-1_t__0-1000-5000-8000_", {}, kSadNear, 150,
             "N|V", {}, false, "V", "0-1000-5000-8000", "label-1_V__0-1000-5000-8000_"},
        Case{"diff label beyond", M::SadDiffLabel, "label-1_t__0-1000-5000-8000_", {}, kSadNear, 149,
             "N|V", {}, true, "N", "0-1000-5000-8000", "label-1_N__0-1000-5000-8000_"},
        Case{"diff label unlabelled", M::SadDiffLabel, "a", {}, kSadNear, 100000, "N|V", {}, true, "N", "",
             "label-5_N___"},
        Case{"silence errors within", M::SadFindLabelSilence, "label-1_t__0-1000-5000-8000_", {},
             {0, 900, 5000, 8000}, 100, "N|V", {}, false, "V", "0-1000-5000-8000",
             "label-1_V__0-1000-5000-8000_"},
        Case{"silence errors beyond", M::SadFindLabelSilence, "label-1_t__0-1000-5000-8000_", {},
             {0, 900, 5000, 8000}, 99, "N|V", {}, true, "N", "0-1000-5000-8000",
             "label-1_N__0-1000-5000-8000_"},
        Case{"voice errors ignore silence", M::SadFindLabelVoice, "label-1_t__0-1000-5000-8000_", {},
             {0, 900, 5000, 8000}, 0, "N|V", {}, false, "V", "0-1000-5000-8000",
             "label-1_V__0-1000-5000-8000_"},
        Case{"voice errors beyond", M::SadFindLabelVoice, "label-1_t__0-1000-5000-8000_", {},
             {0, 1100, 5000, 8000}, 99, "N|V", {}, true, "N", "0-1000-5000-8000",
             "label-1_N__0-1000-5000-8000_"},
        // 13 vad+diff+sad: the file's own list stays.
        Case{"vad diff sad", M::VadDiffSad, "label-1_t__0-5-10_c", kCurve, kCurve, 0, "N|V", {}, false,
             "V", "0-5-10", "label-1_V__0-5-10_c"},
        Case{"vad diff sad unlabelled", M::VadDiffSad, "a", kCurve, {0, 1, 1600, 8000}, 0, "N|V", {}, true,
             "N", "", "label-5_N___"},
        // 14: speech starts of the VAD curve in the SAD curve.
        Case{"vadleft sadright", M::VadLeftSadRightDiffLabel, "label-1_t__0-1000-5000-8000_",
             {0, 1050, 4000, 8000}, {0, 1200, 4900, 8000}, 100, "N|V", {}, false, "V", "0-1050-4900-8000",
             "label-1_V__0-1050-4900-8000_"},
        Case{"vadleft other count", M::VadLeftSadRightDiffLabel, "label-1_t__0-1000-5000-8000_",
             {0, 8000}, {0, 1200, 4900, 8000}, 100, "N|V", {}, true, "N", "0-1000-5000-8000",
             "label-1_N__0-1000-5000-8000_"},
        // 17: the boundary test against the label, the label written.
        Case{"single", M::SadDiffLabelSingle, "label-1_t__0-1000-5000-8000_", {}, kSadNear, 200, "N|V", {},
             false, "V", "0-1000-5000-8000", "label-1_V__0-1000-5000-8000_"},
        // An unlabelled file where A is the label: empty A, disagreement, empty list.
        Case{"label modes unlabelled", M::SadDiffLabelSingle, "a", {}, kSadNear, 200, "N|V", {}, true, "N",
             "", "label-5_N___"},
        Case{"label modes no speech", M::SadDiffLabelSingle, "a", {}, {0, 10000}, 200, "N|V", {}, true,
             "noise", "0-10000", "label-5_noise__0-10000_"},
        // A name with four fields gives its times to A but is not labelled.
        Case{"four fields", M::SadDiffLabelSingle, "label-3_t__0-1000-5000-8000", {}, kSadNear, 200, "N|V",
             {}, false, "V", "0-1000-5000-8000", "label-5_V__0-1000-5000-8000_"}),
    [](const ::testing::TestParamInfo<Case> &info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced: vadsad equal becomes vadsad_equal. Names must stay unique after this, so two
        // texts must not differ in punctuation alone.
        std::string name = info.param.what;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(AutoLabelDecision, EveryModeHasItsText)
{
    const QStringList &texts = auto_label_mode_texts();
    // Fatal on failure, because the lines below index the list by mode number.
    ASSERT_EQ(texts.size(), kAutoLabelModeCount);
    EXPECT_EQ(texts[int(M::VadSad)], QString("vad+sad"));
    EXPECT_EQ(texts[int(M::SadLabelStrict)], QString::fromUtf8("sad+label+严格"));
    EXPECT_EQ(texts[int(M::Vad)], QString("vad"));
    EXPECT_EQ(texts[int(M::SadCheckLabelBothLeft)], QString::fromUtf8("sad核对label(2边靠左)"));
    EXPECT_EQ(texts[int(M::TrimMinSilence)], QString("trim+min+silence"));
    for (int mode = 0; mode < kAutoLabelModeCount; ++mode) {
        // Two modes work on the name alone; they must neither load audio nor ask for a curve, and
        // each other mode must load audio.
        const bool audio = mode != int(M::Rename) && mode != int(M::TrimMinSilence);
        EXPECT_EQ(auto_label_loads_audio(mode), audio) << mode;
        if (!audio) {
            EXPECT_FALSE(auto_label_needs_vad_curve(mode));
            EXPECT_FALSE(auto_label_needs_sad_curve(mode));
        }
    }
    EXPECT_TRUE(auto_label_needs_vad_curve(int(M::VadCheck)));
    EXPECT_FALSE(auto_label_needs_sad_curve(int(M::VadCheck)));
    EXPECT_FALSE(auto_label_needs_sad_curve(int(M::LabelHuman)));
    EXPECT_FALSE(auto_label_needs_sad_curve(int(M::Vad)));
    EXPECT_TRUE(auto_label_needs_vad_curve(int(M::VadLeftSadRightDiffLabel)));
    EXPECT_TRUE(auto_label_needs_sad_curve(int(M::VadLeftSadRightDiffLabel)));
}

// The first part is the noise title and the second the voice title. A missing part gives an empty
// title, and parts after the second are dropped, as c is in a|b|c.
TEST(AutoLabelDecision, TitlesSplitAtTheBar)
{
    struct T { const char *titles, *noise, *voice; };
    for (const T &t : {T{"a|b|c", "a", "b"}, T{"|b", "", "b"}, T{"a", "a", ""}, T{"", "", ""},
                       T{"a|", "a", ""}}) {
        AutoLabelSettings s;
        s.set_titles(t.titles);
        EXPECT_EQ(s.noise_title, QString(t.noise)) << t.titles;
        EXPECT_EQ(s.voice_title, QString(t.voice)) << t.titles;
    }
}

// Both modes rename from the name alone. In TrimMinSilence the threshold is the shortest pause
// that is kept: in 0-100-200-250-400-500 the pause 200-250 lasts 50, below 100, so both numbers go
// and the speech runs from 100 to 400. A pause of exactly 100 stays, and with nothing removed the
// type stays too.
TEST(AutoLabelDecision, RenameModes)
{
    struct R { M mode; const char *base; int threshold; const char *titles; const char *expected; };
    // An empty title differs by mode: TrimMinSilence leaves the type t, while Rename clears it. A
    // plain name becomes the number passed as third argument, and label-1, with no further fields,
    // stays as it is.
    const R cases[] = {
        {M::TrimMinSilence, "label-1_t__0-100-200-250-400-500_c", 100, "joined", "label-1_joined__0-100-400-500_c"},
        {M::TrimMinSilence, "label-1_t__0-100-200-300-400-500_c", 100, "joined", "label-1_t__0-100-200-300-400-500_c"},
        // Two short pauses, one list ending with speech.
        {M::TrimMinSilence, "label-1_t__0-100-200-210-300-305-400_c", 50, "", "label-1_t__0-100-400_c"},
        {M::TrimMinSilence, "label-1_t", 100, "x", "label-1_t"},
        // No speech segment follows the last pause.
        {M::TrimMinSilence, "label-2_t__0-100-200-250", 100, "x", "label-2_t__0-100-200-250"},
        {M::Rename, "label-1_t__0-100_c", 0, "new", "label-1_new__0-100_c"},
        {M::Rename, "label-1_t__0-100_c", 0, "", "label-1___0-100_c"},
        {M::Rename, "label-1", 0, "new", "label-1"},
        {M::Rename, "plain", 0, "new", "3"},
        {M::TrimMinSilence, "plain", 100, "new", "3"},
    };
    for (const R &r : cases) {
        AutoLabelSettings s;
        s.mode = int(r.mode);
        s.diff_threshold = r.threshold;
        s.set_titles(r.titles);
        EXPECT_EQ(auto_label_rename_base(s, r.base, 3), QString(r.expected)) << r.base;
    }
}

// The comparison as a plain walk over every sample, for reference.
bool agree_by_samples(const V &sad, const V &label, quint64 max_mismatch, int kind)
{
    // Such input counts as disagreement whatever the limit. Only the last entry of label is
    // tested, so {0, 10, 0} is refused, while a sad list ending in 0 goes on to the comparison.
    if (sad.isEmpty() || label.isEmpty() || label.last() == 0)
        return false;
    const double longest = std::max(sad.last(), label.last());
    // No whole sample is covered, so there is nothing to differ. Returning here also keeps a
    // negative end, which backward steps can produce, away from the conversion to an unsigned
    // type.
    if (longest < 1)
        return true;
    const quint64 n = quint64(longest);
    // Index of the next boundary in each list, starting at 1 because entry 0 is where the first
    // segment begins. The indexes only move forward, so in a decreasing list a boundary already
    // passed is skipped at once and the segment ending there covers no sample.
    int is = 1, il = 1;
    quint64 count = 0;
    for (quint64 k = 0; k < n; ++k) {
        // At k = 800 in {0, 800, 1600, 8000} the index goes from 1 to 2, so sample 800 is the
        // first one of speech.
        while (is < sad.size() && sad[is] <= double(k))
            ++is;
        while (il < label.size() && label[il] <= double(k))
            ++il;
        // Even indexes lie inside speech segments. Past its last boundary a list counts as
        // non-speech, which lets lists of different length be compared.
        const bool s = is < sad.size() && is % 2 == 0;
        const bool l = il < label.size() && il % 2 == 0;
        // Kind 0 counts each difference, kind 1 speech in sad alone, kind 2 speech in label alone.
        if ((kind == 0 && s != l) || (kind == 1 && s && !l) || (kind == 2 && l && !s))
            ++count;
    }
    return count <= max_mismatch;
}

TEST(BoundariesAgree, MatchesTheSampleWalk)
{
    // A fixed seed repeats the same arrays on each run with one standard library; the
    // distributions may give other values with another.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> step(0, 300);
    std::bernoulli_distribution fraction(0.3), backwards(0.1);
    for (int trial = 0; trial < 400; ++trial) {
        V arrays[2];
        for (V &x : arrays) {
            x.append(0);
            // One to eight entries after the leading 0, so a list has two to nine. Steps stay
            // below 300, which bounds a list at 2400 samples and keeps the walk cheap.
            const int entries = 1 + int(rng() % 8);
            double at = 0;
            for (int i = 0; i < entries; ++i) {
                const double d = step(rng);
                at += backwards(rng) ? -d / 2 : d;
                x.append(fraction(rng) ? at : std::floor(at));
            }
        }
        for (int kind = 0; kind < 3; ++kind) {
            for (quint64 tolerance : {0, 10, 100, 1000}) {
                ASSERT_EQ(boundaries_agree(arrays[0], arrays[1], tolerance, kind),
                          agree_by_samples(arrays[0], arrays[1], tolerance, kind))
                    << trial << " kind " << kind << " tolerance " << tolerance;
            }
        }
    }
}

TEST(BoundariesAgree, CountsByKind)
{
    const V label{0, 1000, 5000, 8000};
    const V sad{0, 900, 4800, 8000};  // 100 early speech, 200 missing speech
    // 100 + 200 = 300 samples differ: the limit is inclusive, so 300 passes and 299 fails. Kind 1
    // sees the 100 alone and kind 2 the 200.
    EXPECT_TRUE(boundaries_agree(sad, label, 300, 0));
    EXPECT_FALSE(boundaries_agree(sad, label, 299, 0));
    EXPECT_TRUE(boundaries_agree(sad, label, 100, 1));
    EXPECT_FALSE(boundaries_agree(sad, label, 99, 1));
    EXPECT_TRUE(boundaries_agree(sad, label, 200, 2));
    EXPECT_FALSE(boundaries_agree(sad, label, 199, 2));
    // The longer array counts: label speech past sad's end.
    EXPECT_FALSE(boundaries_agree(V{0, 4000}, V{0, 4000, 6000}, 1999, 2));
    EXPECT_TRUE(boundaries_agree(V{0, 4000}, V{0, 4000, 6000}, 2000, 2));
}

TEST(BoundariesAgree, EmptyAndDegenerateArrays)
{
    // A limit of 1000 exceeds the ten samples of these lists, so false here can only come from the
    // rule on empty or zero-ended lists, not from a count.
    EXPECT_FALSE(boundaries_agree(V{}, V{0, 10}, 1000, 0));
    EXPECT_FALSE(boundaries_agree(V{0, 10}, V{}, 1000, 0));
    EXPECT_FALSE(boundaries_agree(V{0, 10}, V{0}, 1000, 0));
    EXPECT_FALSE(boundaries_agree(V{0, 10}, V{0, 10, 0}, 1000, 0));
    EXPECT_TRUE(boundaries_agree(V{0}, V{0, 0.5}, 0, 0));
    // A list from a name may claim a length no signal has: still answered at once.
    EXPECT_TRUE(boundaries_agree(V{0, 8000}, V{0, 8000, 1e15}, quint64(1e15), 0));
    // The mismatch is 1e15 - 8000 samples. The walk above would take 1e15 steps on this input, so
    // the answer has to come from the boundaries, and the reference function is not called here.
    EXPECT_FALSE(boundaries_agree(V{0, 8000}, V{0, 8000, 1e15}, 1000, 0));
}

}  // namespace
