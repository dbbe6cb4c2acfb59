// Labelling and submitting: the name a submit builds and gives the file on
// disk, the move to the next row and the counts; the refusals with their
// warnings; the noise question and its place; renaming a row in place.
#include <QtTest>

#include <QMessageBox>
#include <QPushButton>

#include <qwt_plot_curve.h>

#include "PlotTestSupport.h"
#include "WorkbenchTestSupport.h"
#include "workbench/PcmPlot.h"
#include "workbench/SubmitName.h"
#include "workbench/main_window.h"

namespace {

// Split at the underscores this gives five fields: id part, type, gender, points and content.
// Gender and content are empty here, but their underscores stay.
const QString kLabelled = QString::fromUtf8("label-7_噪音__0-8000_.wav");

// Gives the view's curve title the x values xs (levels as the view draws
// them do not matter to a submit).
void setCurve(Zorvel &window, const QString &title, const QVector<double> &xs)
{
    // Replaces the points that loading the row gave the curve, so call this after open(). A
    // failing QVERIFY leaves just this helper; the test that called it runs on with the failure
    // recorded.
    QwtPlotCurve *curve = curveByTitle(window.findChild<PcmPlot *>(), title);
    QVERIFY(curve);
    QVector<QPointF> points;
    for (int i = 0; i < xs.size(); ++i)
        points.append(QPointF(xs[i], i % 2 ? 250 : 500));
    curve->setSamples(points);
}

// An editable row, as the listing makes them.
QListWidgetItem *appendRow(Zorvel &window, const QString &name)
{
    // The flags are set while the item belongs to no list, so the list sends no itemChanged() for
    // them. addItem() then takes ownership.
    auto *item = new QListWidgetItem(name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    window.ui.listWidget_files->addItem(item);
    return item;
}

// Returns -1 if no row has exactly this name, and the first match if several do.
int rowOf(Zorvel &window, const QString &name)
{
    const auto items = window.ui.listWidget_files->findItems(name, Qt::MatchExactly);
    return items.isEmpty() ? -1 : window.ui.listWidget_files->row(items.first());
}

// Fills the form's labelling fields.
void setFields(Zorvel &window, const QString &type, const QString &gender, const QString &content)
{
    // On a combo box that is not editable, setCurrentText() leaves the old choice in place when
    // the text is not among the entries.
    window.ui.comboBox_label_type->setCurrentText(type);
    window.ui.comboBox_label_gender->setCurrentText(gender);
    window.ui.lineEdit_label_content->setText(content);
}

} // namespace

// Drives the main window through its form and checks the result in the folder, the list, the names
// and the counts. Every test starts from the five files init() writes and builds its own window on
// them. Most then call open(), setCurve() and setFields() before submit(); the order matters,
// since loading a row brings a new view with its own curves.
class TestSubmit : public QObject
{
    Q_OBJECT

    ScratchCurrentDir *cwd = nullptr;
    // Answers and records the message boxes, so that a warning or question does not block the test
    // run.
    MessageRecorder *boxes = nullptr;
    // Path of the folder without a trailing slash; the tests add "/" and a name.
    QString wav;

    // A window over the folder, without a model, with row name loaded and
    // its "vad" curve chosen.
    void open(Zorvel &window, const QString &name)
    {
        // Both settings have to be in place before the row is chosen, because choosing it loads
        // the file at once.
        window.ui.checkBox_autoplay->setChecked(false);
        window.ui.comboBox_label_vad->setCurrentText("vad");
        // The labelled file has no row of its own after the listing, though it is in file_names.
        // For such a name a row is appended at the end, which makes it the last one.
        int row = rowOf(window, name);
        if (row < 0)
            row = window.ui.listWidget_files->row(appendRow(window, name));
        window.ui.listWidget_files->setCurrentRow(row);
        // Confirms that the load has already happened, so the callers can reach the view's curves
        // straight away.
        QCOMPARE(window.current_file, wav + "/" + name);
        // Drops what loading may have warned about, so that the tests see the messages of the
        // submit alone.
        boxes->warnings.clear();
    }

private slots:
    // QtTest runs this before each test function and again for each data row, so a renamed file in
    // one case does not affect the next.
    void init()
    {
        cwd = new ScratchCurrentDir;
        wav = cwd->makeWavFolder();
        const auto second = toneBursts(8000, {{800, 1600}});
        // With the labelled file first, a.wav stands at index 3 of the names.
        for (const char *name : {"1.wav", "2.wav", "a.wav", "b.wav"})
            QVERIFY(writeWav(wav + "/" + name, second));
        QVERIFY(writeWav(wav + "/" + kLabelled, second));
        boxes = new MessageRecorder;
    }

