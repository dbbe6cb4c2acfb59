// Whole-buffer detection against the toolkit's reference labels, and its
// callback protocol at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decoder/decodable-matrix.h"
#include "decoder/faster-decoder.h"
#include "engine/sad_model.h"
#include "fstext/fstext-utils.h"
#include "sad_test_util.h"

using namespace sad_test;

namespace {

// What the callback saw.
struct Calls {
    std::vector<u32> labels;  // every label, the closing 0 included
    // Grows in step with labels, so entry i of both vectors belongs to the same call.
    std::vector<u32> frame_samples;
};

// The cast is unchecked, so whoever passes this callback to sad_detect must pass a Calls as the
// user pointer.
void record(void* user, u32 frame_samples, u32 label) {
    auto* c = static_cast<Calls*>(user);
    c->labels.push_back(label);
    c->frame_samples.push_back(frame_samples);
}

// Calls is appended to and not cleared here, so a test that hands the same one to several
// detections checks them together.
int detect(const std::vector<std::int16_t>& x, int min_ms, Calls* calls, int rate = 8000) {
    return sad_detect(x.data(), x.size(), rate, min_ms, record, calls);
}

// Run-length form "1x77 2x254 ..." of a label sequence.
std::string runs(const std::vector<int>& labels) {
    std::string out;
    for (std::size_t i = 0; i < labels.size();) {
        // j starts at i, where the comparison holds, so each pass advances by at least one label
        // and the loop ends. Labels 1 1 2 give "1x2 2x1", and an empty sequence gives an empty
        // string.
        std::size_t j = i;
        while (j < labels.size() && labels[j] == labels[i])
            ++j;
        out += (out.empty() ? "" : " ") + std::to_string(labels[i]) + "x" + std::to_string(j - i);
        i = j;
    }
    return out;
}

class SadDetectTest : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT has left the test body, so the process-wide model does not
    // leak into the next test.
    void TearDown() override { sad_global_unload(); }
};

}  // namespace

struct WholeCase {
    const char* model;
    const char* wav;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WholeCase.
void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.model << " " << c.wav; }

class SadDetectReferenceTest : public ::testing::TestWithParam<WholeCase> {
protected:
    void TearDown() override { sad_global_unload(); }
};

