// Segment edits of the loaded file: trim, expand, copy and delete, the split
// at a click on the waveform and the quick submit of the window's filter.
// Every edit re-reads the whole file from disk; a rewrite goes through a
// temporary file and a new file never replaces another.
#include "workbench/main_window.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>
#include <new>

#include "batch/LabelFileName.h"
#include "workbench/EditFiles.h"
#include "workbench/InputDialogs.h"
#include "workbench/MessageBoxes.h"
#include "workbench/PcmPlot.h"
#include "workbench/Play.h"
#include "workbench/SegmentEdits.h"

namespace {

const QString kTitleHint = QStringLiteral("提示");

QString writeFailed(const QStringList &names)
{
    return names.join(QStringLiteral(", ")) + QStringLiteral(" write failed");
}

} // namespace

// Returns false when there is no plot or when the plot has no such segment on the chosen curve;
// start and end may be used only after true.
bool Zorvel::selected_segment(PcmPlot **plot, u64 *start, u64 *end)
{
    *plot = findChild<PcmPlot *>();
    return *plot
        && (*plot)->segmentRange(ui.comboBox_label_vad->currentText(), ui.spinBox_segment->value(),
                                 start, end);
}

// The plot hands out a malloc'ed buffer that belongs to this method. It is freed as soon as the
// player has been built, before playing starts, so the player must not depend on it. A return of 0
// means that nothing was copied and no player exists.
u64 Zorvel::start_preview(PcmPlot *plot, u64 start, u64 end)
{
    std::int16_t *samples = nullptr;
    const u64 n = plot->getPcm(&samples, start, end, true);
    if (n == 0)
        return 0;
    auto *preview = new Play(samples, static_cast<int>(n), this);
    std::free(samples);
    connect(preview, &Play::play, plot, &PcmPlot::play);
    connect(preview, &Play::finish, plot, &PcmPlot::stopPlay);
    connect(preview, &Play::finish, this, &Zorvel::delete_finished_player);
    preview->start();
    return n;
}

void Zorvel::delete_finished_player()
{
    // deleteLater is needed because the player is still inside its own finish signal; deleting it
    // here would destroy the sender during the call.
    if (auto *finished = qobject_cast<Play *>(sender()))
        finished->deleteLater();
}

// Looks up the current row when it runs, not when it was scheduled.
void Zorvel::reload_current_row()
{
    set_current_file(ui.listWidget_files->currentRow());
}

// Setting the text fires the list's itemChanged, and the connected rename slot then moves the
// file; names without a label are left alone.
void Zorvel::rename_current_times(const QString &times)
{
    QListWidgetItem *item = ui.listWidget_files->currentItem();
    if (item && SegmentEdits::isLabelled(item->text()))
        item->setText(SegmentEdits::withTimes(item->text(), times));
}

void Zorvel::list_new_files(const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i) {
        // With current_row 4, two names go to rows 5 and 6. Without a loaded row (-1) they start
        // at row 0.
        const int at = current_row + 1 + i;
        // The index is clamped because the list position may lie outside file_names, where an
        // insert is not allowed.
        file_names.insert(qBound(0, at, file_names.size()), names[i]);
        // Editable like every listed row; the flags are set before the row
        // joins the list, so that no change of an item is reported.
        auto *row = new QListWidgetItem(names[i]);
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        ui.listWidget_files->insertItem(at, row);
    }
}

// The segment is played while the question is open, and the file is read from disk only after the
// user agrees. The cut is written before the name is touched, so a failed write leaves the old
// boundaries with the old signal.
void Zorvel::trim_file()
{
    PcmPlot *plot = nullptr;
    u64 s = 0, e = 0;
    if (!selected_segment(&plot, &s, &e) || start_preview(plot, s, e) == 0)
        return;
    if (!MessageBoxes::question(this, kTitleHint, QStringLiteral("是否移除当前选择的音频？")))
        return;

    EditFiles::Audio audio;
    if (!EditFiles::load(current_file, &audio))
        return;
    // The name follows the signal only when the trimmed signal is on disk.
    if (audio.count >= e) {
        // Reached only when the file on disk still covers the whole segment; a shorter one is left
        // as it is and just reloaded.
        const std::vector<std::int16_t> trimmed =
            SegmentEdits::withoutRange(audio.samples.get(), audio.count, s, e);
        if (EditFiles::rewrite(current_file, trimmed.data(), trimmed.size())) {
            const QListWidgetItem *item = ui.listWidget_files->currentItem();
            if (item && SegmentEdits::isLabelled(item->text()))
                rename_current_times(SegmentEdits::trimTimes(
                    SegmentEdits::nameFields(item->text())[LabelFileName::Times], s, e));
        } else {
            MessageBoxes::warning(this, writeFailed({current_file}));
        }
    }
    // Reloads after a failed write too, so the view shows what is really on disk.
    set_current_file(ui.listWidget_files->currentRow());
}

