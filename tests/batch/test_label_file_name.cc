// Labelled-file names, boundary lists, label-table lines and the corpus layout.
#include "batch/LabelFileName.h"

#include <gtest/gtest.h>

namespace {

// Pins down the text formats that labelled audio files and label tables share. A name is split
// into underscore-separated fields and an extension, its times field is parsed into a boundary
// list, and each pair of neighbouring boundaries becomes one line of a label table. The
// table-driven test parses names and joins them again, while the plain tests cover building,
// editing and converting names, number parsing and printing, table lines and corpus paths. Each
// test stands alone and shares no state with the others.
struct NameCase {
    const char *path;
    bool labelled;
    const char *id, *type, *gender, *times, *content, *extension;
    int field_count;
};

class LabelFileNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(LabelFileNameTable, SplitsFieldsAndExtension)
{
    const NameCase &c = GetParam();
    const LabelFileName name = LabelFileName::parse(QString::fromUtf8(c.path));
    EXPECT_EQ(name.is_labelled(), c.labelled);
    // Empty fields count: "label-2____" has four underscores and so five fields. The labelled test
    // depends on this number, so a split that dropped empty parts would break it.
    EXPECT_EQ(name.fields.size(), c.field_count);
    EXPECT_EQ(name.id(), QString::fromUtf8(c.id));
    // A field the name doesn't have reads as empty text: "/a.b/plain" has one field, yet its type,
    // gender, times and content can all be asked for.
    EXPECT_EQ(name.type(), QString::fromUtf8(c.type));
    EXPECT_EQ(name.gender(), QString::fromUtf8(c.gender));
    EXPECT_EQ(name.times(), QString::fromUtf8(c.times));
    EXPECT_EQ(name.content(), QString::fromUtf8(c.content));
    EXPECT_EQ(name.extension, QString::fromUtf8(c.extension));
    // Joining the fields again gives back the file name.
    EXPECT_EQ(name.file_name(), LabelFileName::file_name_of(QString::fromUtf8(c.path)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, LabelFileNameTable,
    ::testing::Values(
        NameCase{"label-7_噪音__0-16000_.wav", true, "label-7", "噪音", "", "0-16000", "", ".wav", 5},
        NameCase{"/data/wav/label-3_人声_男_0-800-1600-8000_hello.wav", true, "label-3", "人声", "男",
                 "0-800-1600-8000", "hello", ".wav", 5},
        NameCase{"label-5_voice_女_0-8000_x.mp3", true, "label-5", "voice", "女", "0-8000", "x", ".mp3", 5},
        NameCase{"label-6_杂音_中性_0-1-2_y.flac", true, "label-6", "杂音", "中性", "0-1-2", "y", ".flac", 5},
        // Four fields: the prefix alone does not make a labelled name.
        NameCase{"label-7_噪音__0-16000.wav", false, "label-7", "噪音", "", "0-16000", "", ".wav", 4},
        // The prefix test is case-sensitive.
        NameCase{"Label-1_a__0-10_.wav", false, "Label-1", "a", "", "0-10", "", ".wav", 5},
        // Six fields: readers use fields 0 to 4; the sixth stays in the name.
        NameCase{"label-9_voice__0-80_note_extra.wav", true, "label-9", "voice", "", "0-80", "note",
                 ".wav", 6},
        // Every field empty but the id.
        NameCase{"label-2____.wav", true, "label-2", "", "", "", "", ".wav", 5},
        // Copies and transcript segments extend the id.
        NameCase{"label-12-3_voice__0-400-9600_.wav", true, "label-12-3", "voice", "", "0-400-9600", "",
                 ".wav", 5},
        // No '.': all base name, empty extension.
        NameCase{"label-1_a__0-10_", true, "label-1", "a", "", "0-10", "", "", 5},
        // A dot in the folder is not the extension's.
        NameCase{"/a.b/plain", false, "plain", "", "", "", "", "", 1},
        // The last dot counts.
        NameCase{"a.b.wav", false, "a.b", "", "", "", "", ".wav", 1}));

TEST(LabelFileName, BuildsNamesInTheWritersFormats)
{
    EXPECT_EQ(LabelFileName::build("label-3", "人声", "男", "0-800-1600-8000", "hello", ".wav"),
              QString::fromUtf8("label-3_人声_男_0-800-1600-8000_hello.wav"));
    // Unlike build(), which takes the whole id "label-3", scratch_name() takes the bare number and
    // puts "label-" in front itself.
    EXPECT_EQ(LabelFileName::scratch_name("4", "voice", "0-8000-24000-32000"),
              QString("label-4_voice__0-8000-24000-32000_.wav"));
    // Gender and content are empty in a name built from scratch, the type may be too.
    EXPECT_EQ(LabelFileName::scratch_name("0", "", ""), QString("label-0____.wav"));
}

TEST(LabelFileName, RewritingSingleFieldsKeepsTheOthers)
{
    LabelFileName name = LabelFileName::parse("label-9_voice_男_0-80_note_extra.wav");
    name.set_field(LabelFileName::Type, "noise");
    name.set_field(LabelFileName::Times, "0-160");
    EXPECT_EQ(name.base_name(), QString::fromUtf8("label-9_noise_男_0-160_note_extra"));

    // A name with fewer fields grows to hold the one set.
    LabelFileName shorter = LabelFileName::parse("label-1.wav");
    // Times is field 3, so the single field grows to four, with type and gender empty between:
    // three underscores in a row. Four fields are still too few for a labelled name.
    shorter.set_field(LabelFileName::Times, "0-5");
    EXPECT_EQ(shorter.file_name(), QString("label-1___0-5.wav"));
}

TEST(LabelFileName, ConvertsTheSixFieldForm)
{
    QString out;
    // The third field, "x", is the one dropped; gender, times and content each move one place
    // forward.
    ASSERT_TRUE(LabelFileName::convert_six_fields(QString::fromUtf8("label-3_voice_x_男_0-80-160_hi.wav"), &out));
    EXPECT_EQ(out, QString::fromUtf8("label-3_voice_男_0-80-160_hi.wav"));
    // Five or seven fields, or no prefix: nothing to convert.
    out = "unchanged";
    // The three inputs have five fields, seven fields, and six without the prefix. The preset text
    // shows that a refused conversion leaves the output argument untouched.
    EXPECT_FALSE(LabelFileName::convert_six_fields("label-3_voice__0-80_hi.wav", &out));
    EXPECT_FALSE(LabelFileName::convert_six_fields("label-3_a_b_c_d_e_f.wav", &out));
    EXPECT_FALSE(LabelFileName::convert_six_fields("x-3_voice_x__0-80_hi.wav", &out));
    EXPECT_EQ(out, QString("unchanged"));
}

TEST(LabelFileName, LabelledTestOnText)
{
    // The text is a base name without extension. Its closing underscore matters: it makes the
    // empty fifth field that the next line lacks.
    EXPECT_TRUE(LabelFileName::is_labelled_text("label-1_a__0-10_"));
    EXPECT_FALSE(LabelFileName::is_labelled_text("label-1_a__0-10"));
    EXPECT_FALSE(LabelFileName::is_labelled_text("LABEL-1_a__0-10_"));
    EXPECT_FALSE(LabelFileName::is_labelled_text(""));
}

TEST(BoundaryList, ParsesEntriesAndReadsNonNumbersAsZero)
{
    EXPECT_EQ(BoundaryList::parse("0-8000-24000-32000"), (QVector<double>{0, 8000, 24000, 32000}));
    // Empty text gives one zero, not an empty list, so the result always has a last entry.
    // Printing doesn't mirror this: an empty list prints as empty text.
    EXPECT_EQ(BoundaryList::parse(""), (QVector<double>{0}));
    // An unreadable entry becomes zero instead of being left out, so later entries keep their
    // index, which decides between speech and non-speech in the table lines.
    EXPECT_EQ(BoundaryList::parse("0-abc-1600"), (QVector<double>{0, 0, 1600}));
    EXPECT_EQ(BoundaryList::parse("0-12.5-"), (QVector<double>{0, 12.5, 0}));
    // Infinities and NaN are no positions: a name cannot carry them into a table or a comparison.
    EXPECT_EQ(BoundaryList::parse("0-inf-nan-16000"), (QVector<double>{0, 0, 0, 16000}));
    // The integer reader doesn't truncate: "12.5" is no integer and reads as 0, where parse()
    // gives 12.5.
    EXPECT_EQ(BoundaryList::parse_integers("0-12.5-16000"), (QVector<qint64>{0, 0, 16000}));
    // This position is beyond the 32-bit range, so entries have to stay 64 bits wide when read and
    // when printed.
    EXPECT_EQ(BoundaryList::parse_integers("0-10000000000"), (QVector<qint64>{0, 10000000000LL}));
}

TEST(BoundaryList, PrintsIntegersWithTheFractionDropped)
{
    EXPECT_EQ(BoundaryList::print(QVector<double>{0, 799.9, 1600.2, 8000}), QString("0-799-1600-8000"));
    EXPECT_EQ(BoundaryList::print(std::vector<double>{0, 1234567.8}), QString("0-1234567"));
    EXPECT_EQ(BoundaryList::print(QVector<double>{}), QString());
    EXPECT_EQ(BoundaryList::print(QVector<qint64>{0, 10000000000LL}), QString("0-10000000000"));
    // Plain decimal, never exponent notation, for long recordings.
    EXPECT_EQ(BoundaryList::print_value(123456789.0), QString("123456789"));
}

TEST(LabelTabLine, LinesFromABoundaryList)
{
    const QString rec = LabelTabLine::recording_name(
        QString::fromUtf8("/x/label-4_人声__0-8000-24000-32000_.wav"));
    EXPECT_EQ(rec, QString::fromUtf8("label-4_人声__0-8000-24000-32000_"));
    // Four boundaries make three lines. Positions are divided by 8000 to get seconds, so 24000
    // becomes 3.000, and the labels alternate starting with NS.
    const QStringList lines = LabelTabLine::lines_from_boundaries(
        rec, {0, 8000, 24000, 32000}, LabelTabLine::KeepZeroLength);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "train\t" + rec + "\t0.000\t1.000\tNS\tautomatic\tpus\toriginal\n");
    EXPECT_EQ(lines[1], "train\t" + rec + "\t1.000\t3.000\tS\tautomatic\tpus\toriginal\n");
    EXPECT_EQ(lines[2], "train\t" + rec + "\t3.000\t4.000\tNS\tautomatic\tpus\toriginal\n");
}

TEST(LabelTabLine, ZeroLengthPairsKeepTheirPlace)
{
    // The middle pair, 800 to 800, is speech of no length.
    const QVector<double> x{0, 800, 800, 1600};
    const QStringList kept = LabelTabLine::lines_from_boundaries("r", x, LabelTabLine::KeepZeroLength);
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[1], QString("train\tr\t0.100\t0.100\tS\tautomatic\tpus\toriginal\n"));
    const QStringList skipped = LabelTabLine::lines_from_boundaries("r", x, LabelTabLine::SkipZeroLength);
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_EQ(skipped[0], QString("train\tr\t0.000\t0.100\tNS\tautomatic\tpus\toriginal\n"));
    // The label follows the pair's index in the boundary list, not the number of lines written.
    // With pair 1 skipped, pair 2 is still NS, so two NS lines follow each other.
    EXPECT_EQ(skipped[1], QString("train\tr\t0.100\t0.200\tNS\tautomatic\tpus\toriginal\n"));
}

TEST(LabelTabLine, SecondsWithThreeDecimals)
{
    EXPECT_EQ(LabelTabLine::seconds_text(12000), QString("1.500"));
    EXPECT_EQ(LabelTabLine::seconds_text(0), QString("0.000"));
    EXPECT_EQ(LabelTabLine::seconds_text(400), QString("0.050"));
    EXPECT_EQ(LabelTabLine::seconds_text(9600), QString("1.200"));
    // One sample is 0.000125 s and rounds to zero, so boundaries a few samples apart can print as
    // the same time.
    EXPECT_EQ(LabelTabLine::seconds_text(1), QString("0.000"));
    EXPECT_EQ(LabelTabLine::seconds_text(80000000), QString("10000.000"));
    // A transcript segment ends with speech.
    const QStringList lines = LabelTabLine::lines_from_boundaries(
        "p", BoundaryList::parse("0-400-9600"), LabelTabLine::KeepZeroLength);
    // Three entries give two pairs, and the last one, 400 to 9600, has index 1 and is therefore S:
    // 0.050 to 1.200.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QString("train\tp\t0.050\t1.200\tS\tautomatic\tpus\toriginal\n"));
}

TEST(CorpusLayout, PathsUnderARoot)
{
    EXPECT_EQ(CorpusLayout::audio_path("/c", "rec1"), QString("/c/audio/rec1.wav"));
    EXPECT_EQ(CorpusLayout::table_path("/c"), QString("/c/sad/label.tab"));
    // The audio folder is reached from the table's own path, without the root. The ".." stays in
    // the text, so this names the same place as audio_path() but doesn't compare equal to it as a
    // string.
    EXPECT_EQ(CorpusLayout::audio_for_table("/c/sad/label.tab", "rec1"), QString("/c/sad/../audio/rec1.wav"));
}

}  // namespace
