// The export dialog: gathers labelled WAV files of the sound types marked in
// its type table from its source folders into a corpus, the audio under
// "audio/" and the lines in "sad/label.tab" of the destination, or with
// "no copy" only appends the lines to a table file the user picks.
//
// GUI thread only; the export runs inside its slot.
#pragma once

#include "ui_exportdlg.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class exportdlg : public QDialog
{
    Q_OBJECT

public:
    // dir, when not empty, is the first source folder; every non-empty entry
    // of types becomes a row of the type table, followed by "voice".
    exportdlg(const QString &dir, const QStringList &types, QWidget *parent = nullptr);

public slots:
    void select_src_add_dir();
    void select_src_del_dir();
    void select_dst_dir();
    void export_rttm();
    // A new row of the type table, not marked; its text can be edited.
    void add_type(QString type = QStringLiteral("new"));

private:
    Ui_exportdlg ui;
};