TEST_P(SadDetectReferenceTest, GivesTheToolkitsLabels) {
    const WholeCase c = GetParam();
    const std::string ref = kaldi_ref("reference/") + c.model + "_" + c.wav;
    ASSERT_TRUE(sad_global_load(model_dir(c.model).c_str()));
    const auto samples = read_wav(kaldi_ref("wav/") + c.wav + ".wav");
    const std::vector<int> expected = read_ints(ref + "_whole_labels.txt");
    ASSERT_FALSE(expected.empty());
    // The two reference files are checked against each other first, so inconsistent fixtures stop
    // the test before the detector is judged by them.
    ASSERT_EQ(std::to_string(expected.size()), read_value(ref + "_whole_result.txt", "num_frames"));
    ASSERT_EQ(runs(expected), read_value(ref + "_whole_result.txt", "ilabels_rle"));

    Calls calls;
    const int result = detect(samples, 0, &calls);
    // This must be an ASSERT: back() and end() - 1 below need at least one label.
    ASSERT_EQ(calls.labels.size(), expected.size() + 1);
    EXPECT_EQ(calls.labels.back(), 0u);
    std::vector<int> got(calls.labels.begin(), calls.labels.end() - 1);
    // Comparing the run-length forms first gives a short message on failure; the full comparison
    // after it would print hundreds of labels.
    EXPECT_EQ(runs(got), runs(expected));
    EXPECT_EQ(got, expected);
    for (u32 fs : calls.frame_samples)
        EXPECT_EQ(fs, 80u);
    int speech = 0;
    for (int l : expected)
        speech += l == 2;
    // Label 2 is speech and each such frame counts 10 ms. The minimum of 0 passed above acts as 1
    // ms, so a single speech frame (10 > 1) already makes the answer 1.
    EXPECT_EQ(result, speech * 10 > 1 ? 1 : 0);

    // The answer alone, with a minimum just below and at the speech found.
    EXPECT_EQ(sad_detect(samples.data(), samples.size(), 8000, speech * 10 - 1, nullptr, nullptr), 1);
    // The comparison is strict: with 50 speech frames, a minimum of 499 answers 1 and one of 500
    // answers 0. The pair also needs a recording with some speech, since without it the call
    // before would answer 0.
    EXPECT_EQ(sad_detect(samples.data(), samples.size(), 8000, speech * 10, nullptr, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SadDetectReferenceTest,
                         ::testing::Values(WholeCase{"tdnn", "speech"}, WholeCase{"tdnn", "short"},
                                           WholeCase{"stats", "speech"}, WholeCase{"stats", "short"}),
                         [](const ::testing::TestParamInfo<WholeCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them unique, as in "tdnn_speech".
                             return std::string(info.param.model) + "_" + info.param.wav;
                         });

TEST_F(SadDetectTest, NoModelNoInputAndToolkitErrorsGiveMinusOneWithoutCalls) {
    const auto samples = read_wav(kaldi_ref("wav/short.wav"));
    sad_global_unload();
    Calls calls;
    EXPECT_EQ(detect(samples, 0, &calls), -1);

    ASSERT_TRUE(sad_global_load(model_dir("tdnn").c_str()));
    EXPECT_EQ(sad_detect(samples.data(), 0, 8000, 0, record, &calls), -1);
    EXPECT_EQ(sad_detect(nullptr, 100, 8000, 0, record, &calls), -1);
    // "mfcc.conf" says 8000 Hz and allows no resampling: the toolkit refuses.
    EXPECT_EQ(detect(samples, 0, &calls, 16000), -1);
    // The four failing calls shared this record, so one look shows that none of them reported a
    // label, nor a closing 0.
    EXPECT_TRUE(calls.labels.empty());
}

TEST_F(SadDetectTest, ShortBuffersAndFrameCounts) {
    ASSERT_TRUE(sad_global_load(model_dir("tdnn").c_str()));
    const auto speech = read_wav(kaldi_ref("wav/short.wav"));
    // The table below takes up to 8000 samples by iterator, which would run past the end of a
    // shorter recording.
    ASSERT_EQ(speech.size(), 8000u);
    struct Case {
        std::size_t n;
        std::size_t frames;  // 1 + (n - 200) / 80 with snip edges, 0 below one window
    };
    // The sizes sit on both sides of each step: 279 gives 1 + 79 / 80 = 1 frame, 280 gives 1 + 80
    // / 80 = 2, and 8000 gives 1 + 7800 / 80 = 98.
    for (const Case& c : {Case{1, 0}, Case{199, 0}, Case{200, 1}, Case{279, 1}, Case{280, 2},
                          Case{8000, 98}}) {
        std::vector<std::int16_t> part(speech.begin(), speech.begin() + c.n);
        Calls calls;
        const int r = detect(part, 0, &calls);
        if (c.frames == 0) {
            // Too little input for a frame is not an error: the answer is 0 rather than -1, and
            // even the closing 0 is left out.
            EXPECT_EQ(r, 0) << c.n;
            EXPECT_TRUE(calls.labels.empty()) << c.n;
        } else {
            EXPECT_NE(r, -1) << c.n;
            EXPECT_EQ(calls.labels.size(), c.frames + 1) << c.n;
        }
    }
}

TEST_F(SadDetectTest, MinimumSpeechCountsTenMillisecondsPerFrame) {
    TempDir dir("frame-model");
    write_frame_model(dir);
    ASSERT_TRUE(sad_global_load(dir.str().c_str()));

    // Frame t covers samples [80 t, 80 t + 200); a single nonzero sample
    // makes speech of every frame that holds it.
    struct Case {
        std::vector<std::size_t> loud;  // positions of nonzero samples
        int min_ms;
        int speech_frames;
        int result;
    };
    // Sample 400 lies in frames 3 to 5 and sample 480 in frames 4 to 6. Together they make frames
    // 3 to 6 speech, not six frames, which is 40 ms: more than 39 but not more than 40.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{0}, 0, 1, 1},     // one frame is more than the 1 ms that 0 stands for
        {{0}, -5, 1, 1},
        {{0}, 10, 1, 0},
        {{400}, 30, 3, 0},  // frames 3, 4, 5: 30 ms is not more than 30
        {{400, 480}, 30, 4, 1},
        {{400, 480}, 39, 4, 1},
        {{400, 480}, 40, 4, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> x(1000, 0);
        for (std::size_t p : c.loud)
            x[p] = 10000;
        Calls calls;
        EXPECT_EQ(detect(x, c.min_ms, &calls), c.result) << c.speech_frames << " " << c.min_ms;
        ASSERT_EQ(calls.labels.size(), 12u);  // 11 frames and the closing 0
        int speech = 0;
        for (u32 l : calls.labels)
            speech += l == 2;
        EXPECT_EQ(speech, c.speech_frames);
    }
}

TEST_F(SadDetectTest, OddPriorFileTurnsTheCorrectionOff) {
    TempDir dir("odd-prior");
    copy_model(model_dir("tdnn"), dir);
    write_text(dir.file("post_output.vec"), " [ 3000 1000 5 ]\n");
    ASSERT_TRUE(sad_global_load(dir.str().c_str()));
    // Three counts do not fit two outputs, so the scale stays empty while the load itself
    // succeeds.
    ASSERT_EQ(sad_global_model()->prior_scale.NumRows(), 0);
    const auto samples = read_wav(kaldi_ref("wav/speech.wav"));
    Calls calls;
    ASSERT_NE(detect(samples, 0, &calls), -1);

    // The same decode on the toolkit's network outputs without priors.
    std::vector<std::vector<float>> rows;
    {
        std::ifstream in(kaldi_ref("reference/tdnn_speech_whole_nnet_logsoftmax.txt"));
        ASSERT_TRUE(in.is_open());
        float a, b;
        while (in >> a >> b)
            rows.push_back({a, b});
    }
    kaldi::Matrix<kaldi::BaseFloat> scores(static_cast<int>(rows.size()), 2);
    // Going through exp and back floors each score at log(1e-20), about -46.05; scores above that
    // come back unchanged but for rounding.
    for (std::size_t t = 0; t < rows.size(); ++t)
        for (int k = 0; k < 2; ++k)
            scores(static_cast<int>(t), k) = std::log(std::max(std::exp(rows[t][k]), 1e-20f));
    // Graph label k reads column k - 1, so label 2 is scored by the second output, times 0.3.
    kaldi::DecodableMatrixScaled decodable(scores, 0.3f);
    kaldi::FasterDecoder decoder(*sad_global_model()->graph, sad_global_model()->decoder_options);
    decoder.Decode(&decodable);
    kaldi::Lattice path;
    ASSERT_TRUE(decoder.GetBestPath(&path, true));
    std::vector<int> expected;
    // The input labels are wanted here, not the output symbols. The extra parentheses keep the
    // macro from splitting its argument at the comma between the template arguments.
    ASSERT_TRUE((fst::GetLinearSymbolSequence<kaldi::LatticeArc, int>(path, &expected, nullptr, nullptr)));
    std::vector<int> got(calls.labels.begin(), calls.labels.end() - 1);
    EXPECT_EQ(runs(got), runs(expected));
    // Without the speech prior of 0.25 less is speech than with it.
    EXPECT_NE(runs(got), runs(read_ints(kaldi_ref("reference/tdnn_speech_whole_labels.txt"))));
}

TEST_F(SadDetectTest, GraphLabelsBeyondTheOutputsAreAnError) {
    TempDir dir("label-three");
    copy_model(model_dir("tdnn"), dir);
    // The network has two outputs, so label 3 has no score. Loading does not notice this; the
    // error comes up during detection.
    write_free_graph(dir.file("HCLG.fst"), {1, 3});
    ASSERT_TRUE(sad_global_load(dir.str().c_str()));
    Calls calls;
    EXPECT_EQ(detect(read_wav(kaldi_ref("wav/short.wav")), 0, &calls), -1);
    EXPECT_TRUE(calls.labels.empty());
}

TEST_F(SadDetectTest, NoFinalStateMeansNoPath) {
    TempDir dir("no-final");
    copy_model(model_dir("tdnn"), dir);
    fst::StdVectorFst graph;
    graph.AddState();
    graph.AddState();
    graph.SetStart(0);
    // Neither state is given a final weight, so no path through the graph is ever accepted. Unlike
    // a toolkit error this answers 0, again without a closing 0.
    graph.AddArc(0, fst::StdArc(1, 1, 0.0f, 0));
    graph.AddArc(0, fst::StdArc(2, 2, 0.0f, 1));
    graph.AddArc(1, fst::StdArc(2, 2, 0.0f, 1));
    ASSERT_TRUE(graph.Write(dir.file("HCLG.fst")));
    ASSERT_TRUE(sad_global_load(dir.str().c_str()));
    Calls calls;
    EXPECT_EQ(detect(read_wav(kaldi_ref("wav/short.wav")), 0, &calls), 0);
    EXPECT_TRUE(calls.labels.empty());
}