// Makes the selected segment longer by repetition. The new length is checked and the whole signal
// built in memory before the file is touched, so each early return leaves the recording unchanged.
void Zorvel::dilatation()
{
    PcmPlot *plot = nullptr;
    u64 s = 0, e = 0;
    if (!selected_segment(&plot, &s, &e))
        return;
    // The count that was really copied, not e - s, is used as the segment's length from here on.
    const u64 c = start_preview(plot, s, e);
    if (c == 0)
        return;
    int f = 0;
    if (!InputDialogs::getInt(this, QString(), QStringLiteral("扩展当前选择的音频次数"), 20,
                              -2147483647, 2147483647, 1, &f)
        || f <= 1)
        return;

    EditFiles::Audio audio;
    if (!EditFiles::load(current_file, &audio) || s + c > audio.count)
        return;
    u64 extra = 0;
    // Refuses lengths that can't be handled before any memory is requested; extra is the growth in
    // samples that later shifts the boundaries.
    if (!SegmentEdits::expansionExtra(audio.count, c, f, &extra)) {
        MessageBoxes::warning(this, QStringLiteral("扩展后的音频太长"));
        return;
    }
    std::vector<std::int16_t> longer;
    // A length that passed the check may still be more than memory can hold; the file has not been
    // touched yet.
    try {
        longer = SegmentEdits::expanded(audio.samples.get(), audio.count, s, c, f);
    } catch (const std::bad_alloc &) {
        MessageBoxes::warning(this, QStringLiteral("扩展后的音频太长"));
        return;
    }
    // The boundaries come from the curve in the view, so they have to be read before the reload
    // below replaces it.
    if (EditFiles::rewrite(current_file, longer.data(), longer.size()))
        rename_current_times(SegmentEdits::expandTimes(
            plot->curvePoints(ui.comboBox_label_vad->currentText()), s, extra));
    else
        MessageBoxes::warning(this, writeFailed({current_file}));
    set_current_file(ui.listWidget_files->currentRow());
}

// Copies either the whole file or one segment. Answering no to the first question selects the
// segment and doesn't cancel; cancelling happens in the count dialog, or by entering 0. Only
// labelled names can be copied, since the new names are built from the label's fields.
void Zorvel::copy_file()
{
    PcmPlot *plot = findChild<PcmPlot *>();
    const QListWidgetItem *item = ui.listWidget_files->currentItem();
    if (!plot || !item || !SegmentEdits::isLabelled(item->text()))
        return;
    const QString name = item->text();
    QStringList fields = SegmentEdits::nameFields(name);
    const QVector<quint64> x = plot->curvePoints(ui.comboBox_label_vad->currentText());

    const bool whole = MessageBoxes::question(this, name, QStringLiteral("是否复制整个文件?"));
    SegmentEdits::Excerpt excerpt;
    int n = 0;
    if (whole) {
        if (!InputDialogs::getInt(this, name, QStringLiteral("复制当前文件次数"), 20, 0, 100, 1, &n)
            || n == 0)
            return;
    } else {
        // The excerpt brings its own boundary list, which replaces the one in the name because the
        // copy holds just a part of the signal.
        if (!SegmentEdits::copyExcerpt(x, ui.spinBox_segment->value(), &excerpt))
            return;
        fields[LabelFileName::Times] = excerpt.times;
        if (!InputDialogs::getInt(this, name, QStringLiteral("复制当前选择的音频次数"), 20, 0, 100,
                                  1, &n)
            || n == 0)
            return;
    }

    EditFiles::Audio audio;
    if (!EditFiles::load(current_file, &audio))
        return;
    u64 from = 0, to = audio.count;
    if (whole) {
        QVector<std::uint64_t> values;
        for (quint64 v : x)
            values.append(v);
        const QString curveTimes = SegmentEdits::printTimes(values);
        // A difference means that the curve in the view no longer agrees with the name. Accepting
        // the dialog takes over the curve's boundaries and the chosen type; cancelling keeps both
        // old fields and still makes the copies.
        if (curveTimes != fields[LabelFileName::Times]) {
            QStringList types;
            for (int i = 0; i < ui.comboBox_label_type->count(); ++i)
                types << ui.comboBox_label_type->itemText(i);
            QString type;
            if (InputDialogs::getItem(this, QString(),
                                      QStringLiteral("vad修改过，是否是使用修改后的？"), types,
                                      types.indexOf(fields[LabelFileName::Type]), true, &type)) {
                fields[LabelFileName::Times] = curveTimes;
                fields[LabelFileName::Type] = type;
            }
        }
    } else {
        // The curve may reach past a file changed on disk since it was loaded.
        from = qMin<u64>(excerpt.from, audio.count);
        // For an excerpt from 400 to 900 and a file now 500 samples long, the range becomes 400 to
        // 500. One from 600 to 900 becomes 500 to 500, so to - from can't go below zero.
        to = qBound<u64>(from, excerpt.to, audio.count);
    }

    QStringList written, failed;
    // A failed copy doesn't stop the loop. Names that were written are listed and the others are
    // reported together in one warning.
    for (int i = 0; i < n; ++i) {
        const QString copy = SegmentEdits::copyName(fields, i);
        if (EditFiles::writeNew(ui.lineEdit_dir->text() + QLatin1Char('/') + copy,
                                audio.samples.get() + from, to - from))
            written << copy;
        else
            failed << copy;
    }
    list_new_files(written);
    if (!failed.isEmpty())
        MessageBoxes::warning(this, writeFailed(failed));
}

