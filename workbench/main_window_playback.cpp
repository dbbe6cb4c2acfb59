// Playback of the loaded file and of its segments: one current player, tied
// to the view's play marker, repeated by the replay timer in loop and
// segment play.
#include "workbench/main_window.h"

#include <cstdlib>
#include <limits>

#include "workbench/PcmPlot.h"
#include "workbench/Play.h"

namespace {

// Each finish of the player starts the single-shot timer once; the timer's
// timeout restarts the player.
void repeatOnFinish(Play *player, QTimer *timer)
{
    QObject::connect(player, &Play::finish, timer, QOverload<>::of(&QTimer::start),
                     Qt::UniqueConnection);
}

bool unchecked(const QCheckBox *box)
{
    return box->checkState() == Qt::Unchecked;
}

} // namespace

void Zorvel::play_file()
{
    delete player;
    player = nullptr;

    int k = ui.spinBox_segment->value();
    PcmPlot *plot = findChild<PcmPlot *>();
    if (!plot)
        return;

    u64 start = 0;
    u64 end = 0;
    if (!unchecked(ui.checkBox_segmentplay)) {
        const QString curve = ui.comboBox_label_vad->currentText();
        const bool silence = !unchecked(ui.checkBox_silence);
        // Speech segments only without silence; past the last segment the
        // search wraps around to the first once.
        int wraps = 0;
        for (;;) {
            if (!silence && k % 2 == 0)
                k += 1;
            const bool found = plot->segmentRange(curve, k, &start, &end);
            k += 1;
            if (found) {
                if (end > 0)
                    break;
                wraps = 1; // an empty first segment ending at sample 0
                continue;
            }
            if (k <= (silence ? 1 : 2)) {
                ui.spinBox_segment->setValue(0);
                return;
            }
            wraps += 1;
            k = 0;
            if (wraps >= 2)
                break;
        }
    } else {
        end = std::numeric_limits<u64>::max();
    }
    ui.spinBox_segment->setValue(k);

    std::int16_t *samples = nullptr;
    const u64 n = plot->getPcm(&samples, start, end, true);
    if (n == 0)
        return;
    player = new Play(samples, static_cast<int>(n), this);
    std::free(samples);

    if (!unchecked(ui.checkBox_progress)) {
        connect(player, &Play::play, plot, &PcmPlot::play);
        connect(player, &Play::finish, plot, &PcmPlot::stopPlay);
    }
    player->start();
    connect(&replay_timer, &QTimer::timeout, player, &Play::start);
    if (!unchecked(ui.checkBox_loopplay))
        repeatOnFinish(player, &replay_timer);
}

void Zorvel::segment_play(bool on)
{
    if (!on) {
        stop_play();
        return;
    }
    play_file();
    if (player && unchecked(ui.checkBox_loopplay))
        repeatOnFinish(player, &replay_timer);
}

void Zorvel::loop_play(bool on)
{
    if (!player) {
        play_file();
        return;
    }
    if (unchecked(ui.checkBox_loopplay)) {
        stop_play();
        return;
    }
    if (!player->isPlay())
        player->start();
    repeatOnFinish(player, &replay_timer);
}

void Zorvel::stop_play()
{
    if (!player)
        return;
    disconnect(player, &Play::finish, &replay_timer, QOverload<>::of(&QTimer::start));
    player->stop();
    replay_timer.stop();
}

void Zorvel::onCurveClicked(QString curve, int index)
{
    ui.comboBox_label_vad->setCurrentText(curve);
    ui.spinBox_segment->setValue(index);
}

void Zorvel::onCurveDblClicked(QString curve, int index)
{
    onCurveClicked(curve, index);
    const Qt::CheckState segmentPlay = ui.checkBox_segmentplay->checkState();
    const Qt::CheckState silence = ui.checkBox_silence->checkState();
    ui.checkBox_segmentplay->setCheckState(Qt::Checked);
    ui.checkBox_silence->setCheckState(Qt::Checked);
    play_file();
    ui.checkBox_segmentplay->setCheckState(segmentPlay);
    ui.checkBox_silence->setCheckState(silence);
    ui.spinBox_segment->setValue(index);
}
