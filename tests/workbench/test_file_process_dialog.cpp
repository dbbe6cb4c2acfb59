// The batch dialog: its form, the checks and messages of start, the folder
// scans, a run of every file operation through the thread pool with its
// outputs, the progress and completion message, the label table and the
// refusal to close while a run is unfinished.
#include "batch/BatchMessages.h"
#include "batch/FileProcess.h"
#include "batch/file_process.h"
#include "engine/sad_engine.h"
#include "WorkbenchTestSupport.h"
#include "../batch/batch_audio_files.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMetaMethod>
#include <QMutex>
#include <QRunnable>
#include <QThreadPool>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>

namespace {

// Records the dialog's warnings and information boxes.
class BatchMessageRecorder
{
public:
    // The handlers are shared by the whole program and point to this object, so one recorder at a
    // time is in use. The tests declare it before the dialog: locals are destroyed in reverse
    // order, so it still takes the messages while the dialog is being destroyed.
    BatchMessageRecorder()
    {
        BatchMessages::setWarningHandler(
            [this](QWidget *, const QString &text) { warnings.append(text); });
        BatchMessages::setInformationHandler(
            [this](QWidget *, const QString &text) { informations.append(text); });
    }
    ~BatchMessageRecorder()
    {
        // Empty handlers replace the ones that capture this object, so no later message is written
        // into a recorder that is gone.
        BatchMessages::setWarningHandler({});
        BatchMessages::setInformationHandler({});
    }
    // A copy would not be known to the handlers, which keep pointing to the first object, and its
    // destructor would remove the handlers of the one still in use.
    BatchMessageRecorder(const BatchMessageRecorder &) = delete;
    BatchMessageRecorder &operator=(const BatchMessageRecorder &) = delete;

