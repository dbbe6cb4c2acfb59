/*
 * Keeps its whole state in the dialog's widgets: source folders in a list, the destination in a
 * line edit, and one tree row per type with two check boxes. The small slots only edit those
 * widgets. export_rttm reads them when it runs, lets ExportTable decide by file name and marked
 * types which files take part, copies or moves those files unless that is switched off, and
 * appends their lines to the table. File counts per type go back into the tree at the end.
 */
#include "batch/exportdlg.h"

#include "batch/BatchMessages.h"
#include "batch/ExportTable.h"
#include "batch/LabelFileName.h"
#include "batch/SafeRename.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMap>
#include <QTreeWidgetItem>

namespace {

// Column positions in the type tree, which must match the columns laid out in the form. Export and
// Silence hold check boxes, Count holds the result of the last export.
enum TypeColumn { ColumnType = 0, ColumnExport = 1, ColumnSilence = 2, ColumnCount = 3 };

}  // namespace

exportdlg::exportdlg(const QString &dir, const QStringList &types, QWidget *parent)
    : QDialog(parent)
{
    // Creates the widgets, so it has to come before the first use of any of them.
    ui.setupUi(this);
    if (!dir.isEmpty())
        ui.listWidget_src->addItem(dir);
    ui.treeWidget_type->header()->setSectionResizeMode(QHeaderView::Stretch);
    for (const QString &type : types) {
        if (!type.isEmpty())
            add_type(type);
    }
    add_type(QStringLiteral("voice"));
}

void exportdlg::select_src_add_dir()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("select wav src"),
                                                          QString(), QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string. A folder listed twice would be walked twice by
    // export_rttm, so a repeated choice is ignored.
    if (dir.isEmpty() || !ui.listWidget_src->findItems(dir, Qt::MatchFixedString).isEmpty())
        return;
    ui.listWidget_src->addItem(dir);
}

void exportdlg::select_src_del_dir()
{
    // Deleting the item also takes it out of the list. Without a current item the pointer is null
    // and nothing happens.
    delete ui.listWidget_src->currentItem();
}

void exportdlg::select_dst_dir()
{
    const QString start = ui.lineEdit_dst->text();
    // The same line edit holds either a table file or a destination folder, depending on the check
    // box; export_rttm interprets it by the same box.
    const QString chosen = ui.checkBox_no_copy->isChecked()
        ? QFileDialog::getSaveFileName(this, QStringLiteral("select rttm file"), start,
                                       QStringLiteral("*.tab"))
        : QFileDialog::getExistingDirectory(this, QStringLiteral("select wav dst"), start,
                                            QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        ui.lineEdit_dst->setText(chosen);
}

void exportdlg::add_type(QString type)
{
    // Passing the tree as parent appends the row and makes the tree its owner.
    auto *item = new QTreeWidgetItem(ui.treeWidget_type);
    item->setText(ColumnType, type);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable
                   | Qt::ItemIsEnabled);
    item->setCheckState(ColumnExport, Qt::Unchecked);
    item->setCheckState(ColumnSilence, Qt::Unchecked);
}

void exportdlg::export_rttm()
{
    const QString dst = ui.lineEdit_dst->text();
    if (dst.isEmpty()) {
        ui.lineEdit_dst->setFocus();
        return;
    }
    if (ui.listWidget_src->count() == 0) {
        BatchMessages::warning(this, QStringLiteral("请选择源文件夹！"));
        return;
    }
    const bool copy_audio = !ui.checkBox_no_copy->isChecked();
    const bool move = ui.checkBox_move->isChecked();
    QString table_path = dst;
    if (copy_audio) {
        // mkpath also creates the destination itself, which the mkdir of "sad" below needs because
        // mkdir makes a single level only.
        QDir().mkpath(dst + QStringLiteral("/audio"));
        QDir(dst).mkdir(QStringLiteral("sad"));
        table_path = CorpusLayout::table_path(dst);
    }

    // Later rows of the same text decide.
    QMap<QString, ExportTable::TypeChoice> types;
    QTreeWidget *tree = ui.treeWidget_type;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        ExportTable::TypeChoice choice;
        choice.exported = row->checkState(ColumnExport) == Qt::Checked;
        choice.forced_silence = row->checkState(ColumnSilence) == Qt::Checked;
        types[row->text(ColumnType)] = choice;
        // Clears the number left by an earlier export, so it is not taken for a result of this
        // one.
        row->setText(ColumnCount, QString());
    }

    QMap<QString, int> counts;
    QFile table(table_path);
    // Append keeps the lines already in the table; this export's lines follow them.
    bool written = table.open(QIODevice::WriteOnly | QIODevice::Append);
    if (written) {
        for (int s = 0; s < ui.listWidget_src->count(); ++s) {
            const QString folder = ui.listWidget_src->item(s)->text();
            // The list is complete before the loop starts, so moving files out of the folder does
            // not disturb the iteration.
            const QStringList files =
                QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Unsorted);
            for (const QString &file : files) {
                const QString base = LabelFileName::base_name_of(file);
                QString type;
                if (!ExportTable::exported_type(base, types, &type))
                    continue;
                // Counts files that matched, before any copy or move; a new type starts at 0.
                ++counts[type];
                if (copy_audio) {
                    // Neither way replaces a file already in the audio folder.
                    const QString from = folder + QLatin1Char('/') + file;
                    const QString to = CorpusLayout::audio_path(dst, base);
                    if (move)
                        SafeRename::rename_no_replace(from, to);
                    else
                        QFile::copy(from, to);
                }
                const QString times = LabelFileName::split_fields(base).at(LabelFileName::Times);
                for (const QString &line :
                     ExportTable::lines_for(base, times, types[type].forced_silence)) {
                    // write reports bytes, so the comparison needs the encoded length, not the
                    // number of characters. One failed write keeps written false, while later
                    // lines are still attempted.
                    const QByteArray bytes = line.toUtf8();
                    written = table.write(bytes) == bytes.size() && written;
                }
            }
        }
    }

    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree->topLevelItem(i);
        // A type without files shows 0, and rows with the same text show the same total.
        row->setText(ColumnCount, QString::number(counts.value(row->text(ColumnType))));
    }
    // A table that could not be opened or written lacks lines: say so
    // instead of announcing a finished export.
    written = table.isOpen() && table.flush() && written;
    if (!written) {
        BatchMessages::warning(this, table.errorString());
        return;
    }
    BatchMessages::information(this, QStringLiteral("导出完成！"));
}
