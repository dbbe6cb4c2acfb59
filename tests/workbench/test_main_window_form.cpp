// The main window's form as the designer description builds it, before the
// window's constructor changes anything: objects, texts, ranges, items, fonts,
// tool tips, shortcuts, row order and the thirty connections.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "ui_main_window.h"

// Carries the form in place of the main window and records which of the
// window's slots each connection reaches.
class FormHost : public QWidget
{
    Q_OBJECT

public:
    // Every slot below appends one entry in the form slot(argument), so the list keeps both which
    // slots ran and in what order. Entries pile up until a test clears the list, which is why
    // tests clear it before the action they measure.
    QStringList calls;

public slots:
    // A connection that does not reach one of these slots leaves calls without its entry, so
    // connectionsReachTheirSlots fails on that row. Renaming a slot or changing its argument type
    // here can break the match with the form.
    void select_dir() { calls << "select_dir()"; }
    void dir_refresh() { calls << "dir_refresh()"; }
    void set_current_file(int row) { calls << QString("set_current_file(%1)").arg(row); }
    void play_file() { calls << "play_file()"; }
    void trim_file() { calls << "trim_file()"; }
    void remove_file() { calls << "remove_file()"; }
    void dilatation() { calls << "dilatation()"; }
    void copy_file() { calls << "copy_file()"; }
    // QString::arg has no bool overload, so the value is promoted to int and recorded as 1 or 0.
    // That is why the expected strings read segment_play(1) and show_sad(0) and not true or false.
    void segment_play(bool on) { calls << QString("segment_play(%1)").arg(on); }
    void loop_play(bool on) { calls << QString("loop_play(%1)").arg(on); }
    void stop_play() { calls << "stop_play()"; }
    void select_sad_model() { calls << "select_sad_model()"; }
    void reset() { calls << "reset()"; }
    void show_vad(bool visible) { calls << QString("show_vad(%1)").arg(visible); }
    void show_sad(bool visible) { calls << QString("show_sad(%1)").arg(visible); }
    // The item's text is read while the signal is being delivered, so a rename records the new
    // text, not the old one. The item must not be null.
    void rename(QListWidgetItem *item) { calls << "rename(" + item->text() + ")"; }
    void submit() { calls << "submit()"; }
    void select_vad_curve(QString name) { calls << "select_vad_curve(" + name + ")"; }
    void filter_files() { calls << "filter_files()"; }
    void export_label() { calls << "export_label()"; }
    void auto_label(bool on) { calls << QString("auto_label(%1)").arg(on); }
    void file_process() { calls << "file_process()"; }
    // Seven buttons share this slot, and the text of the sending button is what tells them apart
    // in calls. sender() is only set while a signal is being delivered, so the slot works through
    // a connection and not as a plain call.
    void quick_choice() { calls << "quick_choice(" + qobject_cast<QAbstractButton *>(sender())->text() + ")"; }
    void sadtest() { calls << "sadtest()"; }
    void correct() { calls << "correct()"; }
};