    QStringList warnings;
    QStringList informations;
};

// Finds a widget at any depth below the dialog by type and object name, so renaming a widget in
// the form affects these tests. The warning names the missing widget, which the null result alone
// does not tell.
template <typename T>
T *child(FileProcess &dialog, const char *name)
{
    T *widget = dialog.findChild<T *>(QLatin1String(name));
    if (!widget)
        qWarning("no widget %s", name);
    return widget;
}

// The marker makes a table that cannot be read differ from one that is empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The dialog's work runs on the global thread pool and its reports come back through the event
// loop of the test's thread. Tests therefore choose how they wait: the QTRY macros process events
// and let reports arrive, while waitForDone() blocks and leaves them queued. runOperation() is no
// slot, so Qt Test does not run it as a test.
class TestFileProcessDialog : public QObject
{
    Q_OBJECT

private:
    // Sets the folders and operation, starts, and waits for completion.
    void runOperation(FileProcess &dialog, BatchMessageRecorder &messages, const QString &operation,
                      const QString &src, const QString &dst, const QString &back = QString(),
                      int threads = 1)
    {
        // The list is emptied first because several tests use one dialog for more than one run,
        // and an earlier source folder would be scanned again.
        child<QListWidget>(dialog, "listWidget_src_dir")->clear();
        child<QListWidget>(dialog, "listWidget_src_dir")->addItem(src);
        child<QLineEdit>(dialog, "lineEdit_dst_dir")->setText(dst);
        child<QLineEdit>(dialog, "lineEdit_back_dir")->setText(back);
        child<QSpinBox>(dialog, "spinBox_thread")->setValue(threads);
        QComboBox *actions = child<QComboBox>(dialog, "comboBox_action");
        // findText() compares the whole text, so "mix" does not pick "mixfull". An unknown
        // operation gives -1 and an empty current text, which the check below catches.
        actions->setCurrentIndex(actions->findText(operation));
        QCOMPARE(actions->currentText(), operation);
        // The recorder keeps the messages of earlier runs, so completion is seen as one message
        // more than before and not as a fixed count.
        const int before = messages.informations.size();
        QTest::mouseClick(child<QPushButton>(dialog, "pushButton_start"), Qt::LeftButton);
        // The wait has to process events, since the completion message comes only after the dialog
        // has handled the reports of its tasks. The limit is 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(messages.informations.size(), before + 1, 20000);
        QCOMPARE(messages.informations.last(), QStringLiteral("处理完成"));
        // The start button is off during a run and must be usable again by the time the message
        // has been given.
        QVERIFY(child<QPushButton>(dialog, "pushButton_start")->isEnabled());
    }

private slots:
    void formDefaultsAndTexts()
    {
        FileProcess dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("FileProcess"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("FileProcess"));
        // The size is read before the dialog is shown, so it is the form's own and not one set by
        // a window manager.
        QCOMPARE(dialog.size(), QSize(762, 602));

        QComboBox *actions = child<QComboBox>(dialog, "comboBox_action");
        // The position counts as well as the text: the empty entry stands first and is the
        // default, which queues files without working on them.
        const QStringList expected{"",         "noise",   "vad",     "vad+sad",
                                   "join",     "remove",  "mix",     "mixfull",
                                   "mixloop",  "copy",    "format",  "splitch",
                                   "MagicDataRAMC_RTTM",  "MagicDataRAMC_Split",
                                   "aishell4", "extractrttm", "split30s"};
        QStringList items;
        for (int i = 0; i < actions->count(); ++i)
            items << actions->itemText(i);
        QCOMPARE(items, expected);
        QCOMPARE(actions->currentIndex(), 0);
        QVERIFY(!actions->isEditable());

        QComboBox *hz = child<QComboBox>(dialog, "comboBox_hz");
        QCOMPARE(hz->count(), 2);
        QCOMPARE(hz->itemText(0), QStringLiteral("8000"));
        QCOMPARE(hz->itemText(1), QStringLiteral("16000"));

        QSpinBox *threads = child<QSpinBox>(dialog, "spinBox_thread");
        QCOMPARE(threads->value(), 1);
        QCOMPARE(threads->minimum(), 1);
        QCOMPARE(threads->maximum(), 99);
        // A value below the minimum is raised to it, so the number of threads cannot become 0
        // through this field.
        threads->setValue(0);
        QCOMPARE(threads->value(), 1);

        struct SpinRow { const char *name; int min, max, value; };
        for (const SpinRow &row : {SpinRow{"spinBox_vad_mode", 0, 3, 1},
                                   SpinRow{"spinBox_vad_min_activity_time", 0, 1000, 100},
                                   SpinRow{"spinBox_vad_min_silence_time", 0, 1000, 40},
                                   SpinRow{"spinBox_vad_threshold", 0, 2000, 60}}) {
            QSpinBox *spin = child<QSpinBox>(dialog, row.name);
            // Checked before use, and with the row's name as message, since the loop itself does
            // not tell which row failed.
            QVERIFY2(spin, row.name);
            QCOMPARE(spin->minimum(), row.min);
            QCOMPARE(spin->maximum(), row.max);
            QCOMPARE(spin->value(), row.value);
        }
        QDoubleSpinBox *filter = child<QDoubleSpinBox>(dialog, "doubleSpinBox_vad_filter");
        QCOMPARE(filter->value(), 0.0);
        QCOMPARE(filter->decimals(), 1);
        QCOMPARE(filter->minimum(), 0.0);
        QCOMPARE(filter->maximum(), 1.0);
        QCOMPARE(filter->singleStep(), 0.1);
        // Three steps of 0.1 from 0.0. The text is compared because it shows what the user sees
        // with one decimal.
        filter->stepBy(3);
        QCOMPARE(filter->text(), QStringLiteral("0.3"));
        // Twenty more steps would lead to 2.3, and the spin box stops at its maximum of 1.0.
        filter->stepBy(20);
        QCOMPARE(filter->value(), 1.0);

        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_fileformat")->text(), QStringLiteral("wav|mp3|flac"));
        for (const char *name : {"lineEdit_dst_dir", "lineEdit_back_dir", "lineEdit_rttm"})
            QVERIFY2(child<QLineEdit>(dialog, name)->text().isEmpty(), name);
        QCOMPARE(child<QListWidget>(dialog, "listWidget_src_dir")->count(), 0);

        struct TextRow { const char *name; const char *text; };
        for (const TextRow &row : {TextRow{"label", "src:"}, TextRow{"label_9", "back:"},
                                   TextRow{"label_2", "dst:"}, TextRow{"label_3", "hz:"},
                                   TextRow{"label_5", "thread"}, TextRow{"label_4", "type:"},
                                   TextRow{"label_8", "rttm:"}, TextRow{"label_7", "vad:"},
                                   TextRow{"label_mode", "模式："},
                                   TextRow{"label_min_activity_time", "最小说话时间:"},
                                   TextRow{"label_min_silence_time", "最小静音时间："},
                                   TextRow{"label_threshold", "声音阈值："},
                                   TextRow{"label_filter", "噪音过滤等级："},
                                   TextRow{"label_6", "操作："}, TextRow{"label_count", ""},
                                   TextRow{"label_progress", ""}}) {
            QLabel *label = child<QLabel>(dialog, row.name);
            QVERIFY2(label, row.name);
            // The expected texts are UTF-8 bytes in char arrays, so they are decoded explicitly
            // before the comparison.
            QCOMPARE(label->text(), QString::fromUtf8(row.text));
        }
        for (const TextRow &row : {TextRow{"toolButton_add_src", "add"},
                                   TextRow{"toolButton_del_src", "del"},
                                   TextRow{"toolButton_select_back", "..."},
                                   TextRow{"toolButton_select_dst", "..."},
                                   TextRow{"toolButton_rttm", "..."}}) {
            QToolButton *button = child<QToolButton>(dialog, row.name);
            QVERIFY2(button, row.name);
            QCOMPARE(button->text(), QString::fromUtf8(row.text));
        }
        QCOMPARE(child<QPushButton>(dialog, "pushButton_start")->text(), QStringLiteral("开始"));
        QCOMPARE(child<QPushButton>(dialog, "pushButton_stop")->text(), QStringLiteral("停止"));
    }

