// Auto-labelling from the main window: a run over a generated folder labels
// every listed file once and takes the new names into the rows, the name
// list and the counts; a cancelled run ends after the files already handed
// out; the refusals before a run and the reports that match no row.
#include <QtTest>

#include <QDeadlineTimer>
#include <QDialog>
#include <QSemaphore>
#include <QThreadPool>

#include "WorkbenchTestSupport.h"
#include "batch/LabelFileName.h"
#include "workbench/main_window.h"

namespace {

// Mode 6: the VAD curve alone, always a disagreement, so every file gets
// the noise title; no model is needed.
const int kVadOnlyMode = 6;

QStringList rowTexts(Zorvel &window)
{
    QStringList rows;
    for (int row = 0; row < window.ui.listWidget_files->count(); ++row)
        rows << window.ui.listWidget_files->item(row)->text();
    return rows;
}

} // namespace

class TestAutoLabelWindow : public QObject
{
    Q_OBJECT

    ScratchCurrentDir *cwd = nullptr;
    MessageRecorder *boxes = nullptr;
    QString wav;

    void writeFiles(int count, u64 length = 8000)
    {
        const auto signal = toneBursts(length, {{2000, 5000}});
        for (int i = 0; i < count; ++i)
            QVERIFY(writeWav(wav + QString("/f%1.wav").arg(i, 3, 10, QLatin1Char('0')), signal));
    }

    void prepare(Zorvel &window, int threads)
    {
        window.ui.checkBox_autoplay->setChecked(false);
        window.ui.spinBox_thread->setValue(threads);
        window.ui.comboBox_label_mode->setCurrentIndex(kVadOnlyMode);
        window.ui.lineEdit_pend_title->setText("bad|good");
        boxes->warnings.clear();
        boxes->answer = true;
    }

    // List edits of the loaded row rename its file on disk.
    void checkRenamingConnected(Zorvel &window)
    {
        window.ui.listWidget_files->setCurrentRow(0);
        window.ui.listWidget_files->item(0)->setText("renamed.wav");
        QVERIFY(QFile::exists(wav + "/renamed.wav"));
    }

    // The run is over when the button is enabled and unchecked again.
    static bool runOver(Zorvel &window)
    {
        return window.ui.toolButton_auto_label->isEnabled()
            && !window.ui.toolButton_auto_label->isChecked();
    }

private slots:
    void init()
    {
        cwd = new ScratchCurrentDir;
        wav = cwd->makeWavFolder();
        boxes = new MessageRecorder;
    }

    void cleanup()
    {
        delete boxes;
        delete cwd;
    }

    void runLabelsEveryFileOnce()
    {
        writeFiles(5);
        Zorvel window;
        prepare(window, 2);
        window.ui.listWidget_files->setCurrentRow(0);
        const QStringList before = rowTexts(window);
        QCOMPARE(before.size(), 5);

        QTest::mouseClick(window.ui.toolButton_auto_label, Qt::LeftButton);
        QCOMPARE(boxes->questions.size(), 1);
        QCOMPARE(boxes->questions.first().text, QString("是否需要 启动 标注?"));
        QVERIFY(boxes->questions.first().title.isEmpty());
        QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 2);

        // While the run goes on, submitting is refused.
        if (!runOver(window)) {
            window.submit();
            QCOMPARE(boxes->warningTexts(), QStringList{"auto label run ,can not submit"});
            boxes->warnings.clear();
        }
        QTRY_VERIFY_WITH_TIMEOUT(runOver(window), 60000);

        QVERIFY(boxes->warnings.isEmpty());
        QCOMPARE(window.ui.toolButton_auto_label->text(), QString("自动标注[5/5 100%]"));
        const QStringList after = rowTexts(window);
        QSet<QString> numbers;
        for (int row = 0; row < after.size(); ++row) {
            const LabelFileName name = LabelFileName::parse(after[row]);
            QVERIFY2(name.is_labelled(), qPrintable(after[row]));
            QCOMPARE(name.type(), QString("bad"));
            QCOMPARE(name.extension, QString(".wav"));
            numbers.insert(name.id());
            QVERIFY(QFile::exists(wav + "/" + after[row]));
            QVERIFY(!QFile::exists(wav + "/" + before[row]));
            QVERIFY(window.file_names.contains(after[row]));
            QVERIFY(!window.file_names.contains(before[row]));
        }
        // Every file once, each with its own running number.
        QCOMPARE(numbers.size(), 5);
        QCOMPARE(QDir(wav).entryList(QDir::Files).size(), 5);
        QCOMPARE(window.counts["type"]["bad"], 5);
        QVERIFY(window.ui.label_type_count->text().contains("bad:5"));
        // The loaded file is known by its new name.
        QCOMPARE(window.current_file, wav + "/" + after[0]);

