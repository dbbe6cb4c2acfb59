// The export dialog: its form and type table, and exports of generated
// labelled files into a corpus folder or a chosen table, with the messages
// it shows.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>

#include "batch/BatchMessages.h"
#include "batch/ExportTable.h"
#include "batch/exportdlg.h"

namespace {

// The marker keeps an unreadable file apart from an empty one: a comparison with the expected
// bytes fails and prints "<missing>" instead of nothing.
QByteArray read_all(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write_all(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY2 returns from this helper only. The calling test is marked as failed but goes on
    // with its next statement.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Builds one expected table line of eight tab-separated fields with its line break. The times come
// in as finished text, so a comparison also checks their three decimals.
QString line(const QString &name, const char *start, const char *end, const char *kind)
{
    return QStringLiteral("train\t%1\t%2\t%3\t%4\tautomatic\tpus\toriginal\n")
        .arg(name, QLatin1String(start), QLatin1String(end), QLatin1String(kind));
}

// The table's lines grouped by recording, each group in table order.
QMap<QString, QStringList> lines_by_recording(const QByteArray &table)
{
    // Grouping leaves the order of the recordings in the table unchecked, while the order of lines
    // within one recording still counts. QMap sorts its keys, so keys() can be compared with a
    // fixed list.
    QMap<QString, QStringList> groups;
    // Splitting takes the line breaks away and skips the empty rest after the last one. The break
    // is put back below so that each entry equals a result of line().
    for (const QString &l : QString::fromUtf8(table).split('\n', Qt::SkipEmptyParts))
        groups[l.section('\t', 1, 1)].append(l + '\n');
    return groups;
}

// The numbers are boundaries in samples, 8000 to the second, and the pieces between them alternate
// between NS and S, starting with NS. Here 0-8000 is second 0 to 1, 8000-24000 is second 1 to 3
// and 24000-32000 is second 3 to 4.
const QString kVoice = QString::fromUtf8("label-1_人声__0-8000-24000-32000_");
const QString kNoise = QString::fromUtf8("label-2_噪音__0-16000_");
// The repeated 800 makes a speech piece of no length between two silent pieces of 0.1 seconds
// each.
const QString kZeroPair = QString::fromUtf8("label-4_人声__0-800-800-1600_");

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one. The
// helpers stand in the plain private section so that they are not run as tests themselves.
class TestExportDialog : public QObject
{
    Q_OBJECT

private:
    // A pointer, because each test needs a new folder while the test object lives through all of
    // them.
    QTemporaryDir *dir = nullptr;
    QString src;
    QString dst;
    QStringList warnings;
    QStringList informations;

    QTreeWidget *tree(exportdlg &d) { return d.findChild<QTreeWidget *>("treeWidget_type"); }

    // Reads one column from top to bottom: 0 holds the type text and 3 the number of exported
    // files.
    QStringList row_texts(exportdlg &d, int column)
    {
        QStringList texts;
        for (int i = 0; i < tree(d)->topLevelItemCount(); ++i)
            texts << tree(d)->topLevelItem(i)->text(column);
        return texts;
    }

    // Marks row `row` for export, and for forced silence when asked.
    void mark(exportdlg &d, int row, bool silence = false)
    {
        // Column 1 decides whether the type is exported, column 2 whether its recordings are
        // written as silence throughout.
        tree(d)->topLevelItem(row)->setCheckState(1, Qt::Checked);
        if (silence)
            tree(d)->topLevelItem(row)->setCheckState(2, Qt::Checked);
    }

    void set_dst(exportdlg &d, const QString &text)
    {
        d.findChild<QLineEdit *>("lineEdit_dst")->setText(text);
    }
    void check(exportdlg &d, const char *name)
    {
        d.findChild<QCheckBox *>(name)->setChecked(true);
    }

private slots:
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        src = dir->path() + "/src";
        dst = dir->path() + "/dst";
        // Only the source folder is made. The destination stays absent, so a test can tell whether
        // an export created it.
        QVERIFY(QDir().mkpath(src));
        // Copies need no decodable audio: each file holds its own name.
        for (const QString &name : {kVoice + ".wav", kNoise + ".WAV", kZeroPair + ".wav",
                                    QString::fromUtf8("label-3_像人声__0-800_.wav"),
                                    QString::fromUtf8("label-5_人声__0-800.wav"),
                                    QString("plain.wav"), QString::fromUtf8("label-6_人声__0-8_.mp3")})
            write_all(src + "/" + name, name.toUtf8());
        // The lists belong to the test object and would otherwise still hold the texts of the test
        // before.
        warnings.clear();
        informations.clear();
        BatchMessages::setWarningHandler([this](QWidget *, const QString &t) { warnings << t; });
        BatchMessages::setInformationHandler([this](QWidget *, const QString &t) { informations << t; });
    }

    void cleanup()
    {
        // The handlers capture this object, so they are taken out again before the test's state
        // goes.
        BatchMessages::setWarningHandler({});
        BatchMessages::setInformationHandler({});
        // Deleting the QTemporaryDir also removes the folder from disk with everything in it.
        delete dir;
    }

    void formAndTypeTable()
    {
        // The empty type gives no row, and a "voice" row follows the given types: three strings go
        // in and three rows come out, but not the same three.
        exportdlg d("/some/wav", {"", QString::fromUtf8("人声"), QString::fromUtf8("噪音")});
        QCOMPARE(d.objectName(), QString("exportdlg"));
        QCOMPARE(d.windowTitle(), QString("exportdlg"));
        QCOMPARE(d.minimumSize(), QSize(500, 600));
        QCOMPARE(qobject_cast<exportdlg *>(static_cast<QObject *>(&d)), &d);
        QCOMPARE(QString(d.metaObject()->className()), QString("exportdlg"));
        QCOMPARE(d.findChild<QListWidget *>("listWidget_src")->count(), 1);
        QCOMPARE(d.findChild<QListWidget *>("listWidget_src")->item(0)->text(), QString("/some/wav"));
        QCOMPARE(row_texts(d, 0),
                 QStringList({QString::fromUtf8("人声"), QString::fromUtf8("噪音"), "voice"}));
        QCOMPARE(tree(d)->headerItem()->text(3), QString::fromUtf8("导出数量"));
        QCOMPARE(tree(d)->header()->sectionResizeMode(2), QHeaderView::Stretch);
        QCOMPARE(tree(d)->header()->defaultSectionSize(), 80);
        QCOMPARE(tree(d)->indentation(), 0);
        QTreeWidgetItem *row = tree(d)->topLevelItem(0);
        QVERIFY(row->flags() & Qt::ItemIsEditable);
        QVERIFY(row->flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(row->checkState(1), Qt::Unchecked);
        QCOMPARE(row->checkState(2), Qt::Unchecked);

        // The add button's row is called "new"; an empty folder gives no source row.
        exportdlg e(QString(), {});
        e.findChild<QToolButton *>("toolButton_add_type")->click();
        QCOMPARE(row_texts(e, 0), QStringList({"voice", "new"}));
        QCOMPARE(e.findChild<QListWidget *>("listWidget_src")->count(), 0);

        // The delete button drops the current source row.
        d.findChild<QListWidget *>("listWidget_src")->setCurrentRow(0);
        d.findChild<QToolButton *>("toolButton_src_del")->click();
        QCOMPARE(d.findChild<QListWidget *>("listWidget_src")->count(), 0);
    }

    void exportCopiesMarkedFilesAndWritesTheirLines()
    {
        exportdlg d(src, {QString::fromUtf8("人声"), QString::fromUtf8("噪音")});
        mark(d, 0);
        mark(d, 1);
        set_dst(d, dst);
        // The click runs the export before it returns, so the results can be read at once. It also
        // checks the button's connection, which the tests that call export_rttm() directly do not.
        d.findChild<QPushButton *>("pushButton_export_rttm")->click();

        const QMap<QString, QStringList> groups = lines_by_recording(read_all(dst + "/sad/label.tab"));
        // Four of the seven files stay out: label-3 because its type only contains a marked text,
        // label-5 because it lacks the closing underscore, plain.wav because it has no label, and
        // label-6 because it is an mp3.
        QCOMPARE(groups.keys(), QStringList({kVoice, kNoise, kZeroPair}));
        QCOMPARE(groups[kVoice], QStringList({line(kVoice, "0.000", "1.000", "NS"),
                                              line(kVoice, "1.000", "3.000", "S"),
                                              line(kVoice, "3.000", "4.000", "NS")}));
        // Two boundaries end with a speech line of length 0.
        QCOMPARE(groups[kNoise], QStringList({line(kNoise, "0.000", "2.000", "NS"),
                                              line(kNoise, "2.000", "2.000", "S")}));
        QCOMPARE(groups[kZeroPair], QStringList({line(kZeroPair, "0.000", "0.100", "NS"),
                                                 line(kZeroPair, "0.100", "0.100", "S"),
                                                 line(kZeroPair, "0.100", "0.200", "NS")}));
        // The counts are per file, not per line: label-1 and label-4 belong to the first type,
        // label-2 to the second, and the "voice" row has none.
        QCOMPARE(row_texts(d, 3), QStringList({"2", "1", "0"}));
        // ".WAV" is found and copied under the base name with ".wav".
        QCOMPARE(read_all(dst + "/audio/" + kNoise + ".wav"), (kNoise + ".WAV").toUtf8());
        QCOMPARE(QDir(dst + "/audio").entryList(QDir::Files).size(), 3);
        // Without the move box the source files stay where they are.
        QVERIFY(QFile::exists(src + "/" + kVoice + ".wav"));
        QCOMPARE(informations, QStringList({QString::fromUtf8("导出完成！")}));
        QVERIFY(warnings.isEmpty());

        // A second export appends every line again and keeps the first copies.
        write_all(dst + "/audio/" + kVoice + ".wav", "first copy");
        d.export_rttm();
        // Three lines from each of the two exports. The counts below start again from zero instead
        // of adding up.
        QCOMPARE(lines_by_recording(read_all(dst + "/sad/label.tab"))[kVoice].size(), 6);
        QCOMPARE(read_all(dst + "/audio/" + kVoice + ".wav"), QByteArray("first copy"));
        QCOMPARE(row_texts(d, 3), QStringList({"2", "1", "0"}));
    }

    void forcedSilenceAndTheLaterRowOfATextDecide()
    {
        // "voice" twice: the later, unmarked row keeps voice files out.
        write_all(src + "/label-7_voice__0-80-160_.wav", "v");
        exportdlg d(src, {QString::fromUtf8("人声"), "voice"});
        // Row 0 is exported with forced silence. Row 1 is the "voice" passed in, and the dialog's
        // own "voice" row comes after it as row 2.
        mark(d, 0, true);
        mark(d, 1);
        set_dst(d, dst);
        d.export_rttm();
        const QMap<QString, QStringList> groups = lines_by_recording(read_all(dst + "/sad/label.tab"));
        QCOMPARE(groups.keys(), QStringList({kVoice, kZeroPair}));
        // Forced silence joins all pieces into one from the first boundary to the last, 0 to 32000
        // samples or 4 seconds, followed by a speech line of no length.
        QCOMPARE(groups[kVoice], QStringList({line(kVoice, "0.000", "4.000", "NS"),
                                              line(kVoice, "4.000", "4.000", "S")}));
        QCOMPARE(row_texts(d, 3), QStringList({"2", "0", "0"}));
    }

    void moveLeavesASourceWhoseTargetExists()
    {
        QVERIFY(QDir().mkpath(dst + "/audio"));
        // The content differs from the source file's, which holds its own name, so the last check
        // can tell that it was not replaced.
        write_all(dst + "/audio/" + kZeroPair + ".wav", "already here");
        exportdlg d(src, {QString::fromUtf8("人声")});
        mark(d, 0);
        check(d, "checkBox_move");
        set_dst(d, dst);
        d.export_rttm();
        QVERIFY(!QFile::exists(src + "/" + kVoice + ".wav"));
        QCOMPARE(read_all(dst + "/audio/" + kVoice + ".wav"), (kVoice + ".wav").toUtf8());
        QVERIFY(QFile::exists(src + "/" + kZeroPair + ".wav"));
        QCOMPARE(read_all(dst + "/audio/" + kZeroPair + ".wav"), QByteArray("already here"));
    }

    void noCopyAppendsToTheChosenTableOnly()
    {
        const QString table = dir->path() + "/chosen.tab";
        // The earlier line must still be there afterwards, which shows that the table is appended
        // to and not started anew.
        write_all(table, "earlier\n");
        exportdlg d(src, {QString::fromUtf8("噪音")});
        mark(d, 0);
        check(d, "checkBox_no_copy");
        // With "no copy" set, the destination names the table file itself and not a folder.
        set_dst(d, table);
        d.export_rttm();
        QCOMPARE(read_all(table), "earlier\n" + (line(kNoise, "0.000", "2.000", "NS")
                                                 + line(kNoise, "2.000", "2.000", "S")).toUtf8());
        QVERIFY(!QFile::exists(table + "/audio"));
        // The listing is complete, so it also shows that no "sad" or "audio" folder was made
        // beside the table.
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"chosen.tab", "src"}));
    }

