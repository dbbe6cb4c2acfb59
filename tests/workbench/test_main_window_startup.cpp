// Start-up of the main window in its detector-test configuration: the model
// load and its warning, the rows hidden and the switches moved, the folder,
// the title, the keys, and the window's connections.
#include <QtTest>

#include "WorkbenchTestSupport.h"
#include "workbench/AppIdentity.h"
#include "workbench/main_window.h"

namespace {

// Lists object names in layout order. An item without a widget, such as a stretch or a nested
// layout, comes out as "<spacer>", so positions in the list match positions in the row.
QStringList rowWidgets(QLayout *row)
{
    QStringList names;
    for (int i = 0; i < row->count(); ++i)
        names << (row->itemAt(i)->widget() ? row->itemAt(i)->widget()->objectName()
                                           : QStringLiteral("<spacer>"));
    return names;
}

// Asks isHidden() rather than isVisible(): the window has not been shown when this is called, so
// isVisible() would be false for every child, while isHidden() tells which ones were hidden on
// purpose. Spacers are left out.
QStringList shownWidgets(QLayout *row)
{
    QStringList names;
    for (int i = 0; i < row->count(); ++i)
        if (QWidget *widget = row->itemAt(i)->widget())
            if (!widget->isHidden())
                names << widget->objectName();
    return names;
}

// A pool task that holds each file for a moment and notes when it has left
// the queue for good.
class SlowTask : public FileQueueTask
{
public:
    // The counters are borrowed pointers and must outlive the task, so the test that uses them
    // declares both outside the window's scope.
    SlowTask(FileProcessTask *owner, QAtomicInt *handled, QAtomicInt *ended)
        : FileQueueTask(owner), m_handled(handled), m_ended(ended) {}

protected:
    QString handle_file(const QString &, int) override
    {
        // At 20 ms a file, one task needs about a second for 50 files, which leaves time to
        // destroy the window in mid-run.
        QThread::msleep(20);
        // Counted after the sleep, so the number is of files finished, not started. The increment
        // is atomic because a pool thread makes it while the test thread reads.
        m_handled->ref();
        return {};
    }
    void run_ended() override { m_ended->ref(); }

private:
    QAtomicInt *m_handled;
    QAtomicInt *m_ended;
};

} // namespace

class TestMainWindowStartup : public QObject
{
    Q_OBJECT

private slots:
    void identityForQt()
    {
        // These settings are static, so whatever apply() sets stays in force for the tests that
        // follow in this process.
        AppIdentity::apply();
        QCOMPARE(QCoreApplication::organizationName(), QString("Kestuna"));
        QCOMPARE(QCoreApplication::applicationName(), QString("zorvel"));
        QCOMPARE(QCoreApplication::applicationVersion(), QString("1.0.0"));
        QCOMPARE(QCoreApplication::organizationDomain(), QString(AppIdentity::kOrganizationDomain));
        QCOMPARE(QSettings::defaultFormat(), QSettings::IniFormat);
    }

