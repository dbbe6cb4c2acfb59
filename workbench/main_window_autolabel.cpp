// Auto-labelling runs from the window, and the batch and export dialogs.
#include "workbench/main_window.h"

#include <QThreadPool>

#include "batch/FileProcess.h"
#include "batch/FormatVadWorldTask.h"
#include "batch/exportdlg.h"
#include "engine/sad_engine.h"
#include "workbench/MessageBoxes.h"
#include "workbench/SubmitName.h"

// Renaming is switched off during a run because a report changes item texts, and each change would
// otherwise call rename for a file that has already been moved.
void Zorvel::set_renaming(bool on)
{
    // The form connects by signature text; a reconnection is made here by
    // member-function pointer. Disconnecting takes each kind apart.
    QListWidget *list = ui.listWidget_files;
    if (on) {
        // UniqueConnection keeps a repeated call from connecting this pointer form twice, which
        // would run rename twice for one edit.
        connect(list, &QListWidget::itemChanged, this, &Zorvel::rename, Qt::UniqueConnection);
        return;
    }
    disconnect(list, SIGNAL(itemChanged(QListWidgetItem *)), this, SLOT(rename(QListWidgetItem *)));
    disconnect(list, &QListWidget::itemChanged, this, &Zorvel::rename);
}

void Zorvel::export_label()
{
    QStringList types;
    for (int i = 0; i < ui.comboBox_label_type->count(); ++i)
        types << ui.comboBox_label_type->itemText(i);
    exportdlg dialog(ui.lineEdit_dir->text(), types);
    dialog.exec();
}

void Zorvel::auto_label(bool on)
{
    QToolButton *button = ui.toolButton_auto_label;
    const int threads = ui.spinBox_thread->value();
    if (threads <= 0) {
        ui.spinBox_thread->setFocus();
        button->setChecked(false);
        return;
    }
    if (!on) {
        // Files already handed out are finished and reported.
        cancel_pending();
        // The button stays disabled while the files in work finish, so no new run can be started
        // from it; end_auto_label_run enables it again.
        button->setEnabled(false);
        // With none in work no report will come to end the run.
        if (is_finished())
            end_auto_label_run();
        return;
    }
    if (renaming_paused) {
        // A run unchecked by a zero thread count still has files in work:
        // the button shows it again instead of starting a second run.
        button->setChecked(true);
        return;
    }
    if (!MessageBoxes::question(this, QString(), QStringLiteral("是否需要 启动 标注?"))) {
        button->setChecked(false);
        return;
    }

    // The queue is rebuilt from the rows now in the list, not from file_names.
    reset_queue();
    const QString folder = ui.lineEdit_dir->text();
    for (int row = 0; row < ui.listWidget_files->count(); ++row)
        add_file(folder + QLatin1Char('/') + ui.listWidget_files->item(row)->text());
    set_dst(QString());
    // An empty list counts as finished at once. This has to be tested before renaming is paused,
    // because without files no report would come to restore it.
    if (is_finished()) {
        button->setChecked(false);
        return;
    }

    // Done before the first task starts, so that no report can meet a connected rename.
    set_renaming(false);
    renaming_paused = true;
    QThreadPool *pool = QThreadPool::globalInstance();
    // This is the application's global pool, so the limit also holds for other work started there.
    pool->setMaxThreadCount(threads);
    // 0 means no correction; otherwise the flag is the combo box index plus one, so its second
    // entry gives 2.
    const int correctFlags =
        ui.checkBox_auto_correct->isChecked() ? ui.comboBox_correct_mode->currentIndex() + 1 : 0;
    // One task per thread, each with a detector handle of its own, while all of them share this
    // window as their file queue. With 4 threads, 4 handles and 4 tasks are made, however many
    // files are queued.
    for (int i = 0; i < threads; ++i) {
        VadHandle *handle = vad_create(8000, 10, 0, ui.spinBox_vad_mode->value(),
                                       ui.spinBox_vad_min_activity_time->value(),
                                       ui.spinBox_vad_min_silence_time->value(),
                                       ui.spinBox_vad_threshold->value(),
                                       ui.doubleSpinBox_vad_filter->value());
        auto *task = new FormatVadWorldTask(
            this, handle, ui.comboBox_label_mode->currentIndex(), ui.lineEdit_pend_title->text(),
            ui.lineEdit_diff_threshold->text().toInt(nullptr, 10), ui.spinBox_mode_correct->value(),
            correctFlags, static_cast<int>(ui.checkBox_sad_correct->checkState()));
        task->setAutoDelete(true);
        pool->start(task, 0);
    }
}

// Runs on the GUI thread: file_finished emits from a pool thread, and the automatic connection
// queues the call to the window's thread. It can therefore change the list and the counts without
// a lock.
void Zorvel::auto_label_finished(QString oldfilename, QString newfilename)
{
    // The base class records the report first, since the progress text and is_finished below
    // depend on it.
    FileProcessTask::file_finished(oldfilename, newfilename);

    // A report with an empty name changes no row or tally, but it still counts towards the
    // progress and can end the run.
    if (!oldfilename.isEmpty() && !newfilename.isEmpty()) {
        const QString oldBase = SubmitName::reportedBase(oldfilename);
        const QString newBase = SubmitName::reportedBase(newfilename);
        SubmitName::countRename(counts, oldBase, newBase);

        QListWidget *list = ui.listWidget_files;
        QStringList rows;
        for (int row = 0; row < list->count(); ++row)
            rows << list->item(row)->text();
        // With 3 files taken, the search starts at row 3 and goes up to row 0.
        const int row = SubmitName::findRowDownwards(rows, counters().taken, oldBase);
        if (row >= 0) {
            // Renaming is disconnected: the worker has already moved the file.
            list->item(row)->setText(newBase);
            // The row number can't serve as an index here, because a filtered list may show fewer
            // names than file_names holds.
            const int entry = file_names.indexOf(oldBase);
            if (entry >= 0)
                file_names[entry] = newBase;
            // The loaded file keeps a path that exists.
            if (row == current_row && current_file == oldfilename)
                current_file = ui.lineEdit_dir->text() + QLatin1Char('/') + newBase;
        } else {
            MessageBoxes::warning(this, QStringLiteral("rename failed"));
        }
    }

    QToolButton *button = ui.toolButton_auto_label;
    button->setText(QStringLiteral("自动标注[") + progress_text() + QLatin1Char(']'));
    // A run may end with the button checked (it ran through), disabled (it was stopped) or
    // unchecked with renaming still paused; a late report after the end matches none of these.
    if (is_finished() && (button->isChecked() || !button->isEnabled() || renaming_paused))
        end_auto_label_run();
}

// Reconnects rename only after the last report has set its row's text, so that this text is not
// taken for a user's edit.
void Zorvel::end_auto_label_run()
{
    ui.toolButton_auto_label->setChecked(false);
    ui.toolButton_auto_label->setEnabled(true);
    set_renaming(true);
    renaming_paused = false;
    update_counts();
}

void Zorvel::file_process()
{
    FileProcess dialog(this);
    dialog.exec();
}
