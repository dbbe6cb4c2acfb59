// The bundled demo model finds the speech of the bundled demo recordings.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sad_test_util.h"

using namespace sad_test;

namespace {

struct Span {
    double start, end;  // seconds
};

std::map<std::string, std::vector<Span>> speech_times() {
    std::map<std::string, std::vector<Span>> times;
    std::ifstream in(demo_dir("speech-times.txt"));
    EXPECT_TRUE(in.is_open()) << "missing demo/speech-times.txt";
    std::string name;
    Span s;
    while (in >> name >> s.start >> s.end)
        times[name].push_back(s);
    return times;
}

void collect(void* user, u32, u32 label) {
    if (label)
        static_cast<std::vector<u32>*>(user)->push_back(label);
}

}  // namespace

TEST(DemoModelTest, FindsTheSpeechInTheDemoRecordings) {
    ASSERT_TRUE(sad_global_load(demo_dir("model").c_str()));
    const auto times = speech_times();
    ASSERT_GE(times.size(), 3u);
    for (const auto& [name, spans] : times) {
        const auto samples = read_wav(demo_dir("wav/") + name);
        ASSERT_FALSE(samples.empty()) << name;
        std::vector<u32> labels;
        EXPECT_EQ(sad_detect(samples.data(), samples.size(), 8000, 0, collect, &labels), 1) << name;
        ASSERT_EQ(labels.size(), 1 + (samples.size() - 200) / 80) << name;

        // Frame t is centred at (80 t + 100) / 8000 s. Speech frames may
        // spill 0.15 s past a sentence (the network averages 5 frames and a
        // 25 ms window reaches past its centre); each sentence must be at
        // least 85 % speech (the pause at a comma may count as silence).
        std::vector<int> covered(spans.size(), 0), inside(spans.size(), 0);
        for (std::size_t t = 0; t < labels.size(); ++t) {
            const double centre = (80.0 * t + 100.0) / 8000.0;
            bool near_sentence = false;
            for (std::size_t k = 0; k < spans.size(); ++k) {
                if (centre >= spans[k].start && centre <= spans[k].end) {
                    ++inside[k];
                    covered[k] += labels[t] == 2;
                }
                near_sentence |= centre >= spans[k].start - 0.15 && centre <= spans[k].end + 0.15;
            }
            if (labels[t] == 2) {
                EXPECT_TRUE(near_sentence) << name << " speech at " << centre << " s";
            }
        }
        for (std::size_t k = 0; k < spans.size(); ++k)
            EXPECT_GE(covered[k], 0.85 * inside[k]) << name << " sentence " << k;
    }
    sad_global_unload();
}