    void withoutModelOrFolder()
    {
        // The folder expected below is the current directory plus "/wav", so the directory has to
        // be switched before the window is built.
        ScratchCurrentDir cwd;
        QVERIFY(cwd.valid());
        // Has to exist before the window, whose constructor raises the warning checked next.
        MessageRecorder boxes;
        Zorvel window;

        QCOMPARE(boxes.warningTexts(), QStringList({"load model failed"}));
        QVERIFY(!boxes.warnings.first().parentVisible); // before the window is shown
        QVERIFY(ui_text(window.ui.lineEdit_sad_model_dir).isEmpty());
        // The model is global to the process. Qt Test runs the slots in declaration order, so
        // withModelFiles() has not loaded it yet.
        QVERIFY(!sad_global_model());

        QCOMPARE(window.objectName(), QString("Zorvel"));
        QCOMPARE(window.size(), QSize(1496, 727));
        QCOMPARE(window.windowTitle(), QString("Fenwarra神经网络VAD测试程序 zorvel.org"));
        QCOMPARE(window.ui.lineEdit_dir->text(), cwd.path() + "/wav");
        QCOMPARE(window.ui.listWidget_files->count(), 0);
        QVERIFY(window.file_names.isEmpty());
        QCOMPARE(window.ui.label_count->text(), QString("总数:0 已标注:0 未标注:0 本次标注:0 \t"));
        QCOMPARE(window.current_row, -1);
        QVERIFY(window.current_file.isEmpty());
        QVERIFY(!window.vad_handle);
        QVERIFY(window.type_changed);
        QVERIFY(window.replay_timer.isSingleShot());
        QCOMPARE(window.replay_timer.interval(), 0);
        QVERIFY(!window.replay_timer.isActive());
        // Showing the window must not repeat the warning from construction, hence the count of one
        // afterwards.
        window.show();
        QCOMPARE(boxes.warnings.size(), 1);
    }

    void detectorTestConfiguration()
    {
        ScratchCurrentDir cwd;
        MessageRecorder boxes;
        Zorvel window;
        Ui_Zorvel &ui = window.ui;

        QCOMPARE(ui.doubleSpinBox_vad_filter->value(), 0.8);
        QCOMPARE(ui.checkBox_show_vad->checkState(), Qt::Checked);
        QCOMPARE(ui.checkBox_show_sad->checkState(), Qt::Checked);
        QCOMPARE(ui.checkBox_show_sad->text(), QString("显示SAD[单纯神经网络VAD算法]"));

        // Only the end of the row is compared: the three moved widgets must stand in this order
        // before the closing spacer. The checks after it make sure that they are gone from other
        // rows.
        const QStringList row = rowWidgets(ui.horizontalLayout);
        QCOMPARE(row.mid(row.size() - 4),
                 QStringList({"checkBox_show_vad", "checkBox_show_sad", "pushButton_recover", "<spacer>"}));
        QVERIFY(!rowWidgets(ui.horizontalLayout_vad).contains("checkBox_show_vad"));
        QVERIFY(!rowWidgets(ui.horizontalLayout_count).contains("checkBox_show_sad"));
        QVERIFY(!rowWidgets(ui.horizontalLayout_lable).contains("pushButton_recover"));

        QVERIFY(shownWidgets(ui.horizontalLayout_count).isEmpty());
        QCOMPARE(shownWidgets(ui.horizontalLayout_vad),
                 QStringList({"label_mode", "spinBox_vad_mode", "label_min_activity_time",
                              "spinBox_vad_min_activity_time", "label_min_silence_time",
                              "spinBox_vad_min_silence_time", "label_threshold", "spinBox_vad_threshold",
                              "label_filter", "doubleSpinBox_vad_filter", "label_vad_filter"}));
        QCOMPARE(shownWidgets(ui.horizontalLayout),
                 QStringList({"checkBox_show_vad", "checkBox_show_sad", "pushButton_recover"}));
        QVERIFY(shownWidgets(ui.horizontalLayout_lable).isEmpty());
        QCOMPARE(shownWidgets(ui.horizontalLayout_select_file),
                 QStringList({"lineEdit_dir", "toolButton_select_dir", "toolButton_dir_refresh",
                              "spinBox_maxsize"}));
        QVERIFY(!ui.listWidget_files->isHidden());
        QVERIFY(!ui.widget_pcm->isHidden());
        QVERIFY(ui.widget_spectrogram->isHidden());
        // Hidden widgets still hold their defaults for the slots that read them.
        QVERIFY(ui.checkBox_autoplay->isChecked());
        QVERIFY(ui.checkBox_progress->isChecked());
    }