    void missingDestinationOrSourceAndAnUnwritableTable()
    {
        exportdlg d(QString(), {});
        // hasFocus() holds only in an active window, so the dialog is shown and activated first.
        // The focus is then put on the close button, so that finding it in the destination field
        // proves that the export moved it.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        d.findChild<QPushButton *>("pushButton_close")->setFocus();
        d.export_rttm();  // no destination: focus only, whatever the sources
        QVERIFY(d.findChild<QLineEdit *>("lineEdit_dst")->hasFocus());
        QVERIFY(warnings.isEmpty() && informations.isEmpty());

        set_dst(d, dst);
        d.export_rttm();
        QCOMPARE(warnings, QStringList({QString::fromUtf8("请选择源文件夹！")}));
        // The source check comes before anything is created on disk.
        QVERIFY(!QFile::exists(dst));

        // "sad" is a file: the table cannot be opened, nothing is exported,
        // the counts show 0 and the failure is not announced as success.
        warnings.clear();
        QVERIFY(QDir().mkpath(dst));
        write_all(dst + "/sad", "not a folder");
        exportdlg e(src, {QString::fromUtf8("人声")});
        mark(e, 0);
        set_dst(e, dst);
        e.export_rttm();
        QCOMPARE(warnings.size(), 1);
        QVERIFY(!warnings[0].isEmpty());
        QVERIFY(informations.isEmpty());
        QCOMPARE(row_texts(e, 3), QStringList({"0", "0"}));
        // A folder that does not exist lists as empty too, so this holds whether or not "audio"
        // was created.
        QCOMPARE(QDir(dst + "/audio").entryList(QDir::Files).size(), 0);
    }

