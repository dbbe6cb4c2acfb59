// Copying, removing, re-formatting and splitting: the piece and channel
// layouts, and runs of the five tasks over generated files with their
// reports and outputs; no existing file is replaced or lost.
#include "batch/CopyFileTask.h"
#include "batch/FileSplitTask.h"
#include "batch/FormatFileTask.h"
#include "batch/FormatSplitTask.h"
#include "batch/RemoveFileTask.h"
#include "batch/SplitPieces.h"
#include "batch_task_fixtures.h"

#include <gtest/gtest.h>

TEST(SplitPieces, ThirtySecondPieces)
{
    using Pieces = std::vector<std::pair<u64, u64>>;
    // Each pair is a start and a length. 480001 is two pieces of 240000 and one sample over, so
    // the third piece starts at 480000 and has length 1.
    EXPECT_EQ(split_pieces(480001, 240000), (Pieces{{0, 240000}, {240000, 240000}, {480000, 1}}));
    // An exact multiple must not add an empty piece at the end.
    EXPECT_EQ(split_pieces(240000, 240000), (Pieces{{0, 240000}}));
    EXPECT_EQ(split_pieces(5, 240000), (Pieces{{0, 5}}));
    EXPECT_TRUE(split_pieces(0, 240000).empty());
    // A piece length of zero gives no pieces, just as an empty file does.
    EXPECT_TRUE(split_pieces(10, 0).empty());
    EXPECT_EQ(split_piece_path("/d", 4, 2), "/d/4-2.wav");
}

TEST(ChannelOrder, FramesRegroupedByChannel)
{
    const std::int16_t frames[] = {1, 10, 2, 20, 3, 30, 4};  // an incomplete last frame
    // Seven values in two channels make three whole frames; the seventh value, 4, has no partner
    // and is dropped.
    EXPECT_EQ(channel_ordered(frames, 7, 2), (std::vector<std::int16_t>{1, 2, 3, 10, 20, 30}));
    // The same values read as three channels are the frames (1, 10, 2) and (20, 3, 30), so the
    // first channel is 1, 20.
    EXPECT_EQ(channel_ordered(frames, 6, 3), (std::vector<std::int16_t>{1, 20, 10, 3, 2, 30}));
    EXPECT_EQ(channel_ordered(frames, 3, 1), (std::vector<std::int16_t>{1, 10, 2}));
    EXPECT_TRUE(channel_ordered(frames, 7, 0).empty());
    // The channel index counts from 0, the number in the file name from 1.
    EXPECT_EQ(channel_file_path("/d", "a", 0), "/d/a_1.wav");
}

TEST(SplitNames, PercentSignsInFolderAndFileNamesStayAsTheyAre)
{
    // Folder and file names may hold '%' followed by digits (URL-encoded
    // names such as "a%2Fb"): they are text, never places for the numbers.
    EXPECT_EQ(split_piece_path("/d/100%2", 4, 2), "/d/100%2/4-2.wav");
    // Chained QString::arg calls would fail here: once the folder is inserted, the next call fills
    // the lowest marker it finds, which is the folder's own %1.
    EXPECT_EQ(split_piece_path("/d/%1%3", 4, 2), "/d/%1%3/4-2.wav");
    EXPECT_EQ(channel_file_path("/d", "a%2Fb", 1), "/d/a%2Fb_2.wav");
    EXPECT_EQ(channel_file_path("/d%1", "a%1b", 0), "/d%1/a%1b_1.wav");
}

using CopySplitRun = TaskRun;

TEST_F(CopySplitRun, CopyNeverReplacesAFile)
{
    save_wav(f.src + "/a.wav", ramp(30));
    save_wav(f.src + "/b.wav", ramp(40));
    // Differs from the source b.wav in length and content, so a replaced file would show.
    save_wav(f.dst + "/b.wav", ramp(5, 3));
    queue_sources({"a.wav", "b.wav"}, f.dst);
    run_task<CopyFileTask>(&queue);
    EXPECT_EQ(reported("a.wav"), f.src + "/a.wav");
    EXPECT_EQ(read_samples(f.dst + "/a.wav"), ramp(30));
    // The file already there stays; nothing was copied, so nothing is reported.
    EXPECT_EQ(reported("b.wav"), "");
    EXPECT_EQ(read_samples(f.dst + "/b.wav"), ramp(5, 3));

    // Without a destination nothing is written outside the chosen folders.
    queue_sources({"a.wav"}, QString());
    run_task<CopyFileTask>(&queue);
    EXPECT_EQ(reported("a.wav"), "");
    EXPECT_EQ(queue.counters().done, 1);
}

