// Reading the corpora's transcripts and RTTM files: where they lie beside a
// recording and which of their lines count.
#include "batch/CorpusSources.h"

#include "text_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Paths are put together as text and not normalised, so the double slash and the ".." stay in the
// result. Just the last extension is replaced: "A.b.wav" becomes "A.b.txt". The files need not
// exist.
TEST(CorpusSources, TranscriptAndRttmLieInNeighbourFolders)
{
    EXPECT_EQ(CorpusSources::transcript_path("/c/WAV/A.b.wav"), QString("/c/WAV//../TXT/A.b.txt"));
    EXPECT_EQ(CorpusSources::rttm_path("/c/wav/L_R003.flac"),
              QString("/c/wav//../TextGrid/L_R003.rttm"));
    // A dot in a folder name is no extension.
    EXPECT_EQ(CorpusSources::transcript_path("/c.d/WAV/x"), QString("/c.d/WAV//../TXT/x.txt"));
}

TEST(CorpusSources, TranscriptLines)
{
    struct Case
    {
        QByteArray line;
        bool used;
        const char *start;
        const char *end;
    };
    // The bracket must be the first character, and both times need ASCII digits on both sides of
    // one point, without sign or space. Whatever follows the first closing bracket is ignored,
    // which is why the line with two brackets counts.
    const Case cases[] = {
        {"[0.380,3.930]\t[G0001]\tmale\t你好", true, "0.380", "3.930"},
        {"[12.5,13.000]", true, "12.5", "13.000"},
        {"[0.380,3.930]\r", true, "0.380", "3.930"},
        {"[1,2]\tno point", false, "", ""},
        {" [0.380,3.930]", false, "", ""},
        {"[0.380, 3.930]", false, "", ""},
        {"[0.380,3.930", false, "", ""},
        {"[-1.0,2.0]", false, "", ""},
        {"[\xd9\xa1.0,2.0]", false, "", ""},  // an Arabic-Indic digit
        {"[.5,1.0]", false, "", ""},
        {"[0.,1.0]", false, "", ""},
        {"[0.5,1.0x]", false, "", ""},
        {"[0.5.1,2.0]", false, "", ""},
        {"[0.5,1.0]]", true, "0.5", "1.0"},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        TranscriptSegment segment;
        // An assertion that ends the test, since the segment's fields say nothing when the result
        // differs from the expected one.
        ASSERT_EQ(CorpusSources::parse_transcript_line(CorpusSources::line_body(c.line), &segment),
                  c.used)
            << c.line.constData();
        if (c.used) {
            // The text stays as written, "12.5" and not "12.500", because the label table copies
            // it.
            EXPECT_EQ(segment.start_text, QString(c.start));
            EXPECT_EQ(segment.end_text, QString(c.end));
            EXPECT_DOUBLE_EQ(segment.start, QString(c.start).toDouble());
        }
    }
}

TEST(CorpusSources, RttmLines)
{
    struct Case
    {
        QByteArray line;
        bool used;
        float onset;
        float end;
    };
    // A line needs exactly ten parts between single spaces. A missing last field leaves nine, and
    // a trailing space adds an empty eleventh.
    const Case cases[] = {
        {"SPEAKER L_R003 1 12.5 0.25 <NA> <NA> 2 <NA> <NA>", true, 12.5f, 12.75f},
        {"SPEAKER L_R003 1 0.09 3.1 <NA> <NA> 2 <NA> <NA>\r\n", true, 0.09f, 0.09f + 3.1f},
        {"SPEAKER L_R003 1 12.5  0.25 <NA> <NA> 2 <NA> <NA>", false, 0, 0},  // eleven parts
        {"SPEAKER L_R003 1 12.5 0.25 <NA> <NA> 2 <NA>", false, 0, 0},
        {"SPEAKER L_R003 1 start 0.25 <NA> <NA> 2 <NA> <NA>", false, 0, 0},
        {"SPEAKER L_R003 1 12.5 0.25 <NA> <NA> 2 <NA> <NA> ", false, 0, 0},
    };
    for (const Case &c : cases) {
        RttmTurn turn;
        ASSERT_EQ(CorpusSources::parse_rttm_line(CorpusSources::line_body(c.line), &turn), c.used)
            << c.line.constData();
        if (c.used) {
            EXPECT_EQ(turn.onset, c.onset);
            // Exact equality holds because the expected end is also a single-precision sum. Adding
            // in double precision could differ in the last bit.
            EXPECT_EQ(turn.end, c.end);
        }
    }
}

TEST(CorpusSources, LineBodyStopsAtZeroByte)
{
    // The length is given because a plain character pointer would end at the zero byte. In the
    // next line the space after the zero byte keeps the digit 0 from joining the octal escape.
    EXPECT_EQ(CorpusSources::line_body(QByteArray("[0.1,0.2]\0tail\n", 15)), QByteArray("[0.1,0.2]"));
    EXPECT_EQ(CorpusSources::line_body(QByteArray("[0.1,\0 0.2]\n", 12)), QByteArray("[0.1,"));
    EXPECT_EQ(CorpusSources::without_line_break("a\tb\r\n"), QByteArray("a\tb"));
}

TEST(CorpusSources, FilesAreReadInOrderAndMissingOnesFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString txt = dir.path() + "/a.txt";
    // Three of five lines count. The last one has no line break and must still be read.
    write_text(txt, "[0.1,0.2]\tone\nnoise line\n[1,2]\n[3.5,4.25]\ttwo\n[5.0,6.0]");
    QVector<TranscriptSegment> segments;
    ASSERT_TRUE(CorpusSources::read_transcript(txt, &segments));
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].start_text, QString("0.1"));
    EXPECT_EQ(segments[1].end_text, QString("4.25"));
    EXPECT_EQ(segments[2].start_text, QString("5.0"));

    const QString rttm = dir.path() + "/a.rttm";
    write_text(rttm, "SPEAKER a 1 1.0 2.0 <NA> <NA> x <NA> <NA>\n\nSPEAKER a 1 4.0 1.5 <NA> <NA> y <NA> <NA>\n");
    QVector<RttmTurn> turns;
    ASSERT_TRUE(CorpusSources::read_rttm(rttm, &turns));
    ASSERT_EQ(turns.size(), 2);
    // The blank line between the turns is passed over, and 4.0 + 1.5 is exact in binary.
    EXPECT_EQ(turns[1].end, 5.5f);

    // The vectors still hold the earlier results here. A failed read must empty them, or a caller
    // could go on with another file's segments.
    EXPECT_FALSE(CorpusSources::read_transcript(dir.path() + "/missing.txt", &segments));
    EXPECT_TRUE(segments.isEmpty());
    EXPECT_FALSE(CorpusSources::read_rttm(dir.path() + "/missing.rttm", &turns));
    EXPECT_TRUE(turns.isEmpty());
}