    void metaObjectAndQueueCast()
    {
        FileProcess dialog;
        const QMetaObject *meta = dialog.metaObject();
        QCOMPARE(QString(meta->className()), QStringLiteral("FileProcess"));
        QStringList members;
        // methodOffset() skips the methods of the base classes, which leaves the signals and slots
        // that the class declares itself. A new, renamed or reordered one changes this list.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            members << QString::fromLatin1(meta->method(i).methodSignature());
        QCOMPARE(members, (QStringList{"progress(QString)", "add_src()", "del_src()", "select_dst()",
                                       "select_back()", "start()", "stop()",
                                       "update_progress(QString)", "select_rttm()"}));
        // With more than one base class, the FileProcessTask part can lie at another address than
        // the dialog. The void pointer from qt_metacast() must already be adjusted to that part,
        // so it is compared with the result of a static_cast and not with the dialog's own
        // address.
        QCOMPARE(dialog.qt_metacast("FileProcessTask"),
                 static_cast<void *>(static_cast<FileProcessTask *>(&dialog)));
        QCOMPARE(dialog.qt_metacast("FileProcess"), static_cast<void *>(&dialog));
        QCOMPARE(dialog.qt_metacast("QDialog"), static_cast<void *>(static_cast<QDialog *>(&dialog)));
    }

    void focusOrderFollowsCreation()
    {
        FileProcess dialog;
        const QStringList expected{
            "listWidget_src_dir", "toolButton_add_src", "toolButton_del_src",
            "lineEdit_dst_dir", "toolButton_select_dst", "comboBox_hz", "spinBox_thread",
            "lineEdit_fileformat", "spinBox_vad_mode", "spinBox_vad_min_activity_time",
            "spinBox_vad_min_silence_time", "spinBox_vad_threshold", "doubleSpinBox_vad_filter",
            "lineEdit_rttm", "toolButton_rttm", "lineEdit_back_dir", "toolButton_select_back",
            "comboBox_action", "pushButton_start", "pushButton_stop"};
        QStringList chain;
        // The focus chain is a ring that leads back to the dialog, which ends the loop. Widgets
        // that cannot be reached with the Tab key, such as labels, are left out.
        for (QWidget *w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w->objectName();
        }
        // Spin boxes put their inner line edit into the chain; keep named widgets only.
        chain.removeAll(QString());
        chain.removeAll(QStringLiteral("qt_spinbox_lineedit"));
        QCOMPARE(chain, expected);
    }

    void deleteButtonRemovesTheCurrentRow()
    {
        FileProcess dialog;
        QListWidget *list = child<QListWidget>(dialog, "listWidget_src_dir");
        list->addItems({"/a", "/b", "/c"});
        // With no current row the delete button must do nothing, so the count stays at 3.
        list->setCurrentRow(-1);
        QTest::mouseClick(child<QToolButton>(dialog, "toolButton_del_src"), Qt::LeftButton);
        QCOMPARE(list->count(), 3);
        // Removing the middle row shows that the current row is taken and not the first or the
        // last one.
        list->setCurrentRow(1);
        QTest::mouseClick(child<QToolButton>(dialog, "toolButton_del_src"), Qt::LeftButton);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("/a"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("/c"));
    }

    void chooserButtonsFillTheirFields()
    {
        TaskFolders folders;
        FileProcess dialog;
        QListWidget *list = child<QListWidget>(dialog, "listWidget_src_dir");
        // The same folder in other letters is already listed: not added again.
        list->addItem(folders.src.toUpper());

        // The timer is started before the click because the click does not return while the file
        // chooser is open. The chooser runs its own event loop, in which the timer fires, finds it
        // as the active modal widget, picks the path and closes it.
        auto chooseWith = [&](const char *button, const QString &path) {
            QTimer::singleShot(0, [path] {
                auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!chooser)
                    return;
                chooser->selectFile(path);
                // accept() is protected in QFileDialog, so it is called by name through the meta
                // object.
                QMetaObject::invokeMethod(chooser, "accept");
            });
            QTest::mouseClick(child<QToolButton>(dialog, button), Qt::LeftButton);
        };
        chooseWith("toolButton_add_src", folders.src);
        QCOMPARE(list->count(), 1);
        chooseWith("toolButton_add_src", folders.back);
        // A folder that is not yet listed is added at the end, after the entry already there.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), folders.back);
        chooseWith("toolButton_select_dst", folders.dst);
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_dst_dir")->text(), folders.dst);
        chooseWith("toolButton_select_back", folders.back);
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_back_dir")->text(), folders.back);
        chooseWith("toolButton_rttm", folders.dst + "/table.tab");
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_rttm")->text(), folders.dst + "/table.tab");
        // Choosing the table does not touch it.
        QVERIFY(!QFile::exists(folders.dst + "/table.tab"));
    }

