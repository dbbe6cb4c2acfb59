// The main window: the whole labelling workbench, and the work queue from
// which its auto-label tasks take their files.
//
// The window and every slot run on the GUI thread; only file_finished runs on
// pool threads. The slots are implemented one file per concern:
// main_window.cpp (start-up, teardown, keys), main_window_files.cpp (folder
// list and counts), main_window_load.cpp (loading a row), and
// main_window_playback / _submit / _edits / _autolabel / _switches.cpp.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>

#include "batch/FileProcessTask.h"
#include "ui_main_window.h"

struct VadHandle;
class Play;
class PcmPlot;
class QListWidgetItem;
class QKeyEvent;
class QMouseEvent;

class Zorvel : public QWidget, public FileProcessTask
{
    Q_OBJECT

public:
    explicit Zorvel(QWidget *parent = nullptr);
    ~Zorvel() override;

    // Pool thread: emits auto_label_finish and touches nothing else.
    void file_finished(const QString &old_name, const QString &new_name) override;

    // Sees the window's own events and those of each waveform canvas; never
    // consumes one.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Writes counts into the three count labels.
    void update_counts();
    // The folder's order (FolderListing::lessThan): names with the label
    // prefix first, by their number, then every other name by UTF-16 code
    // units.
    static bool compare_file_names(const QString &a, const QString &b);

    // Shared by the concerns of the window (and read by its views).
    Ui_Zorvel ui;
    VadHandle *vad_handle = nullptr;  // owned; created by the first load
    Play *player = nullptr;           // the current player, a Qt child
    QString current_file;             // folder + "/" + list text of the loaded row
    int current_row = -1;             // list row of the loaded file; -1 none
    QStringList file_names;           // every audio file of the folder, in list order
    QMap<QString, QMap<QString, int>> counts; // "count", "type" and "gender" tallies
    QTimer replay_timer;              // single shot, 0 ms: restarts the player once
    bool type_changed = true;         // last submitted type differed from the one before
    bool renaming_paused = false;     // an auto-label run has list edits disconnected

    // An auto-label run has files in work: submitting is refused.
    bool auto_label_in_progress() const;
    // Replaces the process-wide model by the one in folder (select_sad_model
    // after its folder dialog).
    void load_sad_model(const QString &folder);

signals:
    void auto_label_finish(QString oldfilename, QString newfilename);

public slots:
    void select_dir();
    void dir_refresh();
    void set_current_file(int row);
    void play_file();
    void trim_file();
    void remove_file();
    void dilatation();
    void copy_file();
    void segment_play(bool on);
    void loop_play(bool on);
    void stop_play();
    void select_sad_model();
    void reset();
    void show_vad(bool visible);
    void show_sad(bool visible);
    void rename(QListWidgetItem *item);
    void submit();
    void select_vad_curve(QString name);
    void filter_files();
    void export_label();
    void auto_label(bool on);
    void auto_label_finished(QString oldfilename, QString newfilename);
    void file_process();
    void quick_choice();
    void onCurveClicked(QString curve, int index);
    void onCurveDblClicked(QString curve, int index);
    void sadtest();
    void correct();

protected:
    // Up and Down step the sound type; with Shift they step the VAD mode.
    bool event(QEvent *e) override;

private:
    void hide_for_detector_test();
    QString choose_sound_folder();
    void clear_views();

    // Segment edits (main_window_edits.cpp). The segment of spinBox_segment
    // on the curve of comboBox_label_vad in the window's view.
    bool selected_segment(PcmPlot **plot, std::uint64_t *start, std::uint64_t *end);
    // Plays a copy of the view's samples [start, end) while a dialog asks;
    // returns the count copied.
    std::uint64_t start_preview(PcmPlot *plot, std::uint64_t start, std::uint64_t end);
    void delete_finished_player();
    void reload_current_row();
    // A labelled current name gets times as its boundary list (renaming the file).
    void rename_current_times(const QString &times);
    // New files listed right below the current row, in order.
    void list_new_files(const QStringList &names);
    void split_at_click(QObject *watched, QMouseEvent *event);
    void split_file(std::uint64_t f);
    void quick_submit(QObject *watched, QKeyEvent *event);

    // Connects or disconnects the list's item changes from rename.
    void set_renaming(bool on);
    // A run with every taken file reported: the button and renaming as
    // before it, and the counts shown.
    void end_auto_label_run();
};
