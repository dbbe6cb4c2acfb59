// The batch dialog: runs one folder operation at a time over every matching
// file of its source folder trees on the application-wide thread pool, shows
// the progress, appends label-table lines for the labelled files a run
// reports, and refuses to close while files of a run are unfinished.
#pragma once

#include "batch/FileProcessTask.h"

#include "ui_file_process.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <QStringList>

class QCloseEvent;
class QFile;
class QRunnable;

class FileProcess : public QDialog, public FileProcessTask
{
    Q_OBJECT

public:
    // GUI thread.
    explicit FileProcess(QWidget *parent = nullptr);
    // GUI thread. Waits until every task this dialog started has returned.
    ~FileProcess() override;

    // Pool thread, once per file of a run: counts it and emits progress.
    void file_finished(const QString &old_name, const QString &new_name) override;

    // GUI thread. Queue every file under folder, depth first in the file
    // system's order, whose suffix (after its last '.', empty without one)
    // is one of suffixes exactly; a folder reached twice through links is
    // scanned once.
    void collect_src_files(const QString &folder, const QStringList &suffixes);
    // GUI thread. The same scan into the back pool.
    void collect_back_files(const QString &folder, const QStringList &suffixes);

    // GUI thread. Esc closes the dialog only when no file of a run is unfinished.
    void reject() override;

signals:
    // Emitted on a pool thread with the new name of each finished file.
    void progress(QString filename);

public slots:
    void add_src();
    void del_src();
    void select_dst();
    void select_back();
    void start();
    void stop();
    void update_progress(QString filename);
    void select_rttm();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum ScanTarget { SourceFiles, BackFiles };
    void scan(const QString &folder, const QStringList &suffixes, ScanTarget target,
              QSet<QString> *visited);
    // The task object of the operation text for one thread; null for none.
    QRunnable *create_task(const QString &operation);
    void append_label_lines(const QString &filename);
    // The run is complete once every report of it has been shown: the label
    // table is closed, start is enabled again and "处理完成" is shown.
    void complete_if_all_shown();
    // GUI thread. Every file of the run is done and its report shown: the
    // dialog may close.
    bool all_reports_shown();

    Ui_FileProcess ui;
    QString action;            // the operation text of the last start
    QFile *rttm_file = nullptr; // the run's label table, a child of the dialog
    // Reports of the current run that reached update_progress. The run is
    // complete when every file has been shown here, not merely counted on a
    // pool thread: reports still queued behind the one that saw the last
    // count would otherwise lose their label lines.
    int m_reports_shown = 0;
};
