/*
 * Runs a folder operation from the GUI thread: start() waits out the previous run, fills the queue
 * inherited from FileProcessTask by scanning folders, then puts one task per configured thread on
 * the global pool. The tasks report through file_finished() on pool threads, and the progress
 * signal carries each report back to update_progress() on the GUI thread, where the label lines
 * are written. A run ends when the reports shown reach the queue's total; that count, not the
 * queue's own done, decides when the table closes and start is enabled again.
 */
#include "batch/FileProcess.h"

#include "batch/BatchMessages.h"
#include "batch/CopyFileTask.h"
#include "batch/CorpusTaskFactory.h"
#include "batch/FileSplitTask.h"
#include "batch/FormatBackWorldTask.h"
#include "batch/FormatFileTask.h"
#include "batch/FormatMixTask.h"
#include "batch/FormatNoiseWorldTask.h"
#include "batch/FormatSplitTask.h"
#include "batch/FormatVadWorldTask.h"
#include "batch/LabelFileName.h"
#include "batch/RemoveFileTask.h"
#include "engine/sad_engine.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QThreadPool>

namespace {

// 30 seconds at 8000 Hz.
constexpr u64 kSplitChunkSamples = 240000;

// Text after the last dot: "a.b.wav" gives "wav", while "README" and "a." both give an empty
// suffix.
QString suffix_of(const QString &file_name)
{
    const int dot = file_name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file_name.mid(dot + 1);
}

// A folder chooser that starts at the field's folder; a chosen folder
// replaces the field's text, a cancelled one changes nothing.
void choose_folder(QWidget *parent, const QString &caption, QLineEdit *field)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, caption, field->text(),
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        field->setText(folder);
}

} // namespace

FileProcess::FileProcess(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // The signal is emitted on a pool thread and the dialog lives on the GUI thread, so the
    // automatic connection queues the call; a direct one would touch widgets from the pool.
    connect(this, &FileProcess::progress, this, &FileProcess::update_progress, Qt::AutoConnection);
}

FileProcess::~FileProcess()
{
    // Each task touches the queue once more after its last report.
    wait_for_tasks();
}

void FileProcess::file_finished(const QString &old_name, const QString &new_name)
{
    // Counted before the signal goes out, so done already includes this file when its report is
    // shown; the base has released the mutex by then, so no lock is held during the emit.
    FileProcessTask::file_finished(old_name, new_name);
    emit progress(new_name);
}

void FileProcess::add_src()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("select src"), QString(),
                                          QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    for (int row = 0; row < ui.listWidget_src_dir->count(); ++row) {
        if (ui.listWidget_src_dir->item(row)->text().compare(folder, Qt::CaseInsensitive) == 0)
            return;
    }
    ui.listWidget_src_dir->addItem(folder);
}

void FileProcess::del_src()
{
    const int row = ui.listWidget_src_dir->currentRow();
    if (row < 0)
        return;
    delete ui.listWidget_src_dir->takeItem(row);
}

void FileProcess::select_dst()
{
    choose_folder(this, QStringLiteral("select wav dst"), ui.lineEdit_dst_dir);
}

void FileProcess::select_back()
{
    choose_folder(this, QStringLiteral("select wav back"), ui.lineEdit_back_dir);
}

void FileProcess::select_rttm()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QString(), QStringLiteral("label.tab"),
                                     QStringLiteral("*.tab"), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        ui.lineEdit_rttm->setText(path);
}