    void withModelFiles()
    {
        ScratchCurrentDir cwd;
        // The files have to be in the current directory before the window is built, as the
        // constructor does the loading; the checks below follow without any further call.
        QVERIFY(copyModelFiles(cwd.path()));
        MessageRecorder boxes;
        Zorvel window;
        QVERIFY(sad_global_model());
        QCOMPARE(window.ui.lineEdit_sad_model_dir->text(), cwd.path());
        QVERIFY(boxes.warnings.isEmpty());
    }

    void listsTheWavFolder()
    {
        ScratchCurrentDir cwd;
        const QString wav = cwd.makeWavFolder();
        for (const char *name : {"b.wav", "a.mp3", "label-1_人声__0-8_.wav", "notes.txt"})
            QVERIFY(touchFile(wav + "/" + QString::fromUtf8(name)));
        MessageRecorder boxes;
        Zorvel window;
        // The labelled file comes first although "a.mp3" sorts before it, and notes.txt is
        // dropped. The list widget then holds two rows, one fewer than file_names.
        QCOMPARE(window.file_names, QStringList({"label-1_人声__0-8_.wav", "a.mp3", "b.wav"}));
        QCOMPARE(window.ui.listWidget_files->count(), 2);
        QCOMPARE(window.ui.listWidget_files->currentRow(), -1); // nothing is loaded yet
        QVERIFY(window.ui.widget_pcm->findChildren<QWidget *>().isEmpty());
    }

