// The file pane: the sound folder, the list of files still waiting for a
// label, and the counts of the folder.
#include "workbench/main_window.h"

#include <algorithm>

#include <QFileDialog>
#include <QSignalBlocker>

#include "batch/SafeRename.h"
#include "workbench/FolderListing.h"

namespace {

const QString kAudioPatterns = QStringLiteral("*.wav;*.mp3;*.flac;*.ogg");
const QString kFilterPatterns = QStringLiteral("*.wav;*.mp3");

// Editable, so that a double click renames the file in place. The flags are
// set before the row joins the list, so that no change of an item is reported.
void appendRow(QListWidget *list, const QString &name)
{
    auto *item = new QListWidgetItem(name);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    list->addItem(item);
}

// Emptying the list moves its current row to -1; the loaded file, its row
// and its view stay until the user chooses a row.
void clearKeepingTheLoad(QListWidget *list)
{
    const QSignalBlocker quiet(list);
    list->clear();
}

} // namespace

bool Zorvel::compare_file_names(const QString &a, const QString &b)
{
    return FolderListing::lessThan(a, b);
}

// The standard folder dialog; empty when cancelled.
QString Zorvel::choose_sound_folder()
{
    return QFileDialog::getExistingDirectory(this, QStringLiteral("选择声音文件目录"), QString(),
                                             QFileDialog::ShowDirsOnly);
}

void Zorvel::select_dir()
{
    const QString folder = choose_sound_folder();
    if (folder.isEmpty())
        return;
    ui.lineEdit_dir->setText(folder);
    dir_refresh();
}

void Zorvel::dir_refresh()
{
    clearKeepingTheLoad(ui.listWidget_files);
    QString folder = ui.lineEdit_dir->text();
    if (folder.isEmpty()) {
        folder = choose_sound_folder();
        if (folder.isEmpty())
            return;
        ui.lineEdit_dir->setText(folder);
    }

    file_names = FolderListing::listFolder(folder, kAudioPatterns);
    std::sort(file_names.begin(), file_names.end(), compare_file_names);

    counts.clear();
    counts[QStringLiteral("count")][QStringLiteral("count")] = file_names.size();
    const int cap = ui.spinBox_maxsize->value();
    for (QString &name : file_names) {
        if (!FolderListing::isPrefixed(name)) {
            if (cap == 0 || ui.listWidget_files->count() < cap)
                appendRow(ui.listWidget_files, name);
            FolderListing::countName(name, counts);
            continue;
        }
        // An older six-field name is given its current form on disk; the
        // rename never replaces another file, and a failed one is silent:
        // the file keeps its old name and is counted by its current fields.
        const QString current = FolderListing::currentFormName(name);
        if (!current.isEmpty()
            && SafeRename::rename_no_replace(folder + QLatin1Char('/') + name,
                                             folder + QLatin1Char('/') + current))
            name = current;
        FolderListing::countName(current.isEmpty() ? name : current, counts);
    }
    update_counts();
}

void Zorvel::filter_files()
{
    if (file_names.isEmpty()) {
        const QString folder = choose_sound_folder();
        if (!folder.isEmpty()) {
            ui.lineEdit_dir->setText(folder);
            file_names = FolderListing::listFolder(folder, kFilterPatterns);
            std::sort(file_names.begin(), file_names.end(), compare_file_names);
        }
    } else {
        clearKeepingTheLoad(ui.listWidget_files);
    }

    const int cap = ui.spinBox_maxsize->value();
    FolderListing::Filter filter;
    filter.strict = ui.checkBox_filter_strict->isChecked();
    filter.type = ui.comboBox_label_type->currentText();
    filter.gender = ui.comboBox_label_gender->currentText();
    filter.content = ui.lineEdit_label_content->text();
    filter.curve = ui.comboBox_label_vad->currentText();
    for (const QString &name : qAsConst(file_names)) {
        if (!FolderListing::passesFilter(name, filter))
            continue;
        if (cap != 0 && ui.listWidget_files->count() >= cap)
            break;
        appendRow(ui.listWidget_files, name);
    }
}

void Zorvel::update_counts()
{
    const FolderListing::CountTexts texts = FolderListing::countTexts(counts);
    ui.label_count->setText(texts.count);
    ui.label_type_count->setText(texts.type);
    ui.label_gender_count->setText(texts.gender);
}