    void cleanup()
    {
        // Torn down in the reverse order of init(). The tests' windows are locals and are gone by
        // then.
        delete boxes;
        delete cwd;
    }

    void unlabelledFileGetsItsIndexAsId()
    {
        Zorvel window;
        // The id in the new name is this index. It differs from the row, which is 2, because
        // file_names also counts the labelled file in front.
        QCOMPARE(window.file_names.indexOf("a.wav"), 3);
        open(window, "a.wav");
        setCurve(window, "vad", {0, 800, 1600, 8000});
        setFields(window, "人声", "男", "hello");
        // A copy, because submit() changes the counts of the window itself.
        auto before = window.counts;

        window.submit();

        // Index 3, type, gender, the curve's x values joined by dashes, and the content, followed
        // by the old extension.
        const QString name = QString::fromUtf8("label-3_人声_男_0-800-1600-8000_hello.wav");
        QVERIFY(boxes->warnings.isEmpty());
        QVERIFY(QFile::exists(wav + "/" + name));
        QVERIFY(!QFile::exists(wav + "/a.wav"));
        // The same file is entry 2 of the list but entry 3 of file_names, and both have to take
        // the new name.
        QCOMPARE(window.ui.listWidget_files->item(2)->text(), name);
        QCOMPARE(window.file_names.at(3), name);
        // The next row is loaded.
        QCOMPARE(window.ui.listWidget_files->currentRow(), 3);
        QCOMPARE(window.current_file, wav + "/b.wav");

        // A first label moves one file from unlabeled to labeled. The current count goes up with
        // each successful submit, relabelling included.
        QCOMPARE(window.counts["count"]["labeled"], before["count"]["labeled"] + 1);
        QCOMPARE(window.counts["count"]["unlabeled"], before["count"]["unlabeled"] - 1);
        QCOMPARE(window.counts["count"]["current"], before["count"]["current"] + 1);
        QCOMPARE(window.counts["type"]["人声"], before["type"]["人声"] + 1);
        QCOMPARE(window.counts["gender"]["男"], before["gender"]["男"] + 1);
        QVERIFY(window.ui.label_count->text().contains("本次标注:1"));

        QCOMPARE(window.ui.label_last_type->text(), QString("人声"));
        QVERIFY(!window.ui.label_last_type->isHidden());
        QVERIFY(window.type_changed);
    }

    void failedRenameCountsNothingAndStays()
    {
        Zorvel window;
        open(window, "a.wav");
        setCurve(window, "vad", {0, 800, 1600, 8000});
        setFields(window, "人声", "男", "hello");
        // Another file already has the name the submit builds.
        const QString name = QString::fromUtf8("label-3_人声_男_0-800-1600-8000_hello.wav");
        // Written after the window has built its names, so a.wav keeps index 3 and the submit
        // arrives at exactly this name.
        QVERIFY(writeWav(wav + "/" + name, toneBursts(800, {})));
        const auto before = window.counts;

        window.submit();

        // The warning gives the old file with its full path but the new one by name alone.
        QCOMPARE(boxes->warningTexts(), QStringList{wav + "/a.wav rename " + name + " failed"});
        QVERIFY(QFile::exists(wav + "/a.wav"));
        QCOMPARE(window.ui.listWidget_files->item(2)->text(), QString("a.wav"));
        QCOMPARE(window.ui.listWidget_files->currentRow(), 2);
        QCOMPARE(window.current_file, wav + "/a.wav");
        // Compares the whole structure, so a count raised before the rename and not taken back
        // would show.
        QCOMPARE(window.counts, before);
    }