    void keysStepTypeAndMode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("typeBefore");
        QTest::addColumn<int>("modeBefore");
        QTest::addColumn<int>("typeAfter");
        QTest::addColumn<int>("modeAfter");
        QTest::addColumn<bool>("handled");
        // Here the type goes from 0 to 1 and the mode stays at 1. With Shift, as in "shift down
        // raises it", the mode goes from 1 to 2 and the type stays at 2.
        QTest::newRow("down steps the type") << int(Qt::Key_Down) << false << 0 << 1 << 1 << 1 << true;
        QTest::newRow("up steps back") << int(Qt::Key_Up) << false << 4 << 1 << 3 << 1 << true;
        QTest::newRow("up at the first type") << int(Qt::Key_Up) << false << 0 << 1 << 0 << 1 << false;
        // The steps stop at the ends, 0 and 10 for the type and 0 and 3 for the mode, and do not
        // wrap. A key that changes nothing is expected to be left unaccepted.
        QTest::newRow("down at the last type") << int(Qt::Key_Down) << false << 10 << 1 << 10 << 1 << false;
        QTest::newRow("shift up lowers the mode") << int(Qt::Key_Up) << true << 2 << 1 << 2 << 0 << true;
        QTest::newRow("shift down raises it") << int(Qt::Key_Down) << true << 2 << 1 << 2 << 2 << true;
        QTest::newRow("shift down at mode 3") << int(Qt::Key_Down) << true << 2 << 3 << 2 << 3 << false;
        QTest::newRow("shift up at mode 0") << int(Qt::Key_Up) << true << 2 << 0 << 2 << 0 << false;
        QTest::newRow("other keys pass") << int(Qt::Key_Left) << false << 2 << 1 << 2 << 1 << false;
    }

    void keysStepTypeAndMode()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, typeBefore);
        QFETCH(int, modeBefore);
        ScratchCurrentDir cwd;
        MessageRecorder boxes;
        Zorvel window;
        window.ui.comboBox_label_type->setCurrentIndex(typeBefore);
        window.ui.spinBox_vad_mode->setValue(modeBefore);

        // A new event starts out accepted, so an unaccepted result below means that a handler
        // called ignore() on it.
        QKeyEvent press(QEvent::KeyPress, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // sendEvent() delivers at once and needs neither focus nor a shown window, so the results
        // can be read on the next line.
        QCoreApplication::sendEvent(&window, &press);
        QTEST(window.ui.comboBox_label_type->currentIndex(), "typeAfter");
        QTEST(window.ui.spinBox_vad_mode->value(), "modeAfter");
        // A key passed on reaches QWidget::keyPressEvent, which ignores it.
        QTEST(press.isAccepted(), "handled");
    }

    void queueSubObjectAndConnections()
    {
        ScratchCurrentDir cwd;
        MessageRecorder boxes;
        Zorvel window;
        // FileProcessTask is a base that does not start at the window's own address, so a cast to
        // it shifts the pointer. qt_metacast() has to return the shifted pointer; the last of
        // these three checks shows that the two addresses differ.
        QCOMPARE(window.qt_metacast("FileProcessTask"),
                 static_cast<void *>(static_cast<FileProcessTask *>(&window)));
        QCOMPARE(window.qt_metacast("Zorvel"), static_cast<void *>(&window));
        QVERIFY(static_cast<void *>(static_cast<FileProcessTask *>(&window)) != static_cast<void *>(&window));

        // Signal and slots in their table order.
        const QMetaObject *meta = window.metaObject();
        // Qt reaches methods by index, and the index follows declaration order with signals placed
        // before slots, so adding or moving a slot in the class changes this table.
        const QStringList table = {
            "auto_label_finish(QString,QString)", "select_dir()", "dir_refresh()", "set_current_file(int)",
            "play_file()", "trim_file()", "remove_file()", "dilatation()", "copy_file()",
            "segment_play(bool)", "loop_play(bool)", "stop_play()", "select_sad_model()", "reset()",
            "show_vad(bool)", "show_sad(bool)", "rename(QListWidgetItem*)", "submit()",
            "select_vad_curve(QString)", "filter_files()", "export_label()", "auto_label(bool)",
            "auto_label_finished(QString,QString)", "file_process()", "quick_choice()",
            "onCurveClicked(QString,int)", "onCurveDblClicked(QString,int)", "sadtest()", "correct()"};
        // methodOffset() skips inherited methods. Equal counts make sure that the loop covers the
        // window's own methods in full and none beyond them.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), table.size());
        for (int i = 0; i < table.size(); ++i)
            QCOMPARE(QString::fromLatin1(meta->method(meta->methodOffset() + i).methodSignature()), table[i]);

        // disconnect() is true only for a connection that exists.
        QVERIFY(QObject::disconnect(&window, &Zorvel::auto_label_finish, &window, &Zorvel::auto_label_finished));
        const Ui_Zorvel &ui = window.ui;
        // The loop below undoes these connections one by one, so the window is of no further use
        // and this has to come last in the test. Seven quick-choice buttons share one slot.
        const struct { QObject *sender; const char *signal; const char *slot; } form[] = {
            {ui.toolButton_select_sad_model_dir, SIGNAL(clicked()), SLOT(select_sad_model())},
            {ui.toolButton_submit, SIGNAL(clicked()), SLOT(submit())},
            {ui.toolButton_select_dir, SIGNAL(clicked()), SLOT(select_dir())},
            {ui.listWidget_files, SIGNAL(currentRowChanged(int)), SLOT(set_current_file(int))},
            {ui.checkBox_show_vad, SIGNAL(clicked(bool)), SLOT(show_vad(bool))},
            {ui.listWidget_files, SIGNAL(itemChanged(QListWidgetItem*)), SLOT(rename(QListWidgetItem*))},
            {ui.checkBox_show_sad, SIGNAL(clicked(bool)), SLOT(show_sad(bool))},
            {ui.comboBox_label_vad, SIGNAL(currentTextChanged(QString)), SLOT(select_vad_curve(QString))},
            {ui.toolButton_dir_refresh, SIGNAL(clicked()), SLOT(dir_refresh())},
            {ui.toolButton_filter_files, SIGNAL(clicked()), SLOT(filter_files())},
            {ui.toolButton_play, SIGNAL(clicked()), SLOT(play_file())},
            {ui.checkBox_loopplay, SIGNAL(clicked(bool)), SLOT(loop_play(bool))},
            {ui.toolButton_export_label, SIGNAL(clicked()), SLOT(export_label())},
            {ui.checkBox_segmentplay, SIGNAL(clicked(bool)), SLOT(segment_play(bool))},
            {ui.toolButton_file_process, SIGNAL(clicked()), SLOT(file_process())},
            {ui.pushButton_quick_choose_voice, SIGNAL(clicked()), SLOT(quick_choice())},
            {ui.pushButton_quick_choose_noise, SIGNAL(clicked()), SLOT(quick_choice())},
            {ui.toolButton_auto_label, SIGNAL(clicked(bool)), SLOT(auto_label(bool))},
            {ui.toolButton_sadtest, SIGNAL(clicked()), SLOT(sadtest())},
            {ui.toolButton_trim, SIGNAL(clicked()), SLOT(trim_file())},
            {ui.toolButton_correct, SIGNAL(clicked()), SLOT(correct())},
            {ui.toolButton_remove, SIGNAL(clicked()), SLOT(remove_file())},
            {ui.pushButton_recover, SIGNAL(clicked()), SLOT(reset())},
            {ui.pushButton_quick_choose_invalid, SIGNAL(clicked()), SLOT(quick_choice())},
            {ui.pushButton_quick_choose_multivoice, SIGNAL(clicked()), SLOT(quick_choice())},
            {ui.pushButton_quick_choose_verify, SIGNAL(clicked()), SLOT(quick_choice())},
            {ui.toolButton_quick_choose_approach_noise, SIGNAL(clicked()), SLOT(quick_choice())},
            {ui.toolButton_quick_choose_approach_voice, SIGNAL(clicked()), SLOT(quick_choice())},
            {ui.toolButton_dilatation, SIGNAL(clicked()), SLOT(dilatation())},
            {ui.toolButton_copy, SIGNAL(clicked()), SLOT(copy_file())}};
        for (const auto &row : form)
            QVERIFY2(QObject::disconnect(row.sender, row.signal, &window, row.slot), row.slot);
    }

    // A pool thread's report becomes the window's signal and nothing else.
    void reportFromWorkerThread()
    {
        ScratchCurrentDir cwd;
        MessageRecorder boxes;
        Zorvel window;
        // QSignalSpy records directly in the emitting thread, so the entry is there once the
        // worker has been joined, without an event loop.
        QSignalSpy reports(&window, &Zorvel::auto_label_finish);
        QThread *worker = QThread::create([&window] { window.file_finished("a.wav", "label-1_x__0-8_.wav"); });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        // No event loop runs between the report and the counter check, so a slot queued to the
        // test thread has not been called by then.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().at(1).toString(), QString("label-1_x__0-8_.wav"));
        // The base counter is the slot's to move, not the callback's.
        QCOMPARE(window.counters().done, 0);
    }

    // Closing the window while a run works: the files already handed out
    // are finished, the rest are dropped, and no task outlives the window.
    void teardownWaitsForRunningTasks()
    {
        ScratchCurrentDir cwd;
        MessageRecorder boxes;
        // Declared outside the inner scope so that the task can still write to them while the
        // window is being destroyed, and the test can read them afterwards.
        QAtomicInt handled;
        QAtomicInt ended;
        {
            Zorvel window;
            window.reset_queue();
            for (int i = 0; i < 50; ++i)
                window.add_file(QString("f%1.wav").arg(i));
            QThreadPool::globalInstance()->start(new SlowTask(&window, &handled, &ended));
            // Waits for the first finished file so that the window is destroyed while the task is
            // in the middle of the queue, not before it began.
            QTRY_VERIFY(handled.loadAcquire() >= 1);
        }
        // The closing brace above ran the window's destructor. A count of 1 right after it shows
        // that the destructor did not return before the task had ended.
        QCOMPARE(ended.loadAcquire(), 1);
        QVERIFY(handled.loadAcquire() < 50);
    }

private:
    static QString ui_text(const QLineEdit *edit) { return edit->text(); }
};

QTEST_MAIN(TestMainWindowStartup)
#include "test_main_window_startup.moc"