    void linesOfOneRecording()
    {
        // With forced silence, 0-16000 still ends with the speech line of no length at 2 seconds.
        // An empty list of boundaries gives no lines at all.
        QCOMPARE(ExportTable::lines_for("r", "0-16000", true),
                 QStringList({line("r", "0.000", "2.000", "NS"), line("r", "2.000", "2.000", "S")}));
        QCOMPARE(ExportTable::lines_for("r", "", false), QStringList());
        QMap<QString, ExportTable::TypeChoice> types;
        types["a"].exported = true;
        QString type;
        // The name must begin with a lower-case "label-", carry an exported type and have an
        // underscore after the boundaries. Each refusal below breaks one of these rules and leaves
        // the others intact.
        QVERIFY(ExportTable::exported_type("label-1_a__0-8_", types, &type));
        QCOMPARE(type, QString("a"));
        QVERIFY(!ExportTable::exported_type("Label-1_a__0-8_", types, &type));
        QVERIFY(!ExportTable::exported_type("label-1_a__0-8", types, &type));
        QVERIFY(!ExportTable::exported_type("label-1_b__0-8_", types, &type));
        // No table line can carry a tab or a line break of the name.
        QVERIFY(!ExportTable::exported_type("label-1_a__0-8_x\ty", types, &type));
        QVERIFY(!ExportTable::exported_type("label-1_a__0-8_x\ny", types, &type));
    }
};

// Creates the QApplication that widgets need and runs the test object. The .moc file is included
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestExportDialog)
#include "test_export_dialog.moc"
