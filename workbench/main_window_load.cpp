// Making a row of the file list the current file: load it, fill the
// labelling fields from its name and build its waveform and spectrogram
// views.
#include "workbench/main_window.h"

#include <cstdlib>
#include <memory>

#include "batch/LabelFileName.h"
#include "engine/sad_engine.h"
#include "workbench/MessageBoxes.h"
#include "workbench/PcmPlot.h"
#include "workbench/SpectrogramPlot.h"

namespace {

// The loader, the detector and both views are given this one rate. kMaxSamples counts samples, not
// seconds, so it has to change along with it: at 16000 Hz the same 480000 samples would last only
// 30 seconds.
const int kRate = 8000;
const u64 kMaxSamples = 480000; // one minute at 8000 Hz

struct FreeSamples
{
    // The buffer is released with free, as play_file does with its own, where unique_ptr's default
    // deleter would use delete.
    void operator()(std::int16_t *samples) const { std::free(samples); }
};

// Hidden when its switch is off, or half on while another curve is selected.
bool switchHides(const QCheckBox *box, const QString &curve, const QString &selected)
{
    // With both switches half on and "sad" selected, sad stays and vad is hidden.
    return box->checkState() == Qt::Unchecked
        || (box->checkState() == Qt::PartiallyChecked && selected != curve);
}

} // namespace

void Zorvel::clear_views()
{
    // The views are deleted at once rather than with deleteLater, so a findChild<PcmPlot *>() that
    // follows cannot return the old one.
    qDeleteAll(ui.widget_pcm->findChildren<PcmPlot *>());
    qDeleteAll(ui.widget_spectrogram->findChildren<SpectrogramPlot *>());
}

// Also called by reset() for the row already loaded, which rebuilds the views with the detector
// settings of the moment.
void Zorvel::set_current_file(int row)
{
    // rename() acts only on the row stored here and takes current_file as the file to move, so the
    // two are set together.
    current_row = row;
    const QListWidgetItem *item = row < 0 ? nullptr : ui.listWidget_files->item(row);
    if (!item) {
        current_file.clear();
        return;
    }
    const QString fileName = item->text();
    current_file = ui.lineEdit_dir->text() + QLatin1Char('/') + fileName;

    u64 count = 0;
    std::unique_ptr<std::int16_t, FreeSamples> samples(
        audio_load_mono(current_file.toLocal8Bit().constData(), &count, kRate, 0));
    // current_file already names the new file here. With the views gone, play_file and submit find
    // no plot and return early.
    if (!samples || count == 0) {
        // No view may stay on screen for another file than current_file.
        clear_views();
        MessageBoxes::warning(this, QStringLiteral("加载文件失败"));
        return;
    }
    // Only the count is lowered: of 600000 samples (75 seconds) the first 480000 are used.
    if (count > kMaxSamples) {
        MessageBoxes::warning(this, QStringLiteral("文件太大，只加载前一分钟"));
        count = kMaxSamples;
    }

    const int mode = ui.spinBox_vad_mode->value();
    const int minActivity = ui.spinBox_vad_min_activity_time->value();
    const int minSilence = ui.spinBox_vad_min_silence_time->value();
    const int threshold = ui.spinBox_vad_threshold->value();
    const double filter = ui.doubleSpinBox_vad_filter->value();
    // One detector serves all files: the first load creates it, later loads only pass it the
    // current settings.
    if (vad_handle)
        vad_set_params(vad_handle, mode, minActivity, minSilence, threshold, filter);
    else
        vad_handle = vad_create(kRate, 10, 0, mode, minActivity, minSilence, threshold, filter);

    // Both containers are measured before their views go.
    const QSize pcmSize = ui.widget_pcm->size();
    const QSize spectrogramSize = ui.widget_spectrogram->size();
    clear_views();

    // The name fills the labelling fields and gives the label curve.
    QString chosen;
    // Stays true unless the name is labelled with a non-empty type; the type box is then cleared
    // further down.
    bool noType = true;
    QVector<double> labelTimes;
    if (LabelFileName::text_has_prefix(fileName)) {
        const LabelFileName label = LabelFileName::parse(fileName);
        if (label.is_labelled()) {
            ui.comboBox_label_type->setCurrentText(label.type());
            ui.comboBox_label_gender->setCurrentText(label.gender());
            ui.lineEdit_label_content->setText(label.content());
            noType = label.type().isEmpty();
            if (!label.times().isEmpty()) {
                chosen = QStringLiteral("label");
                labelTimes = BoundaryList::parse(label.times());
            }
        }
    } else {
        ui.comboBox_label_gender->setCurrentIndex(0);
        ui.lineEdit_label_content->clear();
    }

    auto *plot = new PcmPlot(ui.widget_pcm, vad_handle, samples.get(), count, kRate, labelTimes,
                             static_cast<int>(ui.checkBox_sad_correct->checkState()));
    connect(plot, &PcmPlot::clicked, this, &Zorvel::onCurveClicked);
    connect(plot, &PcmPlot::dblClicked, this, &Zorvel::onCurveDblClicked);
    plot->canvas()->installEventFilter(this);
    if (pcmSize.width() != 0 && pcmSize.height() != 0)
        plot->setMaximumSize(pcmSize);

    // Read before the box may change below, so half-on switches follow the selection that was
    // there before this load.
    const QString selected = ui.comboBox_label_vad->currentText();
    if (switchHides(ui.checkBox_show_sad, QStringLiteral("sad"), selected))
        plot->showCurve(QStringLiteral("sad"), false);
    else if (chosen.isEmpty() && sad_global_model())
        chosen = QStringLiteral("sad");
    if (switchHides(ui.checkBox_show_vad, QStringLiteral("vad"), selected))
        plot->showCurve(QStringLiteral("vad"), false);
    else if (chosen.isEmpty())
        chosen = QStringLiteral("vad");

    // A curve picked at index 1 or higher carries over from file to file. Otherwise the order is
    // label if the name holds times, then sad if shown and a model is loaded, then vad if shown.
    if (ui.comboBox_label_vad->currentIndex() <= 0)
        ui.comboBox_label_vad->setCurrentIndex(
            ui.comboBox_label_vad->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive));

    const QString curve = ui.comboBox_label_vad->currentText();
    if (!ui.checkBox_show_label_vad->isChecked() && curve != QLatin1String("label"))
        plot->showCurve(QStringLiteral("label"), false);
    // Comes after the switches, so the selected curve is shown even if its own switch has just
    // hidden it.
    if (!curve.isEmpty())
        plot->showCurve(curve, true);

    if (noType)
        ui.comboBox_label_type->setCurrentIndex(-1);

    ui.verticalLayout_pcm->addWidget(plot);

    auto *spectrogram = new SpectrogramPlot(ui.widget_spectrogram, samples.get(), count, kRate);
    if (spectrogramSize.width() != 0 && spectrogramSize.height() != 0)
        spectrogram->setMaximumSize(spectrogramSize);
    ui.verticalLayout_spectrogram->addWidget(spectrogram);

    // play_file starts at this segment and moves the number on, so it must be zero before
    // autoplay.
    ui.spinBox_segment->setValue(0);
    if (ui.checkBox_autoplay->checkState() != Qt::Unchecked)
        play_file();
    samples.reset();
    // The zero timer lets this function return to the event loop before correct runs.
    if (ui.checkBox_auto_correct->isChecked())
        QTimer::singleShot(0, this, &Zorvel::correct);
}