void FileProcess::start()
{
    // Waits for the tasks of the previous run before emptying the queue.
    reset_queue();
    m_reports_shown = 0;
    // Both setters write without the lock and reset_queue() clears both fields, so they belong
    // after it and before any task starts.
    set_dst(ui.lineEdit_dst_dir->text());
    set_back(ui.lineEdit_back_dir->text());

    if (ui.listWidget_src_dir->count() == 0) {
        BatchMessages::warning(this, QStringLiteral("请选择源文件夹！"));
        return;
    }

    // A start that returned early, for instance because no file matched, can leave its table open;
    // it is closed here before another is opened.
    delete rttm_file;
    rttm_file = nullptr;
    const QString table = ui.lineEdit_rttm->text();
    if (!table.isEmpty()) {
        rttm_file = new QFile(table, this);
        if (!rttm_file->open(QIODevice::Append)) {
            BatchMessages::warning(this, QStringLiteral("打开%1失败").arg(table));
            return;
        }
    }

    action = ui.comboBox_action->currentText();
    // "wav|pcm" gives two suffixes; an empty field gives one empty suffix, which matches files
    // without one.
    const QStringList suffixes = ui.lineEdit_fileformat->text().split(QLatin1Char('|'));

    if (action == QLatin1String("join") || action.contains(QLatin1String("mix"))) {
        if (ui.lineEdit_back_dir->text().isEmpty()) {
            ui.lineEdit_back_dir->setFocus();
            return;
        }
        if (ui.lineEdit_dst_dir->text().isEmpty()) {
            ui.lineEdit_dst_dir->setFocus();
            return;
        }
        // Leftovers of an earlier run may come from another back folder
        // (and "mixloop" returns every file it used): this run takes its
        // back files from the folder chosen now.
        clear_back_files();
        collect_back_files(ui.lineEdit_back_dir->text(), suffixes);
        // Taken only after the scan, because add_back_file() locks the same non-recursive mutex
        // and would deadlock; the lock ends with this block, before the source files are queued.
        QMutexLocker lock(&mutex);
        if (back_files.isEmpty())
            return;
    }
    if (action == QLatin1String("noise") && ui.lineEdit_dst_dir->text().isEmpty()) {
        BatchMessages::warning(this, QStringLiteral("请设置目标地址！"));
        return;
    }

    for (int row = 0; row < ui.listWidget_src_dir->count(); ++row)
        collect_src_files(ui.listWidget_src_dir->item(row)->text(), suffixes);

    ui.label_progress->setText(QString());
    // With nothing queued, total and done are both 0; no task would send a report, so start must
    // not be disabled.
    if (is_finished())
        return;

    const int threads = ui.spinBox_thread->value();
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    for (int i = 0; i < threads; ++i) {
        QRunnable *task = create_task(action);
        if (!task)
            continue;
        // Must be disabled before a report is handled: complete_if_all_shown() takes an enabled
        // start button to mean that no run is open. Reports of fast tasks wait in the event queue
        // until this slot returns.
        ui.pushButton_start->setEnabled(false);
        QThreadPool::globalInstance()->start(task, 0);
    }
}

QRunnable *FileProcess::create_task(const QString &operation)
{
    FileProcessTask *owner = this;
    if (operation.isEmpty())
        return nullptr;
    // A substring test, so "vad" and "vad+sad" both come here, the second with VadSad. The handle
    // is made per task object, so parallel tasks do not share one.
    if (operation.contains(QLatin1String("vad"))) {
        VadHandle *handle = vad_create(8000, 10, 0, ui.spinBox_vad_mode->value(),
                                       ui.spinBox_vad_min_activity_time->value(),
                                       ui.spinBox_vad_min_silence_time->value(),
                                       ui.spinBox_vad_threshold->value(),
                                       ui.doubleSpinBox_vad_filter->value());
        const AutoLabelMode mode = operation.contains(QLatin1String("sad")) ? AutoLabelMode::VadSad
                                                                            : AutoLabelMode::Vad;
        return new FormatVadWorldTask(owner, handle, int(mode), QString(), 0, 0, 0, 0);
    }
    if (operation == QLatin1String("noise"))
        return new FormatNoiseWorldTask(owner);
    if (operation == QLatin1String("join"))
        return new FormatBackWorldTask(owner);
    if (operation == QLatin1String("remove"))
        return new RemoveFileTask(owner);
    if (operation == QLatin1String("mix"))
        return new FormatMixTask(owner, 0);
    if (operation == QLatin1String("mixfull"))
        return new FormatMixTask(owner, 1);
    if (operation == QLatin1String("mixloop"))
        return new FormatMixTask(owner, 2);
    if (operation == QLatin1String("copy"))
        return new CopyFileTask(owner);
    if (operation == QLatin1String("format"))
        return new FormatFileTask(owner);
    if (operation == QLatin1String("splitch"))
        return new FormatSplitTask(owner);
    if (operation == QLatin1String("split30s"))
        return new FileSplitTask(owner, kSplitChunkSamples);
    // The corpus conversions and the label-table extraction; null for any
    // other text.
    return create_corpus_task(operation, this);
}