    void labelledFileKeepsItsId()
    {
        Zorvel window;
        open(window, kLabelled);
        setCurve(window, "vad", {0, 400, 7600, 8000});
        setFields(window, "人声", "", "");
        auto before = window.counts;

        window.submit();

        // The 7 comes from the old name. The file's index in file_names, 0, is not used once a
        // file has an id.
        const QString name = QString::fromUtf8("label-7_人声__0-400-7600-8000_.wav");
        QVERIFY(QFile::exists(wav + "/" + name));
        QVERIFY(!QFile::exists(wav + "/" + kLabelled));
        // Relabelling takes the file out of its old type and adds it to the new one. Gender is
        // empty before and after, so minus one and plus one cancel out, and the labeled and
        // unlabeled totals stay.
        QCOMPARE(window.counts["type"]["噪音"], before["type"]["噪音"] - 1);
        QCOMPARE(window.counts["type"]["人声"], before["type"]["人声"] + 1);
        QCOMPARE(window.counts["gender"][""], before["gender"][""]);
        QCOMPARE(window.counts["count"]["labeled"], before["count"]["labeled"]);
        QCOMPARE(window.counts["count"]["unlabeled"], before["count"]["unlabeled"]);
        QCOMPARE(window.counts["count"]["current"], before["count"]["current"] + 1);
        // The labelled row was the last one: the current row stays.
        QCOMPARE(window.ui.listWidget_files->currentRow(), rowOf(window, name));
        QCOMPARE(window.current_file, wav + "/" + name);

        // The same type again: not a change.
        setCurve(window, "vad", {0, 400, 7600, 8000});
        // The form is not filled again, so this submit uses the type that the first one left
        // there.
        window.submit();
        QVERIFY(!window.type_changed);
    }

    // An old name counts as labelled only with all five fields; otherwise the id is its index in
    // the list of names. Type, gender, points and content come from the form in both cases, and
    // just the id and the extension can survive.
    void namesFromOldNames_data()
    {
        QTest::addColumn<QString>("old_name");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // file_names below: {"x", "a.wav", ".wav", "label-2_t_男_0-8000"}.
        QTest::newRow("no extension") << "x" << "" << "label-0_人声_男_0-8000_";
        QTest::newRow("extension kept") << "a.wav" << "c" << "label-1_人声_男_0-8000_c.wav";
        // A dot in first place starts no extension, so the new name ends after the last
        // underscore.
        QTest::newRow("only dot first") << ".wav" << "" << "label-2_人声_男_0-8000_";
        QTest::newRow("four fields are no label")
            << "label-2_t_男_0-8000" << "" << "label-3_人声_男_0-8000_";
        QTest::newRow("content with underscore")
            << "a.wav" << "p_q" << "label-1_人声_男_0-8000_p_q.wav";
        // indexOf() gives -1 for an unknown name, and its minus sign follows the dash of "label-",
        // hence the two dashes.
        QTest::newRow("not in the list") << "zz.mp3" << "" << "label--1_人声_男_0-8000_.mp3";
        // The id is the whole text between "label-" and the first underscore, here "12-3". The old
        // content "x" is dropped because the form's content is empty.
        QTest::newRow("labelled id kept")
            << "label-12-3_a_女_0-8000_x.flac" << "" << "label-12-3_人声_男_0-8000_.flac";
    }

    void namesFromOldNames()
    {
        QFETCH(QString, old_name);
        QFETCH(QString, content);
        QFETCH(QString, expected);
        const QStringList names = {"x", "a.wav", ".wav", "label-2_t_男_0-8000"};
        SubmitName::Fields fields;
        fields.type = "人声";
        fields.gender = "男";
        fields.points = {0, 8000};
        fields.content = content;
        // build() works on its arguments alone, so no window is needed.
        QCOMPARE(SubmitName::build(old_name, names, fields), expected);
    }