    void startChecksAndMessages()
    {
        // The checks run in a fixed order, which this test follows: source folder, label table,
        // back folder, destination and at last the files found. After each refusal the total is
        // still 0, so nothing was queued.
        TaskFolders folders;
        QVERIFY(writeWav(folders.src + "/a.wav", ramp(100)));
        BatchMessageRecorder messages;
        FileProcess dialog;
        QPushButton *start = child<QPushButton>(dialog, "pushButton_start");
        QLineEdit *back = child<QLineEdit>(dialog, "lineEdit_back_dir");
        QLineEdit *dst = child<QLineEdit>(dialog, "lineEdit_dst_dir");
        QComboBox *actions = child<QComboBox>(dialog, "comboBox_action");

        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(messages.warnings, QStringList{"请选择源文件夹！"});
        QCOMPARE(dialog.counters().total, 0);

        child<QListWidget>(dialog, "listWidget_src_dir")->addItem(folders.src);
        // The folder "missing" does not exist, so the table cannot be created in it and opening it
        // fails.
        const QString badTable = folders.root.path() + "/missing/label.tab";
        child<QLineEdit>(dialog, "lineEdit_rttm")->setText(badTable);
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(messages.warnings.last(), QStringLiteral("打开%1失败").arg(badTable));
        QCOMPARE(dialog.counters().total, 0);
        // The field must be empty again, or each later click would stop at the table before it
        // reaches the checks meant here.
        child<QLineEdit>(dialog, "lineEdit_rttm")->clear();

        for (const char *operation : {"join", "mix", "mixfull", "mixloop"}) {
            actions->setCurrentText(operation);
            back->clear();
            dst->clear();
            // The focus goes back to the dialog before each click, so that finding it in a field
            // afterwards proves that start() moved it there.
            dialog.setFocus();
            QTest::mouseClick(start, Qt::LeftButton);
            // Both fields are empty at this point, and the back folder is asked for first.
            QCOMPARE(dialog.focusWidget(), back);
            back->setText(folders.back);
            dialog.setFocus();
            QTest::mouseClick(start, Qt::LeftButton);
            // focusWidget() gives the child that last received the focus within the dialog. It
            // works without the dialog being shown, unlike hasFocus().
            QCOMPARE(dialog.focusWidget(), dst);
            // An empty back folder: nothing starts and nothing is said.
            dst->setText(folders.dst);
            QTest::mouseClick(start, Qt::LeftButton);
            QCOMPARE(dialog.counters().total, 0);
            QVERIFY(start->isEnabled());
        }
        // The two warnings are those for the source folder and the table. The four operations of
        // the loop show a missing folder by moving the focus and add no warning.
        QCOMPARE(messages.warnings.size(), 2);

        // This operation needs no back folder, and for it an empty destination gives a warning.
        actions->setCurrentText("noise");
        dst->clear();
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(messages.warnings.last(), QStringLiteral("请设置目标地址！"));
        QCOMPARE(dialog.counters().total, 0);

        // No file matches: nothing starts, the progress stays empty.
        actions->setCurrentText("copy");
        dst->setText(folders.dst);
        // The source folder holds only a.wav, so with "flac" the scan finds nothing to queue.
        child<QLineEdit>(dialog, "lineEdit_fileformat")->setText("flac");
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(dialog.counters().total, 0);
        QVERIFY(start->isEnabled());
        QVERIFY(child<QLabel>(dialog, "label_progress")->text().isEmpty());
        QVERIFY(messages.informations.isEmpty());
        QCOMPARE(messages.warnings.size(), 3);
    }

    void scansCollectFilesBySuffix()
    {
        TaskFolders folders;
        for (const char *name : {"a.wav", "a.WAV", "a.b.wav", "d.txt", "noext", "e.flac"})
            QVERIFY(touchFile(folders.src + "/" + name));
        QDir(folders.src).mkpath("sub/deeper");
        QVERIFY(touchFile(folders.src + "/sub/c.mp3"));
        QVERIFY(touchFile(folders.src + "/sub/deeper/f.wav"));
        // A link back to the top: its files are not queued a second time.
        QVERIFY(QFile::link(folders.src, folders.src + "/sub/loop"));

        FileProcess dialog;
        // The suffix is what follows the last dot and is compared with its case: a.b.wav is taken
        // as "wav" and a.WAV is left out. d.txt and noext do not match, which leaves five of the
        // eight files.
        dialog.collect_src_files(folders.src, QStringList{"wav", "mp3", "flac"});
        QStringList queued = dialog.pending;
        // Sorted because the test does not depend on the order in which the scan meets the files.
        queued.sort();
        QStringList expected{folders.src + "/a.b.wav", folders.src + "/a.wav", folders.src + "/e.flac",
                             folders.src + "/sub/c.mp3", folders.src + "/sub/deeper/f.wav"};
        QCOMPARE(queued, expected);
        QCOMPARE(dialog.counters().total, 5);

        // An empty part of the list matches files without a suffix.
        dialog.reset_queue();
        // Splitting "txt|" gives "txt" and an empty string, and the empty string equals the
        // missing suffix of noext.
        dialog.collect_src_files(folders.src, QString("txt|").split('|'));
        queued = dialog.pending;
        queued.sort();
        QCOMPARE(queued, (QStringList{folders.src + "/d.txt", folders.src + "/noext"}));

        dialog.reset_queue();
        // The folder "sub" contains the link that leads back above it, yet c.mp3 is found once and
        // under its direct path.
        dialog.collect_back_files(folders.src + "/sub", QStringList{"mp3"});
        QCOMPARE(dialog.back_files, QStringList{folders.src + "/sub/c.mp3"});
        // Back files are material for the operations and not work of their own, so they do not
        // count towards the total.
        QCOMPARE(dialog.counters().total, 0);
    }