// QtTest runs each private slot as a test of its own, with init() before it and cleanup() after
// it. No test therefore sees clicks, items or values left behind by another one.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

    FormHost *host = nullptr;
    // Holds plain pointers to widgets and layouts that belong to host. They are filled again by
    // each setupUi() call and are stale once cleanup() has deleted the host.
    Ui_Zorvel ui;

    // Looks up a descendant of the host at any depth by object name and type. Asking for a base
    // class such as QWidget or QAbstractButton lets one table mix labels, check boxes and tool
    // buttons. A missing or wrongly typed object gives null, and the warning names it because a
    // failed check on the pointer would not.
    template <typename T> T *find(const char *name)
    {
        T *object = host->findChild<T *>(QString::fromLatin1(name));
        if (!object)
            qWarning("no object %s", name);
        return object;
    }

    // Turns a layout into a list of names in layout order, so a whole row can be compared at once.
    // A layout item is a widget, a nested layout or a spacer; widget() and layout() return null
    // for the other kinds, and what remains is written as <spacer>.
    static QStringList rowNames(QLayout *row)
    {
        QStringList names;
        for (int i = 0; i < row->count(); ++i) {
            QLayoutItem *item = row->itemAt(i);
            if (item->widget())
                names << item->widget()->objectName();
            else if (item->layout())
                names << item->layout()->objectName();
            else
                names << QStringLiteral("<spacer>");
        }
        return names;
    }

    // Collects the item texts in index order and keeps blank ones, so a combo box with an empty
    // first entry yields a list that starts with an empty string.
    static QStringList items(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

private slots:
    // The host has to exist before setupUi(), which parents the widgets to it and connects them to
    // its slots.
    void init()
    {
        host = new FormHost;
        ui.setupUi(host);
    }
    // QCOMPARE and QVERIFY leave the test function at the first failure, so deleting here and not
    // at the end of each test frees the host in that case too. The child widgets go with it.
    void cleanup() { delete host; }

    // Checks the skeleton from the outside in: the window, the splitter with its two panes, then
    // the layouts of each pane. The host is not shown, so its size is still the one the form sets.
    void windowAndLayouts()
    {
        QCOMPARE(host->objectName(), QString("Zorvel"));
        QCOMPARE(host->size(), QSize(1496, 727));
        QCOMPARE(host->windowTitle(), QString("Zorvel"));
        QCOMPARE(host->layout(), static_cast<QLayout *>(ui.verticalLayout_main));
        QCOMPARE(ui.verticalLayout_main->spacing(), 0);
        // A default QMargins is zero on all four sides.
        QCOMPARE(ui.verticalLayout_main->contentsMargins(), QMargins());
        QCOMPARE(ui.splitter->orientation(), Qt::Horizontal);
        QCOMPARE(ui.splitter->count(), 2);
        QCOMPARE(ui.splitter->widget(0), ui.layoutWidget_first);
        QCOMPARE(ui.splitter->widget(1), ui.layoutWidget_second);
        // A layout never becomes the parent of the widgets it manages; they belong to the widget
        // the outermost layout is installed on. The list and the submit button stand here for the
        // left and right pane.
        QCOMPARE(ui.listWidget_files->parentWidget(), ui.layoutWidget_first);
        QCOMPARE(ui.toolButton_submit->parentWidget(), ui.layoutWidget_second);

        QCOMPARE(rowNames(ui.verticalLayout_files), QStringList({"horizontalLayout_select_file", "listWidget_files"}));
        QCOMPARE(ui.verticalLayout_files->itemAt(0)->layout(), ui.horizontalLayout_select_file);
        QCOMPARE(rowNames(ui.horizontalLayout_select_file),
                 QStringList({"lineEdit_dir", "toolButton_select_dir", "toolButton_dir_refresh",
                              "spinBox_maxsize"}));
        // Four rows of controls come first, then the two display areas. Reading each entry through
        // layout() or widget() also checks its kind, since the wrong accessor returns null.
        QCOMPARE(ui.verticalLayout_work->count(), 6);
        QCOMPARE(ui.verticalLayout_work->itemAt(0)->layout(), ui.horizontalLayout_count);
        QCOMPARE(ui.verticalLayout_work->itemAt(1)->layout(), ui.horizontalLayout_vad);
        QCOMPARE(ui.verticalLayout_work->itemAt(2)->layout(), ui.horizontalLayout);
        QCOMPARE(ui.verticalLayout_work->itemAt(3)->layout(), ui.horizontalLayout_lable);
        QCOMPARE(ui.verticalLayout_work->itemAt(4)->widget(), ui.widget_pcm);
        QCOMPARE(ui.verticalLayout_work->itemAt(5)->widget(), ui.widget_spectrogram);
        for (QVBoxLayout *layout : {ui.verticalLayout_files, ui.verticalLayout_work, ui.verticalLayout_pcm,
                                    ui.verticalLayout_spectrogram}) {
            QCOMPARE(layout->spacing(), 6);
            QCOMPARE(layout->contentsMargins(), QMargins());
        }
        QCOMPARE(ui.widget_pcm->layout(), ui.verticalLayout_pcm);
        // The layout is installed but holds nothing, so a widget placed in it by the form itself
        // would fail here. The same goes for the spectrogram area below.
        QCOMPARE(ui.verticalLayout_pcm->count(), 0);
        QCOMPARE(ui.widget_spectrogram->layout(), ui.verticalLayout_spectrogram);
        QCOMPARE(ui.verticalLayout_spectrogram->count(), 0);
    }

    // Compares each row as one complete list, so an added, missing or swapped control fails the
    // test. All four rows end in a spacer, and a new control has to be listed before it.
    void rowsInOrder()
    {
        QCOMPARE(rowNames(ui.horizontalLayout_count),
                 QStringList({"label_count", "label_type_count", "label_gender_count", "label_sad_model",
                              "lineEdit_sad_model_dir", "toolButton_select_sad_model_dir",
                              "checkBox_show_sad", "checkBox_sad_correct", "<spacer>"}));
        QCOMPARE(rowNames(ui.horizontalLayout_vad),
                 QStringList({"label_mode", "spinBox_vad_mode", "label_min_activity_time",
                              "spinBox_vad_min_activity_time", "label_min_silence_time",
                              "spinBox_vad_min_silence_time", "label_threshold", "spinBox_vad_threshold",
                              "label_filter", "doubleSpinBox_vad_filter", "label_vad_filter",
                              "checkBox_show_vad", "toolButton_sadtest", "spinBox_mode_correct",
                              "comboBox_correct_mode", "checkBox_auto_correct", "toolButton_correct",
                              "<spacer>"}));
        QCOMPARE(rowNames(ui.horizontalLayout),
                 QStringList({"checkBox_filter_strict", "toolButton_filter_files", "lineEdit_pend_title",
                              "lineEdit_diff_threshold", "spinBox_thread", "comboBox_label_mode",
                              "toolButton_auto_label", "toolButton_file_process", "toolButton_export_label",
                              "checkBox_loopplay", "checkBox_segmentplay", "checkBox_silence",
                              "checkBox_progress", "checkBox_autoplay", "spinBox_segment", "toolButton_play",
                              "toolButton_trim", "toolButton_split", "toolButton_dilatation",
                              "toolButton_copy", "toolButton_remove", "<spacer>"}));
        QCOMPARE(rowNames(ui.horizontalLayout_lable),
                 QStringList({"label_gender", "comboBox_label_gender", "label_content",
                              "lineEdit_label_content", "checkBox_show_label_vad", "label",
                              "comboBox_label_vad", "checkBox_autotype", "label_type", "comboBox_label_type",
                              "toolButton_submit", "label_last_type", "checkBox_quick_submit_check",
                              "pushButton_recover", "pushButton_quick_choose_voice",
                              "toolButton_quick_choose_approach_voice", "pushButton_quick_choose_noise",
                              "toolButton_quick_choose_approach_noise", "pushButton_quick_choose_invalid",
                              "pushButton_quick_choose_multivoice", "pushButton_quick_choose_verify",
                              "<spacer>"}));

        QCOMPARE(ui.horizontalLayout_select_file->spacing(), 6);
        QCOMPARE(ui.horizontalLayout_count->spacing(), 6);
        QCOMPARE(ui.horizontalLayout_vad->spacing(), 6);
        QCOMPARE(ui.horizontalLayout->spacing(), 2);
        QCOMPARE(ui.horizontalLayout_lable->spacing(), 2);

        // An expanding spacer takes the spare width at the end of its row, which keeps the
        // controls packed together at the start. The one in the vad row has a zero hint and so
        // asks for no width of its own.
        const struct { QSpacerItem *spacer; QSize hint; } spacers[] = {
            {ui.horizontalSpacer_count, QSize(40, 20)}, {ui.horizontalSpacer_vad, QSize(0, 0)},
            {ui.horizontalSpacer, QSize(40, 20)}, {ui.horizontalSpacer_lable, QSize(40, 20)}};
        for (const auto &row : spacers) {
            QCOMPARE(row.spacer->sizeHint(), row.hint);
            QCOMPARE(row.spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            QCOMPARE(row.spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        }
        // Nothing is hidden before the window's constructor runs.
        for (QWidget *widget : host->findChildren<QWidget *>())
            if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
                QVERIFY2(!widget->isHidden(), qPrintable(widget->objectName()));
    }

    // Covers captions, tool tips and the two shortcuts. Any change of wording in the form needs
    // the same change here.
    void texts()
    {
        // QString decodes these narrow literals as UTF-8, so the file has to be saved and compiled
        // as UTF-8 for the Chinese texts to match.
        const QList<QPair<const char *, QString>> expected = {
            {"toolButton_select_dir", "..."}, {"toolButton_dir_refresh", "刷新"},
            {"lineEdit_dir", ""}, {"label_count", ""}, {"label_type_count", ""},
            {"label_gender_count", ""}, {"label_sad_model", "模型目录："},
            {"lineEdit_sad_model_dir", ""}, {"toolButton_select_sad_model_dir", "..."},
            {"checkBox_show_sad", "显示SAD"}, {"checkBox_sad_correct", "自动修正"},
            {"label_mode", "模式："}, {"label_min_activity_time", "最小说话时间:"},
            {"label_min_silence_time", "最小静音时间："}, {"label_threshold", "声音阈值："},
            {"label_filter", "噪音过滤等级："},
            {"label_vad_filter", "0.8以下普通VAD算法，以上集成神经网络VAD"},
            {"checkBox_show_vad", "显示VAD"}, {"toolButton_sadtest", "sadtest"},
            {"checkBox_auto_correct", "自动修正"}, {"toolButton_correct", "修正"},
            {"checkBox_filter_strict", "严配"}, {"toolButton_filter_files", "过滤文件"},
            {"lineEdit_pend_title", ""}, {"lineEdit_diff_threshold", "1600"},
            {"toolButton_auto_label", "自动标注"}, {"toolButton_file_process", "文件处理"},
            {"toolButton_export_label", "导出"}, {"checkBox_loopplay", "循环播放"},
            {"checkBox_segmentplay", "分段播放"}, {"checkBox_silence", "播放静音"},
            {"checkBox_progress", "播放进度"}, {"checkBox_autoplay", "自动播放"},
            {"toolButton_play", "播放"}, {"toolButton_trim", "移除"}, {"toolButton_split", "裂开"},
            {"toolButton_dilatation", "扩容"}, {"toolButton_copy", "复制"}, {"toolButton_remove", "删除"},
            {"label_gender", "性别："}, {"label_content", "内容："}, {"lineEdit_label_content", ""},
            {"checkBox_show_label_vad", "显示标注VAD"}, {"label", "VAD："},
            {"checkBox_autotype", "自动类别"}, {"label_type", "类别："}, {"toolButton_submit", "提交"},
            {"label_last_type", ""}, {"checkBox_quick_submit_check", ""}, {"pushButton_recover", "复位"},
            {"pushButton_quick_choose_voice", "人声"}, {"toolButton_quick_choose_approach_voice", "像人声"},
            {"pushButton_quick_choose_noise", "噪音"}, {"toolButton_quick_choose_approach_noise", "像噪音"},
            {"pushButton_quick_choose_invalid", "无效"}, {"pushButton_quick_choose_multivoice", "杂音"},
            {"pushButton_quick_choose_verify", "验证"}};
        for (const auto &row : expected) {
            QWidget *widget = find<QWidget>(row.first);
            QVERIFY(widget);
            // Reading the text as a property avoids a cast per class: labels, line edits and
            // buttons all expose one under the same name.
            QCOMPARE(widget->property("text").toString(), row.second);
        }

        const QList<QPair<const char *, QString>> tips = {
            {"lineEdit_pend_title", "noise_title|voice_title"}, {"lineEdit_diff_threshold", "阈值"},
            {"spinBox_thread", "线程数"}, {"comboBox_label_type", "声音里面包含背景音的是分类到杂音"},
            {"checkBox_quick_submit_check", "使用上一个结果提交非人声弹出提示"}};
        // Counts the widgets that have a tool tip before looking at the wording. With five rows in
        // the table, a tip on a sixth widget makes the count 6 and fails, so a new tip needs a new
        // row.
        int withTip = 0;
        for (QWidget *widget : host->findChildren<QWidget *>())
            withTip += widget->toolTip().isEmpty() ? 0 : 1;
        QCOMPARE(withTip, tips.size());
        for (const auto &row : tips)
            QCOMPARE(find<QWidget>(row.first)->toolTip(), row.second);

        // Setting a button's text replaces its shortcut with the mnemonic in that text, or clears
        // it when there is none. These checks therefore also show that the form sets the shortcuts
        // after the texts.
        QCOMPARE(ui.toolButton_play->shortcut(), QKeySequence(QStringLiteral("Space")));
        // Qt treats Return and the keypad's Enter as different keys; this sequence is the former.
        QCOMPARE(ui.toolButton_submit->shortcut(), QKeySequence(QStringLiteral("Return")));
    }

    // Checks the state a user meets first: number ranges, check marks, editability and size
    // policies. Other tests build on it, for example on check boxes that start unchecked.
    void rangesAndStates()
    {
        // Each row reads name, minimum, maximum, step, start value. For example, spinBox_maxsize
        // runs from 0 to 10000 in steps of 1000 and starts at 1000.
        const struct { const char *name; int minimum, maximum, step, value; } spins[] = {
            {"spinBox_maxsize", 0, 10000, 1000, 1000}, {"spinBox_vad_mode", 0, 3, 1, 1},
            {"spinBox_vad_min_activity_time", 0, 1000, 1, 100},
            {"spinBox_vad_min_silence_time", 0, 1000, 1, 150},
            {"spinBox_vad_threshold", 0, 2000, 1, 50}, {"spinBox_mode_correct", 0, 3, 1, 1},
            {"spinBox_thread", 0, 99, 1, 0}, {"spinBox_segment", 0, 99, 1, 0}};
        for (const auto &row : spins) {
            // QDoubleSpinBox does not derive from QSpinBox, so the filter box cannot be a row of
            // this table and is checked separately below.
            const QSpinBox *spin = find<QSpinBox>(row.name);
            QVERIFY(spin);
            QCOMPARE(spin->minimum(), row.minimum);
            QCOMPARE(spin->maximum(), row.maximum);
            QCOMPARE(spin->singleStep(), row.step);
            QCOMPARE(spin->value(), row.value);
        }
        // QCOMPARE allows doubles a small relative tolerance, which lets 0.1 match below. At zero
        // that tolerance vanishes, so the 0.0 checks demand exactly zero.
        QCOMPARE(ui.doubleSpinBox_vad_filter->minimum(), 0.0);
        QCOMPARE(ui.doubleSpinBox_vad_filter->maximum(), 1.0);
        // With one decimal and a step of 0.1, the box can hold eleven values, from 0.0 to 1.0.
        QCOMPARE(ui.doubleSpinBox_vad_filter->decimals(), 1);
        QCOMPARE(ui.doubleSpinBox_vad_filter->singleStep(), 0.1);
        QCOMPARE(ui.doubleSpinBox_vad_filter->value(), 0.0);
        // Uses the step as the arrow buttons would: 1000 plus one step of 1000 gives 2000, well
        // under the maximum.
        ui.spinBox_maxsize->stepBy(1);
        QCOMPARE(ui.spinBox_maxsize->value(), 2000);

        // Comparing against Unchecked also catches a partially checked box. The names are sorted
        // because findChildren() follows the object tree, which need not match the order written
        // here.
        QStringList checked;
        for (QCheckBox *box : host->findChildren<QCheckBox *>())
            if (box->checkState() != Qt::Unchecked)
                checked << box->objectName();
        checked.sort();
        QCOMPARE(checked, QStringList({"checkBox_autoplay", "checkBox_progress", "checkBox_show_label_vad"}));
        // These two boxes have three states, which changes what a click does to them;
        // tristateSwitchCycles steps through the cycle.
        QStringList tristate;
        for (QCheckBox *box : host->findChildren<QCheckBox *>())
            if (box->isTristate())
                tristate << box->objectName();
        tristate.sort();
        QCOMPARE(tristate, QStringList({"checkBox_show_sad", "checkBox_show_vad"}));

        // A check box is always checkable and would swamp the list, so only the other buttons are
        // collected. Both that remain must start released, which is why the first click on
        // toolButton_auto_label reports 1 in connectionsReachTheirSlots.
        QStringList checkable;
        for (QAbstractButton *button : host->findChildren<QAbstractButton *>())
            if (button->isCheckable() && !qobject_cast<QCheckBox *>(button)) {
                checkable << button->objectName();
                QVERIFY(!button->isChecked());
            }
        checkable.sort();
        QCOMPARE(checkable, QStringList({"toolButton_auto_label", "toolButton_split"}));
        QVERIFY(ui.toolButton_split->autoRaise());
        // In this mode only the arrow part opens a menu, while the main part still emits clicked.
        // Both buttons rely on that, since their click is connected to quick_choice().
        QCOMPARE(ui.toolButton_quick_choose_approach_voice->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(ui.toolButton_quick_choose_approach_noise->popupMode(), QToolButton::MenuButtonPopup);

        QVERIFY(ui.lineEdit_dir->isReadOnly());
        for (const QLineEdit *edit : {ui.lineEdit_sad_model_dir, ui.lineEdit_pend_title,
                                      ui.lineEdit_diff_threshold, ui.lineEdit_label_content})
            QVERIFY(!edit->isReadOnly());
        for (QWidget *widget : host->findChildren<QWidget *>())
            QVERIFY(widget->isEnabled());
        // Triggers alone do not make a row editable; the item needs the ItemIsEditable flag as
        // well, as the item in connectionsReachTheirSlots has.
        QCOMPARE(ui.listWidget_files->editTriggers(),
                 QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

        // Each row gives the widget, then its horizontal and its vertical policy.
        const struct { QWidget *widget; QSizePolicy::Policy h, v; } policies[] = {
            {ui.lineEdit_dir, QSizePolicy::Preferred, QSizePolicy::Fixed},
            {ui.spinBox_maxsize, QSizePolicy::Maximum, QSizePolicy::Fixed},
            {ui.listWidget_files, QSizePolicy::Preferred, QSizePolicy::Expanding},
            {ui.lineEdit_pend_title, QSizePolicy::Maximum, QSizePolicy::Fixed},
            {ui.comboBox_label_gender, QSizePolicy::Minimum, QSizePolicy::Fixed},
            {ui.comboBox_label_vad, QSizePolicy::Minimum, QSizePolicy::Fixed},
            {ui.comboBox_label_type, QSizePolicy::Minimum, QSizePolicy::Fixed},
            {ui.toolButton_quick_choose_approach_voice, QSizePolicy::Minimum, QSizePolicy::Fixed},
            {ui.toolButton_quick_choose_approach_noise, QSizePolicy::Minimum, QSizePolicy::Fixed}};
        for (const auto &row : policies) {
            QCOMPARE(row.widget->sizePolicy().horizontalPolicy(), row.h);
            QCOMPARE(row.widget->sizePolicy().verticalPolicy(), row.v);
        }
    }

    // The lists are compared in order as well as in content, because an item's position is its
    // index. In comboBox_label_vad, for example, index 2 is sad, and connectionsReachTheirSlots
    // selects it by that number.
    void comboItems()
    {
        QCOMPARE(items(ui.comboBox_correct_mode), QStringList({"修正开始", "修正结束", "修正2端"}));
        QCOMPARE(items(ui.comboBox_label_mode),
                 QStringList({"vad+sad", "vad+label+right", "sad", "sad+label+严格", "label+human",
                              "vad+check", "vad", "rename", "sad+diff+lable", "vad+label+left",
                              "sad找出lable错误静音", "sad找出lable错误声音", "sad+label+宽松",
                              "vad+diff+sad", "vadleft+sadright+diff+lable", "sad核对label(2边靠左)",
                              "sad核对label(结尾靠左)", "sad+diff+lable(单个)", "trim+min+silence"}));
        QCOMPARE(items(ui.comboBox_label_gender), QStringList({"", "男", "女", "中性"}));
        QCOMPARE(items(ui.comboBox_label_vad), QStringList({"", "label", "sad", "vad"}));
        QCOMPARE(items(ui.comboBox_label_type),
                 QStringList({"", "人声", "噪音", "像人声", "像噪音", "杂音", "未知", "音乐", "信号", "咳嗽",
                              "无效"}));
        // An empty combo box has index -1, so 0 also shows that the box has items. For the gender,
        // vad and type boxes that first item is blank, so they start with nothing chosen.
        for (const QComboBox *box : host->findChildren<QComboBox *>())
            QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(ui.comboBox_correct_mode->currentText(), QString("修正开始"));
        QCOMPARE(ui.comboBox_label_mode->currentText(), QString("vad+sad"));
        // An editable box reports the text of its edit field, which may be something typed that is
        // not in the list. It is empty here because item 0 is blank.
        QVERIFY(ui.comboBox_label_type->isEditable());
        QVERIFY(ui.comboBox_label_type->currentText().isEmpty());
        QVERIFY(!ui.comboBox_label_gender->isEditable());
    }

    void fontsAndPalette()
    {
        QCOMPARE(ui.toolButton_play->font().pointSize(), 10);
        QVERIFY(!ui.toolButton_play->font().bold());
        // family() returns the name that was asked for, not the font the system falls back to, so
        // this passes on a machine without the font.
        QCOMPARE(ui.toolButton_submit->font().family(), QString("AlternateGothic2 BT"));
        QCOMPARE(ui.toolButton_submit->font().pointSize(), 10);
        QVERIFY(ui.toolButton_submit->font().bold());
        for (const QComboBox *box : {ui.comboBox_label_gender, ui.comboBox_label_vad, ui.comboBox_label_type}) {
            QCOMPARE(box->font().family(), QString("Arial"));
            QCOMPARE(box->font().pointSize(), 10);
            QVERIFY(box->font().bold());
        }
        QCOMPARE(ui.label_last_type->font().pointSize(), 8);
        QVERIFY(ui.label_last_type->font().bold());
        // Qt picks the colour group from the widget's state, so each group is checked: red while
        // enabled, in an active or inactive window, and grey once disabled.
        const QPalette palette = ui.label_last_type->palette();
        QCOMPARE(palette.color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
    }

    // Works the form as a user would and reads the host's record. The 27 clicks in the table plus
    // the row change, rename and curve choice after it make up the thirty connections.
    void connectionsReachTheirSlots()
    {
        // The entries ending in (1) belong to buttons that start unchecked, so their first click
        // passes true. The two three-state boxes move to partially checked, which also counts as
        // true.
        const QList<QPair<const char *, QString>> clicks = {
            {"toolButton_select_sad_model_dir", "select_sad_model()"}, {"toolButton_submit", "submit()"},
            {"toolButton_select_dir", "select_dir()"}, {"checkBox_show_vad", "show_vad(1)"},
            {"checkBox_show_sad", "show_sad(1)"}, {"toolButton_dir_refresh", "dir_refresh()"},
            {"toolButton_filter_files", "filter_files()"}, {"toolButton_play", "play_file()"},
            {"checkBox_loopplay", "loop_play(1)"}, {"toolButton_export_label", "export_label()"},
            {"checkBox_segmentplay", "segment_play(1)"}, {"toolButton_file_process", "file_process()"},
            {"pushButton_quick_choose_voice", "quick_choice(人声)"},
            {"pushButton_quick_choose_noise", "quick_choice(噪音)"},
            {"toolButton_auto_label", "auto_label(1)"}, {"toolButton_sadtest", "sadtest()"},
            {"toolButton_trim", "trim_file()"}, {"toolButton_correct", "correct()"},
            {"toolButton_remove", "remove_file()"}, {"pushButton_recover", "reset()"},
            {"pushButton_quick_choose_invalid", "quick_choice(无效)"},
            {"pushButton_quick_choose_multivoice", "quick_choice(杂音)"},
            {"pushButton_quick_choose_verify", "quick_choice(验证)"},
            {"toolButton_quick_choose_approach_noise", "quick_choice(像噪音)"},
            {"toolButton_quick_choose_approach_voice", "quick_choice(像人声)"},
            {"toolButton_dilatation", "dilatation()"}, {"toolButton_copy", "copy_file()"}};
        for (const auto &row : clicks) {
            // Clearing for each row makes the comparison exact: a button that is not connected
            // gives an empty list, and one connected twice gives two entries. Both fail.
            host->calls.clear();
            QAbstractButton *button = find<QAbstractButton>(row.first);
            QVERIFY(button);
            button->click();
            QCOMPARE(host->calls, QStringList({row.second}));
        }

        host->calls.clear();
        auto *item = new QListWidgetItem(QStringLiteral("a.wav"));
        // The flag is set before the item joins the list. On an item already in the list,
        // setFlags() would report a change and add another rename entry.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // The list takes ownership of the item, so it is deleted with the host.
        ui.listWidget_files->addItem(item);
        ui.listWidget_files->setCurrentRow(0);
        // Changing the text of an item in the list triggers the rename, and the slot already sees
        // b.wav.
        ui.listWidget_files->item(0)->setText(QStringLiteral("b.wav"));
        // The box starts at index 0, so moving to 2 is a real change and passes the text of that
        // item, sad.
        ui.comboBox_label_vad->setCurrentIndex(2);
        QCOMPARE(host->calls,
                 QStringList({"set_current_file(0)", "rename(b.wav)", "select_vad_curve(sad)"}));

        // The remaining widgets are read by the slots, not connected.
        host->calls.clear();
        // The casts give the list a single element type, as it mixes a tool button with check
        // boxes.
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(ui.toolButton_split),
                                        static_cast<QAbstractButton *>(ui.checkBox_autoplay),
                                        static_cast<QAbstractButton *>(ui.checkBox_filter_strict),
                                        static_cast<QAbstractButton *>(ui.checkBox_sad_correct)})
            button->click();
        // Both new values differ from the starting ones, 3 against 0 here and 2 against 1 below.
        // The change signals do fire, so an empty record means that no slot listens to them.
        ui.comboBox_label_mode->setCurrentIndex(3);
        ui.spinBox_vad_mode->setValue(2);
        QVERIFY(host->calls.isEmpty());
    }

    // Tristate switches cycle unchecked, partially checked, checked; clicked
    // passes false only for unchecked.
    void tristateSwitchCycles()
    {
        host->calls.clear();
        QList<Qt::CheckState> states;
        for (int i = 0; i < 3; ++i) {
            // The slot runs inside click(), so the record and the state read on the next line
            // describe the same step. From unchecked, the three clicks give partially checked with
            // 1, checked with 1, then unchecked with 0.
            ui.checkBox_show_sad->click();
            states << ui.checkBox_show_sad->checkState();
        }
        QCOMPARE(states, QList<Qt::CheckState>({Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked}));
        QCOMPARE(host->calls, QStringList({"show_sad(1)", "show_sad(1)", "show_sad(0)"}));
    }
};

// Supplies main() with a QApplication, which widgets cannot exist without, and runs the test
// class. The moc file has to be included after it because both Q_OBJECT classes are defined in
// this source file and not in a header.
QTEST_MAIN(TestMainWindowForm)
#include "test_main_window_form.moc"
