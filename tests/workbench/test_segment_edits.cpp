// Segment edits: the boundary-list rewrites of trim, expansion, split and
// copied excerpts as tables; and trim, expansion, copy, delete, the split at a
// click and the quick submit end to end on generated recordings, checking
// the names, lengths and samples written and that no other file is replaced.
#include <QSignalSpy>
#include <QtTest>

#include "WorkbenchTestSupport.h"
#include "workbench/EditFiles.h"
#include "workbench/InputDialogs.h"
#include "workbench/PcmPlot.h"
#include "workbench/Play.h"
#include "workbench/SegmentEdits.h"
#include "workbench/main_window.h"
#include "workbench/qwt_compat.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

namespace {

// Sample i is i / 2: every stretch of a file shows where it came from.
std::vector<std::int16_t> halfRamp(u64 count)
{
    std::vector<std::int16_t> s(count);
    for (u64 i = 0; i < count; ++i)
        s[i] = static_cast<std::int16_t>(i / 2);
    return s;
}

// The half-open range [from, to), as segments are counted. Both ends must lie within s; nothing
// checks them.
std::vector<std::int16_t> slice(const std::vector<std::int16_t> &s, u64 from, u64 to)
{
    return std::vector<std::int16_t>(s.begin() + from, s.begin() + to);
}

// Puts stretches one after another, to build the samples expected after a cut or a repeat.
std::vector<std::int16_t> join(std::initializer_list<std::vector<std::int16_t>> parts)
{
    std::vector<std::int16_t> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Four segments numbered from 0: 0-8000 and 16000-24000 are non-speech, 8000-16000 and 24000-40000
// speech. The numbers between the double and the single underscore are the boundaries that the
// edits rewrite.
const QString kFour = QString::fromUtf8("label-1_人声__0-8000-16000-24000-40000_x.wav");

} // namespace

// The first tests check the rewriting functions on their own; the later ones drive the window and
// compare the files on disk, the rows and the dialogs shown. Message boxes and input dialogs are
// answered by the recorder and by the members below, so nothing waits for a user.
class TestSegmentEdits : public QObject
{
    Q_OBJECT

    ScratchCurrentDir *cwd = nullptr;
    MessageRecorder *boxes = nullptr;
    Zorvel *window = nullptr;
    QString wav;
    // The handlers installed by init() add the label of each request here and reply with the
    // answer members. init() resets the lists and the accepted flags but not the two answers, so a
    // test that reaches a dialog sets its own.
    QStringList intLabels;
    int intAnswer = 0;
    bool intAccepted = true;
    QStringList itemLabels;
    QString itemAnswer;
    bool itemAccepted = true;

    QString path(const QString &name) const { return wav + "/" + name; }

    // Gives an empty vector for a file that cannot be loaded, so a missing file fails any
    // comparison with expected samples.
    std::vector<std::int16_t> onDisk(const QString &name) const
    {
        EditFiles::Audio audio;
        if (!EditFiles::load(path(name), &audio))
            return {};
        // Copied out, because the loaded buffer is released with audio on return.
        return std::vector<std::int16_t>(audio.samples.get(), audio.samples.get() + audio.count);
    }

    // Every row of the list is editable in place, new ones as well.
    bool rowsEditable() const
    {
        for (int i = 0; i < window->ui.listWidget_files->count(); ++i)
            if (window->ui.listWidget_files->item(i)->flags()
                != (Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled))
                return false;
        return true;
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < window->ui.listWidget_files->count(); ++i)
            texts << window->ui.listWidget_files->item(i)->text();
        return texts;
    }

    // Writes the files, lists them (first one current and loaded) and shows
    // the window so that the canvas has its size.
    void loadFiles(const QVector<QPair<QString, std::vector<std::int16_t>>> &files)
    {
        window->ui.listWidget_files->clear();
        // The window keeps the names in file_names next to the list widget; both are filled in the
        // same order, since the edits must update both.
        window->file_names.clear();
        for (const auto &file : files) {
            QVERIFY(writeWav(path(file.first), file.second));
            auto *row = new QListWidgetItem(file.first);
            row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
            window->ui.listWidget_files->addItem(row);
            window->file_names << file.first;
        }
        // Selecting the row is what loads the file; the two checks below confirm that it did.
        window->ui.listWidget_files->setCurrentRow(0);
        QCOMPARE(window->current_row, 0);
        QVERIFY(window->findChild<PcmPlot *>());
    }