    void folderAndInnerFolderQueueTwiceAndCloseIsRefused()
    {
        TaskFolders folders;
        QDir(folders.src).mkpath("inner");
        QVERIFY(touchFile(folders.src + "/inner/x.wav"));
        BatchMessageRecorder messages;
        FileProcess dialog;
        dialog.show();
        QListWidget *list = child<QListWidget>(dialog, "listWidget_src_dir");
        list->addItem(folders.src);
        list->addItem(folders.src + "/inner");
        // The empty operation queues the files and starts nothing.
        QTest::mouseClick(child<QPushButton>(dialog, "pushButton_start"), Qt::LeftButton);
        // One file, found once below the outer folder and once below the inner one. Duplicates are
        // avoided within one scan but not between two entries of the list.
        QCOMPARE(dialog.counters().total, 2);
        QVERIFY(child<QPushButton>(dialog, "pushButton_start")->isEnabled());

        // A close event starts out as accepted, so finding it not accepted proves that the dialog
        // refused it.
        QCloseEvent event;
        QApplication::sendEvent(&dialog, &event);
        QVERIFY(!event.isAccepted());
        // Esc takes another way out of a dialog than the close event and has to be refused
        // separately.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.close());

        // Two files are counted and none is done, which is what keeps the dialog open. Stopping
        // brings the total down to the files taken, here 0, and closing is possible again.
        QTest::mouseClick(child<QPushButton>(dialog, "pushButton_stop"), Qt::LeftButton);
        QCOMPARE(dialog.counters().total, 0);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(messages.informations.isEmpty());
    }

    void copyRunShowsProgressAndWritesLabelTable()
    {
        TaskFolders folders;
        // At 8000 samples to the second the pieces are 0.0-0.2 NS, 0.2-1.0 S, 1.0-1.0 NS and
        // 1.0-1.5 S. The third has no length and gets no line in the table, but it still counts in
        // the alternation, so two S lines follow each other.
        const QString labelled = "label-3_voice__0-1600-8000-8000-12000_";
        QVERIFY(writeWav(folders.src + "/" + labelled + ".wav", ramp(12000)));
        // Four fields are no label: no line for it.
        QVERIFY(writeWav(folders.src + "/label-4_voice__0-100.wav", ramp(100)));
        for (int i = 0; i < 10; ++i)
            QVERIFY(writeWav(folders.src + QString("/plain%1.wav").arg(i), ramp(50 + i)));
        // A file already in the destination is left as it was.
        QVERIFY(writeWav(folders.dst + "/plain0.wav", ramp(7, 9)));
        const QString table = folders.dst + "/label.tab";
        {
            // The block closes the file, and so writes it out, before the dialog opens the same
            // table.
            QFile earlier(table);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier\n");
        }

        BatchMessageRecorder messages;
        FileProcess dialog;
        dialog.show();
        child<QLineEdit>(dialog, "lineEdit_rttm")->setText(table);
        // Four threads may finish the files in any order. The table can still be compared as a
        // whole because only one of the recordings yields lines.
        runOperation(dialog, messages, "copy", folders.src, folders.dst, QString(), 4);
        QCOMPARE(messages.informations.size(), 1);
        QCOMPARE(child<QLabel>(dialog, "label_progress")->text(), QStringLiteral("12/12 100%"));
        // Twelve files from the source and the label table. plain0.wav was there before and is one
        // of the twelve.
        QCOMPARE(files_in(folders.dst).size(), 13);
        const FileProcessTask::Counters counters = dialog.counters();
        // A file that is skipped because its target exists still counts as taken and done, or the
        // run would stop at 11 of 12.
        QCOMPARE(counters.done, 12);
        QCOMPARE(counters.taken, 12);
        QCOMPARE(read_samples(folders.dst + "/plain0.wav"), ramp(7, 9));
        QCOMPARE(read_samples(folders.dst + "/plain5.wav"), ramp(55));
        QCOMPARE(read_samples(folders.dst + "/" + labelled + ".wav"), ramp(12000));
        QCOMPARE(readAll(table),
                 QByteArray("earlier\n"
                            "train\tlabel-3_voice__0-1600-8000-8000-12000_\t0.000\t0.200\tNS\tautomatic\tpus\toriginal\n"
                            "train\tlabel-3_voice__0-1600-8000-8000-12000_\t0.200\t1.000\tS\tautomatic\tpus\toriginal\n"
                            "train\tlabel-3_voice__0-1600-8000-8000-12000_\t1.000\t1.500\tS\tautomatic\tpus\toriginal\n"));

        // Closing is allowed once the run is complete; a late report changes
        // the progress text only.
        emit dialog.progress(QString());
        QCoreApplication::processEvents();
        QCOMPARE(messages.informations.size(), 1);
        QVERIFY(dialog.close());
    }