void Zorvel::remove_file()
{
    if (!MessageBoxes::question(this, kTitleHint, QStringLiteral("是否删除当前的文件？")))
        return;
    QFile::remove(current_file);
    file_names.removeOne(LabelFileName::file_name_of(current_file));
    // takeItem only detaches the row and passes its ownership to the caller, hence the delete.
    delete ui.listWidget_files->takeItem(ui.listWidget_files->currentRow());
    // Loads whichever row the list has made current after the removal, or passes -1 when none is
    // left.
    set_current_file(ui.listWidget_files->currentRow());
}

bool Zorvel::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested first because it is what makes the static_cast to the matching
    // event class valid.
    if (event->type() == QEvent::MouseButtonRelease)
        split_at_click(watched, static_cast<QMouseEvent *>(event));
    else if (event->type() == QEvent::KeyRelease)
        quick_submit(watched, static_cast<QKeyEvent *>(event));
    return false;
}

void Zorvel::split_at_click(QObject *watched, QMouseEvent *event)
{
    if (!ui.toolButton_split->isChecked())
        return;
    PcmPlot *plot = ui.widget_pcm->findChild<PcmPlot *>();
    // The filter also sees events of other objects, so the release must come from this plot's own
    // canvas and from the left button.
    if (!plot || watched != plot->canvas() || event->button() != Qt::LeftButton)
        return;

    // A position of 1234.7 splits at sample 1234. Anything below 1.0 is ignored, as the first part
    // would have no samples.
    const double at = plot->sampleAt(event->pos().x());
    if (at >= 1.0)
        split_file(static_cast<u64>(at));
    // One split per press of the button.
    ui.toolButton_split->setChecked(false);
}

// Splits the loaded file at sample f: the first f samples stay in it and the rest becomes a new
// file. With 1000 samples and f = 400, 400 stay and 600 move.
void Zorvel::split_file(u64 f)
{
    EditFiles::Audio audio;
    if (!EditFiles::load(current_file, &audio) || f > audio.count)
        return;

    const QListWidgetItem *item = ui.listWidget_files->currentItem();
    const QString name = item ? item->text() : LabelFileName::file_name_of(current_file);
    // Without a label the first part keeps its name and the rest gets the "new-" prefix; with one,
    // both names differ from the old name in their boundary lists.
    QString headName = name;
    QString tailName = QStringLiteral("new-") + name;
    if (SegmentEdits::isLabelled(name)) {
        QString headTimes, tailTimes;
        SegmentEdits::splitTimes(SegmentEdits::nameFields(name)[LabelFileName::Times], f,
                                 &headTimes, &tailTimes);
        headName = SegmentEdits::withTimes(name, headTimes);
        tailName = SegmentEdits::withTimes(name, tailTimes);
    }

    // The rest goes to a new file first: the recording is cut only once
    // its tail is safe on disk, and no other file is replaced.
    const QString tailPath = ui.lineEdit_dir->text() + QLatin1Char('/') + tailName;
    if (!EditFiles::writeNew(tailPath, audio.samples.get() + f, audio.count - f)) {
        MessageBoxes::warning(this, writeFailed({tailName}));
        return;
    }
    if (!EditFiles::rewrite(current_file, audio.samples.get(), f)) {
        // The recording still holds all its samples, so the new tail is removed again to avoid
        // having them twice.
        QFile::remove(tailPath);
        MessageBoxes::warning(this, writeFailed({current_file}));
        return;
    }
    // The file is renamed only after both writes have succeeded.
    if (headName != name)
        rename_current_times(SegmentEdits::nameFields(headName)[LabelFileName::Times]);
    list_new_files({tailName});
    // The release goes on to the canvas that the reload destroys.
    QTimer::singleShot(0, this, &Zorvel::reload_current_row);
}

// Ctrl with Return or Enter submits the current row with the last submitted type. The object name
// test limits this to the window itself, so the same key seen on a canvas isn't handled a second
// time.
void Zorvel::quick_submit(QObject *watched, QKeyEvent *event)
{
    if (watched->objectName() != QLatin1String("Zorvel")
        || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        || !(event->modifiers() & Qt::ControlModifier))
        return;
    const QString last = ui.label_last_type->text();
    // Asks when the last two submitted types differed, or, with the check box set, when the last
    // type is not "人声". Repeated submits of one type otherwise go through without a question.
    const bool ask = type_changed
        || (ui.checkBox_quick_submit_check->isChecked() && last != QStringLiteral("人声"));
    if (ask
        && !MessageBoxes::question(this, QString(),
                                   QStringLiteral("确定当前类型是：“%1” 吗？").arg(last)))
        return;
    // The type is put into the form first, because the submit takes its fields from there.
    ui.comboBox_label_type->setCurrentText(last);
    submit();
}
