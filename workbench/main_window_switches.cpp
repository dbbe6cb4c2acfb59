// Detector switches: curve visibility, the chosen curve, reset and the model.
#include "workbench/main_window.h"

#include <QFileDialog>

#include "engine/sad_engine.h"
#include "workbench/MessageBoxes.h"
#include "workbench/PcmPlot.h"

void Zorvel::select_sad_model()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("选择模型目录"), QString(), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        load_sad_model(folder);
}

void Zorvel::load_sad_model(const QString &folder)
{
    // Detections and streams of a running batch keep the old model alive
    // until they end, so it may be replaced at any time.
    sad_global_unload();
    if (sad_global_load(folder.toLocal8Bit().constData())) {
        ui.lineEdit_sad_model_dir->setText(folder);
        return;
    }
    ui.lineEdit_sad_model_dir->clear();
    MessageBoxes::warning(this, QStringLiteral("加载模型失败"));
}

void Zorvel::reset()
{
    const int row = ui.listWidget_files->currentRow();
    if (row >= 0)
        set_current_file(row);
}

void Zorvel::show_vad(bool visible)
{
    if (PcmPlot *plot = findChild<PcmPlot *>())
        plot->showCurve(QStringLiteral("vad"), visible);
}

void Zorvel::show_sad(bool visible)
{
    if (PcmPlot *plot = findChild<PcmPlot *>())
        plot->showCurve(QStringLiteral("sad"), visible);
}

void Zorvel::select_vad_curve(QString name)
{
    PcmPlot *plot = findChild<PcmPlot *>();
    if (!plot)
        return;
    if (name.isEmpty()) {
        // The waveform and its zero line stay.
        for (const char *curve : {"sad", "vad", "label"})
            plot->showCurve(QLatin1String(curve), false);
        return;
    }
    if (!plot->showCurve(name, true))
        MessageBoxes::warning(this, QStringLiteral("not found ") + name);
}