    void reportsQueuedBehindTheLastCountKeepTheirLabelLines()
    {
        TaskFolders folders;
        QVERIFY(writeWav(folders.src + "/label-1_voice__0-800-1600_.wav", ramp(1600)));
        QVERIFY(writeWav(folders.src + "/label-2_voice__0-400_.wav", ramp(400)));
        const QString table = folders.dst + "/label.tab";
        BatchMessageRecorder messages;
        FileProcess dialog;
        child<QListWidget>(dialog, "listWidget_src_dir")->addItem(folders.src);
        child<QLineEdit>(dialog, "lineEdit_dst_dir")->setText(folders.dst);
        child<QLineEdit>(dialog, "lineEdit_rttm")->setText(table);
        child<QComboBox>(dialog, "comboBox_action")->setCurrentText("copy");
        QTest::mouseClick(child<QPushButton>(dialog, "pushButton_start"), Qt::LeftButton);
        // Both files are counted before the first report reaches the dialog.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QCOMPARE(dialog.counters().done, 2);
        // Neither the close button nor Esc ends the dialog while reports wait.
        dialog.show();
        QCloseEvent close;
        QApplication::sendEvent(&dialog, &close);
        QVERIFY(!close.isAccepted());
        // Called directly, as Esc would do. The counters alone already say that the work is done,
        // so the refusal must rest on the reports still waiting.
        dialog.reject();
        QVERIFY(dialog.isVisible());
        // This wait processes events. The reports arrive now, the label lines are written, and the
        // message follows.
        QTRY_COMPARE_WITH_TIMEOUT(messages.informations.size(), 1, 20000);
        const QByteArray lines = readAll(table);
        // label-1 gives 0.0-0.1 NS and 0.1-0.2 S, label-2 gives 0.0-0.05 NS. If the first report
        // already ended the run because both files were counted, the lines of the second would be
        // lost.
        QCOMPARE(lines.count('\n'), 3);
        QVERIFY(lines.contains("label-1_voice__0-800-1600_\t0.100\t0.200\tS"));
        QVERIFY(lines.contains("label-2_voice__0-400_\t0.000\t0.050\tNS"));
    }

