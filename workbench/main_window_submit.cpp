// Labelling: renaming a row in place, submitting and the quick buttons.
#include "workbench/main_window.h"

#include <QAbstractButton>
#include <QSignalBlocker>

#include "batch/LabelFileName.h"
#include "batch/SafeRename.h"
#include "workbench/MessageBoxes.h"
#include "workbench/PcmPlot.h"
#include "workbench/SubmitName.h"

namespace {

// A typed name stays a name inside the sound folder.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

void Zorvel::rename(QListWidgetItem *item)
{
    QListWidget *list = ui.listWidget_files;
    if (!item || list->row(item) != current_row || !list->currentItem())
        return;
    const QString oldName = LabelFileName::file_name_of(current_file);
    const QString newName = list->currentItem()->text();
    const QString newPath = ui.lineEdit_dir->text() + QLatin1Char('/') + newName;
    // Never over another file: the rename fails when the target exists.
    if (!isPlainFileName(newName) || !SafeRename::rename_no_replace(current_file, newPath)) {
        MessageBoxes::warning(this, current_file + QStringLiteral(" rename ") + newName
                                        + QStringLiteral(" failed"));
        // The row goes on naming the file as it is on disk.
        const QSignalBlocker blocker(list);
        list->currentItem()->setText(oldName);
        return;
    }
    const int entry = file_names.indexOf(oldName);
    if (entry >= 0)
        file_names[entry] = newName;
    current_file = newPath;
}

bool Zorvel::auto_label_in_progress() const
{
    return renaming_paused || ui.toolButton_auto_label->isChecked()
        || !ui.toolButton_auto_label->isEnabled();
}

void Zorvel::submit()
{
    if (auto_label_in_progress()) {
        MessageBoxes::warning(this, QStringLiteral("auto label run ,can not submit"));
        return;
    }
    PcmPlot *plot = findChild<PcmPlot *>();
    if (!plot)
        return;

    SubmitName::Fields fields;
    fields.points = plot->curvePoints(ui.comboBox_label_vad->currentText());
    if (fields.points.size() < 2) {
        MessageBoxes::warning(this, QStringLiteral("vad error"));
        return;
    }
    fields.type = ui.comboBox_label_type->currentText();
    if (fields.points.size() == 2) {
        // No speech segment: a voice type cannot stand.
        if (fields.type.contains(QStringLiteral("人声"))) {
            MessageBoxes::warning(this, QString::fromUtf8("类型选择错误！"));
            return;
        }
    } else if (fields.type.contains(QStringLiteral("噪音"))) {
        const QPoint anchor = ui.toolButton_submit->mapToGlobal(QPoint(0, 0));
        if (!MessageBoxes::question(this, QString(), QStringLiteral("你确定这个是噪音吗?"), anchor))
            return;
        // The whole file becomes one non-speech segment.
        fields.points = {fields.points.first(), fields.points.last()};
    }

    QListWidgetItem *item = ui.listWidget_files->item(ui.listWidget_files->currentRow());
    if (!item)
        return;

    type_changed = ui.label_last_type->text() != fields.type;
    ui.label_last_type->setText(fields.type);
    ui.label_last_type->setVisible(true);

    fields.gender = ui.comboBox_label_gender->currentText();
    fields.content = ui.lineEdit_label_content->text();
    const QString oldName = item->text();
    const QString newName = SubmitName::build(oldName, file_names, fields);
    // A changed text makes the list report the item, and rename moves the
    // file on disk.
    item->setText(newName);
    // A rename that failed has warned and given the row its old name back:
    // nothing is counted and the row stays current.
    if (newName != oldName && LabelFileName::file_name_of(current_file) != newName)
        return;

    SubmitName::countSubmit(counts, oldName, fields.type, fields.gender);
    update_counts();

    const int row = ui.listWidget_files->row(item);
    if (row + 1 < ui.listWidget_files->count())
        ui.listWidget_files->setCurrentRow(row + 1);
}

void Zorvel::quick_choice()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button)
        return;
    ui.comboBox_label_type->setCurrentText(button->text());
    submit();
}