TEST_F(CopySplitRun, RemoveDeletesFromTheDestinationOnly)
{
    save_wav(f.src + "/a.wav", ramp(3));
    save_wav(f.src + "/b.wav", ramp(3));
    save_wav(f.dst + "/a.wav", ramp(3));
    save_wav(f.dst + "/c.wav", ramp(3));
    // b.wav has no counterpart in the destination and c.wav is not queued: the first is still
    // reported, the second must stay.
    queue_sources({"a.wav", "b.wav"}, f.dst);
    run_task<RemoveFileTask>(&queue);
    EXPECT_EQ(files_in(f.dst), QStringList{"c.wav"});
    // The report names the source, although the file deleted is the one in the destination.
    EXPECT_EQ(reported("a.wav"), f.src + "/a.wav");
    EXPECT_EQ(reported("b.wav"), f.src + "/b.wav");

    // The source's own folder, or none: every source stays.
    for (const QString &dst : {f.src, QString()}) {
        // With the source's folder as destination, the path to delete would be the source itself.
        queue_sources({"a.wav", "b.wav"}, dst);
        run_task<RemoveFileTask>(&queue);
        EXPECT_EQ(files_in(f.src), (QStringList{"a.wav", "b.wav"}));
        EXPECT_EQ(queue.counters().done, 2);
    }
}

TEST_F(CopySplitRun, FormatWritesWorkingAudio)
{
    // 16000 Hz, two channels: sample k is the average of the channels' frame 2k.
    std::vector<std::int16_t> stereo(2 * 1000);
    // The channels rise at different rates, so their average differs from either one. Frame 200
    // holds 800 and 400, which gives 600 at output sample 100.
    for (int i = 0; i < 1000; ++i) {
        stereo[2 * i] = std::int16_t(4 * i);
        stereo[2 * i + 1] = std::int16_t(2 * i);
    }
    save_wav_as(f.src + "/st.wav", stereo, 16000, 2);
    // The inner dot must survive in the output name; cutting at the first dot would give "a.wav".
    save_wav(f.src + "/a.b.wav", ramp(20));
    write_text(f.src + "/broken.wav", "not audio");
    save_wav(f.src + "/taken.wav", ramp(20));
    save_wav(f.dst + "/taken.wav", ramp(4, 1));
    queue_sources({"st.wav", "a.b.wav", "broken.wav", "taken.wav"}, f.dst);
    run_task<FormatFileTask>(&queue);

    u32 rate = 0, channels = 0;
    const std::vector<std::int16_t> out = read_samples(f.dst + "/st.wav", &rate, &channels);
    EXPECT_EQ(reported("st.wav"), f.dst + "/st.wav");
    EXPECT_EQ(rate, 8000u);
    EXPECT_EQ(channels, 1u);
    // Stops the test on a wrong length, before the loop indexes up to 499.
    ASSERT_EQ(out.size(), 500u);
    for (int k = 0; k < 500; ++k)
        ASSERT_EQ(out[k], (4 * 2 * k + 2 * 2 * k) / 2) << k;
    EXPECT_EQ(reported("a.b.wav"), f.dst + "/a.b.wav");
    EXPECT_EQ(read_samples(f.dst + "/a.b.wav"), ramp(20));
    EXPECT_EQ(reported("broken.wav"), "");
    EXPECT_EQ(reported("taken.wav"), "");
    EXPECT_EQ(read_samples(f.dst + "/taken.wav"), ramp(4, 1));

    // Formatting into the source's folder keeps the source.
    queue_sources({"a.b.wav"}, f.src);
    run_task<FormatFileTask>(&queue);
    EXPECT_EQ(reported("a.b.wav"), "");
    EXPECT_EQ(read_samples(f.src + "/a.b.wav"), ramp(20));
}

TEST_F(CopySplitRun, EmptyDestinationFinishesTheRunWithoutWriting)
{
    save_wav(f.src + "/a.wav", ramp(20));
    save_wav(f.src + "/b.wav", ramp(20));
    for (int op = 0; op < 3; ++op) {
        queue_sources({"a.wav", "b.wav"}, QString());
        if (op == 0)
            run_task<FormatFileTask>(&queue);
        else if (op == 1)
            run_task<FileSplitTask>(&queue, u64(240000));
        else
            run_task<FormatSplitTask>(&queue);
        EXPECT_TRUE(queue.is_finished()) << op;
        EXPECT_EQ(reported("a.wav"), "") << op;
        // Output written beside the sources would show up here as a further name.
        EXPECT_EQ(files_in(f.src), (QStringList{"a.wav", "b.wav"})) << op;
    }
}

