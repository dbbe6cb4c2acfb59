// The file pane: the folder's order, the counts and their texts, the older
// six-field names, and the labelling filter, first as plain functions, then
// through the window over real folders.
#include <QtTest>

#include <QRandomGenerator>

#include <algorithm>

#include "WorkbenchTestSupport.h"
#include "workbench/FolderListing.h"
#include "workbench/PcmPlot.h"
#include "workbench/main_window.h"

using FolderListing::lessThan;

namespace {

// Reads the rows from top to bottom, so a comparison with the result checks their order as well as
// which names are there.
QStringList listed(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once per row.
class TestFolderListing : public QObject
{
    Q_OBJECT

private slots:
    void orderOfTheFolder()
    {
        // The input is out of order in each respect that matters: B after a, and 10 before 9.
        // Plain code-unit order would put B.wav (0x42) first and label-10 before label-9.
        QStringList names = {"a.wav", "B.wav", "label-10_人声__0-800-1600_x.wav", "label-9_噪音__0-1600_.wav"};
        std::sort(names.begin(), names.end(), lessThan);
        QCOMPARE(names, QStringList({"label-9_噪音__0-1600_.wav", "label-10_人声__0-800-1600_x.wav", "B.wav",
                                     "a.wav"}));
        // Prefixed names without a number follow the numbered ones.
        QVERIFY(lessThan("label-10_x.wav", "label-5.wav"));
        // By text alone "B" sorts before "l", so this holds only because the prefix is looked at
        // first. Likewise the 5 in label-5.wav did not put it ahead of label-10_x.wav above.
        QVERIFY(lessThan("label-5.wav", "B.wav"));
        // The number is compared as a value, 9 < 10. As text, "1" would come before "9" and the
        // two would swap.
        QVERIFY(lessThan("label-9_a.wav", "label-10_a.wav"));
        QVERIFY(!lessThan("label-10_a.wav", "label-9_a.wav"));
        // With 0 for "abc" the comparison is 0 < 1. As text, "1" (0x31) would come before "a"
        // (0x61) and the result would be the opposite.
        QVERIFY(lessThan("label-abc_x.wav", "label-1_x.wav")); // no integer reads 0
        QVERIFY(!lessThan("a.wav", "a.wav"));
    }

    // The order must be a strict weak ordering for std::sort: irreflexive,
    // asymmetric and transitive over names that mix every kind.
    void orderIsStrictAndTransitive()
    {
        // The hand-picked names hold the awkward cases: an empty number, no number field, leading
        // zeros against the same value (007 and 7), a number beyond 32 bits, a capital "L" that
        // misses the prefix, and names without a suffix.
        QStringList names = {"label-5.wav", "label-9_x.wav", "label-10_x.wav", "label-_x.wav", "label-.wav",
                             "label-x", "Label-1_x.wav", "a.wav", "B.wav", "label-7-2_x.wav", "label-007_y.wav",
                             "label-7_a.wav", "label-99999999999_x.wav", "_.wav", "label-1"};
        // The fixed seed gives the same 60 names on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int i = 0; i < 60; ++i) {
            // Sixty draws from 0 to 29 must repeat some numbers, which brings in names that tie on
            // the number and have to be ordered by something else.
            const int number = random.bounded(30);
            switch (random.bounded(3)) {
            // The index i keeps these names distinct even when their numbers are equal.
            case 0: names << QString("label-%1_t_%2.wav").arg(number).arg(i); break;
            case 1: names << QString("label-%1.wav").arg(number); break;
            // 'A' plus 0 to 39 covers A to Z, the six signs between Z and a (the underscore among
            // them), and a to h. Names therefore fall on both sides of the lower-case "label-"
            // range and mix cases.
            default: names << QString("%1%2.wav").arg(QChar('A' + random.bounded(40))).arg(number); break;
            }
        }
        // std::sort has undefined behaviour with an inconsistent comparison, so the rules are
        // tried over each ordered triple: 15 fixed and 60 drawn names make 75 * 75 * 75 = 421875
        // of them.
        for (const QString &a : names) {
            QVERIFY(!lessThan(a, a));
            for (const QString &b : names) {
                // Two names that are not less than each other in either direction pass here, so
                // repeated names in the list do no harm.
                if (lessThan(a, b))
                    QVERIFY2(!lessThan(b, a), qPrintable(a + " " + b));
                for (const QString &c : names)
                    if (lessThan(a, b) && lessThan(b, c))
                        QVERIFY2(lessThan(a, c), qPrintable(a + " " + b + " " + c));
            }
        }
    }

    // An empty "current" means the name is not taken for the older form and stays as it is. The
    // refused rows differ from an accepted name in one respect or so, to show which condition
    // turns them away.
    void olderSixFieldNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("current");
        // Split at "_" this gives six fields: label-3, 人声, x, 男, 0-800 and 内容.wav. Field 2,
        // counted from 0, is dropped and the rest are joined again.
        QTest::newRow("older form") << "label-3_人声_x_男_0-800_内容.wav" << "label-3_人声_男_0-800_内容.wav";
        QTest::newRow("older, voice") << "label-3_voice_x_男_0-80-160_hi.wav" << "label-3_voice_男_0-80-160_hi.wav";
        // The empty gender still counts as a field, so there are six, and its two underscores must
        // survive the change.
        QTest::newRow("older, empty gender") << "label-3_voice_x__0-80_.wav" << "label-3_voice__0-80_.wav";
        // This also has six fields, but field 4 is "a" and not a boundary list. Dropping field 2
        // here would lose the gender 男.
        QTest::newRow("content holds a '_'") << "label-3_人声_男_0-800_a_b.wav" << "";
        // Field 4 is "0" this time. A lone 0 in that place is not enough to make the name an older
        // one.
        QTest::newRow("content is numbers") << "label-3_人声_男_0-800_0_1.wav" << "";
        QTest::newRow("five fields") << "label-3_人声_男_0-800_内容.wav" << "";
        // Field 4 is a proper list, 0-800, yet seven fields are one too many.
        QTest::newRow("seven fields") << "label-3_a_x_男_0-800_b_c.wav" << "";
        QTest::newRow("not prefixed") << "Label-3_人声_x_男_0-800_内容.wav" << "";
        QTest::newRow("field 4 no list") << "label-3_人声_x_男_abc_内容.wav" << "";
        // A boundary list has to begin at 0; 5-800 does not.
        QTest::newRow("list not from 0") << "label-3_人声_x_男_5-800_内容.wav" << "";
    }

