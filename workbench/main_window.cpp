// Start-up in the detector-test configuration, teardown, and the window's
// own keys.
#include "workbench/main_window.h"

#include <QDir>
#include <QKeyEvent>

#include "engine/sad_engine.h"
#include "workbench/AppIdentity.h"
#include "workbench/MessageBoxes.h"

Zorvel::Zorvel(QWidget *parent)
    : QWidget(parent)
{
    replay_timer.setSingleShot(true);
    replay_timer.setInterval(0);

    ui.setupUi(this);
    connect(this, &Zorvel::auto_label_finish, this, &Zorvel::auto_label_finished,
            Qt::AutoConnection);
    installEventFilter(this);

    // The model files lie directly in the current directory.
    if (sad_global_load(QDir::currentPath().toLocal8Bit().constData()))
        ui.lineEdit_sad_model_dir->setText(QDir::currentPath());
    else
        MessageBoxes::warning(this, QStringLiteral("load model failed"));

    hide_for_detector_test();

    ui.lineEdit_dir->setText(QDir::currentPath() + QStringLiteral("/wav"));
    setWindowTitle(QStringLiteral("Fenwarra神经网络VAD测试程序 ")
                   + QLatin1String(AppIdentity::kOrganizationDomain));
    dir_refresh();
}

// Of the workbench only the file pane, the VAD row, the two curve switches,
// the reset button and the waveform stay visible; everything else is built,
// connected and working, only hidden.
void Zorvel::hide_for_detector_test()
{
    for (QHBoxLayout *row : {ui.horizontalLayout_count, ui.horizontalLayout,
                             ui.horizontalLayout_lable}) {
        for (int i = 0; i < row->count(); ++i)
            if (QWidget *widget = row->itemAt(i)->widget())
                widget->setVisible(false);
    }

    ui.doubleSpinBox_vad_filter->setValue(0.8);

    ui.checkBox_show_vad->setCheckState(Qt::Checked);
    ui.checkBox_show_sad->setCheckState(Qt::Checked);
    ui.checkBox_show_sad->setVisible(true);
    ui.checkBox_show_sad->setText(ui.checkBox_show_sad->text()
                                  + QStringLiteral("[单纯神经网络VAD算法]"));

    for (QWidget *widget : {static_cast<QWidget *>(ui.toolButton_correct),
                            static_cast<QWidget *>(ui.checkBox_auto_correct),
                            static_cast<QWidget *>(ui.comboBox_correct_mode),
                            static_cast<QWidget *>(ui.spinBox_mode_correct),
                            static_cast<QWidget *>(ui.toolButton_sadtest), ui.widget_spectrogram})
        widget->setVisible(false);

    ui.pushButton_recover->setVisible(true);

    // Each lands just before the row's closing spacer.
    for (QWidget *widget : {static_cast<QWidget *>(ui.checkBox_show_vad),
                            static_cast<QWidget *>(ui.checkBox_show_sad),
                            static_cast<QWidget *>(ui.pushButton_recover)})
        ui.horizontalLayout->insertWidget(ui.horizontalLayout->count() - 1, widget, 0,
                                          Qt::Alignment());
}

Zorvel::~Zorvel()
{
    // Auto-label tasks hold this queue and read the model: let the files
    // already handed out finish, then free what they used.
    cancel_pending();
    wait_for_tasks();
    vad_free(vad_handle);
    vad_handle = nullptr;
    sad_global_unload();
}

void Zorvel::file_finished(const QString &old_name, const QString &new_name)
{
    emit auto_label_finish(old_name, new_name);
}

bool Zorvel::event(QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::event(e);
    auto *key = static_cast<QKeyEvent *>(e);
    const bool up = key->key() == Qt::Key_Up;
    if (!up && key->key() != Qt::Key_Down)
        return QWidget::event(e);

    if (key->modifiers() & Qt::ShiftModifier) {
        QSpinBox *mode = ui.spinBox_vad_mode;
        if (up && mode->value() > mode->minimum()) {
            mode->setValue(mode->value() - 1);
            return true;
        }
        if (!up && mode->value() < mode->maximum()) {
            mode->setValue(mode->value() + 1);
            return true;
        }
        return QWidget::event(e);
    }

    QComboBox *type = ui.comboBox_label_type;
    const int index = type->currentIndex();
    if (up && index > 0) {
        type->setCurrentIndex(index - 1);
        return true;
    }
    if (!up && index < type->count() - 1) {
        type->setCurrentIndex(index + 1);
        return true;
    }
    return QWidget::event(e);
}
