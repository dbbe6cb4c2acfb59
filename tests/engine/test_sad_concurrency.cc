// Detections and streams on pool-like threads while the GUI thread replaces
// and unloads the process-wide model: every call either finds no model or
// completes on one whole model.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "sad_test_util.h"

using namespace sad_test;

namespace {

struct Labels {
    std::vector<u32> v;
};

void collect(void* user, u32, u32 label) { static_cast<Labels*>(user)->v.push_back(label); }

}  // namespace

TEST(SadConcurrencyTest, ReplacingAndUnloadingWhileWorkersDetect) {
    const auto samples = read_wav(kaldi_ref("wav/short.wav"));
    std::vector<std::vector<u32>> allowed;
    for (const char* m : {"tdnn", "stats"}) {
        auto ints = read_ints(kaldi_ref("reference/") + m + "_short_whole_labels.txt");
        ASSERT_FALSE(ints.empty());
        std::vector<u32> v(ints.begin(), ints.end());
        v.push_back(0);
        allowed.push_back(v);
    }
    ASSERT_TRUE(sad_global_load(model_dir("tdnn").c_str()));

    std::atomic<bool> stop{false};
    std::atomic<int> completed{0}, without_model{0}, wrong{0}, streams{0};
    auto detector = [&] {
        while (!stop) {
            Labels got;
            const int r = sad_detect(samples.data(), samples.size(), 8000, 0, collect, &got);
            if (r == -1) {
                ++without_model;
                if (!got.v.empty())
                    ++wrong;
            } else if (got.v == allowed[0] || got.v == allowed[1]) {
                ++completed;
            } else {
                ++wrong;
            }
        }
    };
    auto streamer = [&] {
        while (!stop) {
            std::shared_ptr<SadModel> model = sad_global_acquire();
            SadStream* s = sad_stream_create(model.get());
            model.reset();  // the stream holds its own reference
            if (!s)
                continue;
            for (u64 off = 0; off < samples.size(); off += 800)
                sad_stream_feed(s, samples.data() + off, 800, 8000, off + 800 >= samples.size());
            u64 fed = 0;
            sad_stream_finish(s, &fed, nullptr, nullptr);
            if (fed != samples.size())
                ++wrong;
            ++streams;
        }
    };

    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back(detector);
    workers.emplace_back(streamer);

    // The GUI thread's part: choose another model, unload, load again.
    for (int round = 0; round < 6; ++round) {
        EXPECT_TRUE(sad_global_load(model_dir(round % 2 ? "tdnn" : "stats").c_str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        sad_global_unload();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(sad_global_load(model_dir("tdnn").c_str()));
    // Let the workers finish a few calls on the last model (bounded, so a
    // broken detector fails instead of hanging).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((completed < 6 || streams < 2) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    for (auto& w : workers)
        w.join();
    sad_global_unload();

    EXPECT_EQ(wrong, 0);
    EXPECT_GT(completed, 0);
    EXPECT_GT(streams, 0);
}