    // Each setup spoils one condition of a form that open() has otherwise made ready. The two run
    // cases differ in the button: checked while a run is on, disabled after it was cancelled.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("warning");
        QTest::newRow("run checked") << "checked" << "auto label run ,can not submit";
        QTest::newRow("run cancelled") << "disabled" << "auto label run ,can not submit";
        QTest::newRow("no sad curve") << "sad" << "vad error";
        QTest::newRow("no curve chosen") << "none" << "vad error";
        QTest::newRow("voice without speech") << "voice" << QString::fromUtf8("类型选择错误！");
        QTest::newRow("like voice without speech") << "likevoice" << QString::fromUtf8("类型选择错误！");
    }

    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, warning);
        Zorvel window;
        open(window, "a.wav");
        setFields(window, "人声", "", "");
        if (setup == "checked")
            window.ui.toolButton_auto_label->setChecked(true);
        else if (setup == "disabled")
            window.ui.toolButton_auto_label->setEnabled(false);
        else if (setup == "sad")
            window.ui.comboBox_label_vad->setCurrentText("sad");
        else if (setup == "none")
            window.ui.comboBox_label_vad->setCurrentIndex(0);
        else if (setup == "voice")
            setCurve(window, "vad", {0, 8000});
        else if (setup == "likevoice") {
            // Two points are just the start and end of the file. Without a boundary between them
            // there is no speech, which contradicts a voice type.
            setCurve(window, "vad", {0, 8000});
            window.ui.comboBox_label_type->setCurrentText("像人声");
        }
        const auto before = window.counts;
        // The setup itself may have raised a warning, for instance by toggling the run button, and
        // the comparison below expects exactly one.
        boxes->warnings.clear();

        window.submit();

        QCOMPARE(boxes->warningTexts(), QStringList{warning});
        QVERIFY(QFile::exists(wav + "/a.wav"));
        QCOMPARE(window.ui.listWidget_files->item(2)->text(), QString("a.wav"));
        QCOMPARE(window.counts, before);
        QCOMPARE(window.ui.listWidget_files->currentRow(), 2);
        // The last type is still empty, so the refusal comes before anything of the submit is
        // shown.
        QVERIFY(window.ui.label_last_type->text().isEmpty());
    }

    void noViewNoMessage()
    {
        Zorvel window;
        boxes->warnings.clear();
        // With no current row there is no view to take points from, and the submit returns without
        // a warning.
        window.ui.listWidget_files->setCurrentRow(-1);
        window.submit();
        QVERIFY(boxes->warnings.isEmpty());
    }

    void noiseOnSilenceNeedsNoQuestion()
    {
        Zorvel window;
        open(window, "a.wav");
        // The curve marks no speech, so it agrees with the noise type and there is nothing to ask.
        setCurve(window, "vad", {0, 8000});
        setFields(window, "噪音", "", "");
        window.submit();
        QVERIFY(boxes->questions.isEmpty());
        QVERIFY(QFile::exists(wav + QString::fromUtf8("/label-3_噪音__0-8000_.wav")));
    }

    void noiseQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes keeps the ends") << true;
        QTest::newRow("no submits nothing") << false;
    }

    void noiseQuestion()
    {
        QFETCH(bool, answer);
        Zorvel window;
        open(window, "a.wav");
        // Speech from 800 to 1600 contradicts a noise type, which brings up the question. The last
        // point is 7990 and not 8000, so the expected name shows that the end is taken from the
        // curve and not from the file's length.
        setCurve(window, "vad", {0, 800, 1600, 7990});
        setFields(window, "像噪音", "", "");
        boxes->answer = answer;

        window.submit();

        QCOMPARE(boxes->questions.size(), 1);
        QCOMPARE(boxes->questions.first().text, QString("你确定这个是噪音吗?"));
        // Yes drops the inner points and renames to 0-7990; no leaves the file as it was. Exactly
        // one of the two files exists in either case.
        QCOMPARE(QFile::exists(wav + QString::fromUtf8("/label-3_像噪音__0-7990_.wav")), answer);
        QCOMPARE(QFile::exists(wav + "/a.wav"), !answer);
    }

    // The real box: the main window is its parent, and its top-left corner
    // sits at the submit button's, raised by half the box's height.
    void noiseQuestionSitsAtTheSubmitButton()
    {
        Zorvel window;
        open(window, "a.wav");
        setCurve(window, "vad", {0, 800, 1600, 8000});
        setFields(window, "噪音", "", "");
        // The button has to be visible in an exposed window, otherwise its global position means
        // nothing.
        window.ui.toolButton_submit->setVisible(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Takes the recorder's handler away so that a real box opens.
        MessageBoxes::setQuestionHandler({});

        QPoint shownAt;
        QWidget *parent = nullptr;
        int height = 0;
        bool seen = false;
        // submit() does not return while the modal box is open, so the box can only be examined
        // from its own event loop. The timer fires there.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || seen)
                return;
            // Later ticks are ignored, so the values are those of the first box. They are copied
            // before the click, since the box may no longer exist once submit() has returned.
            seen = true;
            shownAt = box->pos();
            parent = box->parentWidget();
            height = box->sizeHint().height();
            box->button(QMessageBox::No)->click();
        });
        poll.start(10);
        window.submit();
        poll.stop();

        QVERIFY(seen);
        QCOMPARE(parent, static_cast<QWidget *>(&window));
        // The box's size hint gives the height, and the division is an integer one: a height of
        // 101 raises the box by 50.
        QCOMPARE(shownAt,
                 window.ui.toolButton_submit->mapToGlobal(QPoint(0, 0)) - QPoint(0, height / 2));
        QVERIFY(QFile::exists(wav + "/a.wav"));
    }

    void quickButtonGivesItsText()
    {
        Zorvel window;
        open(window, "a.wav");
        setCurve(window, "vad", {0, 800, 1600, 8000});
        setFields(window, "", "", "");
        // click() runs the connected slot directly, so the submit is done when it returns. The
        // type was left empty above and is filled from the button's text.
        window.ui.pushButton_quick_choose_verify->click();
        QCOMPARE(window.ui.label_last_type->text(), QString("验证"));
        QVERIFY(QFile::exists(wav + QString::fromUtf8("/label-3_验证__0-800-1600-8000_.wav")));
        // Called without a sender: nothing happens.
        window.quick_choice();
        // A direct call has no sender(), so there is no button text to take a type from.
        QVERIFY(boxes->warnings.isEmpty());
    }

    void renamingInPlace()
    {
        Zorvel window;
        open(window, "a.wav");
        // setText() on an item makes the list report a change just as a finished edit does, so the
        // tests need no editor.
        QListWidget *list = window.ui.listWidget_files;

        // Another row than the loaded one: nothing moves on disk.
        list->item(0)->setText("one.wav");
        QVERIFY(QFile::exists(wav + "/1.wav"));
        QVERIFY(boxes->warnings.isEmpty());

        // Onto an existing file: refused, the other file is untouched.
        list->item(2)->setText("b.wav");
        // Putting the old name back changes the item once more. A single warning shows that this
        // does not start a second rename.
        QCOMPARE(boxes->warningTexts(),
                 QStringList{wav + "/a.wav rename b.wav failed"});
        // The row goes back to the name the file still has.
        QCOMPARE(list->item(2)->text(), QString("a.wav"));
        QCOMPARE(window.current_file, wav + "/a.wav");
        QVERIFY(QFile::exists(wav + "/a.wav"));

        // Out of the folder: refused as well.
        boxes->warnings.clear();
        list->item(2)->setText("../a.wav");
        QCOMPARE(boxes->warnings.size(), 1);
        // "../a.wav" would put the file into the folder above, which is where this looks.
        QVERIFY(!QFile::exists(cwd->path() + "/a.wav"));

        list->item(2)->setText("c.wav");
        QVERIFY(QFile::exists(wav + "/c.wav"));
        QVERIFY(!QFile::exists(wav + "/a.wav"));
        QCOMPARE(window.current_file, wav + "/c.wav");
        // After a rename that succeeds, the disk, current_file and file_names agree. The entry
        // keeps its index, 3, on which the id of a later submit depends.
        QCOMPARE(window.file_names.at(3), QString("c.wav"));
    }
};

QTEST_MAIN(TestSubmit)
#include "test_submit.moc"
