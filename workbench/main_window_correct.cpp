// Curve correction and the streaming detector test on the current view.
#include "workbench/main_window.h"

#include "workbench/PcmPlot.h"

void Zorvel::sadtest()
{
    // Without a plot in the waveform pane the call does nothing.
    if (PcmPlot *plot = ui.widget_pcm->findChild<PcmPlot *>())
        plot->runSadTest();
}

void Zorvel::correct()
{
    PcmPlot *plot = ui.widget_pcm->findChild<PcmPlot *>();
    if (!plot)
        return;
    // The silence time is converted from milliseconds to samples at 8000 Hz: 200 ms becomes 1600.
    // The correction mode is the combo box index plus one.
    plot->correctCurve(QStringLiteral("vad"), ui.spinBox_mode_correct->value(),
                       ui.comboBox_correct_mode->currentIndex() + 1,
                       ui.spinBox_vad_threshold->value(),
                       ui.spinBox_vad_min_silence_time->value() * 8000 / 1000);
}