TEST_F(CopySplitRun, ThirtySecondSplitNamesPiecesByRunningNumber)
{
    save_wav(f.src + "/long.wav", ramp(480001));
    save_wav(f.src + "/exact.wav", ramp(240000, 1));
    save_wav(f.src + "/empty.wav", {});
    queue_sources({"long.wav", "exact.wav", "empty.wav"}, f.dst);
    run_task<FileSplitTask>(&queue, u64(240000));
    // The first number stands for the file, the second for the piece. exact.wav gets 1 and
    // long.wav gets 2, although they are listed the other way round above; empty.wav leaves no
    // piece.
    EXPECT_EQ(files_in(f.dst), (QStringList{"1-1.wav", "2-1.wav", "2-2.wav", "2-3.wav"}));
    const std::vector<std::int16_t> whole = ramp(480001);
    // The second piece covers samples 240000 to 479999, and the third holds only sample 480000.
    EXPECT_EQ(read_samples(f.dst + "/2-2.wav"),
              std::vector<std::int16_t>(whole.begin() + 240000, whole.begin() + 480000));
    EXPECT_EQ(read_samples(f.dst + "/2-3.wav"), std::vector<std::int16_t>{whole.back()});
    EXPECT_EQ(read_samples(f.dst + "/1-1.wav"), ramp(240000, 1));
    // One report for the whole file, naming the source and not its three pieces.
    EXPECT_EQ(reported("long.wav"), f.src + "/long.wav");
    EXPECT_EQ(reported("empty.wav"), "");

    // A later run reuses the numbers: the earlier pieces are kept.
    save_wav(f.src + "/other.wav", ramp(10, 7));
    queue_sources({"other.wav", "empty.wav"}, f.dst);
    run_task<FileSplitTask>(&queue, u64(240000));
    // Ten samples make a single piece, and its name is already taken by the first run, so nothing
    // is written and the folder still holds four files.
    EXPECT_EQ(reported("other.wav"), "");
    EXPECT_EQ(read_samples(f.dst + "/1-1.wav"), ramp(240000, 1));
    EXPECT_EQ(files_in(f.dst).size(), 4);
}

TEST_F(CopySplitRun, ChannelSplitIntoDestinationAndSecondFolder)
{
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 100; ++i) {
        stereo.push_back(std::int16_t(i));
        // The second channel is the first one negated, so swapped or mixed channels would fail the
        // comparisons below.
        stereo.push_back(std::int16_t(-i));
    }
    save_wav_as(f.src + "/two.wav", stereo, 8000, 2);
    save_wav(f.src + "/one.wav", ramp(50));
    queue_sources({"two.wav", "one.wav"}, f.dst);
    run_task<FormatSplitTask>(&queue);
    // A file with one channel gets the number as well: one.wav becomes one_1.wav.
    EXPECT_EQ(files_in(f.dst), (QStringList{"one_1.wav", "two_1.wav", "two_2.wav"}));
    // The report is the destination folder here, not the path of a file.
    EXPECT_EQ(reported("two.wav"), f.dst);
    std::vector<std::int16_t> first, second;
    for (int i = 0; i < 100; ++i) {
        first.push_back(std::int16_t(i));
        second.push_back(std::int16_t(-i));
    }
    EXPECT_EQ(read_samples(f.dst + "/two_1.wav"), first);
    EXPECT_EQ(read_samples(f.dst + "/two_2.wav"), second);
    EXPECT_EQ(read_samples(f.dst + "/one_1.wav"), ramp(50));

    // With a second folder the further channels go there.
    QTemporaryDir d2, b2;
    queue_sources({"two.wav"}, d2.path(), b2.path());
    run_task<FormatSplitTask>(&queue);
    EXPECT_EQ(files_in(d2.path()), QStringList{"two_1.wav"});
    EXPECT_EQ(files_in(b2.path()), QStringList{"two_2.wav"});

    // A second split into the same folders keeps the first files.
    save_wav_as(f.src + "/two.wav", std::vector<std::int16_t>(20, 9), 8000, 2);
    queue_sources({"two.wav"}, d2.path(), b2.path());
    run_task<FormatSplitTask>(&queue);
    EXPECT_EQ(read_samples(d2.path() + "/two_1.wav"), first);
    EXPECT_EQ(reported("two.wav"), "");
}

TEST_F(CopySplitRun, ChannelSplitBringsOtherRatesToTheDeclaredRate)
{
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 200; ++i) {
        stereo.push_back(std::int16_t(10 * i));
        stereo.push_back(std::int16_t(-10 * i));
    }
    // At twice the declared rate, every second frame is kept: 200 frames become 100 samples, and
    // sample k comes from frame 2k. Sample 30 is frame 60, which holds 600 on the left.
    save_wav_as(f.src + "/wide.wav", stereo, 16000, 2);
    write_text(f.src + "/broken.wav", "not audio");
    queue_sources({"wide.wav", "broken.wav"}, f.dst);
    run_task<FormatSplitTask>(&queue);
    u32 rate = 0;
    const std::vector<std::int16_t> left = read_samples(f.dst + "/wide_1.wav", &rate);
    EXPECT_EQ(rate, 8000u);
    ASSERT_EQ(left.size(), 100u);
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(left[k], 20 * k) << k;
    EXPECT_EQ(read_samples(f.dst + "/wide_2.wav").size(), 100u);
    EXPECT_EQ(reported("broken.wav"), "");
    // Both files come from wide.wav; the unreadable source leaves nothing in the destination.
    EXPECT_EQ(files_in(f.dst).size(), 2);
}
