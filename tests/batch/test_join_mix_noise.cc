// Joining, mixing and noise files: the merged and "mixfull" names, the noise
// offset and level, and runs of the three tasks over generated files with
// their reports and outputs, existing outputs never replaced.
#include "batch/FormatBackWorldTask.h"
#include "batch/FormatMixTask.h"
#include "batch/FormatNoiseWorldTask.h"
#include "batch/JoinAndMix.h"
#include "batch_task_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(JoinedName, MergesBoundaryListsOfTwoLabelledNames)
{
    struct Row { const char *source, *back, *joined; };
    const Row rows[] = {
        // Ends in non-speech: the two silences become one.
        {"label-1_voice__0-8000-16000-24000_x", "label-2_voice__0-4000-12000_y",
         "label-1_voice__0-8000-16000-28000-36000_x"},
        // Ends in speech: its end stays.
        {"label-1_voice__0-8000-16000_x", "label-2_voice__0-4000-12000_y",
         "label-1_voice__0-8000-16000-20000-28000_x"},
        // Id, type, gender and content stay the source's; later fields too.
        {"label-1_人声_女_0-8000-16000_a.b_more", "label-9_noise_男_0-100_c",
         "label-1_人声_女_0-8000-16000-16100_a.b_more"},
        {"label-1_voice__0-8000-16000_x", "plain", "label-1_voice__0-8000-16000_x"},
        {"label-1_voice__0-8000-16000_x", "", "label-1_voice__0-8000-16000_x"},
        {"plain", "label-2_voice__0-4000-12000_y", "plain"},
        // Four fields are not a label; one entry is no list.
        {"label-1_voice__0-8000-16000", "label-2_voice__0-4000-12000_y", "label-1_voice__0-8000-16000"},
        {"label-1_voice__0_x", "label-2_voice__0-4000-12000_y", "label-1_voice__0_x"},
        {"label-1_voice__0-8000_x", "label-2_voice__0_y", "label-1_voice__0-8000_x"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(joined_base_name(QString::fromUtf8(row.source), QString::fromUtf8(row.back)),
                  QString::fromUtf8(row.joined))
            << row.source << " + " << row.back;
}

TEST(MixfullName, LastBoundaryBecomesTheNoiseLength)
{
    EXPECT_EQ(mixfull_base_name("label-1_voice__0-800-1600_x", 5000), "label-1_voice__0-800-5000_x");
    EXPECT_EQ(mixfull_base_name("label-1_voice__0-800-1600", 5000), "label-1_voice__0-800-5000");
    EXPECT_EQ(mixfull_base_name("label-1_voice_", 5000), "label-1_voice_");
    EXPECT_EQ(mixfull_base_name("plain_a_b_0-1600_x", 5000), "plain_a_b_0-1600_x");
}

TEST(NoiseName, PercentSignsInTheFolderStayAsTheyAre)
{
    EXPECT_EQ(noise_file_path("/d", 7, 16000), QString::fromUtf8("/d/label-7_噪音__0-16000_.wav"));
    // A '%' with digits in the folder's name is text, never a place for a number.
    EXPECT_EQ(noise_file_path("/d/%2%4", 7, 16000),
              QString::fromUtf8("/d/%2%4/label-7_噪音__0-16000_.wav"));
}

TEST(MixOffset, LiesInsideTheLongerNoise)
{
    EXPECT_EQ(mix_offset(100, 100, 7, 9), 0u);
    EXPECT_EQ(mix_offset(100, 50, 7, 9), 0u);
    EXPECT_EQ(mix_offset(100, 110, 7, 9), 63u % 10);
    EXPECT_EQ(mix_offset(100, 101, 32767, 32767), 0u);
    EXPECT_LT(mix_offset(1, 40000, 32767, 32767), 39999u);
}

TEST(MixRandom, DrawsFromZeroTo32767)
{
    // Runtimes with a larger RAND_MAX would otherwise hand out far larger
    // draws than the offset's two factors may be.
    int largest = 0;
    for (int i = 0; i < 2000; ++i) {
        const int r = mix_random();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        largest = std::max(largest, r);
    }
    EXPECT_GT(largest, 0);
}

TEST(MixBackground, NoiseShorterThanSourceIsMixedIntoItsFirstSamples)
{
    std::vector<std::int16_t> source = constant(100, 0), noise = constant(40, 30);
    int draws = 0;
    EXPECT_FALSE(mix_background(source.data(), source.size(), noise.data(), noise.size(), MixOnce,
                                [&] { return ++draws; }));
    EXPECT_EQ(draws, 0);  // no random offset without a longer noise
    // A silent source has no level: the noise keeps its own.
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(source[i], i < 40 ? 30 : 0) << i;
}

TEST(MixBackground, LongerNoiseStartsAtTheDrawnOffset)
{
    std::vector<std::int16_t> source = constant(10, 0), noise = ramp(30);
    // Offset (4 x 5) mod 20 = 0, then (3 x 5) mod 20 = 15.
    std::vector<int> draws{4, 5};
    auto next = [&] { int v = draws.front(); draws.erase(draws.begin()); return v; };
    mix_background(source.data(), source.size(), noise.data(), noise.size(), MixLoop, next);
    EXPECT_EQ(source, ramp(10, 0));
    source = constant(10, 0);
    draws = {3, 5};
    mix_background(source.data(), source.size(), noise.data(), noise.size(), MixOnce, next);
    EXPECT_EQ(source, ramp(10, 15));
}

TEST(MixBackground, LoudNoiseIsBroughtToHalfTheSourceLevel)
{
    // Magnitudes that vary, so that samples stand above the running mean.
    std::vector<std::int16_t> source(400), noise(400);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = std::int16_t(500 * (int(i * 7 % 5) - 2));
        noise[i] = std::int16_t(4 * source[i]);
    }
    const double e = audio_level_above_mean(source.data(), source.size());
    const double h = audio_level_above_mean(noise.data(), noise.size());
    ASSERT_TRUE(std::isfinite(e));
    const double gain = e * 0.5 / h;
    std::vector<std::int16_t> mixed = source;
    EXPECT_TRUE(mix_background(mixed.data(), mixed.size(), noise.data(), noise.size(), MixFull,
                               [] { return 0; }));
    // "mixfull" adds the source onto the scaled noise, which is the output.
    for (size_t i = 0; i < noise.size(); ++i)
        ASSERT_EQ(noise[i], std::int16_t(std::trunc(4 * source[i] * gain)) + source[i]) << i;
    EXPECT_EQ(mixed, source);

    // Noise at or below half the source's level is never made louder.
    std::vector<std::int16_t> quiet(400);
    for (size_t i = 0; i < quiet.size(); ++i)
        quiet[i] = std::int16_t(source[i] / 4);
    const std::vector<std::int16_t> before = quiet;
    mixed = source;
    EXPECT_FALSE(mix_background(mixed.data(), mixed.size(), quiet.data(), quiet.size(), MixOnce,
                                [] { return 0; }));
    EXPECT_EQ(quiet, before);
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(mixed[i], source[i] + before[i]) << i;
}

TEST(MixBackground, SumsSaturate)
{
    std::vector<std::int16_t> source = constant(10, 32000), noise = constant(10, 32000);
    // Constant signals have no level (NaN): the noise is mixed as it is.
    mix_background(source.data(), source.size(), noise.data(), noise.size(), MixOnce, [] { return 0; });
    EXPECT_EQ(source, constant(10, 32767));
}

class JoinMixNoiseRun : public TaskRun
{
protected:
    void queue_sources(const QStringList &names) { TaskRun::queue_sources(names, f.dst); }
    void queue_back(const QStringList &names)
    {
        for (const QString &n : names)
            queue.add_back_file(f.back + "/" + n);
    }
};

TEST_F(JoinMixNoiseRun, JoinMergesNamesAndAppendsTheBackFile)
{
    save_wav(f.src + "/label-1_voice__0-8000-16000_x.wav", ramp(16000));
    save_wav(f.src + "/label-5_voice__0-800_z.wav", ramp(800, 3));
    save_wav(f.src + "/label-6_voice__0-800_w.wav", ramp(800, 4));
    save_wav(f.back + "/label-2_voice__0-4000-12000_y.wav", ramp(12000, 5));
    save_wav(f.back + "/plain.wav", ramp(100, 9));
    queue_sources({"label-1_voice__0-8000-16000_x.wav", "label-5_voice__0-800_z.wav",
                   "label-6_voice__0-800_w.wav"});
    queue_back({"label-2_voice__0-4000-12000_y.wav", "plain.wav"});
    run_task<FormatBackWorldTask>(&queue);

    const QString joined = f.dst + "/label-1_voice__0-8000-16000-20000-28000_x.wav";
    EXPECT_EQ(reported("label-1_voice__0-8000-16000_x.wav"), joined);
    std::vector<std::int16_t> expected = ramp(16000), back = ramp(12000, 5);
    expected.insert(expected.end(), back.begin(), back.end());
    EXPECT_EQ(read_samples(joined), expected);
    EXPECT_EQ(queue.counters().done, 3);

    // An unlabelled back file: both signals under the source's own name.
    expected = ramp(800, 3);
    back = ramp(100, 9);
    expected.insert(expected.end(), back.begin(), back.end());
    EXPECT_EQ(read_samples(f.dst + "/label-5_voice__0-800_z.wav"), expected);
    // The pool is empty: the source alone.
    EXPECT_EQ(read_samples(f.dst + "/label-6_voice__0-800_w.wav"), ramp(800, 4));
}

TEST_F(JoinMixNoiseRun, JoinSkipsUnreadableSourcesAndExistingOutputs)
{
    write_text(f.src + "/broken.wav", "not audio");
    save_wav(f.src + "/kept.wav", ramp(50));
    save_wav(f.dst + "/kept.wav", ramp(10, 1));
    write_text(f.back + "/bad.wav", "not audio");
    save_wav(f.src + "/alone.wav", ramp(20));
    queue_sources({"broken.wav", "kept.wav", "alone.wav"});
    queue_back({"bad.wav", "bad.wav", "bad.wav"});
    run_task<FormatBackWorldTask>(&queue);

    EXPECT_EQ(reported("broken.wav"), "");
    EXPECT_FALSE(QFile::exists(f.dst + "/broken.wav"));
    // An earlier file of the output's name stays as it was.
    EXPECT_EQ(reported("kept.wav"), "");
    EXPECT_EQ(read_samples(f.dst + "/kept.wav"), ramp(10, 1));
    // An unreadable back file is left out.
    EXPECT_EQ(reported("alone.wav"), f.dst + "/alone.wav");
    EXPECT_EQ(read_samples(f.dst + "/alone.wav"), ramp(20));
    EXPECT_EQ(files_in(f.dst), (QStringList{"alone.wav", "kept.wav"}));
}

TEST_F(JoinMixNoiseRun, MixloopCyclesThePoolAndMixfullKeepsTheNoiseLength)
{
    for (const char *name : {"s0.wav", "s1.wav", "s2.wav", "s3.wav"})
        save_wav(f.src + "/" + name, constant(100, 0));
    save_wav(f.back + "/b1.wav", constant(100, 11));
    save_wav(f.back + "/b2.wav", constant(100, 22));
    queue_sources({"s0.wav", "s1.wav", "s2.wav", "s3.wav"});
    queue_back({"b1.wav", "b2.wav"});
    run_task<FormatMixTask>(&queue, int(MixLoop));
    const std::int16_t pairing[] = {11, 22, 11, 22};
    for (int i = 0; i < 4; ++i) {
        const QString out = f.dst + QString("/s%1.wav").arg(i);
        EXPECT_EQ(reported(QString("s%1.wav").arg(i)), out);
        EXPECT_EQ(read_samples(out), constant(100, pairing[i])) << i;
    }
    EXPECT_EQ(queue.back_files.size(), 2);

    // "mixfull" with a longer noise: its whole length, the name's end moved.
    QTemporaryDir full;
    save_wav(f.src + "/label-1_voice__0-40-100_x.wav", constant(100, 0));
    save_wav(f.back + "/long.wav", constant(300, 7));
    queue.reset_queue();
    // The pool outlives a reset; this run has its own noise.
    queue.back_files.clear();
    queue.reports.clear();
    queue.add_file(f.src + "/label-1_voice__0-40-100_x.wav");
    queue.add_back_file(f.back + "/long.wav");
    queue.set_dst(full.path());
    run_task<FormatMixTask>(&queue, int(MixFull));
    const QString out = full.path() + "/label-1_voice__0-40-300_x.wav";
    EXPECT_EQ(queue.reports[f.src + "/label-1_voice__0-40-100_x.wav"], QStringList{out});
    EXPECT_EQ(read_samples(out), constant(300, 7));
    // "mixfull" leaves no back file in the pool.
    EXPECT_TRUE(queue.back_files.isEmpty());
}

TEST_F(JoinMixNoiseRun, MixWithoutNoiseOrWithAnUnreadableSource)
{
    write_text(f.src + "/broken.wav", "not audio");
    save_wav(f.src + "/plain.wav", ramp(30));
    write_text(f.back + "/bad.wav", "x");
    queue_sources({"broken.wav", "plain.wav"});
    queue_back({"ok.wav", "bad.wav"});
    run_task<FormatMixTask>(&queue, int(MixLoop));
    EXPECT_EQ(reported("broken.wav"), "");
    // A back file taken for an unreadable source leaves the pool; an
    // unreadable one used for a readable source goes back.
    EXPECT_EQ(queue.back_files, QStringList{f.back + "/bad.wav"});
    EXPECT_EQ(read_samples(f.dst + "/plain.wav"), ramp(30));
}

TEST_F(JoinMixNoiseRun, NoiseFilesAreNumberedInTheOrderTaken)
{
    save_wav(f.src + "/a.wav", ramp(10));
    save_wav(f.src + "/b.wav", ramp(20));
    write_text(f.src + "/c.wav", "not audio");
    save_wav(f.src + "/d.wav", ramp(40));
    queue_sources({"a.wav", "b.wav", "c.wav", "d.wav"});
    run_task<FormatNoiseWorldTask>(&queue);
    EXPECT_EQ(reported("a.wav"), f.dst + "/label-3_噪音__0-10_.wav");
    EXPECT_EQ(reported("b.wav"), f.dst + "/label-2_噪音__0-20_.wav");
    EXPECT_EQ(reported("c.wav"), "");
    EXPECT_EQ(reported("d.wav"), f.dst + "/label-0_噪音__0-40_.wav");
    EXPECT_EQ(read_samples(f.dst + "/label-2_噪音__0-20_.wav"), ramp(20));

    // A second run into the same folder reuses the numbers: the earlier
    // files are kept and the colliding sources are skipped.
    queue_sources({"d.wav"});
    run_task<FormatNoiseWorldTask>(&queue);
    EXPECT_EQ(reported("d.wav"), "");
    EXPECT_EQ(read_samples(f.dst + "/label-0_噪音__0-40_.wav"), ramp(40));
    EXPECT_EQ(files_in(f.dst).size(), 3);
}