    // Looked up anew on each call, since an edit that reloads the file replaces the plot.
    PcmPlot *view() const { return window->ui.widget_pcm->findChild<PcmPlot *>(); }

    // Releases the left button over the canvas pixel whose sample is f.
    void releaseAtSample(double f)
    {
        // Lets pending layout work finish, so that the canvas width read below is the real one.
        QCoreApplication::processEvents();
        PcmPlot *plot = view();
        QVERIFY2(plot->canvas()->width() > 100, qPrintable(QString::number(plot->canvas()->width())));
        // Shows just 200 samples around f. On the full scale a pixel would cover dozens of samples
        // of a 40000 sample file, and perhaps none would fall on f.
        plot->setAxisScale(QwtCompat::XBottom, f - 100, f + 100);
        plot->updateLayout();
        plot->replot();
        int px = -1;
        for (int x = 0; x < plot->canvas()->width(); ++x)
            if (std::floor(plot->sampleAt(x)) == f) {
                px = x;
                break;
            }
        QVERIFY(px >= 0);
        // Only the release is sent. It acts as a split only if the split button is checked
        // beforehand.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(px, 10), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot->canvas(), &release);
    }

private slots:
    void init()
    {
        cwd = new ScratchCurrentDir;
        wav = cwd->makeWavFolder();
        boxes = new MessageRecorder;
        boxes->answer = true;
        intLabels.clear();
        itemLabels.clear();
        intAccepted = itemAccepted = true;
        // Both handlers capture this test object, so cleanup() takes them out again once the
        // window is gone.
        InputDialogs::setIntHandler(
            [this](const QString &, const QString &label, int, int, int, int *value) {
                intLabels << label;
                *value = intAnswer;
                return intAccepted;
            });
        InputDialogs::setItemHandler(
            [this](const QString &, const QString &label, const QStringList &, int, QString *item) {
                itemLabels << label;
                *item = itemAnswer;
                return itemAccepted;
            });
        window = new Zorvel;
        window->ui.lineEdit_dir->setText(wav);
        // Without autoplay, loading a file creates no player, so a player found later comes from
        // the edit under test.
        window->ui.checkBox_autoplay->setChecked(false);
        window->resize(1200, 700);
        // The split tests need a canvas with a real size, which it only has once the window is
        // shown.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        boxes->warnings.clear(); // no model in the scratch folder
    }

    void cleanup()
    {
        delete window;
        InputDialogs::setIntHandler({});
        InputDialogs::setItemHandler({});
        delete boxes;
        delete cwd;
    }

    // --- plain rewrites ---

