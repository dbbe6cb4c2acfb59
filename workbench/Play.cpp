/*
 * Plays the copied samples through a QBuffer that a QAudioOutput reads from. The constructor
 * builds both objects or neither, so a null buffer makes start() and stop() return before they
 * touch the output. State changes of the output arrive in playStateChanged(), which caches the
 * state for isPlay() and turns running out of data into finish.
 */
#include "workbench/Play.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QBuffer>

Play::Play(const short *samples, int count, QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QAudio::State>("QAudio::State");
    if (samples && count > 0)
        audioData = QByteArray(reinterpret_cast<const char *>(samples),
                               count * static_cast<int>(sizeof(short)));

    const QAudioFormat format = audioFormat();
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull() || !device.isFormatSupported(format))
        return;

    audioOutput = new QAudioOutput(format, this);
    audioBuffer = new QBuffer(audioOutput);
    // setBuffer() keeps the pointer and copies nothing, so audioData must stay in place and
    // unchanged while the buffer is open.
    audioBuffer->setBuffer(&audioData);
    audioBuffer->open(QIODevice::ReadOnly);
    connect(audioOutput, SIGNAL(stateChanged(QAudio::State)), this,
            SLOT(playStateChanged(QAudio::State)));
}

Play::~Play()
{
    // The buffer reads audioData, a member that goes before the children:
    // end the output (and its buffer) first.
    if (audioOutput) {
        // Disconnected first, or the state change caused by stop() would reach playStateChanged()
        // while the player is being destroyed.
        disconnect(audioOutput, nullptr, this, nullptr);
        audioOutput->stop();
        delete audioOutput;
    }
}

QAudioFormat Play::audioFormat()
{
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

void Play::start()
{
    if (!audioBuffer)
        return;
    audioOutput->reset();
    // The output reads from the buffer's current position, so the rewind has to come before
    // start().
    audioBuffer->seek(0);
    audioOutput->start(audioBuffer);
    emit play();
}

void Play::stop()
{
    if (!audioBuffer)
        return;
    audioOutput->stop();
    audioOutput->reset();
    audioBuffer->seek(0);
    // The stopped state emits nothing in playStateChanged(), so finish is sent here, even when
    // nothing was playing.
    emit finish();
}

bool Play::isPlay()
{
    return audioState == QAudio::ActiveState;
}

void Play::playStateChanged(QAudio::State state)
{
    audioState = state;
    if (state == QAudio::IdleState)
        emit finish();
}