    void olderSixFieldNames()
    {
        QFETCH(QString, name);
        QTEST(FolderListing::currentFormName(name), "current");
    }

    void countsAndTheirTexts()
    {
        FolderListing::Counts counts;
        // Of these six names only label-9 and label-10 carry a type and count as labelled. label-4
        // has a gender and boundaries but an empty type, so it is unlabelled together with
        // label-5, B and a.
        for (const char *name : {"label-9_噪音__0-1600_.wav", "label-10_人声__0-800-1600_x.wav", "B.wav",
                                 "a.wav", "label-4__男_0-800_.wav", "label-5.wav"})
            FolderListing::countName(QString::fromUtf8(name), counts);
        // The total is assigned outright, so the expected 总数:6 does not rest on countName keeping
        // it.
        counts["count"]["count"] = 6;
        const FolderListing::CountTexts texts = FolderListing::countTexts(counts);
        QCOMPARE(texts.count, QString("总数:6 已标注:2 未标注:4 本次标注:0 \t"));
        // Keys in UTF-16 order: "" first, then 人 (U+4EBA) before 噪 (U+566A).
        QCOMPARE(texts.type, QString("未分类:2 人声:1 噪音:1 \t"));
        // Only prefixed names enter the type and gender tallies: label-9, label-10 and label-5
        // have no gender, label-4 has 男, and B.wav and a.wav appear in neither text.
        QCOMPARE(texts.gender, QString("未知性别:3 男:1 \t"));

        // With nothing counted, the type text shrinks to its closing tab, while the count text
        // keeps its four entries and shows absent keys as 0.
        FolderListing::Counts empty;
        const FolderListing::CountTexts none = FolderListing::countTexts(empty);
        QCOMPARE(none.type, QString("\t"));
        QCOMPARE(none.count, QString("总数:0 已标注:0 未标注:0 本次标注:0 \t"));
        empty["type"]["x"] = -1; // a tally that fell below zero is still shown
        QCOMPARE(FolderListing::countTexts(empty).type, QString("x:-1 \t"));
        FolderListing::Counts marked; // a name's '%' is text, not a marker
        // The fields are label-1, a%2b, %1, 0-8 and .wav. If the texts were built by chained
        // QString::arg calls, a "%1" that came in with a name would be filled by the next call.
        FolderListing::countName("label-1_a%2b_%1_0-8_.wav", marked);
        QCOMPARE(FolderListing::countTexts(marked).type, QString("a%2b:1 \t"));
        QCOMPARE(FolderListing::countTexts(marked).gender, QString("%1:1 \t"));
    }