void FileProcess::stop()
{
    drop_pending();
    // Every file in work may already have been shown, between a task's
    // report and its next take: no report would follow to end the run.
    if (counters().total > 0)
        complete_if_all_shown();
}

void FileProcess::update_progress(QString filename)
{
    // The text counts files handed out, not finished: with 10 files, 3 taken and 1 reported it
    // reads "10/3 30%".
    ui.label_progress->setText(progress_text());
    if (rttm_file)
        append_label_lines(filename);

    // Counted after the label lines are written, since completing the run deletes rttm_file.
    m_reports_shown += 1;
    complete_if_all_shown();
}

void FileProcess::complete_if_all_shown()
{
    // With 3 files and 2 reports shown the run goes on. The button test lets a run complete once
    // only, though both stop() and the last report can lead here.
    if (m_reports_shown < counters().total || ui.pushButton_start->isEnabled())
        return;
    // Deleting the QFile closes it and flushes buffered lines; the null pointer keeps
    // update_progress() from writing to it.
    delete rttm_file;
    rttm_file = nullptr;
    ui.pushButton_start->setEnabled(true);
    BatchMessages::information(this, QStringLiteral("处理完成"));
}

void FileProcess::append_label_lines(const QString &filename)
{
    const QString name = LabelTabLine::recording_name(filename);
    // An empty report, or a name without label fields, ends here, before at() asks for a field
    // that it would not have.
    if (!LabelFileName::is_labelled_text(name))
        return;
    const QVector<double> x =
        BoundaryList::parse(LabelFileName::split_fields(name).at(LabelFileName::Times));
    // Zero-length pairs write nothing but keep their place, so speech and
    // non-speech stay where they are.
    for (const QString &line :
         LabelTabLine::lines_from_boundaries(name, x, LabelTabLine::SkipZeroLength))
        rttm_file->write(line.toUtf8());
}

bool FileProcess::all_reports_shown()
{
    // done can reach total while reports still wait for the GUI thread;
    // their label lines are written when they are shown.
    return is_finished() && m_reports_shown >= counters().total;
}

void FileProcess::closeEvent(QCloseEvent *event)
{
    if (!all_reports_shown()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FileProcess::reject()
{
    // Esc reaches the dialog through reject() without a close event, so the check in closeEvent()
    // alone would not hold it open.
    if (all_reports_shown())
        QDialog::reject();
}

void FileProcess::collect_src_files(const QString &folder, const QStringList &suffixes)
{
    QSet<QString> visited;
    scan(folder, suffixes, SourceFiles, &visited);
}

void FileProcess::collect_back_files(const QString &folder, const QStringList &suffixes)
{
    QSet<QString> visited;
    scan(folder, suffixes, BackFiles, &visited);
}

void FileProcess::scan(const QString &folder, const QStringList &suffixes, ScanTarget target,
                       QSet<QString> *visited)
{
    // A link back into the tree would otherwise be followed without end.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath() resolves links and is empty for a folder that does not exist, so a
    // missing source folder is passed over silently.
    if (canonical.isEmpty() || visited->contains(canonical))
        return;
    visited->insert(canonical);

    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                                   QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            scan(entry.absoluteFilePath(), suffixes, target, visited);
            continue;
        }
        // Case matters: with "wav" given, "a.WAV" is skipped.
        if (!suffixes.contains(suffix_of(entry.fileName()), Qt::CaseSensitive))
            continue;
        if (target == SourceFiles)
            add_file(entry.absoluteFilePath());
        else
            add_back_file(entry.absoluteFilePath());
    }
}