        // Renaming from list edits is connected again.
        checkRenamingConnected(window);
    }

    void cancelEndsAfterTheFilesHandedOut()
    {
        writeFiles(20, 160000);
        Zorvel window;
        prepare(window, 1);
        const QStringList before = rowTexts(window);

        QToolButton *button = window.ui.toolButton_auto_label;
        QTest::mouseClick(button, Qt::LeftButton);
        // Until the task has taken a file, without running the event loop:
        // the reports wait in it.
        QDeadlineTimer deadline(60000);
        while (window.counters().taken < 1 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QTest::mouseClick(button, Qt::LeftButton);
        // Nothing is handed out any more, and the files in work keep the
        // button disabled until their reports are in.
        QVERIFY(window.counters().total >= 1);
        QVERIFY(window.counters().total < 20);
        QVERIFY(!button->isEnabled());
        QVERIFY(!button->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(runOver(window), 60000);

        const FileProcessTask::Counters counters = window.counters();
        QCOMPARE(counters.done, counters.total);
        QCOMPARE(counters.taken, counters.total);
        const QString progress = QString("%1/%1 100%").arg(counters.total);
        QCOMPARE(window.ui.toolButton_auto_label->text(), "自动标注[" + progress + "]");
        const QStringList after = rowTexts(window);
        int renamed = 0;
        for (int row = 0; row < after.size(); ++row)
            renamed += after[row] != before[row];
        QCOMPARE(renamed, counters.total);
    }

    // Unchecking before the task took a file ends the run at once: no
    // report will come to end it.
    void cancelBeforeAnyFileIsTaken()
    {
        writeFiles(3);
        Zorvel window;
        prepare(window, 1);
        QToolButton *button = window.ui.toolButton_auto_label;
        // The pool's one thread is busy, so the task waits in the queue.
        QSemaphore release;
        QThreadPool *pool = QThreadPool::globalInstance();
        pool->setMaxThreadCount(1);
        pool->start([&release] { release.acquire(); });

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(window.counters().total, 0);
        QVERIFY(runOver(window));
        QVERIFY(!window.renaming_paused);
        release.release();

        checkRenamingConnected(window);
        QVERIFY(QFile::exists(wav + "/f001.wav"));
    }

    void refusalsBeforeARun()
    {
        writeFiles(2);
        Zorvel window;
        prepare(window, 0);
        QToolButton *button = window.ui.toolButton_auto_label;
        window.ui.spinBox_thread->setVisible(true);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // No threads: the focus goes to the thread count, nothing is asked.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isChecked());
        QVERIFY(button->isEnabled());
        QVERIFY(window.ui.spinBox_thread->hasFocus());
        QVERIFY(boxes->questions.isEmpty());

        // No: nothing starts, the queue stays as it was.
        window.ui.spinBox_thread->setValue(1);
        boxes->answer = false;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(boxes->questions.size(), 1);
        QVERIFY(!button->isChecked());
        QCOMPARE(window.counters().total, 0);
        QCOMPARE(button->text(), QString("自动标注"));

        // An empty list: asked, then nothing starts.
        window.ui.listWidget_files->clear();
        boxes->answer = true;
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isChecked());
        QCOMPARE(window.counters().total, 0);
        QVERIFY(QFile::exists(wav + "/f000.wav"));
    }

    // A run unchecked by a zero thread count still has files in work: the
    // button is unchecked but not cancelled, submitting stays refused, and
    // the end of the run still restores renaming.
    void zeroThreadsDuringARun()
    {
        writeFiles(20);
        Zorvel window;
        prepare(window, 1);
        QToolButton *button = window.ui.toolButton_auto_label;
        QTest::mouseClick(button, Qt::LeftButton);
        window.ui.spinBox_thread->setValue(0);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!button->isChecked());
        QVERIFY(button->isEnabled());
        if (window.renaming_paused) {
            window.submit();
            QCOMPARE(boxes->warningTexts(), QStringList{"auto label run ,can not submit"});
        }
        // Checking it again with threads shows the run in work once more
        // instead of asking for and starting a second run over the same queue.
        window.ui.spinBox_thread->setValue(1);
        const int asked = boxes->questions.size();
        if (window.renaming_paused) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(boxes->questions.size(), asked);
            if (window.renaming_paused)
                QVERIFY(button->isChecked());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window.renaming_paused, 60000);
        QVERIFY(!button->isChecked());
        QVERIFY(button->isEnabled());
        // Not cancelled: every file was labelled.
        QCOMPARE(window.counters().total, 20);
        QCOMPARE(window.counters().done, 20);
        checkRenamingConnected(window);
    }

    // The batch dialog opens modally on the window, the export dialog
    // modally without a parent; each is gone when it closes.
    void dialogsOpenModally()
    {
        writeFiles(1);
        Zorvel window;
        prepare(window, 1);
        QStringList opened;
        QWidget *parent = &window;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened << dialog->metaObject()->className();
            parent = dialog->parentWidget();
            dialog->reject();
        });
        poll.start(10);
        window.file_process();
        QCOMPARE(opened, QStringList{"FileProcess"});
        QCOMPARE(parent, static_cast<QWidget *>(&window));
        window.export_label();
        poll.stop();
        QCOMPARE(opened, (QStringList{"FileProcess", "exportdlg"}));
        QCOMPARE(parent, static_cast<QWidget *>(nullptr));
        QVERIFY(window.findChildren<QDialog *>().isEmpty());
    }

    // The model may be replaced and even fail to load while the run's
    // workers detect with it: detections that began keep theirs alive, later
    // ones find none. Every file is still labelled once.
    void modelReplacedDuringARun()
    {
        QVERIFY(copyModelFiles(cwd->path()));
        writeFiles(12, 24000);
        Zorvel window;
        prepare(window, 3);
        window.ui.comboBox_label_mode->setCurrentIndex(0);
        QVERIFY(sad_global_model());
        QTest::mouseClick(window.ui.toolButton_auto_label, Qt::LeftButton);
        window.load_sad_model(cwd->path());
        window.load_sad_model(cwd->path() + "/none");
        QVERIFY(!sad_global_model());
        QTRY_VERIFY_WITH_TIMEOUT(runOver(window), 60000);
        QCOMPARE(window.counters().done, 12);
        QCOMPARE(QDir(wav).entryList(QDir::Files).size(), 12);
        for (const QString &row : rowTexts(window))
            QVERIFY2(LabelFileName::is_labelled_text(row), qPrintable(row));
    }

    // Closing the window during a run: the files handed out are finished
    // before the queue and the model go.
    void windowClosedDuringARun()
    {
        QVERIFY(copyModelFiles(cwd->path()));
        writeFiles(10, 24000);
        {
            Zorvel window;
            prepare(window, 2);
            window.ui.comboBox_label_mode->setCurrentIndex(0);
            QTest::mouseClick(window.ui.toolButton_auto_label, Qt::LeftButton);
        }
        QVERIFY(!sad_global_model());
        // No file is lost: each kept its name or got its new one.
        QCOMPARE(QDir(wav).entryList(QDir::Files).size(), 10);
    }

    void reportsThatMatchNoRow()
    {
        writeFiles(1);
        Zorvel window;
        prepare(window, 1);
        const auto counts = window.counts;

        // Unreadable for the worker: counted, nothing else.
        window.auto_label_finished(wav + "/f000.wav", QString());
        QVERIFY(boxes->warnings.isEmpty());
        QCOMPARE(rowTexts(window), QStringList{"f000.wav"});
        QCOMPARE(window.counts, counts);

        window.auto_label_finished(wav + "/gone.wav", wav + "/label-0_bad__0-8000_.wav");
        QCOMPARE(boxes->warningTexts(), QStringList{"rename failed"});
        QCOMPARE(rowTexts(window), QStringList{"f000.wav"});
    }
};

QTEST_MAIN(TestAutoLabelWindow)
#include "test_auto_label_window.moc"