    void labellingFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("curve");
        QTest::addColumn<bool>("passes");
        // The five fields are number, type, gender, boundaries and content; the content is
        // compared without the suffix, as "hi".
        const QString voice = "label-1_人声_男_0-800_hi.wav";
        // Four underscores in a row still make five fields, with type, gender, boundaries and
        // content all empty.
        const QString bare = "label-2____.wav";
        QTest::newRow("all open") << voice << false << "" << "" << "" << "" << true;
        QTest::newRow("unlabelled, open") << "a.wav" << false << "" << "" << "" << "" << true;
        // An unlabelled name passes while the conditions are empty or "*", even in strict mode.
        // The next row shows that one real condition is enough to drop it.
        QTest::newRow("unlabelled, strict open") << "a.wav" << true << "" << "*" << "" << "" << true;
        QTest::newRow("unlabelled, a type") << "a.wav" << false << "人" << "" << "" << "" << false;
        // The type does begin with 噪, so only the missing fifth field can turn this name away.
        QTest::newRow("four fields count as unlabelled") << "label-7_噪音__0-16000.wav" << false << "噪" << ""
                                                         << "" << "" << false;
        QTest::newRow("type prefix") << voice << false << "人" << "" << "" << "" << true;
        // The type contains 人 but does not begin with it, and the loose match looks at the
        // beginning only.
        QTest::newRow("type prefix, other type") << "label-1_像人声__0-8_.wav" << false << "人" << "" << ""
                                                 << "" << false;
        // Gender, content and curve all agree, so the refusal comes from the type alone: in strict
        // mode 人 no longer matches 人声.
        QTest::newRow("strict type needs equality") << voice << true << "人" << "男" << "hi" << "vad" << false;
        QTest::newRow("strict, all equal") << voice << true << "人声" << "男" << "hi" << "vad" << true;
        QTest::newRow("type star") << "label-1_像人声__0-8_.wav" << false << "*" << "" << "" << "" << true;
        QTest::newRow("gender equality") << voice << false << "" << "女" << "" << "" << false;
        // Content gets no prefix match even in loose mode: "h" does not find "hi".
        QTest::newRow("content equality") << voice << false << "" << "" << "h" << "" << false;
        // The name does not record which curve its boundaries came from. A chosen curve therefore
        // only asks that the boundary field is not empty, and "sad", "vad" and "label" all act
        // alike.
        QTest::newRow("curve needs boundaries") << "label-1_人声_男__hi.wav" << false << "" << "" << "" << "sad"
                                                << false;
        QTest::newRow("curve with boundaries") << voice << false << "" << "" << "" << "label" << true;
        QTest::newRow("strict, all empty, bare name") << bare << true << "" << "" << "" << "" << true;
        // In strict mode an empty condition asks for an empty field, where in loose mode it means
        // no condition. That is why the bare name passes and this one does not.
        QTest::newRow("strict, all empty, typed name") << voice << true << "" << "" << "" << "" << false;
    }

    void labellingFilter()
    {
        QFETCH(QString, name);
        FolderListing::Filter filter;
        QFETCH(bool, strict);
        QFETCH(QString, type);
        QFETCH(QString, gender);
        QFETCH(QString, content);
        QFETCH(QString, curve);
        filter.strict = strict;
        filter.type = type;
        filter.gender = gender;
        filter.content = content;
        filter.curve = curve;
        QTEST(FolderListing::passesFilter(name, filter), "passes");
    }

    void refreshListsAndCounts()
    {
        ScratchCurrentDir cwd;
        const QString wav = cwd.makeWavFolder();
        // The suffix is matched without regard to case, so X.WAV is listed. The text file, the dot
        // file and the directory named folder.wav have to stay out of both the list and the
        // counts.
        for (const char *name : {"a.wav", "B.wav", "label-10_人声__0-800-1600_x.wav", "label-9_噪音__0-1600_.wav",
                                 "X.WAV", "c.txt", ".hidden.wav"})
            QVERIFY(touchFile(wav + "/" + QString::fromUtf8(name)));
        QDir(wav).mkdir("folder.wav");
        // The recorder must exist before the window, whose constructor can already raise a
        // warning. The constructor also lists the folder, so the files have to be in place by now.
        MessageRecorder boxes;
        Zorvel window;
        QCOMPARE(window.file_names, QStringList({"label-9_噪音__0-1600_.wav", "label-10_人声__0-800-1600_x.wav",
                                                 "B.wav", "X.WAV", "a.wav"}));
        // file_names holds the whole folder, but a refresh puts only the names without the label
        // prefix into the list widget.
        QCOMPARE(listed(window.ui.listWidget_files), QStringList({"B.wav", "X.WAV", "a.wav"}));
        const Qt::ItemFlags flags = window.ui.listWidget_files->item(0)->flags();
        // A new QListWidgetItem is by default checkable and draggable but not editable, so exact
        // equality shows that the flags were set on purpose for renaming in place.
        QCOMPARE(flags, Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        QCOMPARE(window.ui.label_count->text(), QString("总数:5 已标注:2 未标注:3 本次标注:0 \t"));
        QCOMPARE(window.ui.label_type_count->text(), QString("人声:1 噪音:1 \t"));
        QCOMPARE(window.ui.label_gender_count->text(), QString("未知性别:2 \t"));

        // A refresh rebuilds the counts, "current" included.
        window.counts["count"]["current"] = 4;
        QVERIFY(touchFile(wav + "/d.flac"));
        // QListWidget emits itemChanged when the flags or the text of a listed item change, the
        // same signal an edit by the user gives. The spy starts after construction and sees the
        // refresh alone.
        QSignalSpy edits(window.ui.listWidget_files, &QListWidget::itemChanged);
        window.ui.toolButton_dir_refresh->click();
        QCOMPARE(edits.size(), 0); // listing is no renaming
        QCOMPARE(window.ui.label_count->text(), QString("总数:6 已标注:2 未标注:4 本次标注:0 \t"));
        QCOMPARE(window.ui.listWidget_files->count(), 4);
    }

    // Listing again or filtering changes neither the loaded file nor its view.
    void listingKeepsTheLoadedFile()
    {
        ScratchCurrentDir cwd;
        const QString wav = cwd.makeWavFolder();
        // Only a.wav needs real audio, since row 0 is the only one loaded.
        QVERIFY(writeWav(wav + "/a.wav", toneBursts(8000, {{800, 2400}})));
        QVERIFY(touchFile(wav + "/b.wav"));
        MessageRecorder boxes;
        Zorvel window;
        window.ui.checkBox_autoplay->setChecked(false);
        window.ui.listWidget_files->setCurrentRow(0);
        QCOMPARE(window.current_file, wav + "/a.wav");
        // The spy is set up after the first load. Clearing a list that has a current row normally
        // emits currentRowChanged with -1, which would make the window forget its file, so neither
        // button may let that through.
        QSignalSpy loads(window.ui.listWidget_files, &QListWidget::currentRowChanged);

        window.ui.toolButton_dir_refresh->click();
        QCOMPARE(window.ui.listWidget_files->count(), 2);
        window.ui.toolButton_filter_files->click();
        QCOMPARE(loads.size(), 0);
        QCOMPARE(window.current_row, 0);
        QCOMPARE(window.current_file, wav + "/a.wav");
        QCOMPARE(window.ui.widget_pcm->findChildren<PcmPlot *>().size(), 1);
    }

    void capOnListedRows_data()
    {
        // A cap of 0 means no limit, so all 2500 files are expected as rows.
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("rows");
        QTest::newRow("cap 1000") << 1000 << 1000;
        QTest::newRow("no cap") << 0 << 2500;
    }

    void capOnListedRows()
    {
        QFETCH(int, cap);
        ScratchCurrentDir cwd;
        const QString wav = cwd.makeWavFolder();
        for (int i = 0; i < 2500; ++i)
            QVERIFY(touchFile(wav + QString("/f%1.wav").arg(i, 4, 10, QChar('0'))));
        MessageRecorder boxes;
        Zorvel window;
        window.ui.spinBox_maxsize->setValue(cap);
        window.dir_refresh();
        QTEST(window.ui.listWidget_files->count(), "rows");
        // The cap limits the rows only; the counts still cover all 2500 files.
        QCOMPARE(window.counts["count"]["unlabeled"], 2500);
        QCOMPARE(window.counts["count"]["count"], 2500);
    }

    void olderNamesRenamedOnDisk()
    {
        ScratchCurrentDir cwd;
        const QString wav = cwd.makeWavFolder();
        // The first name is the older form. The second has six fields too, but "a" stands where
        // the older form has its boundaries.
        for (const char *name : {"label-3_人声_x_男_0-800_内容.wav", "label-4_人声_女_0-800_a_b.wav",
                                 "label-4__男_0-800_.wav", "label-5.wav"})
            QVERIFY(touchFile(wav + "/" + QString::fromUtf8(name)));
        MessageRecorder boxes;
        Zorvel window;
        QVERIFY(boxes.warnings.size() == 1); // only the model's
        QVERIFY(QFile::exists(wav + "/label-3_人声_男_0-800_内容.wav"));
        QVERIFY(!QFile::exists(wav + "/label-3_人声_x_男_0-800_内容.wav"));
        // A current name whose content holds a '_' keeps its gender on disk.
        QVERIFY(QFile::exists(wav + "/label-4_人声_女_0-800_a_b.wav"));
        // Both names numbered 4 are ordered by their text, where "_" comes before 人. label-5.wav
        // has no number field and goes last.
        QCOMPARE(window.file_names, QStringList({"label-3_人声_男_0-800_内容.wav", "label-4__男_0-800_.wav",
                                                 "label-4_人声_女_0-800_a_b.wav", "label-5.wav"}));
        QCOMPARE(window.ui.listWidget_files->count(), 0);
        QCOMPARE(window.ui.label_count->text(), QString("总数:4 已标注:2 未标注:2 本次标注:0 \t"));
        QCOMPARE(window.ui.label_type_count->text(), QString("未分类:2 人声:2 \t"));
        // label-4_人声_女_0-800_a_b.wav counts as 女, so the extra underscore in its content does not
        // shift the gender. 女 (U+5973) comes before 男 (U+7537).
        QCOMPARE(window.ui.label_gender_count->text(), QString("未知性别:1 女:1 男:2 \t"));
    }

    // The current name is taken already: nothing is replaced, the old name
    // stays without a message, and the count uses the five remaining fields.
    void olderNameNeverReplacesAFile()
    {
        ScratchCurrentDir cwd;
        const QString wav = cwd.makeWavFolder();
        const QString older = wav + QString::fromUtf8("/label-3_人声_x_男_0-800_内容.wav");
        const QString taken = wav + QString::fromUtf8("/label-3_人声_男_0-800_内容.wav");
        // The two files differ in length, 80 samples against 800, so the size check below would
        // show it if one had replaced the other.
        QVERIFY(writeWav(older, std::vector<std::int16_t>(80, 1)));
        QVERIFY(writeWav(taken, std::vector<std::int16_t>(800, 2)));
        const qint64 takenSize = QFileInfo(taken).size();
        MessageRecorder boxes;
        Zorvel window;
        QVERIFY(QFile::exists(older));
        QCOMPARE(QFileInfo(taken).size(), takenSize);
        QCOMPARE(boxes.warningTexts(), QStringList({"load model failed"}));
        QVERIFY(window.file_names.contains(QString::fromUtf8("label-3_人声_x_男_0-800_内容.wav")));
        // Both files count as 男. Read without dropping field 2, the older name would have given
        // "x" as its gender.
        QCOMPARE(window.counts["gender"][QString::fromUtf8("男")], 2);
    }

    void filterFilesOverTheNames()
    {
        ScratchCurrentDir cwd;
        const QString wav = cwd.makeWavFolder();
        // The last two names have six fields as well, but field 4 is empty and no boundary list,
        // so they keep their names.
        for (const char *name : {"a.wav", "label-1_人声_男_0-800_hi.wav", "label-2_像人声__0-8_.wav",
                                 "label-3_噪音____.wav", "label-4_____.wav"})
            QVERIFY(touchFile(wav + "/" + QString::fromUtf8(name)));
        MessageRecorder boxes;
        Zorvel window;
        Ui_Zorvel &ui = window.ui;
        ui.comboBox_label_type->setCurrentIndex(-1);
        // Index 0 sets no curve condition: the names without boundaries are still listed by the
        // first filter run.
        ui.comboBox_label_vad->setCurrentIndex(0);

        ui.toolButton_filter_files->click();
        // Unlike a refresh, the filter also lists labelled names, in the order of file_names.
        QCOMPARE(listed(ui.listWidget_files), window.file_names);

        ui.checkBox_filter_strict->setChecked(true);
        window.filter_files();
        // Strict mode with empty conditions leaves the names that have nothing filled in, labelled
        // form or not.
        QCOMPARE(listed(ui.listWidget_files), QStringList({"label-4_____.wav", "a.wav"}));

        ui.checkBox_filter_strict->setChecked(false);
        ui.comboBox_label_type->setCurrentText("人");
        window.filter_files();
        QCOMPARE(listed(ui.listWidget_files), QStringList({"label-1_人声_男_0-800_hi.wav"}));

        ui.comboBox_label_type->setCurrentText("*");
        // The star lets any type through, so the curve decides: only label-1 and label-2 have
        // boundaries.
        ui.comboBox_label_vad->setCurrentText("vad");
        window.filter_files();
        QCOMPARE(listed(ui.listWidget_files),
                 QStringList({"label-1_人声_男_0-800_hi.wav", "label-2_像人声__0-8_.wav"}));

        ui.comboBox_label_vad->setCurrentIndex(0);
        ui.spinBox_maxsize->setValue(2);
        window.filter_files();
        // The filter obeys the same cap on rows as the refresh.
        QCOMPARE(ui.listWidget_files->count(), 2);
        // The counts belong to the refresh, not the filter.
        QCOMPARE(ui.label_count->text(), QString("总数:5 已标注:3 未标注:2 本次标注:0 \t"));
    }
};

// The tests create widgets, so they need the QApplication that this macro sets up when Qt Widgets
// is in use. The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFolderListing)
#include "test_folder_listing.moc"