    void stopWithManyFilesCompletesWithTheFilesInWork()
    {
        TaskFolders folders;
        // So many files that the stop normally comes while some are still waiting. How many get
        // done depends on timing, so the checks compare the counters with each other and not with
        // a fixed number.
        for (int i = 0; i < 100; ++i)
            QVERIFY(writeWav(folders.src + QString("/f%1.wav").arg(i), ramp(20)));
        BatchMessageRecorder messages;
        FileProcess dialog;
        child<QListWidget>(dialog, "listWidget_src_dir")->addItem(folders.src);
        child<QLineEdit>(dialog, "lineEdit_dst_dir")->setText(folders.dst);
        child<QSpinBox>(dialog, "spinBox_thread")->setValue(4);
        child<QComboBox>(dialog, "comboBox_action")->setCurrentText("copy");
        QTest::mouseClick(child<QPushButton>(dialog, "pushButton_start"), Qt::LeftButton);
        // Stop once a file is in work, so that at least one report follows.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.counters().taken >= 1, 20000);
        QTest::mouseClick(child<QPushButton>(dialog, "pushButton_stop"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(messages.informations.size(), 1, 20000);
        const FileProcessTask::Counters counters = dialog.counters();
        // Stopping lowers the total to the files already taken. These are finished and not broken
        // off, so done reaches the new total and each of them has its output.
        QCOMPARE(counters.total, counters.taken);
        QCOMPARE(counters.done, counters.total);
        QCOMPARE(files_in(folders.dst).size(), counters.total);
        // Reports that are still queued are handled here and must not add a second completion
        // message.
        QCoreApplication::processEvents();
        QCOMPARE(messages.informations, QStringList{"处理完成"});
    }

    void stopBeforeAnyFileIsTakenLeavesNoReport()
    {
        TaskFolders folders;
        QVERIFY(writeWav(folders.src + "/a.wav", ramp(20)));
        BatchMessageRecorder messages;
        // One pool thread, held busy, so that the dialog's task waits in line.
        QMutex gate;
        gate.lock();
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        // The runnable waits for the mutex that this thread holds and thereby occupies the only
        // pool thread. It refers to the mutex by reference, so the mutex must outlive it.
        QThreadPool::globalInstance()->start(QRunnable::create([&gate] {
            gate.lock();
            gate.unlock();
        }));
        {
            FileProcess dialog;
            dialog.show();
            child<QListWidget>(dialog, "listWidget_src_dir")->addItem(folders.src);
            child<QLineEdit>(dialog, "lineEdit_dst_dir")->setText(folders.dst);
            child<QComboBox>(dialog, "comboBox_action")->setCurrentText("copy");
            QTest::mouseClick(child<QPushButton>(dialog, "pushButton_start"), Qt::LeftButton);
            // The run counts as started although its task has not begun: the start button is off
            // and closing is refused.
            QVERIFY(!child<QPushButton>(dialog, "pushButton_start")->isEnabled());
            QVERIFY(!dialog.close());
            QTest::mouseClick(child<QPushButton>(dialog, "pushButton_stop"), Qt::LeftButton);
            // No file was taken, so the total falls from 1 to 0.
            QCOMPARE(dialog.counters().total, 0);
            // Has to happen before the block ends. The dialog's destructor waits for its task, and
            // that task cannot run until the busy runnable has left the pool thread.
            gate.unlock();
            // The dialog waits for its task before it goes.
        }
        // The runnable must have left the mutex before the mutex is destroyed at the end of the
        // test.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QCoreApplication::processEvents();
        // With no file taken there is no report, and so no completion message either. The task
        // finds an empty queue and writes nothing.
        QVERIFY(messages.informations.isEmpty());
        QVERIFY(files_in(folders.dst).isEmpty());
    }

    void stopAfterEveryFileInWorkWasShownCompletesTheRun()
    {
        TaskFolders folders;
        for (const char *name : {"/a.wav", "/b.wav", "/c.wav"})
            QVERIFY(writeWav(folders.src + name, ramp(20)));
        BatchMessageRecorder messages;
        // One pool thread, held busy, so that the dialog's task waits in line.
        QMutex gate;
        gate.lock();
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start(QRunnable::create([&gate] {
            gate.lock();
            gate.unlock();
        }));
        {
            FileProcess dialog;
            // Opens the gate before the dialog goes, also when a check fails,
            // since the dialog waits for its task.
            struct GateOpener
            {
                QMutex &gate;
                // Locals are destroyed in reverse order, so the opener, declared after the dialog,
                // unlocks the mutex before the dialog's destructor begins to wait.
                ~GateOpener() { gate.unlock(); }
            } opener{gate};
            child<QListWidget>(dialog, "listWidget_src_dir")->addItem(folders.src);
            child<QLineEdit>(dialog, "lineEdit_dst_dir")->setText(folders.dst);
            child<QComboBox>(dialog, "comboBox_action")->setCurrentText("copy");
            QTest::mouseClick(child<QPushButton>(dialog, "pushButton_start"), Qt::LeftButton);
            // A file taken and reported as a task does it, before the task's
            // next take: its report is shown at once on this thread.
            QString name;
            // The real task is still held up, so this call takes the first of the three files
            // without competition.
            dialog.take_file(name);
            QVERIFY(!name.isEmpty());
            dialog.file_finished(name, QString());
            // One of three files is done, so the run is not complete yet.
            QVERIFY(messages.informations.isEmpty());
            // The stop lowers the total from 3 to the one file taken, and that one is already done
            // and shown. No further report will come to end the run, so the stop itself has to
            // give the message and enable the start button.
            QTest::mouseClick(child<QPushButton>(dialog, "pushButton_stop"), Qt::LeftButton);
            QCOMPARE(dialog.counters().total, 1);
            QCOMPARE(messages.informations, QStringList{"处理完成"});
            QVERIFY(child<QPushButton>(dialog, "pushButton_start")->isEnabled());
        }
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QCoreApplication::processEvents();
        // The real task has run by now and found nothing to take, so there is still just one
        // message.
        QCOMPARE(messages.informations, QStringList{"处理完成"});
    }

    void removeRunDeletesDestinationFilesOnly()
    {
        TaskFolders folders;
        QVERIFY(writeWav(folders.src + "/a.wav", ramp(10)));
        QVERIFY(writeWav(folders.src + "/b.wav", ramp(10)));
        QVERIFY(writeWav(folders.dst + "/a.wav", ramp(10)));
        QVERIFY(writeWav(folders.dst + "/c.wav", ramp(10)));
        BatchMessageRecorder messages;
        FileProcess dialog;
        // For each source file the file of the same name in the destination is deleted. a.wav
        // goes, c.wav has no counterpart and stays, and b.wav is missing there without stopping
        // the run.
        runOperation(dialog, messages, "remove", folders.src, folders.dst);
        QCOMPARE(files_in(folders.dst), QStringList{"c.wav"});
        QCOMPARE(files_in(folders.src), (QStringList{"a.wav", "b.wav"}));

        // The source folder as destination: no recording is deleted by its own name.
        runOperation(dialog, messages, "remove", folders.src, folders.src);
        QCOMPARE(files_in(folders.src), (QStringList{"a.wav", "b.wav"}));
    }

    void joinNoiseAndMixRuns()
    {
        TaskFolders folders;
        QVERIFY(writeWav(folders.src + "/label-1_voice__0-8000-16000_x.wav", ramp(16000)));
        QVERIFY(writeWav(folders.back + "/label-2_voice__0-4000-12000_y.wav", ramp(12000, 5)));
        BatchMessageRecorder messages;
        FileProcess dialog;
        // The boundaries of the back file are moved by the 16000 samples of the source: 4000
        // becomes 20000 and 12000 becomes 28000. Its leading 0 would repeat 16000 and is left out.
        // The name keeps the number, type and ending of the source file.
        runOperation(dialog, messages, "join", folders.src, folders.dst, folders.back);
        const QString joined = folders.dst + "/label-1_voice__0-8000-16000-20000-28000_x.wav";
        QCOMPARE(files_in(folders.dst), QStringList{QFileInfo(joined).fileName()});
        std::vector<std::int16_t> expected = ramp(16000);
        const std::vector<std::int16_t> tail = ramp(12000, 5);
        // The samples follow each other without a gap, 16000 and then 12000, which agrees with the
        // last boundary of 28000 in the name.
        expected.insert(expected.end(), tail.begin(), tail.end());
        QCOMPARE(read_samples(joined), expected);

        QTemporaryDir noiseDst;
        runOperation(dialog, messages, "noise", folders.src, noiseDst.path());
        // The whole recording gets the noise type with one piece over its full length of 16000
        // samples.
        QCOMPARE(files_in(noiseDst.path()), QStringList{"label-0_噪音__0-16000_.wav"});

        // A shorter back file: every mix keeps the source's length and name.
        for (const char *operation : {"mix", "mixfull", "mixloop"}) {
            // A new folder for each operation, since all three write the same file name and an
            // earlier output would hide what the present one does.
            QTemporaryDir mixDst;
            runOperation(dialog, messages, operation, folders.src, mixDst.path(), folders.back);
            QCOMPARE(files_in(mixDst.path()), QStringList{"label-1_voice__0-8000-16000_x.wav"});
            const std::vector<std::int16_t> mixed =
                read_samples(mixDst.path() + "/label-1_voice__0-8000-16000_x.wav");
            QCOMPARE(mixed.size(), size_t(16000));
            // The length alone would also fit a plain copy, so the samples must differ from the
            // source.
            QVERIFY(mixed != ramp(16000));
        }
    }

    void laterRunUsesOnlyItsOwnBackFolder()
    {
        TaskFolders folders;
        QTemporaryDir otherBack;
        QVERIFY(writeWav(folders.src + "/label-1_voice__0-8000-16000_x.wav", ramp(16000)));
        QVERIFY(writeWav(folders.back + "/label-2_voice__0-4000-12000_y.wav", ramp(12000, 5)));
        QVERIFY(writeWav(otherBack.path() + "/label-3_voice__0-2000-6000_z.wav", ramp(6000, 7)));
        BatchMessageRecorder messages;
        FileProcess dialog;
        // "mixloop" puts every back file it used into the pool again.
        QTemporaryDir mixDst;
        // The first run only serves to leave used back files behind in the dialog before the
        // second one starts.
        runOperation(dialog, messages, "mixloop", folders.src, mixDst.path(), folders.back);
        runOperation(dialog, messages, "join", folders.src, folders.dst, otherBack.path());
        // The other back file turns 2000 and 6000 into 18000 and 22000. A file left over from the
        // first run would show as 20000-28000 instead.
        QCOMPARE(files_in(folders.dst),
                 QStringList{"label-1_voice__0-8000-16000-18000-22000_x.wav"});
    }

    void formatAndSplitRuns()
    {
        TaskFolders folders;
        // Thirty seconds are 240000 samples, so 480001 are two full parts and a third with a
        // single sample. This checks that a short rest is kept.
        QVERIFY(writeWav(folders.src + "/long.wav", ramp(480001)));
        BatchMessageRecorder messages;
        FileProcess dialog;
        runOperation(dialog, messages, "split30s", folders.src, folders.dst);
        QCOMPARE(files_in(folders.dst), (QStringList{"0-1.wav", "0-2.wav", "0-3.wav"}));
        QCOMPARE(read_samples(folders.dst + "/0-3.wav").size(), size_t(1));

        QTemporaryDir formatDst;
        runOperation(dialog, messages, "format", folders.src, formatDst.path());
        QCOMPARE(files_in(formatDst.path()), QStringList{"long.wav"});

        QTemporaryDir channelDst;
        // The outputs are numbered from 1 in the name, and this recording gives a single one.
        runOperation(dialog, messages, "splitch", folders.src, channelDst.path());
        QCOMPARE(files_in(channelDst.path()), QStringList{"long_1.wav"});
    }

    void vadRunLabelsFilesAndFillsTable()
    {
        TaskFolders folders;
        // The range given is 8000 to 16000 of 24000 samples, which is the second from 1 to 2 in a
        // recording of 3 seconds.
        QVERIFY(writeWav(folders.src + "/speech.wav", toneBursts(24000, {{8000, 16000}})));
        const QString table = folders.dst + "/label.tab";
        BatchMessageRecorder messages;
        FileProcess dialog;
        child<QLineEdit>(dialog, "lineEdit_rttm")->setText(table);
        // An empty destination is accepted for this operation: the label is put into the file's
        // name in the source folder, which afterwards still holds one file.
        runOperation(dialog, messages, "vad", folders.src, QString());
        const QStringList names = files_in(folders.src);
        QCOMPARE(names.size(), 1);
        QVERIFY2(names.first().startsWith("label-"), qPrintable(names.first()));
        const QByteArray lines = readAll(table);
        QVERIFY2(lines.contains("\tS\tautomatic\tpus\toriginal\n"), lines.constData());
        // The table must carry the new name with its label and without the ".wav". The first piece
        // starts at 0.
        QVERIFY(lines.startsWith("train\t" + QFileInfo(names.first()).completeBaseName().toUtf8() + "\t0.000\t"));

        // "vad+sad" without a loaded model still finishes every file.
        TaskFolders second;
        QVERIFY(writeWav(second.src + "/speech.wav", toneBursts(24000, {{8000, 16000}})));
        // The field is emptied so that the second run writes no label table.
        child<QLineEdit>(dialog, "lineEdit_rttm")->clear();
        runOperation(dialog, messages, "vad+sad", second.src, QString());
        // The counters belong to the latest run, so this is the one file of the second folder and
        // not a sum of both runs.
        QCOMPARE(dialog.counters().done, 1);
    }
};

QTEST_MAIN(TestFileProcessDialog)
#include "test_file_process_dialog.moc"