    void trimTimesTable_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("e");
        QTest::addColumn<QString>("expected");
        const QString four = "0-8000-16000-24000-40000";
        // The cut joins the speech on both sides. Its two boundaries fall together and both go,
        // and 40000 becomes 40000 - 8000 = 32000.
        QTest::newRow("non-speech inside") << four << 16000 << 24000 << "0-8000-32000";
        // At the start the doubled 0 stays. It stands for an empty non-speech segment, without
        // which the speech that now begins the file would count as non-speech.
        QTest::newRow("first segment") << four << 0 << 8000 << "0-0-8000-16000-32000";
        // At the end only one of the two meeting boundaries goes, because the list must still
        // close with the new length, 24000.
        QTest::newRow("last segment") << four << 24000 << 40000 << "0-8000-16000-24000";
        // Removing the speech leaves 0-0-0-5000. A pair of equal boundaries changes nothing about
        // what is speech, so it is dropped and 0-5000 remains.
        QTest::newRow("speech at the start") << "0-0-4000-9000" << 0 << 4000 << "0-5000";
        QTest::newRow("speech segment") << four << 8000 << 16000 << "0-16000-32000";
        // Another curve's segment: boundaries inside the cut go to its start.
        QTest::newRow("boundary inside the cut") << "0-8000-16000-40000" << 4000 << 12000
                                                 << "0-4000-8000-32000";
        // 4000 falls back to 0, which again gives the doubled 0 for a file that starts in speech.
        QTest::newRow("inside a cut from 0") << "0-4000-16000-40000" << 0 << 8000
                                             << "0-0-8000-32000";
        QTest::newRow("no numbers read 0") << "0-x-40000" << 24000 << 40000 << "0-0-24000";
    }
    void trimTimesTable()
    {
        QFETCH(QString, times);
        QFETCH(int, s);
        QFETCH(int, e);
        QFETCH(QString, expected);
        QCOMPARE(SegmentEdits::trimTimes(times, s, e), expected);
    }

    void splitTimesTable_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("f");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("tail");
        // The tail starts inside speech, so it needs the empty first segment: 0-0, then 16000 -
        // 12000 = 4000 and 40000 - 12000 = 28000.
        QTest::newRow("in speech") << "0-8000-16000-40000" << 12000 << "0-8000-12000" << "0-0-4000-28000";
        // A tail that starts in non-speech needs no extra 0: just 0 and 40000 - 20000.
        QTest::newRow("in non-speech") << "0-8000-16000-40000" << 20000 << "0-8000-16000-20000" << "0-20000";
        // No boundary lies behind the click. The head is still closed at 9000, and the tail comes
        // out empty.
        QTest::newRow("past the list") << "0-8000" << 9000 << "0-8000-9000" << "";
    }
    void splitTimesTable()
    {
        QFETCH(QString, times);
        QFETCH(int, f);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        QString h, t;
        SegmentEdits::splitTimes(times, f, &h, &t);
        QCOMPARE(h, head);
        QCOMPARE(t, tail);
    }

    void copyExcerptTable_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("times");
        // The excerpt is segment k with one neighbour on each side: x[2] to x[5]. It begins with
        // non-speech segment 2, so the shifted boundaries can be used as they are.
        QTest::newRow("odd k") << 3 << true << 200 << 500 << "0-100-200-300";
        // Here the excerpt begins with segment 1, which is speech, so a second 0 is put in front.
        QTest::newRow("even k") << 2 << true << 100 << 400 << "0-0-100-200-300";
        // Segment 0 has no neighbour before it, so the excerpt covers segments 0 and 1 only.
        QTest::newRow("k 0") << 0 << true << 0 << 200 << "0-100-200";
        // Six boundaries make five segments, 0 to 4. Index 5 is the closing boundary, where no
        // segment begins, so the call is refused.
        QTest::newRow("last segment, odd") << 5 << false << 0 << 0 << "";
        // Segment 4 has no neighbour after it; the excerpt runs from x[3] to the end and begins in
        // speech.
        QTest::newRow("last segment") << 4 << true << 300 << 500 << "0-0-100-200";
        QTest::newRow("no segment") << 6 << false << 0 << 0 << "";
    }
    void copyExcerptTable()
    {
        QFETCH(int, k);
        QFETCH(bool, ok);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, times);
        const QVector<quint64> x{0, 100, 200, 300, 400, 500};
        SegmentEdits::Excerpt excerpt;
        QCOMPARE(SegmentEdits::copyExcerpt(x, k, &excerpt), ok);
        // After a refusal the excerpt holds nothing to compare.
        if (!ok)
            return;
        QCOMPARE(int(excerpt.from), from);
        QCOMPARE(int(excerpt.to), to);
        QCOMPARE(excerpt.times, times);
        // A list of one segment is refused even for k 0, as there is no neighbour to take along.
        QVERIFY(!SegmentEdits::copyExcerpt({0, 100}, 0, &excerpt));
    }

    void expansionArithmetic()
    {
        // Boundaries after 8000 move up by 16000: 16000 becomes 32000 and 40000 becomes 56000.
        QCOMPARE(SegmentEdits::expandTimes({0, 8000, 16000, 24000, 40000}, 8000, 16000),
                 QString("0-8000-32000-40000-56000"));
        u64 extra = 0;
        // The count includes the stretch already there, so three times 8000 adds only 2 * 8000
        // samples.
        QVERIFY(SegmentEdits::expansionExtra(40000, 8000, 3, &extra));
        QCOMPARE(extra, u64(16000));
        // Beyond what a WAV file holds.
        QVERIFY(!SegmentEdits::expansionExtra(40000, 8000, 2147483647, &extra));
        const std::vector<std::int16_t> s{1, 2, 3, 4};
        // The stretch 2, 3 stands three times in all, not three times more.
        QCOMPARE(SegmentEdits::expanded(s.data(), 4, 1, 2, 3),
                 (std::vector<std::int16_t>{1, 2, 3, 2, 3, 2, 3, 4}));
        // The end of the range is exclusive: indexes 1 and 2 go and index 3 stays.
        QCOMPARE(SegmentEdits::withoutRange(s.data(), 4, 1, 3), (std::vector<std::int16_t>{1, 4}));
    }

    // --- end to end ---

    void trimRemovesTheSegmentAndRenames()
    {
        const auto original = halfRamp(40000);
        loadFiles({{kFour, original}});
        // Segment 2 is 16000-24000, the same cut as the first row of trimTimesTable_data().
        window->ui.spinBox_segment->setValue(2);
        window->trim_file();

        QCOMPARE(boxes->questions.size(), 1);
        QCOMPARE(boxes->questions[0].title, QString::fromUtf8("提示"));
        QCOMPARE(boxes->questions[0].text, QString::fromUtf8("是否移除当前选择的音频？"));
        const QString trimmed = QString::fromUtf8("label-1_人声__0-8000-32000_x.wav");
        // The boundaries are part of the name, so a trim moves the file to a new name and the old
        // one must be gone.
        QVERIFY(!QFile::exists(path(kFour)));
        QCOMPARE(onDisk(trimmed), join({slice(original, 0, 16000), slice(original, 24000, 40000)}));
        QCOMPARE(rows(), QStringList{trimmed});
        QCOMPARE(window->current_file, path(trimmed));
        // The curve is read from the view, which shows that the trimmed file was loaded again
        // under its new boundaries.
        QCOMPARE(view()->curvePoints("label"), (QVector<quint64>{0, 8000, 32000}));

        // The preview played the segment, with the window as its parent.
        const QList<Play *> previews = window->findChildren<Play *>();
        // Autoplay is off, so the only player is the one that plays the segment in question; its
        // size is in bytes, two per sample.
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews[0]->samples().size(), 8000 * 2);
        QVERIFY(boxes->warnings.isEmpty());
    }

    void trimAnsweredNoKeepsTheFile()
    {
        loadFiles({{kFour, halfRamp(40000)}});
        // Answering no has to leave both the samples and the name alone.
        boxes->answer = false;
        window->ui.spinBox_segment->setValue(2);
        window->trim_file();
        QCOMPARE(onDisk(kFour), halfRamp(40000));
        QCOMPARE(rows(), QStringList{kFour});
    }

    void trimOfAShorterFileKeepsItsName()
    {
        loadFiles({{kFour, halfRamp(40000)}});
        // The file on disk changed since it was loaded: too short for the cut.
        QVERIFY(writeWav(path(kFour), halfRamp(20000)));
        window->ui.spinBox_segment->setValue(2);
        window->trim_file();
        // The cut would end at 24000, past the 20000 samples now on disk. Neither the file nor its
        // name may change, or the boundaries would no longer fit the samples.
        QCOMPARE(onDisk(kFour), halfRamp(20000));
        QCOMPARE(rows(), QStringList{kFour});
    }

    void expansionRepeatsTheSegment()
    {
        const auto original = halfRamp(40000);
        loadFiles({{kFour, original}});
        window->ui.spinBox_segment->setValue(1);
        intAnswer = 3;
        window->dilatation();
        QCOMPARE(intLabels, QStringList{QString::fromUtf8("扩展当前选择的音频次数")});
        // Three times in all: the segment's end moves from 16000 to 32000 and the length grows
        // from 40000 to 56000.
        const QString longer = QString::fromUtf8("label-1_人声__0-8000-32000-40000-56000_x.wav");
        const auto segment = slice(original, 8000, 16000);
        QCOMPARE(onDisk(longer), join({slice(original, 0, 8000), segment, segment, segment,
                                       slice(original, 16000, 40000)}));
        QCOMPARE(rows(), QStringList{longer});
    }

    void expansionCancelledOrOnceChangesNothing_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("count");
        // The count 5 would be a valid answer, so this row shows that a cancelled dialog's value
        // is ignored.
        QTest::newRow("cancelled") << false << 5;
        // Once in all is what the file already holds, so there is nothing to write.
        QTest::newRow("once") << true << 1;
        QTest::newRow("negative") << true << -4;
    }
    void expansionCancelledOrOnceChangesNothing()
    {
        QFETCH(bool, accepted);
        QFETCH(int, count);
        loadFiles({{kFour, halfRamp(40000)}});
        window->ui.spinBox_segment->setValue(1);
        intAccepted = accepted;
        intAnswer = count;
        window->dilatation();
        QCOMPARE(onDisk(kFour), halfRamp(40000));
        QCOMPARE(rows(), QStringList{kFour});
    }

    void expansionTooLargeIsRefused()
    {
        loadFiles({{kFour, halfRamp(40000)}});
        window->ui.spinBox_segment->setValue(1);
        intAnswer = 2147483647;
        window->dilatation();
        // The refusal is reported in one warning and comes before anything is written.
        QCOMPARE(boxes->warnings.size(), 1);
        QCOMPARE(onDisk(kFour), halfRamp(40000));
    }

    void copyWholeFileBelowTheCurrentRow()
    {
        const QString name = QString::fromUtf8("label-7_人声__0-800-8000_x.wav");
        const auto original = halfRamp(8000);
        loadFiles({{name, original}, {"b.wav", halfRamp(100)}});
        // This answer picks the mode: yes copies the whole file, no only an excerpt around the
        // chosen segment.
        boxes->answer = true; // the whole file
        intAnswer = 2;
        window->copy_file();
        QCOMPARE(boxes->questions[0].title, name);
        QCOMPARE(boxes->questions[0].text, QString::fromUtf8("是否复制整个文件?"));
        QCOMPARE(intLabels, QStringList{QString::fromUtf8("复制当前文件次数")});
        QVERIFY(itemLabels.isEmpty()); // the curve matches the name
        // Copies are told apart by a number from 0 added behind the label's own, while the type
        // and the boundaries stay.
        const QString first = QString::fromUtf8("label-7-0_人声__0-800-8000_x.wav");
        const QString second = QString::fromUtf8("label-7-1_人声__0-800-8000_x.wav");
        // The copies go between the current row and the next, in ascending order, and file_names
        // has to match the rows.
        QCOMPARE(rows(), (QStringList{name, first, second, "b.wav"}));
        QCOMPARE(window->file_names, (QStringList{name, first, second, "b.wav"}));
        QVERIFY(rowsEditable());
        QCOMPARE(onDisk(first), original);
        QCOMPARE(onDisk(second), original);
        QCOMPARE(onDisk(name), original);
        QCOMPARE(window->current_row, 0);
    }

    void copyNeverReplacesAnExistingFile()
    {
        const QString name = QString::fromUtf8("label-7_人声__0-800-8000_x.wav");
        const QString first = QString::fromUtf8("label-7-0_人声__0-800-8000_x.wav");
        const QString second = QString::fromUtf8("label-7-1_人声__0-800-8000_x.wav");
        loadFiles({{name, halfRamp(8000)}});
        // The file is on disk but not in the list, so only a check of the folder can find the
        // clash.
        QVERIFY(writeWav(path(first), halfRamp(10)));
        intAnswer = 2;
        window->copy_file();
        QCOMPARE(onDisk(first), halfRamp(10));
        QCOMPARE(onDisk(second), halfRamp(8000));
        // The taken number is skipped with a warning and the second copy is still written; the
        // numbering does not shift to fill the gap.
        QCOMPARE(rows(), (QStringList{name, second}));
        QCOMPARE(boxes->warnings.size(), 1);
        QVERIFY(boxes->warnings[0].text.contains(first));
    }

    void copyWithAMovedCurveOffersTheType()
    {
        const QString name = QString::fromUtf8("label-7_人声__0-800-8000_x.wav");
        loadFiles({{name, halfRamp(8000)}});
        window->ui.comboBox_label_vad->setCurrentText("label");
        QVERIFY(view()->curvePoints("label").size() == 3);
        // Move the label's middle boundary as the point editor would.
        QwtPlotCurve *label = nullptr;
        for (QwtPlotItem *item : view()->itemList(QwtPlotItem::Rtti_PlotCurve))
            if (item->title().text() == "label")
                label = static_cast<QwtPlotCurve *>(item);
        // The boundary in the curve no longer agrees with the 800 in the name, which makes the
        // copy ask for a type. 1200.6 is cut to 1200 in the new name.
        label->setSamples(QVector<QPointF>{{0, 1000}, {1200.6, 1000}, {8000, 1000}});
        intAnswer = 1;
        itemAnswer = QString::fromUtf8("噪音");
        window->copy_file();
        QCOMPARE(itemLabels, QStringList{QString::fromUtf8("vad修改过，是否是使用修改后的？")});
        QCOMPARE(rows().value(1), QString::fromUtf8("label-7-0_噪音__0-1200-8000_x.wav"));

        // Turning the offer down falls back on the type and boundaries of the file's own name.
        itemAccepted = false;
        window->copy_file();
        // New copies go directly below the current row, so the latest is at index 1 again. It may
        // use number 0 because its full name differs from the earlier copy's.
        QCOMPARE(rows().value(1), QString::fromUtf8("label-7-0_人声__0-800-8000_x.wav"));
    }

    void copyExcerptAroundTheSegment()
    {
        const QString name = QString::fromUtf8("label-9_人声__0-100-200-300-400-500_x.wav");
        const auto original = halfRamp(500);
        loadFiles({{name, original}});
        boxes->answer = false; // an excerpt
        intAnswer = 1;
        // Segment 3 with its neighbours is 200-500, as in the odd row of copyExcerptTable_data().
        window->ui.spinBox_segment->setValue(3);
        window->copy_file();
        QCOMPARE(intLabels, QStringList{QString::fromUtf8("复制当前选择的音频次数")});
        const QString excerpt = QString::fromUtf8("label-9-0_人声__0-100-200-300_x.wav");
        QCOMPARE(rows(), (QStringList{name, excerpt}));
        QCOMPARE(onDisk(excerpt), slice(original, 200, 500));
    }

    void copyOfAnUnlabelledFileDoesNothing()
    {
        loadFiles({{"a.wav", halfRamp(8000)}});
        window->copy_file();
        // A name without label fields stops the copy before the first question.
        QVERIFY(boxes->questions.isEmpty());
        QCOMPARE(rows(), QStringList{"a.wav"});
    }

    void removeDeletesTheFileAndItsRow()
    {
        loadFiles({{"a.wav", halfRamp(800)}, {"b.wav", halfRamp(900)}});
        window->remove_file();
        QCOMPARE(boxes->questions[0].text, QString::fromUtf8("是否删除当前的文件？"));
        QVERIFY(!QFile::exists(path("a.wav")));
        QCOMPARE(rows(), QStringList{"b.wav"});
        QCOMPARE(window->file_names, QStringList{"b.wav"});
        // The row that moves up becomes the current one, and the window's path has to follow it,
        // or the next edit would work on the deleted file.
        QCOMPARE(window->current_file, path("b.wav"));

        boxes->answer = false;
        window->remove_file();
        QVERIFY(QFile::exists(path("b.wav")));
    }

    void splitAtAClick_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("f");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("tail");
        QTest::newRow("in speech") << QString::fromUtf8("label-2_人声__0-8000-16000-40000_x.wav") << 12000
            << QString::fromUtf8("label-2_人声__0-8000-12000_x.wav")
            << QString::fromUtf8("label-2_人声__0-0-4000-28000_x.wav");
        QTest::newRow("in non-speech") << QString::fromUtf8("label-2_人声__0-8000-16000-40000_x.wav") << 20000
            << QString::fromUtf8("label-2_人声__0-8000-16000-20000_x.wav")
            << QString::fromUtf8("label-2_人声__0-20000_x.wav");
        // Without boundaries in the name the two halves cannot be told apart by them, so the head
        // keeps the name and the tail gets a prefix.
        QTest::newRow("unlabelled") << "a.wav" << 8000 << "a.wav" << "new-a.wav";
    }
    void splitAtAClick()
    {
        QFETCH(QString, name);
        QFETCH(int, f);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        const auto original = halfRamp(40000);
        // The second file shows that the tail is inserted right below the head and not at the end.
        loadFiles({{name, original}, {"z.wav", halfRamp(10)}});
        window->ui.toolButton_split->setChecked(true);
        releaseAtSample(f);
        // Split mode lasts for one click; the next release must not cut again.
        QVERIFY(!window->ui.toolButton_split->isChecked());
        QCOMPARE(onDisk(head), slice(original, 0, f));
        QCOMPARE(onDisk(tail), slice(original, f, 40000));
        QCOMPARE(rows(), (QStringList{head, tail, "z.wav"}));
        QCOMPARE(window->file_names, (QStringList{head, tail, "z.wav"}));
        QVERIFY(rowsEditable());
        // The reload comes one turn of the event loop later.
        QPointer<PcmPlot> before = view();
        QTRY_VERIFY(!before);
        QVERIFY(view());
        QCOMPARE(window->current_file, path(head));
    }

    void splitNeverReplacesAnEarlierTail()
    {
        loadFiles({{"a.wav", halfRamp(8000)}});
        // The name the tail would get is already taken.
        QVERIFY(writeWav(path("new-a.wav"), halfRamp(10)));
        window->ui.toolButton_split->setChecked(true);
        releaseAtSample(4000);
        QVERIFY(!window->ui.toolButton_split->isChecked());
        // The head must not be shortened when the tail cannot be written, or the samples after the
        // click would be lost.
        QCOMPARE(onDisk("a.wav"), halfRamp(8000));
        QCOMPARE(onDisk("new-a.wav"), halfRamp(10));
        QCOMPARE(rows(), QStringList{"a.wav"});
        QCOMPARE(boxes->warnings.size(), 1);
    }

    void splitInTheMarginWritesNothing()
    {
        loadFiles({{"a.wav", halfRamp(8000)}});
        window->ui.toolButton_split->setChecked(true);
        // The axis goes a little past the last sample, so a click can land at 8050 in a file of
        // 8000 samples, where there is nothing to split.
        releaseAtSample(8050);
        QVERIFY(!window->ui.toolButton_split->isChecked());
        QCOMPARE(onDisk("a.wav"), halfRamp(8000));
        QVERIFY(!QFile::exists(path("new-a.wav")));
        QCOMPARE(rows(), QStringList{"a.wav"});
    }

    void releaseWithoutSplitModeSplitsNothing()
    {
        loadFiles({{"a.wav", halfRamp(8000)}});
        // The same click as in a split, but with the button unchecked it leaves the file whole.
        releaseAtSample(4000);
        QCOMPARE(onDisk("a.wav"), halfRamp(8000));
        QCOMPARE(rows(), QStringList{"a.wav"});
    }

    void quickSubmitAsksUnlessTheTypeIsVoice_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("asked");
        QTest::newRow("noise asks") << QString::fromUtf8("噪音") << true;
        QTest::newRow("voice goes on") << QString::fromUtf8("人声") << false;
    }
    void quickSubmitAsksUnlessTheTypeIsVoice()
    {
        QFETCH(QString, last);
        QFETCH(bool, asked);
        // No file is loaded; the test covers only the question and the type box. With the type
        // unchanged and the box empty, the quick submit goes by the last type.
        window->type_changed = false;
        window->ui.checkBox_quick_submit_check->setChecked(true);
        window->ui.label_last_type->setText(last);
        window->ui.comboBox_label_type->setCurrentIndex(-1);
        // With no as the answer, a type box that stays empty shows that the question was
        // respected.
        boxes->answer = false;
        QTest::keyRelease(window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(boxes->questions.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(boxes->questions[0].text,
                     QString::fromUtf8("确定当前类型是：“%1” 吗？").arg(last));
            QCOMPARE(window->ui.comboBox_label_type->currentText(), QString());
        } else {
            QCOMPARE(window->ui.comboBox_label_type->currentText(), last);
        }
        // Return without Control is no quick submit.
        boxes->questions.clear();
        window->type_changed = true;
        QTest::keyRelease(window, Qt::Key_Return);
        QVERIFY(boxes->questions.isEmpty());
    }
};

QTEST_MAIN(TestSegmentEdits)
#include "test_segment_edits.moc"
